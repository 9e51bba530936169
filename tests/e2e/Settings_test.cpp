// The settings the main window takes from the registry at start and writes
// back at the end: its rectangle and the bars.
#include "Documents.h"
#include "VelTest.h"
#include "platform/Scaling.h"

namespace e2e {
namespace {

// Runs the program in its own process and checks the settings in both directions: values written
// before a start must shape the windows, and values read after the close must match what was
// shown. The order matters, because the program reads its settings at start and writes them back
// at its end, so a test seeds them before opening and reads them only after CloseQuietly. Frame
// rectangles are compared as text in the "left top right bottom" form in which "Size" is stored.
class Settings : public ThreeNoteTest {
protected:
  static RECT WindowRect(HWND window) {
    // Zeroed first, so that a call that fails for a window already gone does not leave
    // indeterminate numbers to compare.
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    return rect;
  }
};

// The first window takes two thirds of the screen (its work area) in its
// middle; at 96 dots per inch it is stored as it is shown.
TEST_F(Settings, FirstStartUsesTheDefaultsAndWritesThem) {
  TVelProcess app;
  ASSERT_TRUE(Start(app, {}));
  EXPECT_TRUE(app.WaitShown("Document - Vel", 0))
      << "caption \"" << WindowText(app.Frame()) << "\"; " << app.DescribeBoxes();
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The expectation is computed from this machine's work area, so the test does not depend on one
  // screen size.
  const TScreenRect first = FirstWindowRect({work.left, work.top, work.right, work.bottom});
  const std::string placed = ToString(RECT{first.Left, first.Top, first.Right, first.Bottom});
  EXPECT_EQ(ToString(WindowRect(app.Frame())), placed);
  ASSERT_TRUE(app.ToolBar());
  EXPECT_TRUE(IsWindowVisible(app.ToolBar()));
  ASSERT_TRUE(app.StatusBar());
  EXPECT_TRUE(IsWindowVisible(app.StatusBar()));
  ASSERT_TRUE(CloseQuietly(app));

  std::string size;
  EXPECT_TRUE(ReadSetting("Size", size));
  EXPECT_EQ(size, placed);
  struct TCase {
    const char* Name;
    DWORD Value;
  };
  for (const TCase& c :
       {TCase{"Show-Toolbar", 1}, TCase{"Show-Statusbar", 1}, TCase{"Show-Tooltips", 1},
        TCase{"List-Size", 40}, TCase{"Split-Vertical", 1}}) {
    // 99 is none of the expected values, so a read that leaves the variable untouched cannot pass
    // the comparison.
    DWORD value = 99;
    EXPECT_TRUE(ReadSetting(c.Name, value)) << c.Name << " not written";
    EXPECT_EQ(value, c.Value) << c.Name;
  }
}

struct TBarsCase {
  DWORD ToolBar;
  DWORD StatusBar;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TBarsCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const TBarsCase& c, std::ostream* out) {
  *out << "toolbar " << c.ToolBar << ", status bar " << c.StatusBar;
}

class Bars : public Settings, public ::testing::WithParamInterface<TBarsCase> {};

TEST_P(Bars, FollowTheSwitchesAndTheViewFillsTheRest) {
  const TBarsCase& c = GetParam();
  WriteSetting("Show-Toolbar", c.ToolBar);
  WriteSetting("Show-Statusbar", c.StatusBar);
  TVelProcess app;
  Open(app);
  // A fatal failure inside a called function ends only that function, so the test has to stop
  // itself here.
  if (HasFatalFailure()) return;

  HWND toolBar = app.ToolBar();
  HWND statusBar = app.StatusBar();
  // A bar that was never created and one that exists but is hidden both count as not shown.
  const bool toolBarShown = toolBar && IsWindowVisible(toolBar);
  const bool statusBarShown = statusBar && IsWindowVisible(statusBar);
  EXPECT_EQ(toolBarShown, c.ToolBar != 0);
  EXPECT_EQ(statusBarShown, c.StatusBar != 0);

  RECT client;
  GetClientRect(app.Frame(), &client);
  const RECT view = RectInParent(app.View());
  if (c.ToolBar) {
    // A RECT's bottom is exclusive, so equal numbers mean that the two windows touch without a gap
    // or an overlap.
    EXPECT_EQ(view.top, RectInParent(toolBar).bottom) << "the view starts below the tool bar";
  } else {
    EXPECT_EQ(view.top, 0) << "the view reaches up to the menu bar";
  }
  if (c.StatusBar) {
    EXPECT_EQ(view.bottom, RectInParent(statusBar).top) << "the view ends above the status bar";
  } else {
    EXPECT_EQ(view.bottom, client.bottom) << "the view reaches the bottom";
  }
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.right, client.right);

  ASSERT_TRUE(CloseQuietly(app));
  DWORD toolBarValue = 99;
  DWORD statusBarValue = 99;
  EXPECT_TRUE(ReadSetting("Show-Toolbar", toolBarValue));
  EXPECT_TRUE(ReadSetting("Show-Statusbar", statusBarValue));
  EXPECT_EQ(toolBarValue, c.ToolBar) << "written back as read";
  EXPECT_EQ(statusBarValue, c.StatusBar);
}

INSTANTIATE_TEST_SUITE_P(Switches, Bars,
                         ::testing::Values(TBarsCase{1, 1}, TBarsCase{0, 1}, TBarsCase{1, 0},
                                           TBarsCase{0, 0}),
                         [](const auto& info) {
                           // GoogleTest needs unique names without spaces or punctuation; {1, 0}
                           // becomes "ToolBarNoStatusBar".
                           return std::string(info.param.ToolBar ? "ToolBar" : "NoToolBar") +
                                  (info.param.StatusBar ? "StatusBar" : "NoStatusBar");
                         });

TEST_F(Settings, TheWindowReopensWhereItWasLeft) {
  WriteSetting("Size", "100 80 740 560");
  // Differs from the stored rectangle in place and in size: 700 by 490 instead of 640 by 480, so
  // keeping either old value fails.
  const RECT moved = {210, 150, 910, 640};
  {
    TVelProcess app;
    Open(app);
    if (HasFatalFailure()) return;
    EXPECT_EQ(ToString(WindowRect(app.Frame())), "100 80 740 560") << "placed at \"Size\"";
    // SetWindowPos takes a width and a height, not the far corner: 910 - 210 = 700 and 640 - 150 =
    // 490.
    SetWindowPos(app.Frame(), nullptr, moved.left, moved.top, moved.right - moved.left,
                 moved.bottom - moved.top, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitUntil([&] { return WindowRect(app.Frame()) == moved; }))
        << ToString(WindowRect(app.Frame()));
    ASSERT_TRUE(CloseQuietly(app));
  }
  std::string size;
  EXPECT_TRUE(ReadSetting("Size", size));
  EXPECT_EQ(size, ToString(moved));

  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ToString(WindowRect(app.Frame())), ToString(moved));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Settings, MaximisingKeepsTheNormalRectangle) {
  WriteSetting("Size", "120 90 720 590");
  {
    TVelProcess app;
    Open(app);
    if (HasFatalFailure()) return;
    // The request is only queued for the program's window thread and returns at once, hence the
    // wait for IsZoomed before closing.
    ShowWindowAsync(app.Frame(), SW_MAXIMIZE);
    EXPECT_TRUE(WaitUntil([&] { return IsZoomed(app.Frame()) != FALSE; }));
    ASSERT_TRUE(CloseQuietly(app));
  }
  std::string size;
  EXPECT_TRUE(ReadSetting("Size", size));
  EXPECT_EQ(size, "120 90 720 590") << "the maximised rectangle is not stored";

  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  // The maximised state is not carried over either: the second start shows the normal rectangle.
  EXPECT_FALSE(IsZoomed(app.Frame()));
  EXPECT_EQ(ToString(WindowRect(app.Frame())), "120 90 720 590");
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
