/*
 * Turns window messages and menu events into THelpKeyEvent records, passes them to Desk.Filter and
 * carries out the returned action in Apply. PreProcess and TakeCommand also report whether the
 * input was used up, in which case their caller must not handle it further. Desk works on Html
 * directly or, when a trace file is named, through Trace. Until SetMainWindow has been called,
 * Apply has no window to post its key to.
 */
#include "app/win32/AppHelp.h"

#include <string>

#include "app/win32/ClassesRegistry.h"
#include "help/HelpMap.h"
#include "platform/win32/Window.h"
#include "resources/resource.h"
#include "sys/Sys.h"

namespace {

bool Held(int key) {
  return ::GetKeyState(key) < 0;
}

// The record of requests, when the environment asks for one.
std::unique_ptr<THelpTrace> MakeTrace(THtmlHelp& html) {
  std::string path;
  if (!sys::GetEnv(HelpTraceVariable, path) || path.empty()) return nullptr;
  return std::make_unique<THelpTrace>(html, path, html.HelpFile());
}

}  // namespace

// The members are built in the order Html, Trace, Desk, each from those before it, so their
// declaration order in the class matters.
TAppHelp::TAppHelp()
    : Html(HelpFileBeside(RunningProgramPath())),
      Trace(MakeTrace(Html)),
      Desk(Trace ? static_cast<THelpSystem&>(*Trace) : Html) {}

void TAppHelp::SetMainWindow(HWND main) {
  Main = main;
  Html.SetOwner(main);
}

void TAppHelp::Apply(const THelpKeyAction& action) {
  switch (action.Cursor) {
    case THelpKeyAction::TCursor::Help:
      // A shared cursor of the program's resources, never destroyed.
      if (!HelpCursor)
        HelpCursor = ::LoadCursorA(GetModuleInstance(), MAKEINTRESOURCEA(IDC_HELP_CURSOR));
      if (HelpCursor) ::SetCursor(HelpCursor);
      break;
    case THelpKeyAction::TCursor::Arrow:
      ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
      break;
    case THelpKeyAction::TCursor::Keep:
      break;
  }
  // Posted, not sent: Return enters the queue and is handled after this call, by the menu's own
  // loop while a menu is open, where it picks the highlighted item.
  if (action.ChooseMenuItem && Main) ::PostMessageA(Main, WM_KEYDOWN, VK_RETURN, 0);
}

bool TAppHelp::PreProcess(const MSG& message) {
  THelpKeyEvent event;
  event.F1Held = Held(VK_F1);
  switch (message.message) {
    case WM_COMMAND:
      // Menus post their commands; a control's notice is no command.
      if (message.lParam != 0) return false;
      event.Event = THelpEvent::Command;
      event.Id = LOWORD(message.wParam);
      break;
    case WM_KEYDOWN:
      if (message.wParam == VK_F1) {
        event.Event = THelpEvent::F1Down;
        event.ShiftHeld = Held(VK_SHIFT);
      } else if (message.wParam == VK_ESCAPE) {
        event.Event = THelpEvent::EscapeDown;
      } else {
        return false;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      event.Event = THelpEvent::PointerMoved;
      break;
    default:
      return false;
  }
  const THelpKeyAction action = Desk.Filter(event);
  Apply(action);
  return action.Swallow;
}

bool TAppHelp::TakeCommand(unsigned id) {
  THelpKeyEvent event;
  event.Event = THelpEvent::Command;
  event.Id = id;
  event.F1Held = Held(VK_F1);
  const THelpKeyAction action = Desk.Filter(event);
  Apply(action);
  return action.Swallow;
}

// An open menu runs its own message loop, so the program's loop does not feed PreProcess
// meanwhile; F1 is polled here instead.
void TAppHelp::MenuIdle() {
  THelpKeyEvent event;
  event.Event = THelpEvent::MenuIdle;
  event.F1Held = Held(VK_F1);
  Apply(Desk.Filter(event));
}

// Reported as a pointer move, which makes Filter decide on the cursor again.
void TAppHelp::MenuOpening() {
  THelpKeyEvent event;
  event.Event = THelpEvent::PointerMoved;
  Apply(Desk.Filter(event));
}

void TAppHelp::MenuItemHelp(unsigned id) {
  THelpKeyEvent event;
  event.Event = THelpEvent::MenuItemHelp;
  event.Id = id;
  Apply(Desk.Filter(event));
  ::EndMenu();
}

bool TAppHelp::MenuCommand(unsigned id) {
  return Desk.MenuCommand(id);
}

void TAppHelp::ContextHelp(unsigned context) {
  Desk.ContextHelp(context);
}

void TAppHelp::Closing() {
  Desk.Closing();
}
