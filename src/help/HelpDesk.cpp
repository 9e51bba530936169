/*
 * Turns menu commands, context numbers and help keys into requests for the help system, and
 * requests into addresses inside the help file. Two flags last between calls: MenuHelpOpen decides
 * whether Closing sends Quit, and ContextHelpMode decides whether Filter treats the next command
 * as a question about it.
 */
#include "help/HelpDesk.h"

#include "help/HelpMap.h"

namespace {

// The Help menu's commands.
constexpr unsigned HelpContentsCommand = 24381;
constexpr unsigned HelpUsingCommand = 24382;
constexpr unsigned HelpReferenceCommand = 901;

}  // namespace

// Index and Finder share one address; the help system has to tell them apart by the command. For
// "vel32.chm" both give "vel32.chm::/contents.htm".
std::string HelpRequestUrl(const THelpRequest& request, const std::string& helpFile) {
  switch (request.Command) {
    case THelpCommand::Context:
      return HelpContextUrl(helpFile, request.Context);
    case THelpCommand::Quit:
      return std::string();
    case THelpCommand::Index:
    case THelpCommand::Finder:
      return HelpTopicUrl(helpFile, HelpContentsTopic);
    case THelpCommand::HelpOnHelp:
      return HelpTopicUrl(helpFile, HelpUsingTopic);
  }
  return std::string();
}

const char* HelpCommandName(THelpCommand command) {
  switch (command) {
    case THelpCommand::Context:
      return "context";
    case THelpCommand::Quit:
      return "quit";
    case THelpCommand::Index:
      return "index";
    case THelpCommand::HelpOnHelp:
      return "help-on-help";
    case THelpCommand::Finder:
      return "finder";
  }
  return "";
}

bool THelpDesk::MenuCommand(unsigned id) {
  THelpRequest request;
  switch (id) {
    case HelpContentsCommand:
      request.Command = THelpCommand::Finder;
      break;
    case HelpUsingCommand:
      request.Command = THelpCommand::HelpOnHelp;
      break;
    case HelpReferenceCommand:
      request.Command = THelpCommand::Context;
      request.Context = HelpReferenceContext;
      break;
    default:
      return false;
  }
  // The latest outcome replaces the earlier one. The command counts as handled even when the help
  // could not be shown.
  MenuHelpOpen = System.Show(request);
  return true;
}

void THelpDesk::ContextHelp(unsigned context) {
  System.Show(THelpRequest{THelpCommand::Context, context});
}

void THelpDesk::Closing() {
  // Help opened through ContextHelp or F1 does not set this flag, so on its own it causes no Quit.
  if (!MenuHelpOpen) return;
  System.Show(THelpRequest{THelpCommand::Quit, 0});
  MenuHelpOpen = false;
}

THelpKeyAction THelpDesk::Filter(const THelpKeyEvent& event) {
  using TCursor = THelpKeyAction::TCursor;
  THelpKeyAction action;
  switch (event.Event) {
    case THelpEvent::Command:
      // Either condition is enough: the mode set earlier, or F1 held while the command is chosen.
      // The mode serves one command and then ends.
      if (!ContextHelpMode && !event.F1Held) break;
      ContextHelpMode = false;
      action.Swallow = true;
      action.Cursor = TCursor::Arrow;
      ContextHelp(event.Id);
      break;
    case THelpEvent::F1Down:
      action.Swallow = true;
      if (event.ShiftHeld) {
        ContextHelpMode = true;
        action.Cursor = TCursor::Help;
      } else {
        System.Show(THelpRequest{THelpCommand::Index, 0});
      }
      break;
    case THelpEvent::EscapeDown:
      if (!ContextHelpMode) break;
      ContextHelpMode = false;
      action.Swallow = true;
      action.Cursor = TCursor::Arrow;
      break;
    // Swallowed so that later handling of the message cannot replace the help cursor.
    case THelpEvent::PointerMoved:
      if (!ContextHelpMode) break;
      action.Swallow = true;
      action.Cursor = TCursor::Help;
      break;
    // The chosen item comes back as a Command event. Setting the mode now makes that event a help
    // request even if F1 has been released by then.
    case THelpEvent::MenuIdle:
      if (!event.F1Held) break;
      ContextHelpMode = true;
      action.ChooseMenuItem = true;
      break;
    // The mode is cleared here too, or the next ordinary command would open help instead of
    // running.
    case THelpEvent::MenuItemHelp:
      ContextHelpMode = false;
      action.Swallow = true;
      action.Cursor = TCursor::Arrow;
      ContextHelp(event.Id);
      break;
    case THelpEvent::Other:
      break;
  }
  return action;
}
