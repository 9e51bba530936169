// The program's file sink: passwords through the get-password dialog,
// questions and read problems in message boxes, progress in the status bar,
// all owned by the main window, and the wait cursor while a file is read
// or written.
#pragma once

#include <windows.h>

#include <string>

#include "files/FileSink.h"

class TDecoratedFrame;

class TUMainWindowSink : public TUFileSink {
public:
  // The sink exists before the main window does; until the window is set,
  // dialogs and boxes have no owner and progress is not shown.
  void SetMainWindow(TDecoratedFrame* frame) { MainWindow = frame; }
  TDecoratedFrame* GetMainWindow() const { return MainWindow; }

  bool GetPassword(std::string& password) override;
  TUAnswer Ask(unsigned questionId, bool withCancel, const std::string& argument1,
               const std::string& argument2) override;
  void ShowMessage(unsigned messageId) override;
  void ShowMessageWith(unsigned messageId, const std::string& argument1,
                       const std::string& argument2) override;
  void ShowStatus(const std::string& text) override;
  void ClearHint() override;
  void ShowBusy(bool busy) override;

private:
  TDecoratedFrame* MainWindow = nullptr;
  int BusyDepth = 0;
  HCURSOR CursorBeforeBusy = nullptr;
};
