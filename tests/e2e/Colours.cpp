/*
 * Switches the user's light or dark app mode for a test and judges from captured pixels whether a
 * window follows. TAppMode only writes the registry and restores it when destroyed;
 * TellColoursChanged is what notifies a running program. The wait and expect functions then
 * repaint and capture until the background fits.
 */
#include "Colours.h"

#include <cstdio>

namespace e2e {
namespace {

const char PersonalizeKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const char AppsUseLightTheme[] = "AppsUseLightTheme";

void WriteAppMode(DWORD light) {
  HKEY key;
  // Opens the key, or creates it if it is missing; on failure the mode simply stays as it was.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, PersonalizeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, AppsUseLightTheme, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&light),
                 sizeof light);
  RegCloseKey(key);
}

bool WaitBackground(HWND window, bool dark) {
  return WaitUntil(
      [&] {
        RepaintWhole(window);
        const TPixels pixels = CaptureClient(window);
        // An empty capture counts as neither dark nor light and is tried again.
        return !pixels.Colours.empty() && IsDark(ShownColours(pixels).Background) == dark;
      },
      5000);
}

}  // namespace

TAppMode::TAppMode(TMode mode) {
  DWORD size = sizeof Previous;
  // Must come before Set, which overwrites the value to be restored.
  Had = RegGetValueA(HKEY_CURRENT_USER, PersonalizeKey, AppsUseLightTheme, RRF_RT_REG_DWORD,
                     nullptr, &Previous, &size) == ERROR_SUCCESS;
  Set(mode);
}

TAppMode::~TAppMode() {
  if (Had) {
    WriteAppMode(Previous);
  } else {
    // There was no value to begin with, so it is removed rather than written.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, PersonalizeKey, AppsUseLightTheme);
  }
}

void TAppMode::Set(TMode mode) {
  WriteAppMode(mode == Light ? 1 : 0);
}

void TellColoursChanged(TVelProcess& app) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(app.Frame(), WM_SETTINGCHANGE, 0,
                      reinterpret_cast<LPARAM>("ImmersiveColorSet"), SMTO_ABORTIFHUNG, StepTimeout,
                      &result);
}

bool WaitDark(HWND window) {
  return WaitBackground(window, true);
}

bool WaitLight(HWND window) {
  return WaitBackground(window, false);
}

void ExpectDark(const std::string& what, HWND window, bool withText) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(window);
  EXPECT_TRUE(WaitDark(window));
  const TShownColours shown = ShownColours(CaptureClient(window));
  EXPECT_TRUE(IsDark(shown.Background)) << ColourText(shown.Background);
  if (withText) {
    EXPECT_GE(shown.Contrast, 4.5)
        << ColourText(shown.Text) << " on " << ColourText(shown.Background);
  }
}

void ExpectLight(HWND window) {
  ASSERT_TRUE(window);
  EXPECT_TRUE(WaitLight(window));
}

std::string MessageFontText() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The dialog makes it from whole points, as its template names them.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const LONG size = metrics.lfMessageFont.lfHeight;
  // Rounding to whole points can change the height: -14 at 96 dpi is 10.5 points, rounded to 11,
  // which gives -15 in the text.
  const int points = MulDiv(size < 0 ? -size : size, 72, dpi);
  char text[128];
  std::snprintf(text, sizeof text, "%s %d", metrics.lfMessageFont.lfFaceName,
                -MulDiv(points, dpi, 72));
  return text;
}

}  // namespace e2e
