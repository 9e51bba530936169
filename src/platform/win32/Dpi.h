// The screen resolution windows show at, and what follows from it. The
// program is aware of each monitor's resolution: a window on a monitor at
// 150% is drawn with fonts, pictures and lengths half as large again. What
// Windows 10 added for that (GetDpiForSystem, GetDpiForWindow,
// GetDpiForMonitor, GetSystemMetricsForDpi) is looked up at run time;
// without it everything is at the system's resolution.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/Scaling.h"

// The resolution the system's fonts and metrics are made for: the primary
// monitor's when the user signed in.
unsigned SystemDpi();
// The resolution a window is shown at: its own where the system tells it,
// else the system's.
unsigned WindowDpi(HWND window);
// A monitor's resolution, or the system's where the system cannot tell.
unsigned MonitorDpi(HMONITOR monitor);
// GetSystemMetrics at a resolution.
int SystemMetricForDpi(int index, unsigned dpi);

// The system's message font (Segoe UI 9 pt on Windows 10 and 11) and its
// status-bar font, for a resolution.
LOGFONTA MessageLogFont(unsigned dpi);
LOGFONTA StatusLogFont(unsigned dpi);

// The monitors, each with its work area and resolution.
std::vector<TMonitor> Monitors();
// The work area of the monitor the mouse pointer is on.
TScreenRect WorkAreaAtMouse();

TScreenRect ToScreenRect(const RECT& rect);
RECT ToRect(const TScreenRect& rect);

// A font handed to a window, which like every font of the program is made
// for the system's resolution, and the copy of it for the resolution the
// window shows at. The copy is the holder's; the font handed over stays its
// giver's.
class TScaledFont {
public:
  TScaledFont() = default;
  ~TScaledFont();
  TScaledFont(const TScaledFont&) = delete;
  TScaledFont& operator=(const TScaledFont&) = delete;

  // Takes the font given to the window (null: the system font) and answers
  // the font to show at dpi: the given one at the system's resolution, else
  // a copy scaled to dpi. The holder's own copy given back is kept as it is.
  HFONT Take(HFONT given, unsigned dpi);
  // The given font at another resolution.
  HFONT Rescale(unsigned dpi) { return Take(Given, dpi); }
  HFONT GetGiven() const { return Given; }

private:
  HFONT Given = nullptr;
  HFONT Scaled = nullptr;
  // The copy before, which the window may still hold until it takes the new one.
  HFONT Retired = nullptr;
};
