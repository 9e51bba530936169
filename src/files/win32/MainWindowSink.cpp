#include "files/win32/MainWindowSink.h"

#include "files/win32/PasswordDlg.h"
#include "platform/win32/Frame.h"
#include "platform/win32/Gadgets.h"
#include "resources/win32/Message.h"

bool TUMainWindowSink::GetPassword(std::string& password) {
  return ::GetPassword(MainWindow, password);
}

TUAnswer TUMainWindowSink::Ask(unsigned questionId, bool withCancel, const std::string& argument1,
                               const std::string& argument2) {
  switch (VelConfirm(MainWindow ? MainWindow->GetHandle() : nullptr, questionId,
                     withCancel ? MB_YESNOCANCEL : MB_YESNO, argument1, argument2)) {
    case IDYES:
      return TUAnswer::Yes;
    case IDNO:
      return TUAnswer::No;
    default:
      // Also when no box could be shown: the answer that changes nothing.
      return withCancel ? TUAnswer::Cancel : TUAnswer::No;
  }
}

void TUMainWindowSink::ShowMessage(unsigned messageId) {
  VelMessageBox(MainWindow ? MainWindow->GetHandle() : nullptr, messageId, TMessageKind::UserError);
}

void TUMainWindowSink::ShowMessageWith(unsigned messageId, const std::string& argument1,
                                       const std::string& argument2) {
  VelMessageBox(MainWindow ? MainWindow->GetHandle() : nullptr, messageId, TMessageKind::UserError,
                argument1, argument2);
}

void TUMainWindowSink::ShowStatus(const std::string& text) {
  TStatusBar* statusBar = MainWindow ? MainWindow->GetStatusBar() : nullptr;
  if (!statusBar) return;
  statusBar->SetText(text);
  // The read or write holds the message loop: paint now or never. The
  // progress display calls only a few times a second.
  statusBar->UpdateWindow();
}

void TUMainWindowSink::ClearHint() {
  if (MainWindow) MainWindow->RestoreHint();
}

// The read or write holds the message loop, so no WM_SETCURSOR comes to put
// the arrow back: the cursor set here stays until the work is done.
void TUMainWindowSink::ShowBusy(bool busy) {
  if (busy) {
    if (BusyDepth++ == 0) CursorBeforeBusy = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    return;
  }
  if (BusyDepth == 0) return;
  if (--BusyDepth == 0) ::SetCursor(CursorBeforeBusy);
}
