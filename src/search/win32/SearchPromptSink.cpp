/*
 * Turns the requests of a search into dialogs and message boxes owned by one window and maps their
 * button codes to the search's own answers; only the wait cursor carries state from call to call.
 */
#include "search/win32/SearchPromptSink.h"

#include "platform/win32/Window.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "resources/win32/Message.h"
#include "search/win32/SearchDlg.h"

TWinSearchPromptSink::~TWinSearchPromptSink() {
  // Does nothing unless a ShowBusy(true) is still open.
  ShowBusy(false);
}

bool TWinSearchPromptSink::RunSearchDialog(USearchDialogXfer& xfer) {
  TSearchDialog dialog(&Owner, xfer);
  return dialog.Execute() == IDOK;
}

TReplaceDialogEnd TWinSearchPromptSink::RunReplaceDialog(UReplaceDialogXfer& xfer) {
  TReplaceDialog dialog(&Owner, xfer);
  switch (dialog.Execute()) {
    case IDOK:
      return TReplaceDialogEnd::Replace;
    case IDC_REPLACE_ALL:
      return TReplaceDialogEnd::ReplaceAll;
    // Every other result counts as a cancel.
    default:
      return TReplaceDialogEnd::Cancelled;
  }
}

void TWinSearchPromptSink::ShowError(unsigned messageId, const std::string& argument, bool beep) {
  VelMessageBox(Owner.GetHandle(), messageId,
                beep ? TMessageKind::UserError : TMessageKind::QuietUserError, argument);
}

void TWinSearchPromptSink::ShowInformation(const std::string& text) {
  VelMessageText(Owner.GetHandle(), text, TMessageKind::Information);
}

TReplaceAnswer TWinSearchPromptSink::AskReplace(const std::string& matched,
                                                const std::string& replacement) {
  switch (
      VelConfirm(Owner.GetHandle(), IDS_CONFIRM_REPLACE, MB_YESNOCANCEL, matched, replacement)) {
    case IDYES:
      return TReplaceAnswer::Yes;
    case IDNO:
      return TReplaceAnswer::No;
    // Only an explicit Yes or No is passed on as such.
    default:
      return TReplaceAnswer::Cancel;
  }
}

void TWinSearchPromptSink::ShowBusy(bool busy) {
  // A second ShowBusy(true) would save the wait cursor itself in Restore, and a ShowBusy(false)
  // without a start would set a null cursor, which hides the pointer. Calls do not nest: after two
  // starts the first ShowBusy(false) restores.
  if (busy == Busy) return;
  Busy = busy;
  if (busy)
    Restore = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  else
    ::SetCursor(Restore);
}
