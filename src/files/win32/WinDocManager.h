// The document manager with its windows: the common file dialogs, message
// boxes for its reports and the save question, the recent files in the
// File menu and the file sink over the main window.
//
// The application constructs it, installs the view factory, gives it the
// main window once that exists, and routes commands to it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "files/DocManager.h"
#include "files/win32/MainWindowSink.h"

class TDecoratedFrame;

class UWinDocManager : public UDocManager {
public:
  explicit UWinDocManager(const TFormatTable& formats);

  // The owner of the dialogs and message boxes, whose menu bar holds the
  // File menu; also the sink's main window.
  void SetMainWindow(TDecoratedFrame* frame);
  TUFileSink& GetFileSink() { return Sink; }

protected:
  bool RunFileDialog(TFileDialogRequest& request, bool save) override;
  void ShowError(TDocError error, const std::string& path) override;
  TSaveAnswer AskSaveChanges(TDocument& document) override;
  bool AskNewPassword(std::string& password) override;
  // Replaces the File menu's recent entries by the current list.
  void UpdateRecentMenu() override;

private:
  HWND Owner() const;

  TUMainWindowSink Sink;
  TDecoratedFrame* MainWindow = nullptr;
};

// Puts the numbered recent-file items (ids 191 up) into the first popup of
// `menuBar` where item 191 was, or at its end, after removing items 191 to 194.
// Nothing changes when `texts` is empty.
void UpdateRecentItems(HMENU menuBar, const std::vector<std::string>& texts);
