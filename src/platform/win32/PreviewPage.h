// TPreviewPage: one page of a printout on screen. The page is drawn once,
// by the printout's own PrintPage, into an enhanced metafile made for the
// printer's device (so that fonts and measurements are the printer's), and
// the metafile is played scaled into the window on every repaint.
#pragma once

#include <windows.h>

#include "platform/win32/Printout.h"
#include "platform/win32/Window.h"

class TPreviewPage : public TWindow {
public:
  // printerDC: the printer's device context, which outlives the page;
  // printExtent: its printable area in pixels. Page 0 shows a blank page.
  TPreviewPage(TWindow* parent, TPrintout& printout, HDC printerDC, SIZE printExtent, int page);
  ~TPreviewPage() override;

  int GetPageNumber() const { return PageNumber; }
  // Shows another page (0: blank) and repaints.
  void SetPageNumber(int page);

  // Fills target white and draws the page scaled into it; what a repaint does.
  void Paint(HDC dc, const RECT& target);

protected:
  const char* GetClassName() const override { return "VelPreviewPage"; }
  // The page is drawn to the window's size: a new size repaints it whole.
  void GetWindowClass(WNDCLASSA& windowClass) const override;
  bool EvPaint() override;
  // The page paints every pixel itself.
  bool EvEraseBkgnd(HDC /*dc*/) override { return true; }

private:
  // The page drawn by the printout on a metafile of the printer; null when
  // the printout has no such page (yet).
  HENHMETAFILE Render();
  void Forget();

  TPrintout& Printout;
  HDC PrinterDc;
  SIZE Extent;
  int PageNumber;
  HENHMETAFILE Picture = nullptr;
};
