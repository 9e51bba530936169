#include "platform/win32/PreviewPage.h"

TPreviewPage::TPreviewPage(TWindow* parent, TPrintout& printout, HDC printerDC, SIZE printExtent,
                           int page)
    : TWindow(parent),
      Printout(printout),
      PrinterDc(printerDC),
      Extent(printExtent),
      PageNumber(page) {
  Attr.Style |= WS_BORDER;
}

void TPreviewPage::GetWindowClass(WNDCLASSA& windowClass) const {
  TWindow::GetWindowClass(windowClass);
  windowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

TPreviewPage::~TPreviewPage() {
  Destroy();
  Forget();
}

void TPreviewPage::Forget() {
  if (Picture) ::DeleteEnhMetaFile(Picture);
  Picture = nullptr;
}

void TPreviewPage::SetPageNumber(int page) {
  if (page == PageNumber && Picture) return;
  PageNumber = page;
  Forget();
  if (Handle) Invalidate(false);
}

HENHMETAFILE TPreviewPage::Render() {
  if (Picture || PageNumber < 1) return Picture;
  // The frame is in hundredths of a millimetre of the printer's page.
  const int dpiX = ::GetDeviceCaps(PrinterDc, LOGPIXELSX);
  const int dpiY = ::GetDeviceCaps(PrinterDc, LOGPIXELSY);
  if (dpiX <= 0 || dpiY <= 0) return nullptr;
  const RECT frame{0, 0, ::MulDiv(Extent.cx, 2540, dpiX), ::MulDiv(Extent.cy, 2540, dpiY)};
  HDC meta = ::CreateEnhMetaFileA(PrinterDc, nullptr, &frame, "Vel\0Print Preview\0");
  if (!meta) return nullptr;
  // Pages become known in order; a page not yet known stays blank and is
  // asked for again on the next repaint.
  Printout.SetPrintParams(meta, Extent);
  bool drawn = false;
  if (Printout.HasPage(PageNumber)) {
    const RECT band{0, 0, Extent.cx, Extent.cy};
    Printout.BeginPrinting();
    Printout.BeginDocument(PageNumber, PageNumber, PrintBoth);
    Printout.PrintPage(PageNumber, band, PrintBoth);
    Printout.EndDocument();
    drawn = true;
  }
  // The metafile's context goes now; the printout must not keep it.
  Printout.EndPrinting();
  HENHMETAFILE picture = ::CloseEnhMetaFile(meta);
  if (!drawn) {
    if (picture) ::DeleteEnhMetaFile(picture);
    return nullptr;
  }
  Picture = picture;
  return Picture;
}

void TPreviewPage::Paint(HDC dc, const RECT& target) {
  ::FillRect(dc, &target, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  if (HENHMETAFILE picture = Render()) ::PlayEnhMetaFile(dc, picture, &target);
}

bool TPreviewPage::EvPaint() {
  TPaintDC dc(Handle);
  Paint(dc, GetClientRect());
  return true;
}
