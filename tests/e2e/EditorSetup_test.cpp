// Editor Setup in the running program: what OK changes at once (the split,
// the bars, the editor's font), what it stores at the end, a refused entry,
// and Cancel.
#include <windows.h>

#include <commctrl.h>

#include "Documents.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// The face and size lists of the system's font chooser.
constexpr int FontFaceList = 1136;
constexpr int FontSizeList = 1138;

class EditorSetup : public NoteTest {
protected:
  // When no dialog comes within the 5000 ms, Window in the result is null; the tests assert on it
  // before they touch an item.
  TBox OpenSetup(TVelProcess& app) {
    app.Command(CM_OPTIONS_EDITOR);
    return app.WaitBox("Editor Setup", 5000);
  }

  // Picks an entry of a list of the font chooser as a click would.
  static bool PickFromList(const TBox& chooser, int id, const char* entry) {
    HWND list = GetDlgItem(chooser.Window, id);
    // The -1 starts the search at the top of the list. The message matches the beginning of an
    // entry without regard to case, so "Courier" also accepts "Courier New" if that comes first.
    if (SendMessageA(list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(entry)) == CB_ERR)
      return false;
    // CB_SELECTSTRING changes the selection without notifying the parent. Without this message the
    // chooser would not learn of the new entry.
    SendMessageA(chooser.Window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    return true;
  }

  // The rectangles are in screen coordinates, so those of different windows can be compared
  // directly.
  static RECT Rect(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    return rect;
  }
};

TEST_F(EditorSetup, OkAppliesTheSplitTheBarsAndTheFontAtOnceAndTheEndStoresThem) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  const RECT listBefore = Rect(app.List());
  const RECT editorBefore = Rect(app.Editor());
  // The 5 pixels let the edges of the two windows overlap slightly.
  ASSERT_LT(listBefore.bottom, editorBefore.top + 5) << "the list above the editor at first";
  ASSERT_TRUE(IsWindowVisible(app.ToolBar()));
  ASSERT_TRUE(IsWindowVisible(app.StatusBar()));

  const TBox box = OpenSetup(app);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  // The fresh settings show here: a share of 40 and the vertical switch on, which goes with the
  // list above the editor. The clicks below turn the split and both bars off and the backups on.
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_SETUP_LIST_SIZE), "40");
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_SETUP_VERTICAL));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_SETUP_PERIOD, "7"));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_SETUP_LIST_SIZE, "60"));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_SETUP_TAB_SIZE, "1in"));
  ASSERT_TRUE(TVelProcess::Click(box, IDC_SETUP_VERTICAL));
  ASSERT_TRUE(TVelProcess::Click(box, IDC_SETUP_TOOLBAR));
  ASSERT_TRUE(TVelProcess::Click(box, IDC_SETUP_STATUSBAR));
  ASSERT_TRUE(TVelProcess::Click(box, IDC_SETUP_BACKUPS));

  // Posted, not sent: the chooser is modal, and a sent message would not return until it closed,
  // leaving the test unable to work it.
  PostMessageA(box.Window, WM_COMMAND, MAKEWPARAM(IDC_SETUP_TEXT_FONT, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box.Window, IDC_SETUP_TEXT_FONT)));
  const TBox chooser = app.WaitBox("Font", 5000);
  ASSERT_TRUE(chooser.Window) << app.DescribeBoxes();
  ASSERT_TRUE(PickFromList(chooser, FontFaceList, "Courier"));
  // The result is not checked, because the test later compares the face and not the size.
  PickFromList(chooser, FontSizeList, "12");
  ASSERT_TRUE(app.Press(chooser, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(chooser.Window); }, 3000));
  // rfind with position 0 looks at the start of the string alone: 0 means the font's description
  // begins with "Courier", anything else that it does not.
  EXPECT_NE(app.WindowFont(app.Editor()).rfind("Courier", 0), 0u) << "only OK applies the font";
  ASSERT_TRUE(app.Press(box, IDOK));

  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(app.ToolBar()); }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(app.StatusBar()); }, 3000));
  const RECT listAfter = Rect(app.List());
  const RECT editorAfter = Rect(app.Editor());
  EXPECT_LT(listAfter.right, editorAfter.left + 5) << "side by side now";
  // The view runs from the list's left edge to the editor's right edge, so the gap between them
  // counts too. A list 600 pixels wide in a view of 1000 gives 60; the tolerance of 3 points
  // absorbs borders and rounding.
  const int viewWidth = editorAfter.right - listAfter.left;
  const int listWidth = listAfter.right - listAfter.left;
  EXPECT_NEAR(100.0 * listWidth / viewWidth, 60.0, 3.0) << "the list's share";
  EXPECT_EQ(app.WindowFont(app.Editor()).rfind("Courier", 0), 0u) << app.WindowFont(app.Editor());
  ASSERT_TRUE(CloseQuietly(app));

  struct TStored {
    const char* Name;
    DWORD Value;
  };
  // Read after the program has closed, since it stores these at its end. The tab size entered as
  // "1in" comes back as 1440, the number of twips in an inch. Show-Tooltips was not touched and
  // keeps its 1.
  for (const TStored& s :
       {TStored{"Save-Period", 7}, TStored{"List-Size", 60}, TStored{"Edit-Tab-Size", 1440},
        TStored{"Split-Vertical", 0}, TStored{"Show-Toolbar", 0}, TStored{"Show-Statusbar", 0},
        TStored{"Show-Tooltips", 1}, TStored{"Make-Backups", 1}}) {
    // 99 is none of the expected values, so a read that leaves the variable alone cannot pass.
    DWORD value = 99;
    EXPECT_TRUE(ReadSetting(s.Name, value)) << s.Name;
    EXPECT_EQ(value, s.Value) << s.Name;
  }
  std::string font;
  EXPECT_TRUE(ReadSetting("Edit-Text-Font", font));
  EXPECT_NE(font.find("Courier"), std::string::npos) << font;
}

TEST_F(EditorSetup, ARefusedEntryKeepsTheDialogAndCancelChangesNothing) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  const TBox box = OpenSetup(app);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  // 31 is the first value above the permitted range.
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_SETUP_PERIOD, "31"));
  // Posted because the refusal opens a message box, which would hold up a sent message until
  // someone answered it.
  PostMessageA(box.Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box.Window, IDOK)));
  EXPECT_TRUE(Acknowledge(app, "Value is not in the range 1 to 30."));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(box.Window) != FALSE; }, 3000));
  // Gives Cancel a changed switch to discard, besides the refused period.
  ASSERT_TRUE(TVelProcess::Click(box, IDC_SETUP_TOOLBAR));
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_TRUE(IsWindowVisible(app.ToolBar()));
  ASSERT_TRUE(CloseQuietly(app));
  DWORD period = 99;
  DWORD toolBar = 99;
  EXPECT_TRUE(ReadSetting("Save-Period", period));
  EXPECT_TRUE(ReadSetting("Show-Toolbar", toolBar));
  EXPECT_EQ(period, 15u);
  EXPECT_EQ(toolBar, 1u);
}

TEST_F(EditorSetup, TheToolTipsFollowTheSwitchAtOnce) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  HWND bar = app.ToolBar();
  // ToolBar may give the common control itself or a window that contains it; the messages below
  // need the control.
  HWND control = ClassName(bar) == TOOLBARCLASSNAMEA
                     ? bar
                     : FindWindowExA(bar, nullptr, TOOLBARCLASSNAMEA, nullptr);
  // Window handles are valid across processes, so the one returned here can be used directly in
  // the test.
  HWND tips = reinterpret_cast<HWND>(SendMessageA(control, TB_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(tips);
  // The first button is at the bar's left end; the pointer rests on it
  // until its tip shows, or not. Afterwards it goes to a corner, away
  // from the windows of the tests that follow.
  struct TPointerBack {
    // As a destructor this also runs when an ASSERT leaves the test early.
    ~TPointerBack() {
      SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
  } pointerBack;
  const RECT bounds = Rect(control);
  // The pointer first rests 60 pixels below the bar, so that each call enters the button anew.
  // With the bar from 40 to 68 it goes to y = 128 and then to y = 54.
  const auto tipShows = [&] {
    SetCursorPos(bounds.left + 12, bounds.bottom + 60);
    Sleep(200);
    SetCursorPos(bounds.left + 12, (bounds.top + bounds.bottom) / 2);
    return WaitUntil([&] { return IsWindowVisible(tips) != FALSE; }, 3000);
  };
  ASSERT_TRUE(tipShows()) << "no tool tip with the tips on";

  const TBox box = OpenSetup(app);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  ASSERT_TRUE(TVelProcess::Click(box, IDC_SETUP_TOOLTIPS));
  ASSERT_TRUE(app.Press(box, IDOK));
  EXPECT_TRUE(NoBoxFor(app, 300));
  // Passing takes the full 3000 ms, since the wait must run out without a tip.
  EXPECT_FALSE(tipShows()) << "a tool tip with the tips off";
  ASSERT_TRUE(CloseQuietly(app));
  DWORD shown = 99;
  EXPECT_TRUE(ReadSetting("Show-Tooltips", shown));
  EXPECT_EQ(shown, 0u);
}

}  // namespace
}  // namespace e2e
