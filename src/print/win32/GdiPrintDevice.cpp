/*
 * Carries out the layout's measuring and drawing with GDI calls on a context supplied through
 * SetDC. Without a context, measurements come back as zero, drawing does nothing and no rectangle
 * is visible. SelectFont remembers the context's own font on first use, and DeselectFont puts it
 * back.
 */
#include "print/win32/GdiPrintDevice.h"

#include <climits>

#include "config/Font.h"

namespace {

int Count(std::size_t count) {
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

}  // namespace

void TGdiPrintDevice::SetDC(HDC dc) {
  if (dc == Dc) return;
  // Must run before Dc changes, because the saved font belongs to the old context.
  DeselectFont();
  Dc = dc;
}

TFontMetrics TGdiPrintDevice::MeasureFont(UFont& font) {
  TFontMetrics metrics;
  if (!Dc) return metrics;
  const int oldMode = ::SetMapMode(Dc, MM_TEXT);
  // The previous font goes back below without touching SavedFont, so measuring does not disturb a
  // font chosen by SelectFont.
  HGDIOBJ previous = ::SelectObject(Dc, font.GetHandle(Dc));
  TEXTMETRICA text{};
  if (::GetTextMetricsA(Dc, &text)) metrics.LineHeight = text.tmHeight + text.tmExternalLeading;
  INT widths[256] = {};
  if (::GetCharWidth32A(Dc, 0, 255, widths)) {
    for (int c = 0; c < 256; ++c) metrics.Widths[c] = widths[c];
  }
  ::SelectObject(Dc, previous);
  if (oldMode) ::SetMapMode(Dc, oldMode);
  return metrics;
}

void TGdiPrintDevice::SelectFont(UFont& font) {
  if (!Dc) return;
  HGDIOBJ previous = ::SelectObject(Dc, font.GetHandle(Dc));
  // Only the first selection is saved; a later one would return one of our own fonts, and the
  // context's original would be lost.
  if (!SavedFont) SavedFont = previous;
}

void TGdiPrintDevice::DeselectFont() {
  if (Dc && SavedFont) ::SelectObject(Dc, SavedFont);
  SavedFont = nullptr;
}

std::int32_t TGdiPrintDevice::TabbedExtent(const char* text, std::size_t count,
                                           std::int32_t tabWidth) {
  if (!Dc || count == 0) return 0;
  INT stop = tabWidth;
  // GDI packs the width into the low word and the height into the high word.
  return LOWORD(::GetTabbedTextExtentA(Dc, text, Count(count), 1, &stop));
}

std::int32_t TGdiPrintDevice::TextExtent(const char* text, std::size_t count) {
  SIZE size{0, 0};
  if (Dc && count > 0) ::GetTextExtentPoint32A(Dc, text, Count(count), &size);
  return size.cx;
}

void TGdiPrintDevice::DrawTabbed(std::int32_t x, std::int32_t y, const char* text,
                                 std::size_t count, std::int32_t tabWidth, std::int32_t tabOrigin) {
  if (!Dc || count == 0) return;
  INT stop = tabWidth;
  ::TabbedTextOutA(Dc, x, y, text, Count(count), 1, &stop, tabOrigin);
}

void TGdiPrintDevice::DrawText(std::int32_t x, std::int32_t y, const char* text,
                               std::size_t count) {
  if (Dc && count > 0) ::TextOutA(Dc, x, y, text, Count(count));
}

bool TGdiPrintDevice::IsVisible(const URect& rect) {
  // The text layout then still breaks lines and advances, but skips drawing them.
  if (!Dc) return false;
  const RECT area{rect.Left, rect.Top, rect.Right, rect.Bottom};
  return ::RectVisible(Dc, &area) != FALSE;
}
