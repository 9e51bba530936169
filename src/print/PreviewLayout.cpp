/*
 * Keeps the range of pages on show and works out the rectangles and scroll range for drawing them.
 * Paging moves From and To together within 1 to Max, and Max grows only when the HasPage callback
 * confirms one more page. The rectangle functions hold no state and work in integer percentages of
 * the printable area's proportions.
 */
#include "print/PreviewLayout.h"

#include <cmath>
#include <cstdio>

#include "resources/Strings.h"

TPreviewPaging::TPreviewPaging(THasPage hasPage) : HasPage(std::move(hasPage)) {}

void TPreviewPaging::Start(int minPage, int maxPage, int fromPage, int toPage) {
  Min = minPage;
  Max = maxPage;
  From = fromPage;
  To = toPage;
  if (From == 0) From = To = 1;
  Two = false;
  Second = 0;
}

bool TPreviewPaging::CanGoForward() {
  if (Max > To) return true;
  // Only the page right after Max is asked about, since the printout cannot know of later ones
  // yet.
  if (!HasPage || !HasPage(Max + 1)) return false;
  ++Max;
  return Max > To;
}

void TPreviewPaging::Previous() {
  if (From <= 1) return;
  --From;
  --To;
  // Set in one-page mode too, where SecondShown hides it.
  Second = To;
}

void TPreviewPaging::Next() {
  if (To >= Max) return;
  ++From;
  ++To;
  Second = To;
}

void TPreviewPaging::OnePage() {
  if (!Two) return;
  Two = false;
  Second = 0;
  To = From;
}

void TPreviewPaging::TwoPage(bool zoomed) {
  if (zoomed || Two) return;
  Two = true;
  // Whether a page follows the one shown, should the checks of Next not
  // have asked yet.
  while (Max <= From && HasPage && HasPage(Max + 1)) ++Max;
  // With page 3 of 5 on show the pair becomes 3 and 4; with page 3 the last one it becomes 2 and
  // 3.
  if (From != Max) {
    To = From + 1;
    Second = To;
  } else if (From < 2) {
    Second = 0;  // the only page: a blank one beside it
  } else {
    // The last known page goes to the right.
    To = From;
    --From;
    Second = To;
  }
}

std::string TPreviewPaging::PageText() const {
  char text[64];
  if (Two && From != To)
    std::snprintf(text, sizeof text, LoadText(IDS_PREVIEW_PAGES).c_str(), From, To);
  else
    std::snprintf(text, sizeof text, LoadText(IDS_PREVIEW_PAGE).c_str(), From);
  return text;
}

URect PreviewFirstPage(std::int32_t width, std::int32_t height, std::int32_t extentWidth,
                       std::int32_t extentHeight, bool zoomed, std::int32_t scrollY) {
  URect page;
  page.Left = PreviewMargin;
  page.Top = PreviewMargin;
  if (extentWidth <= 0 || extentHeight <= 0) return page;
  if (!zoomed) {
    page.Bottom = height - PreviewMargin;
    // For 2400 x 3000 this is 76 (76.8 cut down), so a page 500 pixels high becomes 380 wide. The
    // 64-bit product keeps large extents from overflowing.
    const std::int64_t percent = std::int64_t{extentWidth} * 96 / extentHeight;
    page.Right = page.Left + static_cast<std::int32_t>((page.Bottom - page.Top) * percent / 100);
  } else {
    page.Top -= scrollY;
    page.Right = width - PreviewMargin;
    const std::int64_t percent = std::int64_t{extentHeight} * 100 / extentWidth;
    page.Bottom = page.Top + static_cast<std::int32_t>((page.Right - page.Left) * percent / 100);
  }
  // A client area smaller than the margins gives an empty rectangle instead of an inverted one.
  if (page.Right < page.Left) page.Right = page.Left;
  if (page.Bottom < page.Top) page.Bottom = page.Top;
  return page;
}

URect PreviewSecondPage(const URect& first) {
  const std::int32_t left = first.Right + PreviewPageGap;
  return URect{left, first.Top, left + (first.Right - first.Left), first.Bottom};
}

std::int32_t PreviewZoomRange(std::int32_t extentWidth, std::int32_t extentHeight,
                              std::int32_t frameWidth, std::int32_t dpiX, std::int32_t dpiY) {
  if (extentWidth <= 0 || dpiX <= 0) return 0;
  // An extent of 2400 x 3000 in a frame 960 wide at 96 dpi is 1200 pixels high, or 75 steps of 16.
  const double range = static_cast<double>(extentHeight) / extentWidth *
                       (static_cast<double>(frameWidth) / dpiX) * dpiY / PreviewScrollUnit;
  return static_cast<std::int32_t>(std::floor(range + 0.5));
}

bool PreviewIsLandscape(std::int32_t extentWidth, std::int32_t extentHeight) {
  return extentWidth > extentHeight;
}
