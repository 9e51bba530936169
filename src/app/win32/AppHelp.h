// The application's help: HTML Help on vel32.chm beside the program, the
// Help menu's commands, the help keys in the message loop, and help closed
// at the end of the run. When the environment names a file in
// VEL_HELP_TRACE, every request is also written there.
#pragma once

#include <windows.h>

#include <memory>

#include "help/HelpDesk.h"
#include "help/HelpTrace.h"
#include "help/win32/HtmlHelp.h"

class TAppHelp {
public:
  TAppHelp();
  TAppHelp(const TAppHelp&) = delete;
  TAppHelp& operator=(const TAppHelp&) = delete;

  // The window that owns the help windows and gets the help cursor.
  void SetMainWindow(HWND main);

  // A message of the message loop before it is dispatched: true when the
  // help keys used it up.
  bool PreProcess(const MSG& message);
  // A command on its way from a menu, a key or the tool bar: true when it
  // became a help request instead.
  bool TakeCommand(unsigned id);
  // A menu of the main window waits for input (WM_ENTERIDLE, MSGF_MENU).
  void MenuIdle();
  // A menu of the main window opens (WM_INITMENU): in context-help mode
  // the help cursor stays.
  void MenuOpening();
  // The system asks for help on an item of an open menu (WM_HELP, F1 in the
  // menu): the item's help, and the menu closes.
  void MenuItemHelp(unsigned id);
  // The Help menu's Contents, Using help and Reference; false for others.
  bool MenuCommand(unsigned id);
  // Help on a dialog or command by its number.
  void ContextHelp(unsigned context);
  // The program is about to end.
  void Closing();

  bool ContextMode() const { return Desk.ContextMode(); }

private:
  void Apply(const THelpKeyAction& action);

  THtmlHelp Html;
  std::unique_ptr<THelpTrace> Trace;
  THelpDesk Desk;
  HWND Main = nullptr;
  HCURSOR HelpCursor = nullptr;
};
