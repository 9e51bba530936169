#include "print/TextLayout.h"

#include <algorithm>

#include "config/Font.h"

void TTextLayout::SelectStyle(TUParaStyle* style) {
  if (style == Current) return;
  Device.DeselectFont();
  if (style) Device.SelectFont(style->Font());
  Current = style;
}

bool TTextLayout::EnterStyle(TUParaStyle& style, URect& rect) {
  if (&style == Current) return true;
  const std::int32_t spacing = std::max(Current ? Current->SpaceAfter() : 0, style.SpaceBefore());
  SelectStyle(&style);
  if (rect.Top == AreaTop) return true;
  rect.Top += spacing;
  return rect.Bottom - rect.Top + 1 >= style.LineHeight();
}

std::int32_t TTextLayout::Measure(const std::string& text, std::size_t start, std::size_t end) {
  return Device.TabbedExtent(text.data() + start, end - start, TabWidth);
}

std::size_t TTextLayout::FitText(std::int32_t width, const std::string& text, std::size_t start,
                                 std::size_t end) {
  // The cached widths make a close guess, so that only a few exact device
  // measurements are needed per line.
  std::size_t p = start;
  std::int32_t running = 0;
  const std::int32_t tab = TabWidth > 0 ? TabWidth : 1;
  while (running < width && p < end) {
    if (text[p] == '\t')
      running += tab - running % tab;
    else
      running += Current ? Current->CharWidth(text[p]) : 0;
    ++p;
  }
  std::int32_t measured = Measure(text, start, p);
  while (measured < width && p < end) measured = Measure(text, start, ++p);
  while (measured > width && p > start) measured = Measure(text, start, --p);
  return p;
}

std::size_t TTextLayout::PrintText(URect& rect, const std::string& text, std::size_t start,
                                   std::size_t end) {
  end = std::min(end, text.size());
  if (start >= end) return start;
  const std::int32_t width = rect.Right - rect.Left;
  const std::int32_t height = Current ? Current->LineHeight() : 0;
  std::int32_t y = rect.Top;
  std::size_t pos = start;
  do {
    std::size_t lineEnd = pos;
    while (lineEnd < end && text[lineEnd] != '\r') ++lineEnd;
    if (lineEnd == pos) {
      y += height;  // an empty paragraph is a blank line
    } else {
      do {
        std::size_t brk = FitText(width, text, pos, lineEnd);
        // Not even one character fits: it goes on a line of its own, so the
        // layout always moves on.
        if (brk == pos) brk = pos + 1;
        std::size_t cut = brk;
        if (brk != lineEnd) {
          while (cut > pos && !IsWhiteSpace(text[cut])) --cut;
          if (cut == pos) cut = brk;  // one word wider than the line: broken
        }
        const URect line{rect.Left, y, rect.Right, y + height};
        if (Device.IsVisible(line))
          Device.DrawTabbed(rect.Left, y, text.data() + pos, cut - pos, TabWidth, rect.Left);
        y += height;
        pos = cut;
        while (pos < lineEnd && IsWhiteSpace(text[pos])) ++pos;
      } while (pos < lineEnd && y + height <= rect.Bottom);
    }
    // A hard break (CR LF) and a soft one (CR CR LF) are one break each.
    if (pos == lineEnd) {
      while (pos < end && text[pos] == '\r') ++pos;
      if (pos < end && text[pos] == '\n') ++pos;
    }
  } while (pos < end && y + height <= rect.Bottom);
  rect.Top = y;
  return pos;
}
