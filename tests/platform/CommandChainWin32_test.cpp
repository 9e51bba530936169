// A command's way from the focus window out to the application and its extra
// target, the enablers of an opening popup, the pre-processing and
// accelerators of the message loop, Exit and the modal loop.
#include "platform/win32/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProbeWindows.h"

namespace {

// A main frame with a client holding an inner window, and a side window
// outside the client; the application passes on to an extra target.
class CommandChain : public PlatformWin32 {
protected:
  // App takes ownership of the frame, and Frame stays as a plain pointer to it, fetched before the
  // move empties frameWindow. The three probes are constructed before Frame->Create, the only
  // Create call made here.
  void SetUp() override {
    PlatformWin32::SetUp();
    auto frameWindow = std::make_unique<TProbeFrame>(Log);
    Frame = frameWindow.get();
    App.SetMainWindow(std::move(frameWindow));
    App.SetCommandTarget(&Target);
    Client = std::make_unique<TProbe>(Frame, "client", Log);
    Inner = std::make_unique<TProbe>(Client.get(), "inner", Log);
    Side = std::make_unique<TProbe>(Frame, "side", Log);
    Frame->SetClientWindow(Client.get());
    ASSERT_TRUE(Frame->Create());
    Frame->Show(SW_SHOW);
    PumpMessages();
  }
  // The probes go before the base class cleans up, and Inner before Client, its parent. The frame
  // is still alive then, since App goes only with the fixture.
  void TearDown() override {
    Side.reset();
    Inner.reset();
    Client.reset();
    PlatformWin32::TearDown();
  }
  class TProbeFrame : public TFrameWindow {
  public:
    explicit TProbeFrame(std::vector<std::string>& log)
        : TFrameWindow(nullptr, "frame"), Log(log) {}
    // Logs each command before deciding, so a refused one shows in the log too. With
    // HandledCommand at 0 the commands of these tests pass on, CmExit included, as the base class
    // is not called.
    bool EvCommand(unsigned id) override {
      Log.push_back("frame command " + std::to_string(id));
      return id == HandledCommand;
    }
    // True means that the enabler was answered, not that the command is available: here the answer
    // is to disable it.
    bool EvCommandEnable(TCommandEnabler& enabler) override {
      if (enabler.GetId() != EnabledCommand) return false;
      enabler.Enable(false);
      return true;
    }
    unsigned HandledCommand = 0;
    unsigned EnabledCommand = 0;
    std::vector<std::string>& Log;
  };

  // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
  void FocusOn(TWindow& window) {
    window.SetFocus();
    ASSERT_EQ(::GetFocus(), window.GetHandle());
  }

  // The spaces around the word keep the match to lines such as "inner command 500" and leave out
  // other entries, such as "inner preprocess".
  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    for (const std::string& line : Log)
      if (line.find(" command ") != std::string::npos) commands.push_back(line);
    return commands;
  }

  TApplication App{"Probe"};
  TRecordingTarget Target{Log};
  TProbeFrame* Frame = nullptr;
  std::unique_ptr<TProbe> Client, Inner, Side;
};

TEST_F(CommandChain, RunsFromTheFocusWindowOutToTheExtraTarget) {
  FocusOn(*Inner);
  Log.clear();
  EXPECT_FALSE(Frame->RouteCommand(500));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"inner command 500", "client command 500",
                                                  "frame command 500", "target command 500"}));

  // Focus outside the client: the client still comes before the frame.
  FocusOn(*Side);
  Log.clear();
  // Notification code 0 and no control handle is the form in which a menu choice arrives.
  Frame->SendMessage(WM_COMMAND, MAKEWPARAM(501, 0), 0);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"side command 501", "client command 501",
                                                  "frame command 501", "target command 501"}));
}

TEST_F(CommandChain, StopsAtTheFirstTargetThatTakesTheCommand) {
  FocusOn(*Inner);
  Client->HandledCommand = 502;
  Log.clear();
  EXPECT_TRUE(Frame->RouteCommand(502));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"inner command 502", "client command 502"}));

  // An unhandled click of a button child runs as a command as well.
  Frame->HandledCommand = 503;
  Log.clear();
  // BN_CLICKED is 0 as well, so only the control handle in lParam sets this apart from a menu
  // choice. As the last entry is the frame's, the extra target was not asked after it.
  Frame->SendMessage(WM_COMMAND, MAKEWPARAM(503, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Side->GetHandle()));
  EXPECT_EQ(Commands().back(), "frame command 503");
}

TEST_F(CommandChain, ExitClosesTheMainWindowUnlessItRefuses) {
  class TRefusing : public TProbe {
  public:
    using TProbe::TProbe;
    // The refusing window is a child of Client, two levels below the frame, so the question has to
    // reach past the frame's direct children.
    bool CanClose() override { return Allow; }
    bool Allow = false;
  } refusing(Client.get(), "refusing", Log);
  ASSERT_TRUE(refusing.Create());
  // The handle is kept so that IsWindow can ask the system about the window after it has closed.
  HWND frame = Frame->GetHandle();
  Frame->RouteCommand(CmExit);
  EXPECT_TRUE(::IsWindow(frame));

  refusing.Allow = true;
  Frame->RouteCommand(CmExit);
  EXPECT_FALSE(::IsWindow(frame));
  MSG quit;
  // PM_REMOVE takes the quit message out of the thread's queue, where it would end a later message
  // loop at once.
  EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(CommandChain, EnablersUpdateEveryItemOfAnOpeningPopup) {
  HMENU bar = ::CreateMenu();
  HMENU popup = ::CreatePopupMenu();
  // Every item starts greyed, so one found enabled afterwards must have been enabled by an answer.
  for (unsigned id : {601u, 602u, 603u, 604u, 605u})
    ::AppendMenuA(popup, MF_STRING | MF_GRAYED, id, "item");
  ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Menu");
  ::SetMenu(Frame->GetHandle(), bar);

  FocusOn(*Inner);
  // Inner and Client disagree about 601; the item ends up enabled only if the walk stops at Inner.
  Inner->Enables[601] = TProbe::On;
  Client->Enables[601] = TProbe::Off;  // the focus window answers first
  Client->Enables[602] = TProbe::Check;
  Frame->EnabledCommand = 603;  // the frame disables it
  Target.EnabledCommand = 604;  // the document manager's turn comes last
  ::EnableMenuItem(popup, 603, MF_BYCOMMAND | MF_ENABLED);
  // The message is sent directly, so no menu has to open on the screen. The low word of lParam is
  // the popup's position, and FALSE in the high word says that it is not the system menu.
  Frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));

  // MF_ENABLED is 0 and cannot be tested as a bit, so enabled is read as the absence of MF_GRAYED.
  auto state = [popup](unsigned id) { return ::GetMenuState(popup, id, MF_BYCOMMAND); };
  EXPECT_FALSE(state(601) & MF_GRAYED);
  EXPECT_TRUE(state(602) & MF_CHECKED);
  EXPECT_TRUE(state(603) & MF_GRAYED);
  EXPECT_FALSE(state(604) & MF_GRAYED);
  EXPECT_TRUE(state(605) & MF_GRAYED) << "nobody answered, so it keeps its state";
}

TEST_F(CommandChain, PreProcessingAsksTheTargetWindowThenItsParents) {
  Client->Consume = true;
  // The message is built by hand and never queued; its window handle alone decides where the walk
  // begins.
  MSG key{Inner->GetHandle(), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  Log.clear();
  EXPECT_TRUE(App.ProcessAppMsg(key));
  EXPECT_EQ(Log, (std::vector<std::string>{"inner preprocess", "client preprocess"}));

  Client->Consume = false;
  Log.clear();
  EXPECT_FALSE(App.ProcessAppMsg(key));
  // The log is the same as before because the frame records no preprocessing; only the return
  // value shows that nobody consumed the key.
  EXPECT_EQ(Log, (std::vector<std::string>{"inner preprocess", "client preprocess"}));
}

TEST_F(CommandChain, MainWindowAcceleratorsRunCommandsFromTheFocusWindow) {
  ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'S', 24333}, {FVIRTKEY, VK_F3, 24353}};
  HACCEL table = ::CreateAcceleratorTableA(keys, 2);
  Frame->SetAcceleratorTable(table);
  FocusOn(*Inner);
  Inner->HandledCommand = 24353;
  Log.clear();
  // The key is addressed to Inner although the table belongs to the frame, as happens when a child
  // has the focus.
  MSG f3{Inner->GetHandle(), WM_KEYDOWN, VK_F3, 0, 0, {0, 0}};
  EXPECT_TRUE(App.ProcessAppMsg(f3));
  EXPECT_EQ(Commands(), std::vector<std::string>{"inner command 24353"});
  MSG plain{Inner->GetHandle(), WM_KEYDOWN, 'S', 0, 0, {0, 0}};
  EXPECT_FALSE(App.ProcessAppMsg(plain)) << "without Ctrl it is typing";
  // The frame lets go of the table before it is destroyed, so it is not left with a dead handle.
  Frame->SetAcceleratorTable(static_cast<HACCEL>(nullptr));
  ::DestroyAcceleratorTable(table);
}

TEST_F(CommandChain, ModalLoopRunsUntilEndModalWithTheMainWindowDisabled) {
  class TEnder : public TProbe {
  public:
    TEnder(std::vector<std::string>& log, TApplication& app)
        : TProbe(nullptr, "ender", log), App(app) {}
    bool EvTimer(unsigned) override {
      MainWasEnabled = App.GetMainWindow()->IsEnabled();
      App.EndModal(7);
      return true;
    }
    TApplication& App;
    // Starts as true, so the check for a disabled main window also fails if the timer handler
    // never runs.
    bool MainWasEnabled = true;
  } ender(Log, App);
  ASSERT_TRUE(ender.Create());
  // Posted, not sent: the message waits in the queue until BeginModal's loop dispatches it, so
  // EndModal is called from inside the loop and its 7 becomes BeginModal's result.
  ender.PostMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(App.BeginModal(), 7);
  EXPECT_FALSE(ender.MainWasEnabled);
  EXPECT_TRUE(Frame->IsEnabled());
}

}  // namespace
