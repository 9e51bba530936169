// The program at the screen resolutions of 100%, 150% and 200%: the first
// window takes two thirds of the screen with every tool-bar command in reach
// and the hint readable, the tool bar takes the pictures of that size, and
// screenshots of the main window, light and dark, are left for a look. And
// a move to a monitor of another resolution, which Wine never makes itself:
// told of one by WM_DPICHANGED, the program takes the sizes of the new
// resolution and the rectangle suggested, and gives them back on the way
// back.
#include <cstdlib>

#include "Colours.h"
#include "Documents.h"
#include "VelTest.h"
#include "platform/Scaling.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// Sets the user's screen resolution ("LogPixels", which Wine honours for
// every program started afterwards) and puts the old value back.
class TLogPixels {
public:
  explicit TLogPixels(DWORD dpi) {
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, &Key) != ERROR_SUCCESS) {
      Key = nullptr;
      return;
    }
    DWORD size = sizeof Previous;
    DWORD type = 0;
    Had = RegQueryValueExA(Key, "LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&Previous),
                           &size) == ERROR_SUCCESS &&
          type == REG_DWORD;
    Set = RegSetValueExA(Key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                         sizeof dpi) == ERROR_SUCCESS;
  }
  ~TLogPixels() {
    if (!Key) return;
    if (Had) {
      RegSetValueExA(Key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Previous),
                     sizeof Previous);
    } else {
      RegDeleteValueA(Key, "LogPixels");
    }
    RegCloseKey(Key);
  }
  TLogPixels(const TLogPixels&) = delete;
  TLogPixels& operator=(const TLogPixels&) = delete;
  bool IsSet() const { return Set; }

private:
  HKEY Key = nullptr;
  DWORD Previous = 0;
  bool Had = false;
  bool Set = false;
};

// How large the program draws its parts.
struct TSizes {
  RECT Window = {0, 0, 0, 0};
  LONG Pictures = 0;
  int ListItem = 0;
  int EditorFont = 0;  // the character height
  int StatusBar = 0;
  int SplitBar = 0;
};

int HeightOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

TSizes Measure(TVelProcess& app) {
  TSizes sizes;
  GetWindowRect(app.Frame(), &sizes.Window);
  sizes.Pictures = app.ToolBarImageSizes().first.cx;
  sizes.ListItem = static_cast<int>(SendMessageA(app.List(), LB_GETITEMHEIGHT, 0, 0));
  const std::string font = app.WindowFont(app.Editor());
  const size_t space = font.find_last_of(' ');
  if (space != std::string::npos) sizes.EditorFont = std::abs(std::atoi(font.c_str() + space + 1));
  sizes.StatusBar = HeightOf(app.StatusBar());
  // The list above the editor: the bar lies between them.
  sizes.SplitBar = RectInParent(app.Editor()).top - RectInParent(app.List()).bottom;
  return sizes;
}

void ExpectScaled(int at96, int now, double factor, int slack, const char* what) {
  EXPECT_NEAR(now, at96 * factor, slack) << what << ": " << at96 << " at 100%";
}

void SaveShot(TVelProcess& app, const std::string& name) {
  RepaintWhole(app.Frame());
  std::string error;
  EXPECT_TRUE(SaveWindowBitmap(app.Frame(), WorkingFolder() + name, error))
      << name << ": " << error;
}

// The longest hint of the menu: the status bar gives it the room it needs.
void ExpectHintReadable(TVelProcess& app) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(app.Frame(), WM_MENUSELECT, MAKEWPARAM(CM_EXIT, MF_STRING),
                      reinterpret_cast<LPARAM>(GetMenu(app.Frame())), SMTO_ABORTIFHUNG, StepTimeout,
                      &result);
  TVelProcess::TMessageFit fit;
  ASSERT_TRUE(app.MessageFit(fit));
  EXPECT_EQ(fit.Text, "Quits VelApp and prompts to save the documents");
  EXPECT_LT(fit.Needed, fit.Shown) << "the hint is cut off";
  SendMessageTimeoutA(app.Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0, SMTO_ABORTIFHUNG,
                      StepTimeout, &result);
}

// Every button lies whole within the tool bar, and the tool bar within the
// main window.
void ExpectEveryButtonInReach(TVelProcess& app) {
  RECT client{};
  const std::vector<TVelProcess::TButtonPlace> places = app.ToolBarPlaces(client);
  EXPECT_EQ(places.size(), 16u);
  for (const auto& button : places) {
    const RECT& place = button.Place;
    EXPECT_TRUE(place.left >= client.left && place.right <= client.right &&
                place.top >= client.top && place.bottom <= client.bottom)
        << "button " << button.Command << " at " << ToString(place) << ", the bar shows "
        << ToString(client);
  }
  RECT frame{}, control{};
  GetClientRect(app.Frame(), &frame);
  GetWindowRect(app.ToolBarControl(), &control);
  MapWindowPoints(HWND_DESKTOP, app.Frame(), reinterpret_cast<POINT*>(&control), 2);
  EXPECT_TRUE(control.left >= 0 && control.right <= frame.right && control.top >= 0 &&
              control.bottom <= frame.bottom)
      << "the tool bar at " << ToString(control) << " in " << ToString(frame);
  EXPECT_GE(RectInParent(app.View()).top, RectInParent(app.ToolBar()).bottom)
      << "the view covers the tool bar";
}

struct TDpiCase {
  const char* Name;
  DWORD Dpi;
};

void PrintTo(const TDpiCase& c, std::ostream* out) {
  *out << c.Name;
}

class Resolution : public NoteTest, public ::testing::WithParamInterface<TDpiCase> {};

TEST_P(Resolution, FirstStartTakesTwoThirdsOfTheScreenWithEverythingInReach) {
  const TDpiCase& c = GetParam();
  TLogPixels logPixels(c.Dpi);
  ASSERT_TRUE(logPixels.IsSet());
  TAppMode windows(TAppMode::Light);
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;

  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const TScreenRect wanted = FirstWindowRect({work.left, work.top, work.right, work.bottom});
  RECT window{};
  GetWindowRect(app.Frame(), &window);
  EXPECT_EQ(ToString(window), ToString(RECT{wanted.Left, wanted.Top, wanted.Right, wanted.Bottom}));

  const auto [pictures, disabled] = app.ToolBarImageSizes();
  EXPECT_EQ(pictures.cx, PictureSizeFor(c.Dpi));
  EXPECT_EQ(pictures.cy, PictureSizeFor(c.Dpi));
  EXPECT_EQ(disabled.cx, pictures.cx) << "disabled buttons show the same pictures";
  ExpectEveryButtonInReach(app);
  ExpectHintReadable(app);

  const std::string dpi = std::to_string(c.Dpi) + "dpi.bmp";
  SaveShot(app, "main-window-light-" + dpi);
  windows.Set(TAppMode::Dark);
  TellColoursChanged(app);
  EXPECT_TRUE(WaitDark(app.Editor()));
  SaveShot(app, "main-window-dark-" + dpi);
  EXPECT_TRUE(CloseQuietly(app));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Resolution,
                         ::testing::Values(TDpiCase{"At100Percent", 96},
                                           TDpiCase{"At150Percent", 144},
                                           TDpiCase{"At200Percent", 192}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The stored rectangle is in pixels at 96 dots per inch: at 150% the window
// opens half as large again, and goes back into the settings as at 100%. One
// that lies on no monitor (since removed) gives way to the first placement.
TEST_F(Resolution, TheStoredRectangleIsAt96DotsPerInch) {
  TLogPixels logPixels(144);
  ASSERT_TRUE(logPixels.IsSet());
  struct TCase {
    const char* Stored;
    const char* Shown;  // empty: the first window's place
    RECT MovedTo;
    const char* StoredAfter;
  };
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const TScreenRect first = FirstWindowRect({work.left, work.top, work.right, work.bottom});
  const TCase cases[] = {
      {"100 80 500 400", "150 120 750 600", {300, 150, 900, 600}, "200 100 600 400"},
      {"3000 2000 3400 2400", "", {30, 60, 630, 510}, "20 40 420 340"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    ResetSettings();
    WriteSetting("Size", std::string(c.Stored));
    TVelProcess app;
    Open(app, ThreeNotes());
    if (HasFatalFailure()) return;
    RECT shown{};
    GetWindowRect(app.Frame(), &shown);
    EXPECT_EQ(ToString(shown),
              *c.Shown ? std::string(c.Shown)
                       : ToString(RECT{first.Left, first.Top, first.Right, first.Bottom}));
    const RECT& to = c.MovedTo;
    SetWindowPos(app.Frame(), nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitUntil([&] {
      RECT now{};
      GetWindowRect(app.Frame(), &now);
      return now == to;
    }));
    ASSERT_TRUE(CloseQuietly(app));
    std::string stored;
    EXPECT_TRUE(ReadSetting("Size", stored));
    EXPECT_EQ(stored, c.StoredAfter);
  }
}

class DpiChange : public NoteTest {};

TEST_F(DpiChange, AMoveTo150PercentAndBackScalesEverythingAndKeepsTheSizeToTheEye) {
  TLogPixels logPixels(96);
  ASSERT_TRUE(logPixels.IsSet());
  TAppMode windows(TAppMode::Light);
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // Small enough to stay on the screen half as large again.
  SetWindowPos(app.Frame(), nullptr, 20, 20, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] {
    RECT rect{};
    GetWindowRect(app.Frame(), &rect);
    return rect.right - rect.left == 600;
  }));
  RepaintWhole(app.Frame());
  const TSizes at96 = Measure(app);
  ASSERT_EQ(at96.Pictures, 16);
  ASSERT_GT(at96.EditorFont, 0) << app.WindowFont(app.Editor());

  // Where the system would put it on a monitor at 150%: half as large again.
  const RECT& from = at96.Window;
  const RECT suggested{from.left, from.top, from.left + (from.right - from.left) * 3 / 2,
                       from.top + (from.bottom - from.top) * 3 / 2};
  ASSERT_TRUE(app.SendDpiChanged(144, suggested));
  const TSizes at144 = Measure(app);
  EXPECT_EQ(ToString(at144.Window), ToString(suggested)) << "the suggested rectangle";
  EXPECT_EQ(at144.Pictures, 24);
  ExpectScaled(at96.ListItem, at144.ListItem, 1.5, 2, "list item");
  ExpectScaled(at96.EditorFont, at144.EditorFont, 1.5, 1, "editor font");
  ExpectScaled(at96.StatusBar, at144.StatusBar, 1.5, 3, "status bar");
  EXPECT_EQ(at144.SplitBar, 8);
  ExpectEveryButtonInReach(app);
  SaveShot(app, "main-window-moved-to-144dpi.bmp");

  ASSERT_TRUE(app.SendDpiChanged(96, from));
  const TSizes back = Measure(app);
  EXPECT_EQ(ToString(back.Window), ToString(from));
  EXPECT_EQ(back.Pictures, at96.Pictures);
  EXPECT_EQ(back.ListItem, at96.ListItem);
  EXPECT_EQ(back.EditorFont, at96.EditorFont);
  EXPECT_EQ(back.StatusBar, at96.StatusBar);
  EXPECT_EQ(back.SplitBar, at96.SplitBar);
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
