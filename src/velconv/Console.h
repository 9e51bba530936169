// velconv's side of a file transfer: passwords from the terminal or from
// standard input, and the program's messages as lines on standard error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/FileSink.h"

// Exit status for a command line velconv cannot follow.
constexpr int ExitUsage = 64;

// The longest password the password dialogs let the user type.
constexpr std::size_t MaxNewPassword = 20;

// "velconv: text" on standard error.
void PrintError(const std::string& text);

class TPasswords {
public:
  // With both from standard input, its first line is the password and its
  // second the new password.
  TPasswords(bool passwordFromStdin, bool newPasswordFromStdin)
      : PasswordFromStdin(passwordFromStdin), NewPasswordFromStdin(newPasswordFromStdin) {}

  // The password of `document`; false when none was given (nothing typed
  // is "none" as well, and is reported as such).
  bool Password(const std::string& document, std::string& password);

  // A password to encrypt with: 0, 9 when none was given or the two
  // entries differ, ExitUsage when it is too long. Reports why it failed.
  int NewPassword(std::string& password);

private:
  bool StdinLine(std::size_t index, std::string& line);

  bool PasswordFromStdin;
  bool NewPasswordFromStdin;
  std::vector<std::string> Lines;  // standard input read so far
  bool StdinEnded = false;
};

class TConsoleSink : public TUFileSink {
public:
  TConsoleSink(TPasswords& passwords, const std::string& document)
      : Passwords(passwords), Document(document) {}

  bool GetPassword(std::string& password) override;
  // velconv reads and writes only what its command line names: nothing to ask.
  TUAnswer Ask(unsigned, bool withCancel, const std::string&, const std::string&) override {
    return withCancel ? TUAnswer::Cancel : TUAnswer::No;
  }
  void ShowMessage(unsigned messageId) override;
  void ShowMessageWith(unsigned messageId, const std::string& argument1,
                       const std::string& argument2) override;
  // Progress would only scroll past on standard error.
  void ShowStatus(const std::string&) override {}
  void ClearHint() override {}
  void ShowBusy(bool) override {}

  // The messages shown so far, in order.
  std::vector<unsigned> Shown;

private:
  TPasswords& Passwords;
  std::string Document;
};
