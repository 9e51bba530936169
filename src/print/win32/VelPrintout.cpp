/*
 * Connects the page layout to a device context. SetPrintParams must come first: it binds the
 * context and, on its first call, sets the layout up, on which HasPage and PrintPage then rely.
 * PrintPage draws nothing if the print area was refused.
 */
#include "print/win32/VelPrintout.h"

#include "config/UserConfig.h"
#include "model/VelDocument.h"
#include "platform/win32/WaitCursor.h"
#include "resources/Strings.h"
#include "resources/win32/Message.h"

namespace {

std::string LocaleDate(DWORD format) {
  char text[128] = {};
  // The call returns 0 on failure; the field is then left empty and printing goes on.
  if (::GetDateFormatA(LOCALE_USER_DEFAULT, format, nullptr, nullptr, text, sizeof text) == 0)
    return std::string();
  return text;
}

std::string LocaleTime() {
  char text[64] = {};
  if (::GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, text, sizeof text) ==
      0)
    return std::string();
  return text;
}

void ShowMessage(unsigned stringId) {
  VelMessageBox(::GetActiveWindow(), stringId, TMessageKind::UserError);
}

}  // namespace

// Layout is given a reference to Device, so Device must stay declared before it in the class.
TVelPrintout::TVelPrintout(const std::string& title, const TVelDocument& document,
                           TFocusSource focus)
    : TPrintout(title),
      Document(document),
      Focus(std::move(focus)),
      Messages(ShowMessage),
      Layout(document, Device, PrinterConfig.Header, PrinterConfig.Footer) {}

TVelPrintout::~TVelPrintout() {
  // The layout finishes while the device still has its context; only then is the context let go.
  Layout.EndPrinting();
  Device.SetDC(nullptr);
}

void TVelPrintout::SetPrintParams(HDC dc, SIZE pageSize) {
  TPrintout::SetPrintParams(dc, pageSize);
  Device.SetDC(dc);
  if (ParamsSet) return;
  ParamsSet = true;

  // The range is settled before Layout.Setup, which takes the same PrinterConfig. Without a focus
  // source, a default focus is used.
  FixPrintRange(PrinterConfig, Focus ? Focus() : TPrintFocus());
  TDeviceMetrics metrics;
  metrics.Width = pageSize.cx;
  metrics.Height = pageSize.cy;
  metrics.PixelsPerInchX = ::GetDeviceCaps(dc, LOGPIXELSX);
  metrics.PixelsPerInchY = ::GetDeviceCaps(dc, LOGPIXELSY);
  TBorderFields fields;
  fields.ShortDate = LocaleDate(DATE_SHORTDATE);
  fields.LongDate = LocaleDate(DATE_LONGDATE);
  fields.Time = LocaleTime();
  fields.Title = Document.FileTitle();
  fields.Path = Document.DocPath();
  fields.DocTitle = Document.GetDocTitle();

  // Set-up uses the same pixel mapping as PrintPage, so measured sizes match drawn ones. A result
  // of 0 means the mode was not changed and there is none to restore.
  const int oldMode = ::SetMapMode(dc, MM_TEXT);
  const bool valid = Layout.Setup(PrinterConfig, metrics, fields);
  if (oldMode) ::SetMapMode(dc, oldMode);
  if (!valid && Messages) Messages(IDS_PRINT_AREA_TOO_SMALL);
}

void TVelPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = maxPage = 0;
  const TPrintFocus focus = Focus ? Focus() : TPrintFocus();
  // A selection from 5 to 9 gives 1 and 1; an empty one gives 0 and 0.
  selFromPage = selToPage = focus.SelEnd > focus.SelStart ? 1 : 0;
}

void TVelPrintout::BeginPrinting() {
  Layout.BeginPrinting();
}

bool TVelPrintout::HasPage(int page) {
  return Layout.HasPage(page);
}

void TVelPrintout::PrintPage(int page, const RECT& /*band*/, unsigned /*flags*/) {
  HDC dc = GetDC();
  if (!Layout.AreaValid() || !dc) return;
  TWaitCursor wait;
  // Mapping, background and clipping are the page's own: they go back with
  // the context's saved state, after the layout has given its font back.
  const int saved = ::SaveDC(dc);
  ::SetMapMode(dc, MM_TEXT);
  ::SetBkMode(dc, TRANSPARENT);
  const SIZE size = GetPageSize();
  ::IntersectClipRect(dc, 0, 0, size.cx, size.cy);
  Layout.PrintPage(page);
  Layout.EndPrinting();
  if (saved) ::RestoreDC(dc, saved);
}

void TVelPrintout::EndPrinting() {
  Layout.EndPrinting();
  Device.SetDC(nullptr);
  TPrintout::EndPrinting();
}
