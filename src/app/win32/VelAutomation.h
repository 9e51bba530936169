// Automation in the running program: the DDE service "vel32" with the
// vocabulary of app/Automation.h, working on the document manager's current
// document and its view through the operations the menus use.
#pragma once

#include <memory>

#include "app/Automation.h"
#include "dde/win32/DdeServer.h"

class TWindow;
class UWinDocManager;

class TVelAutomation {
public:
  // Both must outlive the automation, or see it stopped first.
  TVelAutomation(UWinDocManager& docManager, TWindow& mainWindow);
  // Stops the server if it still runs.
  ~TVelAutomation();
  TVelAutomation(const TVelAutomation&) = delete;
  TVelAutomation& operator=(const TVelAutomation&) = delete;

  // Starts the server and registers the vocabulary; false, with nothing
  // shown, when DDE refuses: the program then runs without automation.
  bool Start();
  // Ends every conversation and the server. Never from within a transaction.
  void Stop();
  bool IsRunning() const { return Server.IsRunning(); }

private:
  class TSink;

  std::unique_ptr<TSink> Sink;
  TAutomation Vocabulary;
  TDdeServer Server;
};
