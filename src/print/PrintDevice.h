// What the page layout needs of a printing device: font metrics, text
// extents with tab expansion, drawing text at a position and a visibility
// test. Coordinates are device pixels, x to the right and y downward. The
// printer's implementation is GDI (print/win32/GdiPrintDevice.h); tests and
// benchmarks use a device of fixed-width characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/Rect.h"

class UFont;

struct TFontMetrics {
  std::int32_t LineHeight = 0;    // character height plus external leading
  std::int32_t Widths[256] = {};  // advance width of each character code
};

class TUPrintDevice {
public:
  virtual ~TUPrintDevice() = default;

  // Measures the font on this device; no font stays selected.
  virtual TFontMetrics MeasureFont(UFont& font) = 0;
  // Makes the font the one that measures and draws (replacing the one
  // selected before); DeselectFont gives the device its own font back.
  virtual void SelectFont(UFont& font) = 0;
  virtual void DeselectFont() = 0;

  // The width of the characters in the selected font, tabs advancing to the
  // next multiple of tabWidth from the start of the run.
  virtual std::int32_t TabbedExtent(const char* text, std::size_t count, std::int32_t tabWidth) = 0;
  // The width without tab expansion.
  virtual std::int32_t TextExtent(const char* text, std::size_t count) = 0;
  // Draws with the top left of the first character at (x, y); tab stops
  // every tabWidth from tabOrigin.
  virtual void DrawTabbed(std::int32_t x, std::int32_t y, const char* text, std::size_t count,
                          std::int32_t tabWidth, std::int32_t tabOrigin) = 0;
  virtual void DrawText(std::int32_t x, std::int32_t y, const char* text, std::size_t count) = 0;
  // Whether any part of the rectangle lies in the region being drawn.
  virtual bool IsVisible(const URect& rect) = 0;
};
