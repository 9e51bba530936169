// The framework core on real windows: creation and destruction, message
// dispatch, the exception boundary, command routing and enabling, the frame's
// layout with its bars, status-bar gadgets, menu hints and the tool bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/Application.h"
#include "platform/win32/ButtonImages.h"
#include "platform/win32/Frame.h"
#include "platform/win32/Gadgets.h"

namespace {

// The reporter is a plain function without a context argument, so its results have to go to a
// global. SetUp empties it for each test.
std::vector<std::string> Reports;
void RecordReport(const char* message) {
  Reports.push_back(message);
}

// Handles what is waiting in the queue and returns as soon as it is empty, without blocking for
// more.
void Pump() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A quit message left by a closed main window is dropped, since otherwise it would end the
    // message loop of a later test at once.
    if (message.message == WM_QUIT) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

// Screen and client rectangles give the same result, as only the difference counts.
int Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

// Rectangle of a child in its parent's client coordinates.
RECT RectInParent(const TWindow& window) {
  // The rectangle is in screen coordinates. Its two corners are laid out like two points, so one
  // call converts both. The parent is asked from the system, not from the object.
  RECT rect = window.GetWindowRect();
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window.GetHandle()), reinterpret_cast<POINT*>(&rect),
                    2);
  return rect;
}

// Records what reaches its handlers; Answer decides which commands it takes.
class TProbe : public TWindow {
public:
  // The log is held by reference, and several probes share one, so the order of its lines is the
  // order in which the windows were reached.
  TProbe(TWindow* parent, std::string name, std::vector<std::string>& log)
      : TWindow(parent), Name(std::move(name)), Log(log) {}
  // The window is destroyed here, while the object is still a TProbe. In the base destructor the
  // virtual CleanupWindow would no longer reach the override below.
  ~TProbe() override { Destroy(); }

  // The command is logged before the answer, so the log also shows the windows that were asked and
  // declined. With HandledCommand left at 0, a probe passes on any ordinary command.
  bool EvCommand(unsigned id) override {
    Log.push_back(Name + " command " + std::to_string(id));
    return id == HandledCommand;
  }
  bool EvCommandEnable(TCommandEnabler& enabler) override {
    auto found = Enables.find(enabler.GetId());
    // False means "not mine", and the search goes on to the next target. An entry of Off is
    // different: it does answer, and the answer is to disable.
    if (found == Enables.end()) return false;
    if (found->second == Check)
      enabler.SetCheck(TCommandEnabler::Checked);
    else
      enabler.Enable(found->second == On);
    return true;
  }

  enum TAnswer { Off, On, Check };
  unsigned HandledCommand = 0;
  std::map<unsigned, TAnswer> Enables;
  int Setups = 0;
  int Cleanups = 0;
  bool ThrowOnTimer = false;
  bool ThrowInSetup = false;
  bool Consume = false;

protected:
  void SetupWindow() override {
    TWindow::SetupWindow();
    // Counted before the throw, so a failed set-up counts as well.
    ++Setups;
    if (ThrowInSetup) throw std::runtime_error("setup failed");
  }
  void CleanupWindow() override { ++Cleanups; }
  bool PreProcessMsg(MSG& message) override {
    // Other messages are declined without a log line, which keeps stray mouse or timer messages
    // out of the comparisons.
    if (message.message != WM_KEYDOWN) return false;
    Log.push_back(Name + " preprocess");
    return Consume;
  }
  bool EvSize(unsigned type, int width, int height) override {
    return Record("size " + std::to_string(type) + " " + std::to_string(width) + "x" +
                  std::to_string(height));
  }
  bool EvMove(int x, int y) override {
    return Record("move " + std::to_string(x) + "," + std::to_string(y));
  }
  bool EvLButtonDown(unsigned keys, POINT point) override {
    return Record("ldown " + std::to_string(keys) + " " + std::to_string(point.x) + "," +
                  std::to_string(point.y));
  }
  bool EvMouseMove(unsigned, POINT point) override {
    return Record("move-mouse " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  bool EvTimer(unsigned id) override {
    if (ThrowOnTimer) throw std::runtime_error("timer handler failed");
    return Record("timer " + std::to_string(id));
  }
  bool EvChar(unsigned key, unsigned) override {
    // Record returns true, and the "&& false" turns that into "not handled". The character is
    // logged and still goes on to the control's own procedure, so an edit control inserts it.
    return Record(std::string("char ") + static_cast<char>(key)) && false;
  }
  bool EvChildNotify(unsigned id, unsigned code, HWND) override {
    return Record("notify " + std::to_string(id) + " " + std::to_string(code));
  }
  // Declined after logging for the same reason: the default handling of the focus still has to
  // run.
  bool EvSetFocus(HWND) override { return Record("setfocus") && false; }

private:
  // The constant result lets a handler log and claim the message in one expression.
  bool Record(const std::string& what) {
    Log.push_back(Name + " " + what);
    return true;
  }
  std::string Name;
  std::vector<std::string>& Log;
};

// Declines each command it is given, so its line in the log proves that a command went through the
// whole chain untaken.
class TRecordingTarget : public TCommandTarget {
public:
  explicit TRecordingTarget(std::vector<std::string>& log) : Log(log) {}
  bool EvCommand(unsigned id) override {
    Log.push_back("target command " + std::to_string(id));
    return false;
  }
  bool EvCommandEnable(TCommandEnabler& enabler) override {
    if (enabler.GetId() != EnabledCommand) return false;
    enabler.Enable(true);
    return true;
  }
  unsigned EnabledCommand = 0;

private:
  std::vector<std::string>& Log;
};

class PlatformWin32 : public ::testing::Test {
protected:
  void SetUp() override {
    Reports.clear();
    PreviousReporter = SetExceptionReporter(RecordReport);
  }
  void TearDown() override {
    // The reporter is restored before the queue is emptied, so leftovers from one test, a quit
    // message among them, do not reach the next.
    SetExceptionReporter(PreviousReporter);
    Pump();
  }
  // Lives in the fixture and so outlasts the windows that test bodies create, which may still log
  // while they are destroyed.
  std::vector<std::string> Log;
  TExceptionReporter PreviousReporter = nullptr;
};

TEST_F(PlatformWin32, CreatesChildrenWithParentAndLetsGoOnDestroy) {
  TProbe top(nullptr, "top", Log);
  TProbe child(&top, "child", Log);
  // The id is set before creation, because the system takes a child's id when the window is made.
  child.Attr.Id = 42;
  TProbe later(&top, "later", Log);
  // This child exists as an object but is left out when its parent's window is created.
  later.SetCreateWithParent(false);

  // Creating the parent is enough to create its children; the test never calls Create on the
  // child.
  ASSERT_TRUE(top.Create());
  ASSERT_NE(child.GetHandle(), nullptr);
  EXPECT_EQ(later.GetHandle(), nullptr);
  EXPECT_EQ(::GetParent(child.GetHandle()), top.GetHandle());
  EXPECT_EQ(::GetDlgCtrlID(child.GetHandle()), 42);
  EXPECT_EQ(TWindow::FromHandle(top.GetHandle()), &top);
  EXPECT_EQ(TWindow::FromHandle(child.GetHandle()), &child);
  EXPECT_EQ(top.ChildWithId(42), &child);
  EXPECT_EQ(top.Setups, 1);
  EXPECT_EQ(child.Setups, 1);

  // The handles are saved first, because Destroy resets them in the objects and the system still
  // has to be asked about the old values.
  HWND topHandle = top.GetHandle();
  HWND childHandle = child.GetHandle();
  top.Destroy();
  EXPECT_FALSE(::IsWindow(topHandle));
  EXPECT_FALSE(::IsWindow(childHandle));
  EXPECT_EQ(top.GetHandle(), nullptr);
  EXPECT_EQ(child.GetHandle(), nullptr);
  EXPECT_EQ(top.Cleanups, 1);
  EXPECT_EQ(child.Cleanups, 1);
  // The link from handle to object must go too: the system may reuse a handle value, and a stale
  // link would then lead to the wrong object.
  EXPECT_EQ(TWindow::FromHandle(topHandle), nullptr);

  // The object can make its window again.
  ASSERT_TRUE(top.Create());
  EXPECT_NE(child.GetHandle(), nullptr);
}

TEST_F(PlatformWin32, DeletingTheObjectDestroysItsWindowAndLeavesTheParent) {
  TProbe top(nullptr, "top", Log);
  auto child = std::make_unique<TProbe>(&top, "child", Log);
  ASSERT_TRUE(top.Create());
  HWND childHandle = child->GetHandle();
  // The child unregisters from its parent as it is deleted. If it stayed in the list, the parent
  // would later reach a deleted object.
  child.reset();
  EXPECT_FALSE(::IsWindow(childHandle));
  EXPECT_TRUE(top.GetChildren().empty());
}

TEST_F(PlatformWin32, DispatchesMessagesToTypedHandlers) {
  TProbe window(nullptr, "w", Log);
  ASSERT_TRUE(window.Create());
  struct TCase {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    const char* Expected;
  };
  // Coordinates are packed as 16-bit words and have to be read as signed: 65535 arrives as -1, a
  // position left of the window. In the last case the non-zero LParam marks a message from a
  // control, so it becomes a notification and not a command.
  const TCase cases[] = {
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), "w size 0 120x80"},
      {WM_MOVE, 0, MAKELPARAM(-5, 7), "w move -5,7"},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4), "w ldown 1 3,4"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(65535, 2), "w move-mouse -1,2"},
      {WM_TIMER, 17, 0, "w timer 17"},
      {WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE), 1, "w notify 101 1"},
  };
  for (const TCase& c : cases) {
    // Creation sends size and move messages of its own, and these would spoil the exact count
    // below.
    Log.clear();
    window.SendMessage(c.Message, c.WParam, c.LParam);
    ASSERT_EQ(Log.size(), 1u) << c.Expected;
    EXPECT_EQ(Log[0], c.Expected);
  }
  // Unhandled messages reach the default procedure.
  window.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("caption"));
  EXPECT_EQ(window.GetCaption(), "caption");
}

TEST_F(PlatformWin32, SubclassedControlsSeeMessagesAndKeepTheirBehaviour) {
  TProbe top(nullptr, "top", Log);
  ASSERT_TRUE(top.Create());
  // For a child window the menu argument carries the control's id, here 7.
  HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20,
                                top.GetHandle(), reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  TProbe attached(&top, "edit", Log);
  // Attach takes over a window that was made elsewhere and reads its id from it, so Attr.Id
  // becomes 7 without being set by the test.
  ASSERT_TRUE(attached.Attach(edit));
  EXPECT_EQ(TWindow::FromHandle(edit), &attached);
  EXPECT_EQ(attached.Attr.Id, 7);
  attached.SendMessage(WM_CHAR, 'a', 1);
  EXPECT_EQ(attached.GetCaption(), "a");  // the edit control's own handling ran
  EXPECT_NE(std::find(Log.begin(), Log.end(), "edit char a"), Log.end());

  // A system class given to Create is created and subclassed.
  class TEditProbe : public TProbe {
  public:
    using TProbe::TProbe;

  protected:
    // Naming a system class here makes Create build that control, with the probe's handlers placed
    // in front of its own procedure.
    const char* GetClassName() const override { return "EDIT"; }
  } created(&top, "created", Log);
  // Room for a character: an edit without horizontal scrolling refuses what
  // does not fit.
  created.Attr.X = created.Attr.Y = 0;
  // The size is set explicitly, before creation, since the default of a child window might be too
  // narrow.
  created.Attr.W = 100;
  created.Attr.H = 20;
  ASSERT_TRUE(created.Create());
  EXPECT_EQ(TWindow::FromHandle(created.GetHandle()), &created);
  created.SendMessage(WM_CHAR, 'z', 1);
  EXPECT_EQ(created.GetCaption(), "z");

  // Detach ends the link but not the window, in contrast to Destroy.
  attached.Detach();
  EXPECT_EQ(TWindow::FromHandle(edit), nullptr);
  EXPECT_TRUE(::IsWindow(edit));
}

TEST_F(PlatformWin32, OwnerDrawMessagesReachTheControlTheyConcern) {
  class TOwnerDrawList : public TProbe {
  public:
    TOwnerDrawList(TWindow* parent, std::vector<std::string>& log) : TProbe(parent, "list", log) {
      // The owner-draw style makes the list box ask for its row height. Without the second style
      // the system would shrink the height of 100 to whole rows, here 3 times 31, or 93.
      Attr.Style |= LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
      Attr.Id = 101;
      Attr.W = 100;
      Attr.H = 100;
    }
    int Drawn = 0;

  protected:
    const char* GetClassName() const override { return "LISTBOX"; }
    // Sent while the list box is being created, before it is subclassed.
    bool EvMeasureItem(MEASUREITEMSTRUCT& item) override {
      // A value unlikely to come from a font, so finding it again in the control shows that this
      // handler was asked.
      item.itemHeight = 31;
      return true;
    }
    bool EvDrawItem(DRAWITEMSTRUCT&) override {
      ++Drawn;
      return true;
    }
  };
  TProbe top(nullptr, "top", Log);
  TOwnerDrawList list(&top, Log);
  ASSERT_TRUE(top.Create());
  // The control asks its parent during creation, when the list's handle is not yet linked to its
  // object. The parent has to find the object another way and pass the question on.
  EXPECT_EQ(list.SendMessage(LB_GETITEMHEIGHT, 0), 31);

  // Built by hand instead of waiting for a repaint, which makes the number of calls exact. Windows
  // addresses this message to the parent, so it is sent to top, and top has to hand it to the
  // list.
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = 101;
  item.hwndItem = list.GetHandle();
  EXPECT_EQ(top.SendMessage(WM_DRAWITEM, 101, reinterpret_cast<LPARAM>(&item)), TRUE);
  EXPECT_EQ(list.Drawn, 1);
}

TEST_F(PlatformWin32, ExceptionsStopAtTheWindowProcedure) {
  TProbe window(nullptr, "w", Log);
  ASSERT_TRUE(window.Create());
  window.ThrowOnTimer = true;
  // The timer handler throws inside SendMessage. Reaching the next line proves that the exception
  // was caught on the way: it must not travel through the system's code between the window
  // procedure and the caller.
  window.SendMessage(WM_TIMER, 1, 0);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], "timer handler failed");
  // The window carries on.
  window.ThrowOnTimer = false;
  Log.clear();
  window.SendMessage(WM_TIMER, 2, 0);
  EXPECT_EQ(Log, std::vector<std::string>{"w timer 2"});

  // A failing set-up makes creation fail and leaves no window.
  TProbe failing(nullptr, "f", Log);
  failing.ThrowInSetup = true;
  // The failure shows itself as a false result and a null handle, and the exception is reported,
  // not thrown to the caller. Reports holds two entries because the timer's is still there.
  EXPECT_FALSE(failing.Create());
  EXPECT_EQ(failing.GetHandle(), nullptr);
  ASSERT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[1], "setup failed");
}

// Records the steps of Run; the main window's Exit ends the loop.
class TStepApp : public TApplication {
public:
  explicit TStepApp(std::vector<std::string>& log) : TApplication("Steps"), Log(log) {}
  // Must be set before Run, which calls InitMainWindow.
  bool FailCreation = false;

protected:
  bool InitApplication() override {
    Log.push_back("application");
    return true;
  }
  void InitMainWindow() override {
    Log.push_back("main window");
    auto frame = std::make_unique<TFrameWindow>(nullptr, "steps");
    if (FailCreation) frame->Attr.Style = WS_CHILD;  // a child without a parent cannot exist
    // The application takes ownership of the frame, so it is configured before this point.
    SetMainWindow(std::move(frame));
  }
  bool InitInstance() override {
    // The base version runs first, as the main window has to exist before its visibility can be
    // asked. If it fails, neither word is logged, which is why the failing run has nothing between
    // "main window" and "term 1".
    if (!TApplication::InitInstance()) return false;
    Log.push_back(GetMainWindow()->IsVisible() ? "shown" : "hidden");
    return true;
  }
  // The first idle moment chooses Exit, as the user would.
  bool IdleAction(long idleCount) override {
    // Idle moments repeat, and the last log line tells whether one was already seen, so Exit is
    // chosen once.
    if (Log.back() != "idle") {
      Log.push_back("idle");
      // Posted rather than sent, so the command goes through the message loop like a real menu
      // choice and the idle handler returns before the window closes.
      GetMainWindow()->PostMessage(WM_COMMAND, CmExit);
    }
    return TApplication::IdleAction(idleCount);
  }
  int TermInstance(int status) override {
    Log.push_back("term " + std::to_string(status));
    // The status is passed through, and in these runs it is what Run returns.
    return TApplication::TermInstance(status);
  }

private:
  std::vector<std::string>& Log;
};

TEST_F(PlatformWin32, RunInitialisesLoopsUntilTheMainWindowClosesAndTerminates) {
  TStepApp app(Log);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(Log,
            (std::vector<std::string>{"application", "main window", "shown", "idle", "term 0"}));
  // Closing destroyed the window, while the frame object is still there to be asked.
  EXPECT_EQ(app.GetMainWindow()->GetHandle(), nullptr);
}

TEST_F(PlatformWin32, RunEndsWithStatusOneWhenTheMainWindowCannotBeCreated) {
  TStepApp app(Log);
  app.FailCreation = true;
  // Termination runs even after a failed start, but the loop does not: no "idle" line appears.
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"application", "main window", "term 1"}));
}

// A main frame with a client holding an inner window, and a side window
// outside the client; the application passes on to an extra target.
class CommandChain : public PlatformWin32 {
protected:
  void SetUp() override {
    PlatformWin32::SetUp();
    auto frameWindow = std::make_unique<TProbeFrame>(Log);
    // A plain pointer is kept for the tests because ownership moves to the application on the next
    // line.
    Frame = frameWindow.get();
    App.SetMainWindow(std::move(frameWindow));
    App.SetCommandTarget(&Target);
    Client = std::make_unique<TProbe>(Frame, "client", Log);
    Inner = std::make_unique<TProbe>(Client.get(), "inner", Log);
    Side = std::make_unique<TProbe>(Frame, "side", Log);
    // Set before creation, so one call on the frame creates the whole tree of windows.
    Frame->SetClientWindow(Client.get());
    ASSERT_TRUE(Frame->Create());
    Frame->Show(SW_SHOW);
    // Showing the window leaves messages in the queue. Handling them now keeps them out of the
    // logs that the tests compare.
    Pump();
  }
  void TearDown() override {
    // The inner window goes before the client, its parent, and these three go before the frame,
    // which the application owns until the fixture itself ends.
    Side.reset();
    Inner.reset();
    Client.reset();
    PlatformWin32::TearDown();
  }
  class TProbeFrame : public TFrameWindow {
  public:
    explicit TProbeFrame(std::vector<std::string>& log)
        : TFrameWindow(nullptr, "frame"), Log(log) {}
    bool EvCommand(unsigned id) override {
      Log.push_back("frame command " + std::to_string(id));
      return id == HandledCommand;
    }
    bool EvCommandEnable(TCommandEnabler& enabler) override {
      // Answers for a single id, and answers by disabling it. A test can start with the item
      // enabled and see from the change that the frame was asked.
      if (enabler.GetId() != EnabledCommand) return false;
      enabler.Enable(false);
      return true;
    }
    unsigned HandledCommand = 0;
    unsigned EnabledCommand = 0;
    std::vector<std::string>& Log;
  };

  // Routing starts at the focus, so a focus that silently failed to move would make the later
  // comparisons misleading.
  void FocusOn(TWindow& window) {
    window.SetFocus();
    ASSERT_EQ(::GetFocus(), window.GetHandle());
  }

  // Drops lines such as "inner setfocus". The search includes the blanks on both sides, so it
  // relies on the form "name command id" that the recorders here write.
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
  // False, because nobody took it. The chain runs from the focus window through its parents to the
  // frame and then to the application's extra target.
  EXPECT_FALSE(Frame->RouteCommand(500));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"inner command 500", "client command 500",
                                                  "frame command 500", "target command 500"}));

  // Focus outside the client: the client still comes before the frame.
  FocusOn(*Side);
  Log.clear();
  // Both the notification code and the control handle are zero, which is how Windows reports a
  // menu choice. The message has to start the same chain as the direct call above.
  Frame->SendMessage(WM_COMMAND, MAKEWPARAM(501, 0), 0);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"side command 501", "client command 501",
                                                  "frame command 501", "target command 501"}));
}

TEST_F(CommandChain, StopsAtTheFirstTargetThatTakesTheCommand) {
  FocusOn(*Inner);
  Client->HandledCommand = 502;
  Log.clear();
  // The frame and the extra target are missing from the log below: once a window takes the
  // command, those behind it are not asked.
  EXPECT_TRUE(Frame->RouteCommand(502));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"inner command 502", "client command 502"}));

  // An unhandled click of a button child runs as a command as well.
  Frame->HandledCommand = 503;
  Log.clear();
  // TProbeFrame, unlike TProbe, does not override EvChildNotify, so the click stays unhandled
  // there and goes on as a command. The windows before the frame log it too, hence the check of
  // the last line alone.
  Frame->SendMessage(WM_COMMAND, MAKEWPARAM(503, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Side->GetHandle()));
  EXPECT_EQ(Commands().back(), "frame command 503");
}

TEST_F(CommandChain, ExitClosesTheMainWindowUnlessItRefuses) {
  class TRefusing : public TProbe {
  public:
    using TProbe::TProbe;
    // The window that refuses is a child of the client, two levels below the frame, so one refusal
    // deep in the tree must be enough to keep the main window open.
    bool CanClose() override { return Allow; }
    bool Allow = false;
  } refusing(Client.get(), "refusing", Log);
  // Its parents already have windows, so it has to be created explicitly.
  ASSERT_TRUE(refusing.Create());
  // Saved now, since the frame's own handle is of no use once the window is gone.
  HWND frame = Frame->GetHandle();
  Frame->RouteCommand(CmExit);
  EXPECT_TRUE(::IsWindow(frame));

  refusing.Allow = true;
  Frame->RouteCommand(CmExit);
  EXPECT_FALSE(::IsWindow(frame));
  MSG quit;
  // Closing the main window asks the message loop to end. Taking the message out of the queue both
  // proves that and leaves nothing behind.
  EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(CommandChain, EnablersUpdateEveryItemOfAnOpeningPopup) {
  // A menu that is set on a window is destroyed together with it, so the test frees neither the
  // bar nor the popup.
  HMENU bar = ::CreateMenu();
  HMENU popup = ::CreatePopupMenu();
  // The items start greyed, so finding one enabled means that somebody answered for it. Item 603
  // is switched on further down for the opposite reason.
  for (unsigned id : {601u, 602u, 603u, 604u, 605u})
    ::AppendMenuA(popup, MF_STRING | MF_GRAYED, id, "item");
  ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Menu");
  ::SetMenu(Frame->GetHandle(), bar);

  FocusOn(*Inner);
  Inner->Enables[601] = TProbe::On;
  Client->Enables[601] = TProbe::Off;  // the focus window answers first
  Client->Enables[602] = TProbe::Check;
  Frame->EnabledCommand = 603;  // the frame disables it
  Target.EnabledCommand = 604;  // the document manager's turn comes last
  ::EnableMenuItem(popup, 603, MF_BYCOMMAND | MF_ENABLED);
  // The message Windows sends just before a popup appears: the position of the popup in its bar is
  // 0, and FALSE says that it is not the window menu.
  Frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));

  // GetMenuState returns a set of flags, so single bits are tested instead of comparing the whole
  // value.
  auto state = [popup](unsigned id) { return ::GetMenuState(popup, id, MF_BYCOMMAND); };
  EXPECT_FALSE(state(601) & MF_GRAYED);
  EXPECT_TRUE(state(602) & MF_CHECKED);
  EXPECT_TRUE(state(603) & MF_GRAYED);
  EXPECT_FALSE(state(604) & MF_GRAYED);
  EXPECT_TRUE(state(605) & MF_GRAYED) << "nobody answered, so it keeps its state";
}

TEST_F(CommandChain, PreProcessingAsksTheTargetWindowThenItsParents) {
  Client->Consume = true;
  MSG key{Inner->GetHandle(), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  Log.clear();
  // The client consumed the key, so true tells the caller not to dispatch it. The frame is asked
  // no visible question here, because TProbeFrame records no preprocessing.
  EXPECT_TRUE(App.ProcessAppMsg(key));
  EXPECT_EQ(Log, (std::vector<std::string>{"inner preprocess", "client preprocess"}));

  Client->Consume = false;
  Log.clear();
  // Nobody consumed the key, and it is left for normal dispatch.
  EXPECT_FALSE(App.ProcessAppMsg(key));
  EXPECT_EQ(Log, (std::vector<std::string>{"inner preprocess", "client preprocess"}));
}

TEST_F(CommandChain, MainWindowAcceleratorsRunCommandsFromTheFocusWindow) {
  // The first entry needs Ctrl held down, the second is a bare function key. Both are given as
  // virtual keys, not as characters.
  ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'S', 24333}, {FVIRTKEY, VK_F3, 24353}};
  HACCEL table = ::CreateAcceleratorTableA(keys, 2);
  Frame->SetAcceleratorTable(table);
  FocusOn(*Inner);
  // The inner window takes the command, so a single line in the log shows that the accelerator's
  // command begins at the focus window and not at the frame that owns the table.
  Inner->HandledCommand = 24353;
  Log.clear();
  MSG f3{Inner->GetHandle(), WM_KEYDOWN, VK_F3, 0, 0, {0, 0}};
  EXPECT_TRUE(App.ProcessAppMsg(f3));
  EXPECT_EQ(Commands(), std::vector<std::string>{"inner command 24353"});
  MSG plain{Inner->GetHandle(), WM_KEYDOWN, 'S', 0, 0, {0, 0}};
  EXPECT_FALSE(App.ProcessAppMsg(plain)) << "without Ctrl it is typing";
  // The frame lets go of the table before it is destroyed, so it does not keep a dead handle for
  // later messages.
  Frame->SetAcceleratorTable(static_cast<HACCEL>(nullptr));
  ::DestroyAcceleratorTable(table);
}

TEST_F(CommandChain, ModalLoopRunsUntilEndModalWithTheMainWindowDisabled) {
  class TEnder : public TProbe {
  public:
    TEnder(std::vector<std::string>& log, TApplication& app)
        : TProbe(nullptr, "ender", log), App(app) {}
    bool EvTimer(unsigned) override {
      // Sampled from inside the loop, the one moment when the main window should be disabled.
      MainWasEnabled = App.GetMainWindow()->IsEnabled();
      App.EndModal(7);
      return true;
    }
    TApplication& App;
    // Starts as true, so the check for false cannot pass unless the timer handler really ran.
    bool MainWasEnabled = true;
  } ender(Log, App);
  ASSERT_TRUE(ender.Create());
  // Posted before the loop starts, the message waits in the queue until BeginModal fetches it.
  // Without it nothing would call EndModal and the test would hang.
  ender.PostMessage(WM_TIMER, 1, 0);
  // The value given to EndModal comes back as the result.
  EXPECT_EQ(App.BeginModal(), 7);
  EXPECT_FALSE(ender.MainWasEnabled);
  EXPECT_TRUE(Frame->IsEnabled());
}

// A decorated frame as the program builds it, with command texts from a
// table instead of a string table.
class DecoratedFrame : public PlatformWin32 {
protected:
  void SetUp() override {
    PlatformWin32::SetUp();
    auto frameWindow = std::make_unique<TDecoratedFrame>(nullptr, "frame", nullptr, true);
    Frame = frameWindow.get();
    App.SetMainWindow(std::move(frameWindow));
    // A fixed size gives the bars and gadgets enough room, and makes the later move to 500 by 300
    // a real change.
    Frame->Attr.X = 10;
    Frame->Attr.Y = 10;
    Frame->Attr.W = 600;
    Frame->Attr.H = 400;
    // Looks texts up in the map below. An id without an entry, such as 24332, gives an empty
    // string and not an error.
    Frame->SetHintLoader([this](unsigned id) {
      auto found = Texts.find(id);
      return found == Texts.end() ? std::string() : found->second;
    });
    Client = std::make_unique<TProbe>(Frame, "client", Log);
    Frame->SetClientWindow(Client.get());
    // The frame takes ownership and returns a plain pointer, which the tests keep. Bars and
    // gadgets are inserted before creation, so they get their windows along with the frame.
    ToolBar = Frame->Insert(std::make_unique<TControlBar>(Frame), TDecoratedFrame::Top);
    // Four buttons in all with the one after the separator, which is the count the picture lists
    // are compared with.
    for (unsigned id : {24331u, 24332u, 24333u}) ToolBar->AddButton(id);
    ToolBar->AddSeparator();
    ToolBar->AddButton(24351);
    StatusBar = Frame->Insert(std::make_unique<TStatusBar>(Frame), TDecoratedFrame::Bottom);
    // The first argument makes the difference in width: 10, 2 and 1 give three gadgets that get
    // narrower from left to right.
    Position = &StatusBar->Insert(std::make_unique<TTextGadget>(10, TTextGadget::Right));
    ReadOnly = &StatusBar->Insert(std::make_unique<TTextGadget>(2, TTextGadget::Center));
    Modified = &StatusBar->Insert(std::make_unique<TTextGadget>(1, TTextGadget::Center));
    HMENU bar = ::CreateMenu();
    FilePopup = ::CreatePopupMenu();
    ::AppendMenuA(FilePopup, MF_STRING, 24331, "&New");
    ::AppendMenuA(FilePopup, MF_STRING, 24333, "&Save");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(FilePopup), "&File");
    ASSERT_TRUE(Frame->Create());
    ::SetMenu(Frame->GetHandle(), bar);
    Frame->Show(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    Client.reset();
    PlatformWin32::TearDown();
  }

  RECT ClientRect() const { return RectInParent(*Client); }

  // Each text holds the hint and, after a newline, the tooltip. The map is declared before the
  // application, so it outlives the frame whose hint loader reads it.
  std::map<unsigned, std::string> Texts{
      {24330, "File/document operations"},
      {24331, "Creates a new document\nNew Document"},
      {24333, "Saves this document\nSave Document"},
      {24351, "Finds the specified text\nFind Text"},
  };
  TApplication App{"Probe"};
  TDecoratedFrame* Frame = nullptr;
  std::unique_ptr<TProbe> Client;
  TControlBar* ToolBar = nullptr;
  TStatusBar* StatusBar = nullptr;
  TTextGadget* Position = nullptr;
  TTextGadget* ReadOnly = nullptr;
  TTextGadget* Modified = nullptr;
  HMENU FilePopup = nullptr;
};

TEST(ToolBarImages, SizeFollowsTheResolution) {
  // The pairs 119 and 120, and 167 and 168, sit on both sides of a step: 16 below 120, 24 from
  // there, 32 from 168. The size stops growing after that, so 288 still gives 32.
  struct {
    unsigned Dpi;
    int Size;
  } const cases[] = {{96, 16},  {119, 16}, {120, 24}, {144, 24},
                     {167, 24}, {168, 32}, {192, 32}, {288, 32}};
  for (const auto& c : cases) EXPECT_EQ(ToolBarImageSize(c.Dpi), c.Size) << c.Dpi;
}

TEST_F(DecoratedFrame, ToolBarPicturesSuitTheWindowsResolution) {
  // Computed from the actual window, so the test holds on a screen of whatever resolution.
  const int size = ToolBarImageSize(WindowDpi(Frame->GetHandle()));
  EXPECT_EQ(ToolBar->GetImageSize(), size);
  HWND control = ToolBar->GetToolBarHandle();
  // One picture per button, and a greyed one of the same size for each.
  for (UINT list : {TB_GETIMAGELIST, TB_GETDISABLEDIMAGELIST}) {
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageA(control, list, 0, 0));
    ASSERT_NE(images, nullptr);
    // The separator has no picture, so five items on the bar make four images.
    EXPECT_EQ(ImageList_GetImageCount(images), 4);
    int width = 0, height = 0;
    ImageList_GetIconSize(images, &width, &height);
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
  }
}

TEST_F(DecoratedFrame, ClientFillsWhatTheBarsLeave) {
  RECT frame = Frame->GetClientRect();
  int toolHeight = Height(ToolBar->GetWindowRect());
  int statusHeight = Height(StatusBar->GetWindowRect());
  // Guards the comparisons below: if the bars had no height, a client covering the whole frame
  // would pass them.
  ASSERT_GT(toolHeight, 10);
  ASSERT_GT(statusHeight, 10);
  EXPECT_EQ(RectInParent(*ToolBar).top, 0);
  EXPECT_EQ(RectInParent(*StatusBar).bottom, frame.bottom);
  EXPECT_EQ(ClientRect().top, toolHeight);
  EXPECT_EQ(ClientRect().bottom, frame.bottom - statusHeight);
  EXPECT_EQ(ClientRect().right, frame.right);

  // Hidden tool bar: the client reaches up to the menu bar.
  ASSERT_TRUE(Frame->Remove(*ToolBar));
  // Remove hides the bar but does not delete it, so the pointer stays good and the same bar can be
  // inserted again.
  EXPECT_FALSE(ToolBar->IsVisible());
  EXPECT_EQ(ClientRect().top, 0);
  ASSERT_TRUE(Frame->Remove(*StatusBar));
  EXPECT_EQ(ClientRect().bottom, frame.bottom);
  // A bar that is no longer inserted cannot be removed twice, and false says so.
  EXPECT_FALSE(Frame->Remove(*StatusBar));

  // This form of Insert takes an existing bar by reference. The heights measured at the start
  // apply again afterwards.
  Frame->Insert(*ToolBar, TDecoratedFrame::Top);
  Frame->Insert(*StatusBar, TDecoratedFrame::Bottom);
  EXPECT_TRUE(ToolBar->IsVisible());
  EXPECT_EQ(ClientRect().top, toolHeight);
  EXPECT_EQ(ClientRect().bottom, frame.bottom - statusHeight);

  // A resize lays out again.
  Frame->Move(10, 10, 500, 300);
  // The frame's rectangle is fetched anew, because the earlier copy describes the old size.
  frame = Frame->GetClientRect();
  EXPECT_EQ(ClientRect().bottom, frame.bottom - statusHeight);
  EXPECT_EQ(RectInParent(*StatusBar).right, frame.right);

  // A client deleted without being cleared is forgotten, not touched.
  auto doomed = std::make_unique<TProbe>(Frame, "doomed", Log);
  Frame->SetClientWindow(doomed.get());
  // Deleting the window has to clear the frame's pointer to it. The move that follows forces a
  // layout, which would use a dangling pointer if one were left.
  doomed.reset();
  EXPECT_EQ(Frame->GetClientWindow(), nullptr);
  Frame->Move(10, 10, 520, 320);
  Frame->SetClientWindow(Client.get());
  EXPECT_EQ(ClientRect().top, toolHeight);

  // Clearing the client leaves the old one alive but hidden.
  EXPECT_EQ(Frame->SetClientWindow(nullptr), Client.get());
  EXPECT_FALSE(Client->IsVisible());
}

TEST_F(DecoratedFrame, StatusGadgetsKeepTheirTextsAndOrder) {
  Position->SetText("3/12");
  ReadOnly->SetText("RO");
  Modified->SetText("#");
  StatusBar->SetText("Ready");
  EXPECT_EQ(Position->GetText(), "3/12");
  EXPECT_EQ(ReadOnly->GetText(), "RO");
  EXPECT_EQ(Modified->GetText(), "#");
  EXPECT_EQ(StatusBar->GetText(), "Ready");

  const RECT& message = StatusBar->GetMessageGadget().GetBounds();
  // Strictly less, so there must be a gap between neighbours and not just the right order.
  EXPECT_LT(message.right, Position->GetBounds().left);
  EXPECT_LT(Position->GetBounds().right, ReadOnly->GetBounds().left);
  EXPECT_LT(ReadOnly->GetBounds().right, Modified->GetBounds().left);
  // Widths are compared with one another instead of with fixed numbers, since they depend on the
  // font.
  auto width = [](const TTextGadget& gadget) {
    return gadget.GetBounds().right - gadget.GetBounds().left;
  };
  EXPECT_GT(width(*Position), width(*ReadOnly));
  EXPECT_GT(width(*ReadOnly), width(*Modified));
  EXPECT_LE(Modified->GetBounds().right, StatusBar->GetClientRect().right);
  // The message gadget is given no width here and is expected to take the room the others leave.
  EXPECT_GT(width(StatusBar->GetMessageGadget()), width(*Position));

  // Readable from outside through the common status bar's queries.
  EXPECT_EQ(StatusBar->SendMessage(SB_GETPARTS), 6);
  struct TQuery {
    WPARAM Index;
    const char* Expected;
  };
  for (const TQuery& query :
       {TQuery{0, "Ready"}, TQuery{3, "3/12"}, TQuery{4, "RO"}, TQuery{5, "#"}, TQuery{6, ""}}) {
    // Filled beforehand, so a query that writes nothing is noticed. Index 6 is past the last part,
    // and there just the length of 0 is checked.
    char text[64] = "unchanged";
    LRESULT length = StatusBar->SendMessage(SB_GETTEXTLENGTHA, query.Index);
    StatusBar->SendMessage(SB_GETTEXTA, query.Index, reinterpret_cast<LPARAM>(text));
    // The length is in the low word; the high word describes how the part is drawn.
    EXPECT_EQ(LOWORD(length), strlen(query.Expected)) << query.Index;
    if (query.Index < 6) {
      EXPECT_STREQ(text, query.Expected);
    }
  }

  StatusBar->UpdateModeIndicators();
  // The lowest bit of the key state tells whether the key is toggled on. The expectation is read
  // from the real keyboard, so the test passes whichever way the keys are set.
  EXPECT_EQ(StatusBar->GetModeIndicator(TStatusBar::CapsLock),
            (::GetKeyState(VK_CAPITAL) & 1) != 0);
  EXPECT_EQ(StatusBar->GetModeIndicator(TStatusBar::NumLock), (::GetKeyState(VK_NUMLOCK) & 1) != 0);
}

TEST_F(DecoratedFrame, MenuSelectionShowsHintsAndRestoresTheText) {
  StatusBar->SetText("Ready");
  HMENU bar = ::GetMenu(Frame->GetHandle());
  struct TCase {
    WPARAM WParam;
    HMENU Menu;
    const char* Expected;
  };
  // The low word means different things: for a command it is the id, for a popup its position in
  // the menu. The popup's own text is therefore found through its first item. A command without a
  // text clears the line instead of leaving the previous hint.
  const TCase cases[] = {
      {MAKEWPARAM(24333, MF_STRING), FilePopup, "Saves this document"},
      {MAKEWPARAM(0, MF_POPUP), bar, "File/document operations"},  // first item 24331 - 1
      {MAKEWPARAM(24331, MF_STRING | MF_HILITE), FilePopup, "Creates a new document"},
      {MAKEWPARAM(777, MF_STRING), FilePopup, ""},  // no text for the command
  };
  for (const TCase& c : cases) {
    Frame->SendMessage(WM_MENUSELECT, c.WParam, reinterpret_cast<LPARAM>(c.Menu));
    EXPECT_EQ(StatusBar->GetText(), c.Expected);
  }
  // Flags of 0xFFFF with no menu are the system's sign that the menu was closed, and the text from
  // before the first hint comes back.
  Frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(StatusBar->GetText(), "Ready");
}

TEST_F(DecoratedFrame, SplitsCommandTexts) {
  EXPECT_EQ(TDecoratedFrame::HintPart("Saves this document\nSave Document"), "Saves this document");
  EXPECT_EQ(TDecoratedFrame::TooltipPart("Saves this document\nSave Document"), "Save Document");
  // Without a newline the whole text is the hint and the tooltip is empty.
  EXPECT_EQ(TDecoratedFrame::HintPart("Open this recent file"), "Open this recent file");
  EXPECT_EQ(TDecoratedFrame::TooltipPart("Open this recent file"), "");
}

TEST_F(DecoratedFrame, ToolBarButtonsFollowEnablersAndRunCommands) {
  // Buttons start disabled and stay so until a target answers for them.
  for (unsigned id : {24331u, 24332u, 24333u, 24351u}) EXPECT_FALSE(ToolBar->IsButtonEnabled(id));
  Client->Enables[24333] = TProbe::On;
  Client->Enables[24351] = TProbe::On;
  // The buttons are updated in idle time, so a changed answer has no effect on the bar until this
  // is called.
  Frame->IdleAction(0);
  EXPECT_TRUE(ToolBar->IsButtonEnabled(24333));
  EXPECT_TRUE(ToolBar->IsButtonEnabled(24351));
  EXPECT_FALSE(ToolBar->IsButtonEnabled(24331)) << "nobody answers for it";
  Client->Enables[24351] = TProbe::Off;
  Frame->IdleAction(0);
  EXPECT_FALSE(ToolBar->IsButtonEnabled(24351));

  HWND control = ToolBar->GetToolBarHandle();
  // Asks the control where the button is, by its command id, and packs the middle into the form
  // mouse messages use. The positions thus follow the picture size.
  auto centreOf = [control](unsigned id) {
    RECT button{};
    ::SendMessageA(control, TB_GETRECT, id, reinterpret_cast<LPARAM>(&button));
    return MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  };

  // Pointing at a button shows its hint at once, before any click.
  Client->Enables[24351] = TProbe::On;
  Frame->IdleAction(0);
  // This is the text that has to return once the mouse leaves the bar.
  StatusBar->SetText("Ready");
  ::SendMessageA(control, WM_MOUSEMOVE, 0, centreOf(24333));
  EXPECT_EQ(StatusBar->GetText(), "Saves this document");
  ::SendMessageA(control, WM_MOUSEMOVE, 0, centreOf(24351));
  EXPECT_EQ(StatusBar->GetText(), "Finds the specified text");
  // Makes sure that the button really is disabled, or the check on its hint would prove nothing.
  ASSERT_FALSE(ToolBar->IsButtonEnabled(24331));
  ::SendMessageA(control, WM_MOUSEMOVE, 0, centreOf(24331));
  EXPECT_EQ(StatusBar->GetText(), "Creates a new document") << "disabled buttons show hints too";
  ::SendMessageA(control, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(StatusBar->GetText(), "Ready");

  // A click reaches the command chain.
  Client->HandledCommand = 24333;
  Log.clear();
  ::SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, centreOf(24333));
  ::SendMessageA(control, WM_LBUTTONUP, 0, centreOf(24333));
  // Gives a command that was posted by the click the chance to arrive before the log is read.
  Pump();
  ASSERT_FALSE(Log.empty());
  // The client takes the command, so its line is the last one and the frame does not act on it.
  EXPECT_EQ(Log.back(), "client command 24333");
}

TEST_F(DecoratedFrame, TooltipsShowTheTextAfterTheNewlineWhenSwitchedOn) {
  HWND tips =
      reinterpret_cast<HWND>(::SendMessageA(ToolBar->GetToolBarHandle(), TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tips, nullptr);
  // Plays the part of the tooltip control by sending its request for a text. The structure starts
  // zeroed, so a request that nobody answers leaves the pointer null and gives an empty string.
  auto ask = [&](unsigned id) {
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = tips;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_GETDISPINFOA;
    ToolBar->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
    return std::string(info.lpszText ? info.lpszText : "");
  };
  EXPECT_TRUE(ToolBar->TooltipsEnabled());
  EXPECT_EQ(ask(24333), "Save Document");
  EXPECT_EQ(ask(24351), "Find Text");
  ToolBar->EnableTooltips(false);
  // Switched off, the bar gives no text even though the command has one.
  EXPECT_EQ(ask(24333), "");
  ToolBar->EnableTooltips(true);
  // Asks for a button not queried before, so the answer cannot be left over from an earlier
  // request.
  EXPECT_EQ(ask(24331), "New Document");
}

}  // namespace
