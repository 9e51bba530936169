// The program's colours as the screen shows them: dark where Windows' apps
// are dark (or the user chose dark), with text that has the contrast of
// WCAG AA, light again the moment Windows turns light, and the user's choice
// over Windows'. High contrast cannot be switched on under Wine (its
// SystemParametersInfo refuses SPI_SETHIGHCONTRAST); the theme's unit tests
// cover it (tests/platform/ThemeWin32_test.cpp).
#include "Colours.h"

#include <algorithm>

#include "Documents.h"
#include "PrintJobs.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

class Colours : public NoteTest {
protected:
  void Open(TVelProcess& app) {
    NoteTest::Open(app, ThreeNotes());
    if (HasFatalFailure()) return;
    // Every part painted once before anything is read.
    RepaintWhole(app.Frame());
  }
};

TEST_F(Colours, DarkWhereWindowsAppsAreDarkWithTextOfEnoughContrast) {
  TAppMode windows(TAppMode::Dark);
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;

  ExpectDark("the editor", app.Editor());
  ExpectDark("the status bar", app.StatusBar());
  ExpectDark("the tool bar", app.ToolBar(), false);
  // The list: the selected title on the selection, the others below it.
  const int item = static_cast<int>(SendMessageA(app.List(), LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(item, 0);
  const TPixels list = CaptureClient(app.List());
  const TShownColours selected = ShownColours(list, 0, item);
  const TShownColours others = ShownColours(list, item, 3 * item);
  EXPECT_TRUE(IsDark(others.Background)) << ColourText(others.Background);
  EXPECT_GE(others.Contrast, 4.5) << ColourText(others.Text) << " on "
                                  << ColourText(others.Background);
  EXPECT_GE(selected.Contrast, 4.5)
      << ColourText(selected.Text) << " on " << ColourText(selected.Background);
  EXPECT_NE(selected.Background, others.Background) << "the selection shows";

  // What the editor is told to paint with.
  TVelProcess::TControlColours editor;
  ASSERT_TRUE(app.ControlColours(app.Editor(), editor));
  EXPECT_TRUE(IsDark(editor.Background)) << ColourText(editor.Background);
  EXPECT_EQ(editor.Brush, editor.Background);
  EXPECT_GE(ContrastOf(editor.Text, editor.Background), 4.5);
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Colours, FollowWindowsLiveBothWays) {
  TAppMode windows(TAppMode::Light);
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  ExpectLight(app.Editor());

  windows.Set(TAppMode::Dark);
  TellColoursChanged(app);
  EXPECT_TRUE(WaitDark(app.Editor())) << "not dark after Windows turned dark";
  ExpectDark("the status bar", app.StatusBar());

  windows.Set(TAppMode::Light);
  TellColoursChanged(app);
  EXPECT_TRUE(WaitLight(app.Editor())) << "not light after Windows turned light";
  ExpectLight(app.StatusBar());
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Colours, TheUsersChoiceWinsOverWindowsAndIsKept) {
  struct TCase {
    const char* Name;
    TAppMode::TMode Windows;
    DWORD Setting;  // "Colours" at the start
    UINT Command;   // chosen then
    bool DarkAfter;
    DWORD Stored;
  };
  const TCase cases[] = {
      {"dark over light Windows", TAppMode::Light, 2, CM_COLOURS_LIGHT, false, 1},
      {"light over dark Windows", TAppMode::Dark, 1, CM_COLOURS_DARK, true, 2},
      {"back to following Windows", TAppMode::Dark, 1, CM_COLOURS_WINDOWS, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAppMode windows(c.Windows);
    ResetSettings();
    WriteSetting("Colours", c.Setting);
    TVelProcess app;
    Open(app);
    if (HasFatalFailure()) return;
    const bool darkAtStart = c.Setting == 2;
    EXPECT_TRUE(darkAtStart ? WaitDark(app.Editor()) : WaitLight(app.Editor()));
    EXPECT_EQ(app.MenuState(CM_COLOURS_WINDOWS + c.Setting), MF_CHECKED) << "the choice is ticked";
    app.Command(c.Command);
    EXPECT_TRUE(c.DarkAfter ? WaitDark(app.Editor()) : WaitLight(app.Editor()));
    EXPECT_EQ(app.MenuState(c.Command), MF_CHECKED);
    ASSERT_TRUE(CloseQuietly(app));
    DWORD stored = 99;
    EXPECT_TRUE(ReadSetting("Colours", stored));
    EXPECT_EQ(stored, c.Stored);
  }
}

TEST_F(Colours, DialogsAreDarkAndInTheMessageFont) {
  TAppMode windows(TAppMode::Dark);
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  app.Command(CM_OPTIONS_EDITOR);
  const TBox box = app.WaitBox("Editor Setup");
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  RepaintWhole(box.Window);
  const TShownColours dialog = ShownColours(CaptureClient(box.Window));
  EXPECT_TRUE(IsDark(dialog.Background)) << ColourText(dialog.Background);
  EXPECT_GE(dialog.Contrast, 4.5) << ColourText(dialog.Text);
  TVelProcess::TControlColours field;
  ASSERT_TRUE(app.ControlColours(GetDlgItem(box.Window, IDC_SETUP_PERIOD), field));
  EXPECT_TRUE(IsDark(field.Background));
  EXPECT_GE(ContrastOf(field.Text, field.Background), 4.5);
  EXPECT_EQ(app.WindowFont(box.Window), MessageFontText());
  EXPECT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_TRUE(CloseQuietly(app));
}

// The print preview's surround and tool bar are dark too; the pages stay
// white paper.
TEST_F(Colours, ThePreviewAroundThePagesIsDark) {
  if (printtest::NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
  TAppMode windows(TAppMode::Dark);
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  app.Command(CM_FILE_PREVIEW);
  HWND preview = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    return (preview = FindProcessWindow(app.ProcessId(), "VelPreviewFrame"));
  })) << app.DescribeBoxes();
  // The page field as it is first painted, nothing painted again.
  HWND field = FindDescendant(preview, IDC_PREVIEW_PAGE_TEXT);
  ASSERT_TRUE(field);
  EXPECT_TRUE(WaitUntil(
      [&] {
        const TPixels shown = CaptureClient(field);
        return !shown.Colours.empty() && IsDark(ShownColours(shown).Background);
      },
      3000))
      << "the page field is light";
  HWND pages = nullptr;
  for (HWND child = GetWindow(preview, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (ClassName(child) == "VelPreviewClient") pages = child;
  ASSERT_TRUE(pages);
  // The page is anchored at the top left; the bottom right corner is surround.
  EXPECT_TRUE(WaitUntil(
      [&] {
        RepaintWhole(preview);
        const TPixels shown = CaptureClient(pages);
        if (shown.Colours.empty()) return false;
        const DWORD corner = shown.Colours.back();  // 0x00RRGGBB
        return IsDark(RGB(corner >> 16, (corner >> 8) & 0xFF, corner & 0xFF)) &&
               std::count(shown.Colours.begin(), shown.Colours.end(), 0xFFFFFFu) > 1000;
      },
      5000))
      << "no white page on a dark surround";
  PostMessageA(preview, WM_COMMAND, MAKEWPARAM(CM_PREVIEW_END, 0), 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(preview); }));
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
