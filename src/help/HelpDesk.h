// The program's help requests: the Help menu's commands, help on a command
// or a dialog, the help keys with their context-help mode, and closing the
// help at the end of the run. The requests go to a help system; the
// program's is HTML Help (help/win32/HtmlHelp.h).
#pragma once

#include <string>

enum class THelpCommand {
  Context,     // the topic of a context number
  Quit,        // close the help windows
  Index,       // the help's opening topic
  HelpOnHelp,  // how to use the help
  Finder,      // the help with its table of contents
};

struct THelpRequest {
  THelpCommand Command = THelpCommand::Index;
  unsigned Context = 0;  // for Context
};

// The address in a help file that a request opens; empty for Quit.
std::string HelpRequestUrl(const THelpRequest& request, const std::string& helpFile);
// "context", "quit", "index", "help-on-help" or "finder".
const char* HelpCommandName(THelpCommand command);

class THelpSystem {
public:
  virtual ~THelpSystem() = default;
  // False when the help could not be shown (no help system, no help file).
  virtual bool Show(const THelpRequest& request) = 0;
};

// What the program's message loop tells the help keys about one message.
enum class THelpEvent {
  Command,       // a command from a menu, a key or the tool bar: Id
  F1Down,        // F1 went down: ShiftHeld says whether with Shift
  EscapeDown,    // Escape went down
  PointerMoved,  // the mouse moved over the main window or its frame, or a menu opens
  MenuIdle,      // a menu loop has nothing to do
  MenuItemHelp,  // the system asks for help on a menu item (F1 in the menu): Id
  Other,
};

struct THelpKeyEvent {
  THelpEvent Event = THelpEvent::Other;
  unsigned Id = 0;
  bool ShiftHeld = false;
  bool F1Held = false;  // F1 is held down as the message arrives
};

// What the message loop does about the message.
struct THelpKeyAction {
  enum class TCursor {
    Keep,
    Help,   // show the context-help cursor
    Arrow,  // the mode is over: the standard arrow again
  };
  bool Swallow = false;  // the message goes no further
  TCursor Cursor = TCursor::Keep;
  // Press Enter in the open menu, so that its highlighted item is chosen
  // and becomes a help request.
  bool ChooseMenuItem = false;
};

class THelpDesk {
public:
  explicit THelpDesk(THelpSystem& system) : System(system) {}

  // The Help menu's Contents (24381), Using help (24382) and Reference (901);
  // false for any other command. Whether the help opened is remembered.
  bool MenuCommand(unsigned id);
  // Help on a command or a dialog by its number (the help keys, the dialogs'
  // Help buttons); not remembered.
  void ContextHelp(unsigned context);
  // The program may end: help that the Help menu opened is closed.
  void Closing();

  // The help keys: F1 asks for the opening topic; Shift+F1, or F1 in an
  // open menu, turns the next command into a request for its help instead;
  // Escape leaves that mode. Where the system itself reports F1 on a menu
  // item, that is the item's help request at once.
  THelpKeyAction Filter(const THelpKeyEvent& event);

  bool HelpOpen() const { return MenuHelpOpen; }
  bool ContextMode() const { return ContextHelpMode; }

private:
  THelpSystem& System;
  bool MenuHelpOpen = false;
  bool ContextHelpMode = false;
};
