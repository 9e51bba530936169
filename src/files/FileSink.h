// What a file transfer needs from the user interface: a password, a place to
// show progress and a way to tell the user about a problem. The program
// implements it over its main window; tools and tests have their own.
#pragma once

#include <string>

class TUFileSink {
public:
  virtual ~TUFileSink() = default;

  // Asks for the password of an encrypted document; false when the user
  // gives none (cancelled or empty), which fails the read.
  virtual bool GetPassword(std::string& password) = 0;

  // Shows one of the string table's messages as a warning (beep, exclamation box).
  virtual void ShowMessage(unsigned messageId) = 0;
  // The same for a message whose "%1" is replaced by `argument`.
  virtual void ShowMessageWith(unsigned messageId, const std::string& argument) = 0;

  // Replaces the status-bar message text and paints it at once.
  virtual void ShowStatus(const std::string& text) = 0;

  // Clears the status bar's menu hint, so progress is not hidden behind it.
  virtual void ClearHint() = 0;
};
