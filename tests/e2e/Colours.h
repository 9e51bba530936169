// What the colour and resolution tests share: Windows' app mode set for a
// test, telling the program of it as Windows does, and reading whether a
// window of the program shows light or dark.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "VelDriver.h"

namespace e2e {

// Windows' app mode (AppsUseLightTheme under the user's
// Software\Microsoft\Windows\CurrentVersion\Themes\Personalize), set for
// the test and put back afterwards.
class TAppMode {
public:
  enum TMode { Light, Dark };
  explicit TAppMode(TMode mode);
  ~TAppMode();
  TAppMode(const TAppMode&) = delete;
  TAppMode& operator=(const TAppMode&) = delete;
  void Set(TMode mode);

private:
  bool Had = false;
  DWORD Previous = 1;
};

// WM_SETTINGCHANGE with "ImmersiveColorSet", as Windows broadcasts it when
// the app mode changes.
void TellColoursChanged(TVelProcess& app);

// Waits until the window's client area shows a dark (or a light)
// background; false when it does not within a few seconds.
bool WaitDark(HWND window);
bool WaitLight(HWND window);
// The window shows a dark background and, unless told otherwise, text of
// at least 4.5:1 against it.
void ExpectDark(const std::string& what, HWND window, bool withText = true);
void ExpectLight(HWND window);

// The system's message font as a window of the program reports it
// (TVelProcess::WindowFont): face and height at the screen's resolution.
std::string MessageFontText();

}  // namespace e2e
