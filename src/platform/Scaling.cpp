/*
 * Converts window rectangles and picture sizes between the default DPI and a monitor's. Rectangles
 * are scaled edge by edge through ScaleBetween, origin included. Both stored-position functions
 * take the DPI of the monitor with the largest overlap, and the first listed wins a tie.
 */
#include "platform/Scaling.h"

#include <algorithm>
#include <iterator>

namespace {

TScreenRect Scaled(const TScreenRect& rect, unsigned from, unsigned to) {
  return TScreenRect{ScaleBetween(rect.Left, from, to), ScaleBetween(rect.Top, from, to),
                     ScaleBetween(rect.Right, from, to), ScaleBetween(rect.Bottom, from, to)};
}

long long Overlap(const TScreenRect& a, const TScreenRect& b) {
  const long long width = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const long long height = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  // Without the sign checks, rectangles apart in both directions would multiply two negatives into
  // a positive area.
  return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

int ScaleBetween(int value, unsigned from, unsigned to) {
  if (from == 0 || from == to) return value;
  const long long product = static_cast<long long>(value) * to;
  const long long half = from / 2;
  // Halves round away from zero on both sides: -5 from 96 to 144 is -7.5 and gives -8, as 5 gives
  // 8.
  return static_cast<int>(product >= 0 ? (product + half) / from : -((-product + half) / from));
}

int PictureSizeFor(unsigned dpi) {
  return std::max(1, ScaleToDpi(16, dpi ? dpi : DefaultDpi));
}

int DrawnPictureSizeFor(int size) {
  // Finds the smallest sufficient size only while DrawnPictureSizes is in ascending order.
  for (int drawn : DrawnPictureSizes)
    if (drawn >= size) return drawn;
  return *std::rbegin(DrawnPictureSizes);
}

TScreenRect FirstWindowRect(const TScreenRect& work) {
  const int width = work.Width() * 2 / 3;
  const int height = work.Height() * 2 / 3;
  const int left = work.Left + (work.Width() - width) / 2;
  const int top = work.Top + (work.Height() - height) / 2;
  return TScreenRect{left, top, left + width, top + height};
}

TScreenRect StoredToScreen(const TScreenRect& stored, const std::vector<TMonitor>& monitors) {
  if (stored.IsEmpty()) return TScreenRect{};
  TScreenRect best;
  long long bestOverlap = 0;
  for (const TMonitor& monitor : monitors) {
    // The target monitor is unknown beforehand, so each is tried at its own DPI; with no overlap
    // the result stays default-constructed.
    const TScreenRect candidate = Scaled(stored, DefaultDpi, monitor.Dpi);
    const long long overlap = Overlap(candidate, monitor.Area);
    if (overlap > bestOverlap) {
      best = candidate;
      bestOverlap = overlap;
    }
  }
  return best;
}

TScreenRect ScreenToStored(const TScreenRect& screen, const std::vector<TMonitor>& monitors) {
  // Used when the window overlaps no monitor.
  unsigned dpi = monitors.empty() ? DefaultDpi : monitors.front().Dpi;
  long long bestOverlap = 0;
  for (const TMonitor& monitor : monitors) {
    const long long overlap = Overlap(screen, monitor.Area);
    if (overlap > bestOverlap) {
      dpi = monitor.Dpi;
      bestOverlap = overlap;
    }
  }
  return Scaled(screen, dpi, DefaultDpi);
}
