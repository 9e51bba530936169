#include "files/win32/MainWindowSink.h"

#include "files/win32/PasswordDlg.h"
#include "platform/win32/Frame.h"
#include "platform/win32/Gadgets.h"
#include "resources/win32/Message.h"

bool TUMainWindowSink::GetPassword(std::string& password) {
  return ::GetPassword(MainWindow, password);
}

void TUMainWindowSink::ShowMessage(unsigned messageId) {
  VelMessageBox(MainWindow ? MainWindow->GetHandle() : nullptr, messageId, TMessageKind::UserError);
}

void TUMainWindowSink::ShowMessageWith(unsigned messageId, const std::string& argument) {
  VelMessageBox(MainWindow ? MainWindow->GetHandle() : nullptr, messageId, TMessageKind::UserError,
                argument);
}

void TUMainWindowSink::ShowStatus(const std::string& text) {
  TStatusBar* statusBar = MainWindow ? MainWindow->GetStatusBar() : nullptr;
  if (!statusBar) return;
  statusBar->SetText(text);
  // The read or write holds the message loop: paint now or never. Progress
  // comes once per note, and painting each of 8000 would cost more than the
  // reading, so it is painted a few times a second, and always when it ends.
  const DWORD now = ::GetTickCount();
  if (!text.empty() && LastPaint != 0 && now - LastPaint < ProgressPaintInterval) return;
  LastPaint = text.empty() ? 0 : now;
  statusBar->UpdateWindow();
}

void TUMainWindowSink::ClearHint() {
  if (MainWindow) MainWindow->RestoreHint();
}
