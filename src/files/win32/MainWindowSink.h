// The program's file sink: passwords through the get-password dialog,
// read problems in exclamation message boxes and progress in the status
// bar, all owned by the main window.
#pragma once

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
  void ShowMessage(unsigned messageId) override;
  void ShowMessageWith(unsigned messageId, const std::string& argument) override;
  void ShowStatus(const std::string& text) override;
  void ClearHint() override;

private:
  // Milliseconds between two repaints of the progress text.
  static constexpr unsigned long ProgressPaintInterval = 100;

  TDecoratedFrame* MainWindow = nullptr;
  unsigned long LastPaint = 0;  // tick count of the last repaint, 0 when idle
};
