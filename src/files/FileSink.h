// What a file transfer needs from the user interface: a password, answers
// to its questions, a place to show progress and that it is busy, and a way
// to tell the user about a problem. The program implements it over its main
// window; tools and tests have their own.
#pragma once

#include <string>

enum class TUAnswer { Yes, No, Cancel };

class TUFileSink {
public:
  virtual ~TUFileSink() = default;

  // Asks for the password of an encrypted document; false when the user
  // gives none (cancelled or empty), which fails the read.
  virtual bool GetPassword(std::string& password) = 0;

  // Asks one of the string table's questions, "%1" and "%2" replaced by the
  // arguments, with Yes and No, and Cancel when `withCancel` is set. A sink
  // that cannot ask answers No, or Cancel when it is offered: the answer
  // that changes nothing.
  virtual TUAnswer Ask(unsigned questionId, bool withCancel, const std::string& argument1,
                       const std::string& argument2) = 0;

  // Shows one of the string table's messages as a warning (beep, exclamation box).
  virtual void ShowMessage(unsigned messageId) = 0;
  // The same for a message whose "%1" and "%2" are replaced by the arguments.
  virtual void ShowMessageWith(unsigned messageId, const std::string& argument1,
                               const std::string& argument2) = 0;

  // Replaces the status-bar message text and paints it at once.
  virtual void ShowStatus(const std::string& text) = 0;

  // Clears the status bar's menu hint, so progress is not hidden behind it.
  virtual void ClearHint() = 0;

  // A document is being read or written (the wait cursor), or no longer.
  // Calls nest: busy until as many ends as starts.
  virtual void ShowBusy(bool busy) = 0;
};
