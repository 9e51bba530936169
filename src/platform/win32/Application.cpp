/*
 * Pumps the thread's messages from start-up to exit: Run sets up the main window, then MessageLoop
 * works until WM_QUIT. MessageLoop, BeginModal and PumpWaitingMessages fetch messages in different
 * ways, but each offers them to ProcessAppMsg first and dispatches just those it did not use up.
 * Idle work runs once the queue is empty, and what it or a filter throws is reported here, so that
 * the loop goes on. Posted commands gather in a queue that MessageLoop empties between messages
 * and the nested loops leave alone.
 */
#include "platform/win32/Application.h"

#include <algorithm>

#include "platform/win32/Frame.h"

namespace {
TApplication* CurrentApplication = nullptr;
}

TApplication::TApplication(const std::string& name) : Name(name) {
  CurrentApplication = this;
}

TApplication::~TApplication() {
  // Destroyed here, while Current still answers this object and the members declared after
  // MainWindow still exist for the window's teardown.
  MainWindow.reset();
  if (CurrentApplication == this) CurrentApplication = nullptr;
}

TApplication* TApplication::Current() {
  return CurrentApplication;
}

void TApplication::SetMainWindow(std::unique_ptr<TWindow> window) {
  MainWindow = std::move(window);
}

int TApplication::Run() {
  int status = 1;
  if (InitApplication() && InitInstance()) status = MessageLoop();
  return TermInstance(status);
}

void TApplication::InitMainWindow() {
  SetMainWindow(std::make_unique<TFrameWindow>(nullptr, Name.c_str()));
}

bool TApplication::InitInstance() {
  InitMainWindow();
  if (!MainWindow || !MainWindow->Create()) return false;
  MainWindow->Show(MainWindowShow);
  MainWindow->UpdateWindow();
  return true;
}

bool TApplication::ProcessAppMsg(MSG& message) {
  try {
    // The target window and its parents, innermost first.
    for (HWND window = message.hwnd; window;) {
      TWindow* object = TWindow::FromHandle(window);
      if (object && object->PreProcessMsg(message)) return true;
      // The walk ends at the first window that is not a child, since GetParent of a popup answers
      // its owner: a dialog's keys would otherwise reach the filters of the window behind it.
      if (!(::GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) break;
      window = ::GetParent(window);
    }
    // A copy, because handlers run by IsDialogMessage may add or remove dialogs; IsWindow then
    // passes over those destroyed meanwhile.
    std::vector<HWND> dialogs = ModelessDialogs;
    for (HWND dialog : dialogs)
      if (::IsWindow(dialog) && ::IsDialogMessageA(dialog, &message)) return true;
  } catch (...) {
    ReportCurrentException();
    return true;
  }
  return false;
}

int TApplication::MessageLoop() {
  long idleCount = 0;
  MSG message;
  for (;;) {
    // Only here is nothing of the program's on the stack below: no handler
    // waits in a dialog or message box of its own.
    RunPostedCommands();
    // The message stays in the queue for GetMessage below. Idle calls count 0, 1, 2 and so on
    // until one wants no more; one that throws leaves more false, so the loop waits instead of
    // repeating it.
    while (!::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      bool more = false;
      try {
        more = IdleAction(idleCount++);
      } catch (...) {
        ReportCurrentException();
      }
      if (!more) {
        ::WaitMessage();
        break;
      }
    }
    BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    idleCount = 0;
    if (!ProcessAppMsg(message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
}

void TApplication::PostCommand(unsigned id) {
  PostedCommands.push_back(id);
  // Wakes the outermost loop should it be waiting.
  ::PostMessageA(nullptr, WM_NULL, 0, 0);
}

void TApplication::RunPostedCommands() {
  // Each id leaves the queue before it is sent, so a command may post others: with 5 and 7
  // waiting, if 5 posts 9, the order is 5, 7, 9. The main window is looked up each time, as a
  // command may have destroyed it.
  while (!PostedCommands.empty()) {
    const unsigned id = PostedCommands.front();
    PostedCommands.pop_front();
    const HWND main = MainWindow ? MainWindow->GetHandle() : nullptr;
    // As a posted WM_COMMAND would come: through the window procedure, which
    // catches what the command throws.
    if (main) ::SendMessageA(main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
}

bool TApplication::PumpWaitingMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is off the queue now and is not posted again, so the caller must act on the false.
    if (message.message == WM_QUIT) return false;
    if (!ProcessAppMsg(message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  try {
    IdleAction(0);
  } catch (...) {
    ReportCurrentException();
  }
  return true;
}

int TApplication::BeginModal(TWindow* modalWindow) {
  // ModalStack points to this local, so the push and the pop below must stay paired. EndModal
  // marks the innermost loop, which ends once the handler in hand returns.
  TModalState state;
  ModalStack.push_back(&state);
  HWND main = MainWindow ? MainWindow->GetHandle() : nullptr;
  // A nested loop finds the main window already disabled and leaves enabling it to the outer loop
  // that disabled it.
  bool reenable = main && ::IsWindowEnabled(main);
  if (reenable) ::EnableWindow(main, FALSE);

  long idleCount = 0;
  MSG message;
  while (!state.Done) {
    if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        state.Result = -1;
        break;
      }
      idleCount = 0;
      if (!ProcessAppMsg(message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
      }
      continue;
    }
    bool more = false;
    try {
      more = IdleAction(idleCount);
      if (modalWindow && modalWindow->GetHandle() && modalWindow->IdleAction(idleCount))
        more = true;
    } catch (...) {
      ReportCurrentException();
    }
    ++idleCount;
    if (!more && !state.Done) ::WaitMessage();
  }

  ModalStack.pop_back();
  if (reenable && ::IsWindow(main)) ::EnableWindow(main, TRUE);
  return state.Result;
}

void TApplication::EndModal(int result) {
  if (ModalStack.empty()) return;
  ModalStack.back()->Done = true;
  ModalStack.back()->Result = result;
  // Wakes the loop should it be waiting.
  ::PostMessageA(nullptr, WM_NULL, 0, 0);
}

void TApplication::AddModelessDialog(HWND dialog) {
  if (std::find(ModelessDialogs.begin(), ModelessDialogs.end(), dialog) == ModelessDialogs.end())
    ModelessDialogs.push_back(dialog);
}

void TApplication::RemoveModelessDialog(HWND dialog) {
  ModelessDialogs.erase(std::remove(ModelessDialogs.begin(), ModelessDialogs.end(), dialog),
                        ModelessDialogs.end());
}

bool TApplication::EvCommand(unsigned id) {
  if (id == CmExit && MainWindow && MainWindow->GetHandle()) {
    MainWindow->CloseWindow();
    return true;
  }
  return ExtraTarget && ExtraTarget->EvCommand(id);
}

bool TApplication::EvCommandEnable(TCommandEnabler& enabler) {
  return ExtraTarget && ExtraTarget->EvCommandEnable(enabler);
}

bool TApplication::CanClose() {
  return !MainWindow || MainWindow->CanClose();
}

bool TApplication::IdleAction(long idleCount) {
  return MainWindow && MainWindow->GetHandle() && MainWindow->IdleAction(idleCount);
}
