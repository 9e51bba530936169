// The program's help requests, read from the record the program keeps when
// VEL_HELP_TRACE names a file (the help viewer under Wine shows nothing to
// read): the Help menu, the help keys and their context mode, F1 in an open
// menu, the dialogs' Help buttons, and which help is closed at the end.
#include <sstream>

#include "Documents.h"
#include "VelTest.h"
#include "probe/Probe.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// Keys as the keyboard gives them, to the window in the foreground: an open
// menu reads the keyboard itself.
void KeyboardKey(WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
  Sleep(50);
}

void KeyboardPress(WORD key) {
  KeyboardKey(key, true);
  KeyboardKey(key, false);
}

class Help : public NoteTest {
protected:
  void SetUp() override {
    NoteTest::SetUp();
    if (HasFatalFailure()) return;
    Trace = File("help-requests.txt");
    SetEnvironmentVariableA("VEL_HELP_TRACE", Trace.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("VEL_HELP_TRACE", nullptr);
    NoteTest::TearDown();
  }

  // The requests so far, one per line without the address: "context 24332 ok".
  std::vector<std::string> Requests() const {
    std::vector<std::string> requests;
    std::istringstream lines(ReadFileBytes(Trace));
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      std::string command, context, address, result;
      words >> command >> context;
      if (command == "quit")
        words >> result;
      else
        words >> address >> result;
      requests.push_back(command + " " + context + " " + result);
    }
    return requests;
  }

  // Waits until there are `count` requests; the requests then.
  std::vector<std::string> WaitRequests(std::size_t count) const {
    std::vector<std::string> requests;
    WaitUntil([&] { return (requests = Requests()).size() >= count; }, 5000);
    return requests;
  }

  using TLines = std::vector<std::string>;

  std::string Trace;
};

// The commands tried in context-help mode: each would open a box of its own
// were it carried out.
struct TContextCase {
  const char* Name;
  unsigned Command;
  UINT Key;  // 0: the command as the menu sends it; else this key with Ctrl
  const char* BoxItWouldOpen;
};

void PrintTo(const TContextCase& c, std::ostream* out) {
  *out << c.Name;
}

class ContextHelp : public Help, public ::testing::WithParamInterface<TContextCase> {};

TEST_P(ContextHelp, ShiftF1ThenACommandAsksForItsHelpInsteadOfRunningIt) {
  const TContextCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.Key(VK_F1, ProbeShift));
  if (c.Key)
    ASSERT_TRUE(app.Key(c.Key, ProbeControl));
  else
    app.Command(c.Command);
  EXPECT_EQ(WaitRequests(1), TLines{"context " + std::to_string(c.Command) + " ok"});
  EXPECT_TRUE(NoBoxFor(app, 500)) << c.BoxItWouldOpen << " opened";

  // The mode ends with the request: the command runs again. (The help
  // window has the keyboard now, so the command comes as from the menu.)
  app.Command(c.Command);
  const TBox box = app.WaitBox(c.BoxItWouldOpen, 5000);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_TRUE(CloseQuietly(app));
}

INSTANTIATE_TEST_SUITE_P(Commands, ContextHelp,
                         ::testing::Values(TContextCase{"MenuOpen", CM_FILE_OPEN, 0, "Open"},
                                           TContextCase{"MenuAutodialSetup", CM_OPTIONS_AUTODIAL, 0,
                                                        "Autodial Setup"},
                                           TContextCase{"KeyAddNote", CM_NOTE_ADD, 'A', "Add Note"},
                                           TContextCase{"KeyGoto", CM_GOTO, 'G', "Goto Note"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Help, EscapeLeavesTheContextModeWithoutARequest) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.Key(VK_F1, ProbeShift));
  ASSERT_TRUE(app.Key(VK_ESCAPE));
  app.Command(CM_NOTE_ADD);
  const TBox box = WaitInput(app, "Add Note");
  ASSERT_TRUE(box.Window) << "the command did not run; " << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_TRUE(Requests().empty()) << Requests().front();
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Help, F1OnTheOpenFileMenusOpenAsksForItsHelp) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // Alt+F opens the File menu on its first item, New (as the system asks the
  // window for it); Down moves to Open, and F1 asks for help there. The open
  // menu reads its keys from the queue itself.
  PostMessageA(app.Frame(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
  Sleep(300);
  for (WPARAM key : {VK_DOWN, VK_F1}) {
    const LPARAM keyData = 1 | (static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16);
    PostMessageA(app.Frame(), WM_KEYDOWN, key, keyData);
    PostMessageA(app.Frame(), WM_KEYUP, key, keyData | static_cast<LPARAM>(0xC0000000u));
    Sleep(100);
  }
  EXPECT_EQ(WaitRequests(1), TLines{"context 24332 ok"});
  EXPECT_TRUE(NoBoxFor(app, 500)) << "the Open dialog opened";
  // The menu has closed: a command runs again.
  app.Command(CM_NOTE_ADD);
  const TBox box = WaitInput(app, "Add Note");
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Help, TheHelpMenuAsksForTheFinderHelpOnHelpAndTheReference) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  EXPECT_TRUE(app.MenuEnabled(CM_HELP_CONTENTS));
  EXPECT_TRUE(app.MenuEnabled(CM_HELP_USING));
  EXPECT_TRUE(app.MenuEnabled(CM_HELP_REFERENCE));
  app.Command(CM_HELP_CONTENTS);
  WaitRequests(1);
  app.Command(CM_HELP_USING);
  WaitRequests(2);
  app.Command(CM_HELP_REFERENCE);
  EXPECT_EQ(WaitRequests(3), (TLines{"finder 0 ok", "help-on-help 0 ok", "context 2001 ok"}));
  EXPECT_TRUE(CloseQuietly(app));
  EXPECT_EQ(Requests().back(), "quit 0 ok") << "help from the menu closes with the program";
}

TEST_F(Help, HelpOpenedWithF1StaysOpenAtTheEnd) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.Key(VK_F1));
  EXPECT_EQ(WaitRequests(1), TLines{"index 0 ok"});
  EXPECT_TRUE(CloseQuietly(app));
  EXPECT_EQ(Requests(), TLines{"index 0 ok"}) << "no quit request";
}

// Each dialog's Help button, and F1 inside it, ask for the dialog's help.
struct TDialogCase {
  const char* Name;
  unsigned Command;
  const char* Caption;
  unsigned Context;
};

void PrintTo(const TDialogCase& c, std::ostream* out) {
  *out << c.Name;
}

class DialogHelp : public Help, public ::testing::WithParamInterface<TDialogCase> {};

TEST_P(DialogHelp, TheHelpButtonAndF1AskForTheDialogsContext) {
  const TDialogCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  app.Command(c.Command);
  const TBox box = app.WaitBox(c.Caption, 5000);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDHELP));
  ASSERT_TRUE(TVelProcess::Click(box, IDHELP));
  const std::string request = "context " + std::to_string(c.Context) + " ok";
  EXPECT_EQ(WaitRequests(1), TLines{request});
  SetForegroundWindow(box.Window);
  WaitUntil([&] { return GetForegroundWindow() == box.Window; }, 3000);
  KeyboardPress(VK_F1);
  EXPECT_EQ(WaitRequests(2), (TLines{request, request}));
  EXPECT_TRUE(IsWindowVisible(box.Window)) << "help leaves the dialog open";
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_TRUE(CloseQuietly(app));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogHelp,
    ::testing::Values(TDialogCase{"AutodialSetup", CM_OPTIONS_AUTODIAL, "Autodial Setup", 1004},
                      TDialogCase{"EditorSetup", CM_OPTIONS_EDITOR, "Editor Setup", 1005},
                      TDialogCase{"PageSetup", CM_OPTIONS_PAGE, "Page Setup", 1007},
                      TDialogCase{"Search", CM_FIND, "Search", 1008},
                      TDialogCase{"Replace", CM_REPLACE, "Replace", 1009},
                      TDialogCase{"FileOptions", CM_OPTIONS_FILE, "File Options", 1016},
                      TDialogCase{"Print", CM_FILE_PRINT, "Print", 1014}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace e2e
