// The user's side of Find, Replace and Find Next in the program: the Search
// and Replace dialogs, the messages and the question before each
// replacement, in boxes owned by a window of the view, and the wait cursor.
#pragma once

#include <windows.h>

#include "search/SearchCommands.h"

class TWindow;

class TWinSearchPromptSink : public TUSearchPromptSink {
public:
  explicit TWinSearchPromptSink(TWindow& owner) : Owner(owner) {}
  // A walk cut short (by an exception) still gives the cursor back.
  ~TWinSearchPromptSink() override;

  bool RunSearchDialog(USearchDialogXfer& xfer) override;
  TReplaceDialogEnd RunReplaceDialog(UReplaceDialogXfer& xfer) override;
  // Exclamation icon; the beep only when asked for.
  void ShowError(unsigned messageId, const std::string& argument, bool beep) override;
  // Information icon, no beep.
  void ShowInformation(const std::string& text) override;
  // Question icon, Yes, No and Cancel, no beep.
  TReplaceAnswer AskReplace(const std::string& matched, const std::string& replacement) override;
  void ShowBusy(bool busy) override;

private:
  TWindow& Owner;
  HCURSOR Restore = nullptr;
  bool Busy = false;
};
