// The driver's reads of what the program shows on the screen and how it
// fits: colours, the resolution, the tool bar's buttons and the status
// bar's message (VelDriver.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <map>

#include "VelDriver.h"
#include "platform/Palette.h"
#include "probe/Probe.h"

namespace e2e {

namespace {

// Captured pixels are 0x00RRGGBB.
TColour FromPixel(DWORD pixel) {
  // The casts to eight bits drop whatever lies above each channel, so no mask is needed:
  // 0x00123456 gives 0x12, 0x34 and 0x56.
  return TColour{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                 static_cast<std::uint8_t>(pixel)};
}

COLORREF ColorRefOf(DWORD pixel) {
  // A COLORREF has red in its lowest byte where the pixel has blue, so the two swap places: pixel
  // 0x00FF8000 becomes 0x000080FF.
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

TColour FromColorRef(COLORREF colour) {
  return TColour{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

}  // namespace

TShownColours ShownColours(const TPixels& pixels, int top, int bottom) {
  TShownColours shown;
  // A bottom of zero or less, or one past the picture, means down to the last row, so the rows
  // read stay within Colours.
  if (bottom <= 0 || bottom > pixels.Height) bottom = pixels.Height;
  std::map<DWORD, long> counts;
  for (int y = std::max(0, top); y < bottom; ++y)
    for (int x = 0; x < pixels.Width; ++x) ++counts[pixels.Colours[y * pixels.Width + x]];
  // An empty capture or band returns the defaults; the next line needs at least one entry.
  if (counts.empty()) return shown;
  DWORD background = counts.begin()->first;
  // The commonest pixel is taken for the background. On a tie the lowest pixel value stays, since
  // the map is ordered and the comparison is strict.
  for (const auto& entry : counts)
    if (entry.second > counts[background]) background = entry.first;
  shown.Background = ColorRefOf(background);
  shown.Text = shown.Background;
  // Text is the colour that contrasts most with the background, not the second commonest: smoothed
  // glyph edges are blends of the two and would understate the contrast.
  for (const auto& entry : counts) {
    const double contrast = ContrastRatio(FromPixel(entry.first), FromPixel(background));
    if (contrast > shown.Contrast) {
      shown.Contrast = contrast;
      shown.Text = ColorRefOf(entry.first);
    }
  }
  return shown;
}

double ContrastOf(COLORREF first, COLORREF second) {
  return ContrastRatio(FromColorRef(first), FromColorRef(second));
}

bool IsDark(COLORREF colour) {
  return IsDarkColour(FromColorRef(colour));
}

std::string ColourText(COLORREF colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                GetBValue(colour));
  return text;
}

bool TVelProcess::SendDpiChanged(unsigned dpi, const RECT& suggested) {
  auto request = std::make_unique<TProbeBlock>();
  // Fields not set below reach the probe as zero.
  std::memset(request.get(), 0, sizeof *request);
  request->Number = static_cast<LONG>(dpi);
  request->Rect = suggested;
  TProbeBlock block;
  return Probe(ProbeDpiChanged, reinterpret_cast<LPARAM>(MainWindow), block, request.get());
}

bool TVelProcess::ControlColours(HWND control, TControlColours& colours) {
  TProbeBlock block;
  // When the probe fails, the caller's colours stay as they were.
  if (!Probe(ProbeControlColours, reinterpret_cast<LPARAM>(control), block)) return false;
  colours = TControlColours{block.Colours[0], block.Colours[1], block.Colours[2]};
  return true;
}

bool TVelProcess::MessageFit(TMessageFit& fit) {
  TProbeBlock block;
  if (!Probe(ProbeMessageFit, reinterpret_cast<LPARAM>(StatusBar()), block)) return false;
  fit = TMessageFit{block.Texts[0], static_cast<int>(block.Number),
                    static_cast<int>(block.Rect.right - block.Rect.left)};
  return true;
}

std::vector<TVelProcess::TButtonPlace> TVelProcess::ToolBarPlaces(RECT& client) {
  std::vector<TButtonPlace> places;
  HWND control = ToolBarControl();
  TProbeBlock block;
  // Without a control or an answer the list is empty and `client` is left untouched.
  if (!control || !Probe(ProbeToolBarPlaces, reinterpret_cast<LPARAM>(control), block))
    return places;
  client = block.Rect;
  // The second bound keeps a count larger than the array from reading past its end.
  for (LONG i = 0; i < block.TextCount && i < ProbeMaxTexts; ++i) {
    std::istringstream entries(block.Texts[i]);
    std::string entry;
    while (entries >> entry) {
      TButtonPlace place;
      // An entry such as "101:2,4,26,28" is command 101 with left 2, top 4, right 26 and bottom
      // 28. One that does not yield all five numbers is left out.
      if (std::sscanf(entry.c_str(), "%u:%ld,%ld,%ld,%ld", &place.Command, &place.Place.left,
                      &place.Place.top, &place.Place.right, &place.Place.bottom) == 5)
        places.push_back(place);
    }
  }
  return places;
}

}  // namespace e2e
