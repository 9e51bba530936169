// A paragraph style of the printed page: a configured font bound to the
// printing device (its line height and character widths measured there)
// with indents and paragraph spacing in device units.
#pragma once

#include <cstdint>
#include <string>

#include "config/Rect.h"
#include "print/PrintDevice.h"

class UFont;

class TUParaStyle {
public:
  // params: left indent, space before, right indent, space after, already
  // in device units. Measures the font on the device.
  TUParaStyle(std::string name, UFont& font, const URect& params, TUPrintDevice& device);
  // The font's device handle goes with the style, so that the next device
  // gets one made for its own resolution.
  ~TUParaStyle();
  TUParaStyle(const TUParaStyle&) = delete;
  TUParaStyle& operator=(const TUParaStyle&) = delete;

  const std::string& Name() const { return StyleName; }
  UFont& Font() const { return StyleFont; }
  // The advance width of a character code, taken as unsigned.
  std::int32_t CharWidth(char c) const { return Metrics.Widths[static_cast<unsigned char>(c)]; }
  std::int32_t LineHeight() const { return Metrics.LineHeight; }
  std::int32_t LeftIndent() const { return Params.Left; }
  std::int32_t SpaceBefore() const { return Params.Top; }
  std::int32_t RightIndent() const { return Params.Right; }
  std::int32_t SpaceAfter() const { return Params.Bottom; }

private:
  std::string StyleName;
  UFont& StyleFont;
  TFontMetrics Metrics;
  URect Params;
};
