// TApplication: the program's one application object. Run drives the
// initialisation steps, the message loop with its pre-dispatch filters and
// idle work, and termination. The application is the last target of the
// command chain and passes what it does not handle to one extra target (the
// document manager).
#pragma once

#include "platform/win32/Window.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class TApplication : public TCommandTarget {
public:
  explicit TApplication(const std::string& name);
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The one application object; null when none exists.
  static TApplication* Current();

  const std::string& GetName() const { return Name; }
  HINSTANCE GetInstance() const { return GetModuleInstance(); }

  // InitApplication, InitInstance, the message loop, TermInstance; answers
  // the exit status (the WM_QUIT code, or 1 when initialisation failed).
  int Run();

  TWindow* GetMainWindow() const { return MainWindow.get(); }
  // The application owns the main window; closing it ends the message loop.
  void SetMainWindow(std::unique_ptr<TWindow> window);
  // Show state for the main window when InitInstance shows it.
  void SetMainWindowShow(int showCommand) { MainWindowShow = showCommand; }

  // The target after the application in the command chain; not owned.
  void SetCommandTarget(TCommandTarget* target) { ExtraTarget = target; }
  TCommandTarget* GetCommandTarget() const { return ExtraTarget; }

  // Modeless dialogs get their keyboard navigation through IsDialogMessage.
  void AddModelessDialog(HWND dialog);
  void RemoveModelessDialog(HWND dialog);

  // Runs a message loop until EndModal; the main window is disabled
  // meanwhile. Answers EndModal's result, or -1 when WM_QUIT arrived (which
  // is posted again for the outer loop). A window of the loop's own (a frame
  // shown in the main window's place) has its idle work done with the main
  // window's.
  int BeginModal(TWindow* modalWindow = nullptr);
  void EndModal(int result);

  // Gives the main window the command once no modal loop, dialog or
  // message box is open: from the outermost message loop, after the message
  // in hand. A command posted from inside a question waits until it is
  // answered, so that it cannot ask a question of its own on top of it.
  // Commands run in the order posted.
  void PostCommand(unsigned id);

  // CmExit closes the main window; the rest goes to the extra target.
  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;

  // The main window may close: asks the main window (and so its children).
  virtual bool CanClose();

  // The message loop's pre-dispatch filter: the target window and its
  // parents (PreProcessMsg, which includes the main window's accelerators),
  // then the modeless dialogs. True when the message was used up and must not
  // be dispatched. Overrides (help keys) call the base for the rest.
  virtual bool ProcessAppMsg(MSG& message);
  // Handles the messages waiting in the queue, then idles once; false once
  // WM_QUIT arrived. For tests and loops that must keep the program alive.
  bool PumpWaitingMessages();

protected:
  virtual bool InitApplication() { return true; }
  // Calls InitMainWindow, creates the main window and shows it.
  virtual bool InitInstance();
  // Creates the main window object (SetMainWindow); the base makes a plain
  // frame titled with the application name.
  virtual void InitMainWindow();
  virtual int TermInstance(int status) { return status; }
  // Idle work; the base lets the main window (and so its bars) update. True
  // when more idle calls are wanted.
  virtual bool IdleAction(long idleCount);
  virtual int MessageLoop();

private:
  // The outermost loop runs them between messages.
  void RunPostedCommands();

  std::string Name;
  std::unique_ptr<TWindow> MainWindow;
  int MainWindowShow = SW_SHOWNORMAL;
  TCommandTarget* ExtraTarget = nullptr;
  std::vector<HWND> ModelessDialogs;
  struct TModalState {
    bool Done = false;
    int Result = 0;
  };
  std::vector<TModalState*> ModalStack;
  std::deque<unsigned> PostedCommands;
};
