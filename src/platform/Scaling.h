// Screen resolution arithmetic: lengths given for 96 dots per inch (100%)
// at another resolution, the sizes of the tool bar's pictures, and where
// the main window goes on monitors of different resolutions. Stored window
// rectangles are in pixels at 96 dots per inch, so that a window keeps its
// size to the eye whatever monitor it comes back on.
#pragma once

#include <vector>

constexpr unsigned DefaultDpi = 96;

// value × to ÷ from, rounded to the nearest whole pixel (halves away from 0).
int ScaleBetween(int value, unsigned from, unsigned to);
inline int ScaleToDpi(int pixelsAt96, unsigned dpi) {
  return ScaleBetween(pixelsAt96, DefaultDpi, dpi);
}
inline int ScaleFromDpi(int pixels, unsigned dpi) {
  return ScaleBetween(pixels, dpi, DefaultDpi);
}

// The sizes the tool-bar pictures are drawn in, smallest first.
constexpr int DrawnPictureSizes[] = {16, 20, 24, 32, 40};
// The size of the tool-bar pictures at a resolution: 16 pixels at 96 dots
// per inch, as many more as the resolution is higher.
int PictureSizeFor(unsigned dpi);
// The drawing a picture of that size is made from: the one of that size,
// else the next larger one (made smaller), else the largest.
int DrawnPictureSizeFor(int size);

struct TScreenRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TScreenRect& a, const TScreenRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
  friend bool operator!=(const TScreenRect& a, const TScreenRect& b) { return !(a == b); }
};

// A monitor: the whole of it, the part that windows may use (without the
// task bar), and its resolution.
struct TMonitor {
  TScreenRect Area;
  TScreenRect Work;
  unsigned Dpi = DefaultDpi;
};

// The first window on a monitor: two thirds of its work area each way,
// centred in it.
TScreenRect FirstWindowRect(const TScreenRect& work);
// A stored rectangle on the screen: scaled by the resolution of the monitor
// it then overlaps most. Empty when it is empty or lies on no monitor (one
// since removed), so that the caller places the window afresh.
TScreenRect StoredToScreen(const TScreenRect& stored, const std::vector<TMonitor>& monitors);
// The other way: a window's rectangle as stored, by the resolution of the
// monitor it overlaps most (the first monitor when none).
TScreenRect ScreenToStored(const TScreenRect& screen, const std::vector<TMonitor>& monitors);
