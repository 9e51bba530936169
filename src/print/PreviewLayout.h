// The print preview's arithmetic, apart from its windows: which pages the
// one or two page windows show and how paging moves them (TPreviewPaging),
// and where the pages lie in the preview's client area. Pages become known
// one at a time: the highest known page grows by one whenever the printout
// confirms that the page after it exists, which it can only do once the page
// before that one has been drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "config/Rect.h"

class TPreviewPaging {
public:
  // Whether the printout has page n (so far as it knows).
  using THasPage = std::function<bool(int page)>;
  explicit TPreviewPaging(THasPage hasPage);

  // From the printout's dialog information; a from page of 0 starts at 1.
  void Start(int minPage, int maxPage, int fromPage, int toPage);

  int FromPage() const { return From; }
  int ToPage() const { return To; }
  int MinPage() const { return Min; }
  int MaxPage() const { return Max; }
  bool TwoPages() const { return Two; }
  // The page numbers the page windows show; 0 is a blank page, and the
  // second is 0 in one-page mode.
  int FirstShown() const { return From; }
  int SecondShown() const { return Two ? Second : 0; }

  bool CanGoBack() const { return From > 1; }
  // Asks the printout about the page after the highest known one when no
  // page beyond the shown ones is known yet, and counts it when it exists.
  bool CanGoForward();
  void Previous();
  void Next();
  void OnePage();
  // Two pages side by side; nothing while zoomed or when already shown.
  void TwoPage(bool zoomed);

  // "Page <from>", or "Pages <from> - <to>" for two different pages.
  std::string PageText() const;

private:
  THasPage HasPage;
  int From = 1;
  int To = 1;
  int Min = 0;
  int Max = 0;
  int Second = 0;
  bool Two = false;
};

// The gap around the page and between two pages, in pixels.
constexpr std::int32_t PreviewMargin = 5;
constexpr std::int32_t PreviewPageGap = 2;
// One step of the vertical scroll bar while zoomed, in pixels.
constexpr std::int32_t PreviewScrollUnit = 16;

// The first page window in a client area of width x height pixels, for a
// printable area of extentWidth x extentHeight device pixels. Fitted, the
// page fills the height with 96 % of its true width-to-height ratio (so
// that it looks right on a screen's pixels); zoomed, it fills the width and
// is moved up by scrollY pixels. Anchored at the top left.
URect PreviewFirstPage(std::int32_t width, std::int32_t height, std::int32_t extentWidth,
                       std::int32_t extentHeight, bool zoomed, std::int32_t scrollY);
// The second page: right of the first, as large.
URect PreviewSecondPage(const URect& first);
// The scroll range of the zoomed page in scroll units: the page's height at
// the frame's width, for a screen of dpiX x dpiY pixels per inch, rounded.
std::int32_t PreviewZoomRange(std::int32_t extentWidth, std::int32_t extentHeight,
                              std::int32_t frameWidth, std::int32_t dpiX, std::int32_t dpiY);
// A printable area wider than high: no two pages side by side.
bool PreviewIsLandscape(std::int32_t extentWidth, std::int32_t extentHeight);
