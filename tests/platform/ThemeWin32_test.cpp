// The program's colours on Windows: Windows' app mode read from the
// registry, the user's choice, high contrast over both, and what the
// windows are told: the title bar's dark mode, the controls' dark look and
// the colours they paint in. High contrast and the system's answers to the
// title bar and the controls' look cannot be seen under Wine, so a system
// of the test's own stands in for them here.
#include "platform/win32/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ProbeWindows.h"
#include "platform/win32/Controls.h"

namespace {

// What the fake system says and what it was told.
struct TFake {
  static inline bool AppsLight = true;
  static inline bool HighContrast = false;
  static inline std::vector<std::tuple<HWND, DWORD, BOOL>> Attributes;
  static inline std::vector<std::pair<HWND, std::wstring>> Looks;

  static bool Light() { return AppsLight; }
  static bool High() { return HighContrast; }
  // High contrast's colours: yellow on black, white on navy.
  static COLORREF Colour(int index) {
    switch (index) {
      case COLOR_WINDOW:
        return RGB(0, 0, 0);
      case COLOR_WINDOWTEXT:
        return RGB(255, 255, 0);
      case COLOR_BTNFACE:
        return RGB(0, 0, 128);
      case COLOR_BTNTEXT:
        return RGB(255, 255, 255);
      default:
        return RGB(index, index, index);
    }
  }
  static HRESULT WINAPI SetAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    if (size == sizeof(BOOL))
      Attributes.emplace_back(window, attribute, *static_cast<const BOOL*>(value));
    return S_OK;
  }
  static HRESULT WINAPI SetLook(HWND window, LPCWSTR look, LPCWSTR) {
    Looks.emplace_back(window, look ? look : L"<own>");
    return S_OK;
  }
  static TTheme::TSystem System() {
    return TTheme::TSystem{Light, High, Colour, SetAttribute, SetLook};
  }
};

// A frame with a tool bar, a status bar and an edit field, on the fake system.
class ThemeTest : public DecoratedFrame {
protected:
  void SetUp() override {
    TFake::AppsLight = false;
    TFake::HighContrast = false;
    TFake::Attributes.clear();
    TFake::Looks.clear();
    Previous = Theme().SetSystem(TFake::System());
    DecoratedFrame::SetUp();
    Edit = std::make_unique<TEdit>(Frame, 50, "text", 0, 0, 100, 20);
    ASSERT_TRUE(Edit->Create());
  }
  void TearDown() override {
    Edit.reset();
    DecoratedFrame::TearDown();
    Theme().SetSystem(Previous);
    Theme().SetMode(TColourMode::FollowWindows);
  }

  // As Windows broadcasts a change of its app mode.
  void WindowsChanged(bool light, bool highContrast) {
    TFake::AppsLight = light;
    TFake::HighContrast = highContrast;
    Frame->SendMessage(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("ImmersiveColorSet"));
  }
  // The title bar's dark mode (DWMWA_USE_IMMERSIVE_DARK_MODE) as last told.
  int TitleBarDark() const {
    for (auto it = TFake::Attributes.rbegin(); it != TFake::Attributes.rend(); ++it)
      if (std::get<0>(*it) == Frame->GetHandle() && std::get<1>(*it) == 20) return std::get<2>(*it);
    return -1;
  }
  std::wstring EditLook() const {
    for (auto it = TFake::Looks.rbegin(); it != TFake::Looks.rend(); ++it)
      if (it->first == Edit->GetHandle()) return it->second;
    return L"<never told>";
  }
  // What the frame answers for the edit field, and the brush's colour.
  COLORREF EditColours(COLORREF& text) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    const auto brush =
        reinterpret_cast<HBRUSH>(Frame->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(Edit->GetHandle())));
    text = ::GetTextColor(dc);
    ::DeleteDC(dc);
    LOGBRUSH described{};
    ::GetObjectA(brush, sizeof described, &described);
    return described.lbColor;
  }
  COLORREF StatusBarFace() {
    ::RedrawWindow(StatusBar->GetHandle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = ::GetDC(StatusBar->GetHandle());
    const RECT client = StatusBar->GetClientRect();
    const COLORREF face = ::GetPixel(dc, client.right / 3, client.bottom - 3);
    ::ReleaseDC(StatusBar->GetHandle(), dc);
    return face;
  }

  TTheme::TSystem Previous{};
  std::unique_ptr<TEdit> Edit;
};

TEST_F(ThemeTest, WindowsDarkAppModeMakesTheWindowsDarkAndBackLive) {
  EXPECT_TRUE(Theme().IsDark());
  EXPECT_EQ(TitleBarDark(), TRUE);
  EXPECT_EQ(EditLook(), L"DarkMode_Explorer") << "dark scroll bars";
  COLORREF text = 0;
  EXPECT_EQ(EditColours(text), ToColorRef(DarkPalette().Window));
  EXPECT_EQ(text, ToColorRef(DarkPalette().WindowText));
  EXPECT_EQ(StatusBarFace(), ToColorRef(DarkPalette().Face));

  WindowsChanged(true, false);
  EXPECT_FALSE(Theme().IsDark());
  EXPECT_EQ(TitleBarDark(), FALSE);
  EXPECT_EQ(EditLook(), L"<own>");
  // The system's own colours: the frame leaves the answer to the system.
  EXPECT_EQ(EditColours(text), ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(StatusBarFace(), TFake::Colour(COLOR_BTNFACE));
}

TEST_F(ThemeTest, TheUsersChoiceWinsOverWindows) {
  Theme().SetMode(TColourMode::Light);
  FollowColoursEverywhere();
  EXPECT_FALSE(Theme().IsDark());
  EXPECT_EQ(TitleBarDark(), FALSE);
  WindowsChanged(false, false);
  EXPECT_FALSE(Theme().IsDark()) << "Windows turning dark changes nothing";

  Theme().SetMode(TColourMode::Dark);
  FollowColoursEverywhere();
  WindowsChanged(true, false);
  EXPECT_TRUE(Theme().IsDark());
  EXPECT_EQ(TitleBarDark(), TRUE);
}

TEST_F(ThemeTest, HighContrastWinsAndTheWindowsPaintInItsColoursOnly) {
  Theme().SetMode(TColourMode::Dark);
  FollowColoursEverywhere();
  ASSERT_EQ(TitleBarDark(), TRUE);

  WindowsChanged(false, true);
  EXPECT_EQ(Theme().GetScheme(), TScheme::HighContrast);
  EXPECT_EQ(TitleBarDark(), FALSE);
  EXPECT_EQ(EditLook(), L"<own>");
  const TPalette& palette = Theme().GetPalette();
  EXPECT_EQ(ToColorRef(palette.Window), TFake::Colour(COLOR_WINDOW));
  EXPECT_EQ(ToColorRef(palette.WindowText), TFake::Colour(COLOR_WINDOWTEXT));
  EXPECT_EQ(ToColorRef(palette.Face), TFake::Colour(COLOR_BTNFACE));
  EXPECT_EQ(StatusBarFace(), TFake::Colour(COLOR_BTNFACE));
  COLORREF text = 0;
  EXPECT_EQ(EditColours(text), ::GetSysColor(COLOR_WINDOW)) << "the system's own answer";

  // Off again: the user's dark choice comes back.
  WindowsChanged(false, false);
  EXPECT_TRUE(Theme().IsDark());
  EXPECT_EQ(TitleBarDark(), TRUE);
}

TEST(ThemeRegistry, WindowsAppModeComesFromTheRegistry) {
  const char key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  DWORD previous = 1;
  DWORD size = sizeof previous;
  const bool had = ::RegGetValueA(HKEY_CURRENT_USER, key, "AppsUseLightTheme", RRF_RT_REG_DWORD,
                                  nullptr, &previous, &size) == ERROR_SUCCESS;
  auto write = [&key](DWORD light) {
    HKEY handle;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                &handle, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(handle, "AppsUseLightTheme", 0, REG_DWORD,
                     reinterpret_cast<const BYTE*>(&light), sizeof light);
    ::RegCloseKey(handle);
  };
  TTheme theme;
  write(0);
  EXPECT_TRUE(theme.Refresh());
  EXPECT_TRUE(theme.IsDark());
  EXPECT_FALSE(theme.Refresh()) << "nothing changed";
  write(1);
  EXPECT_TRUE(theme.Refresh());
  EXPECT_FALSE(theme.IsDark());
  ::RegDeleteKeyValueA(HKEY_CURRENT_USER, key, "AppsUseLightTheme");
  theme.Refresh();
  EXPECT_FALSE(theme.IsDark()) << "without the value, as on older systems: light";
  if (had) write(previous);
}

}  // namespace
