// Paragraphs on the printed page: which style's font is selected, the
// spacing between paragraphs of different styles, and the breaking of a run
// of a note's title or text into lines of a column, drawn as they are laid
// out. Lines outside the device's visible region are laid out but not drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/Rect.h"
#include "print/ParaStyle.h"
#include "print/PrintDevice.h"

class TTextLayout {
public:
  explicit TTextLayout(TUPrintDevice& device) : Device(device) {}

  // The tab stop interval of printed text, in device units.
  void SetTabWidth(std::int32_t tabWidth) { TabWidth = tabWidth; }
  std::int32_t GetTabWidth() const { return TabWidth; }
  // The top margin line: paragraphs starting there get no space above.
  void SetAreaTop(std::int32_t top) { AreaTop = top; }

  TUParaStyle* CurrentStyle() const { return Current; }
  // Makes the style current (none: the device's own font) without spacing.
  void SelectStyle(TUParaStyle* style);
  // Makes the style current before a paragraph: a change of style moves the
  // rectangle's top down by the larger of the old style's space after and
  // the new one's space before, except at the top of the print area. True
  // when a line of the style still fits, or when no spacing was applied.
  bool EnterStyle(TUParaStyle& style, URect& rect);

  // The end of the longest run of [start, end) from start whose width, tabs
  // expanded, does not pass width; start when not even one character fits.
  std::size_t FitText(std::int32_t width, const std::string& text, std::size_t start,
                      std::size_t end);
  // Lays out and draws [start, end) in the current style from the
  // rectangle's top down, wrapping at white space; a carriage return ends a
  // paragraph. The first line is placed without a fit check; a single
  // character wider than the rectangle gets a line of its own. Moves the
  // rectangle's top below the last line and answers where the run stopped:
  // end when it all went in.
  std::size_t PrintText(URect& rect, const std::string& text, std::size_t start, std::size_t end);

  // Space, tab, line feed, vertical tab, form feed, carriage return.
  static bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }

private:
  std::int32_t Measure(const std::string& text, std::size_t start, std::size_t end);

  TUPrintDevice& Device;
  TUParaStyle* Current = nullptr;
  std::int32_t TabWidth = 1;
  std::int32_t AreaTop = 0;
};
