// The printing device of the page layout over a GDI device context: a
// printer's, or a metafile made for one (the preview).
#pragma once

#include <windows.h>

#include "print/PrintDevice.h"

class TGdiPrintDevice : public TUPrintDevice {
public:
  // The context to measure and draw on; null: none yet. The font selected
  // by this device is given back first.
  void SetDC(HDC dc);
  HDC GetDC() const { return Dc; }

  // In the text mapping mode, as the layout's device units are pixels.
  TFontMetrics MeasureFont(UFont& font) override;
  void SelectFont(UFont& font) override;
  void DeselectFont() override;
  std::int32_t TabbedExtent(const char* text, std::size_t count, std::int32_t tabWidth) override;
  std::int32_t TextExtent(const char* text, std::size_t count) override;
  void DrawTabbed(std::int32_t x, std::int32_t y, const char* text, std::size_t count,
                  std::int32_t tabWidth, std::int32_t tabOrigin) override;
  void DrawText(std::int32_t x, std::int32_t y, const char* text, std::size_t count) override;
  bool IsVisible(const URect& rect) override;

private:
  HDC Dc = nullptr;
  // The font the context had before ours; null while none of ours is selected.
  HGDIOBJ SavedFont = nullptr;
};
