/*
 * Supplies passwords and reports messages for one run of the tool. TConsoleSink forwards password
 * requests to the TPasswords it refers to, which takes them from cached lines of standard input or
 * from a hidden prompt. Messages go to standard error, and their ids are kept in Shown for the
 * caller to list later.
 */
#include "velconv/Console.h"

#include <cstdio>

#include "files/VelFile.h"
#include "resources/Strings.h"
#include "sys/Terminal.h"

void PrintError(const std::string& text) {
  std::fprintf(stderr, "velconv: %s\n", text.c_str());
  std::fflush(stderr);
}

// Reads no further than the line asked for and keeps what it read, so asking for index 0 again
// gives the same password. On false, `line` is left unchanged.
bool TPasswords::StdinLine(std::size_t index, std::string& line) {
  std::string next;
  while (Lines.size() <= index && !StdinEnded) {
    if (sys::ReadStdinLine(next))
      Lines.push_back(next);
    else
      StdinEnded = true;
  }
  if (index >= Lines.size()) return false;
  line = Lines[index];
  return true;
}

// An empty line is a success here; TConsoleSink::GetPassword is what turns it away.
bool TPasswords::Password(const std::string& document, std::string& password) {
  if (PasswordFromStdin) {
    if (!StdinLine(0, password)) {
      PrintError("no password on standard input");
      return false;
    }
  } else if (!sys::AskHidden("Password for " + document + ": ", password)) {
    PrintError("no terminal to ask for the password of " + document + " (use --password-stdin)");
    return false;
  }
  return true;
}

int TPasswords::NewPassword(std::string& password) {
  std::string confirmation;
  if (NewPasswordFromStdin) {
    if (!StdinLine(PasswordFromStdin ? 1 : 0, password)) {
      PrintError("no new password on standard input");
      return StatusBadPassword;
    }
    // Piped input is given once, so it confirms itself.
    confirmation = password;
  } else if (!sys::AskHidden("New password: ", password)) {
    PrintError("no terminal to ask for the new password (use --new-password-stdin)");
    return StatusBadPassword;
  }

  if (password.empty()) {
    PrintError(LoadText(IDS_NULL_PASSWORD));
    return StatusBadPassword;
  }
  // Checked before the confirmation, so a password that cannot be used is not typed twice.
  if (password.size() > MaxNewPassword) {
    PrintError("the new password is longer than " + std::to_string(MaxNewPassword) + " characters");
    return ExitUsage;
  }
  // The password is known to be non-empty here, so a cleared confirmation ends as a mismatch.
  if (!NewPasswordFromStdin && !sys::AskHidden("Confirm new password: ", confirmation))
    confirmation.clear();
  if (confirmation != password) {
    PrintError(LoadText(IDS_PASSWORD_MISMATCH));
    return StatusBadPassword;
  }
  return 0;
}

bool TConsoleSink::GetPassword(std::string& password) {
  if (!Passwords.Password(Document, password)) return false;
  if (password.empty()) {
    ShowMessage(IDS_EMPTY_PASSWORD);
    return false;
  }
  return true;
}

void TConsoleSink::ShowMessage(unsigned messageId) {
  Shown.push_back(messageId);
  PrintError(LoadText(messageId));
}

void TConsoleSink::ShowMessageWith(unsigned messageId, const std::string& argument1,
                                   const std::string& argument2) {
  Shown.push_back(messageId);
  PrintError(FormatText(messageId, argument1, argument2));
}
