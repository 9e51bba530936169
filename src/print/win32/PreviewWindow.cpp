/*
 * Shows a printout in a frame that takes the main window's place until the preview ends. Run puts
 * the frame where the main window was, hides that one and stays in a modal loop until CmEnd leaves
 * it. Paging and zoom commands change Paging, Zoomed and ScrollPos first; ShowPages then hands the
 * page windows their numbers, LayoutPages moves them, and UpdatePageText passes the shown range to
 * the tool bar and the print dialog's data. One printer context, made in the constructor, serves
 * the printout and the page windows and has to outlive them.
 */
#include "print/win32/PreviewWindow.h"

#include <algorithm>

#include "config/UserConfig.h"
#include "platform/win32/Application.h"
#include "platform/win32/Gadgets.h"
#include "platform/win32/Printer.h"
#include "platform/win32/Printout.h"
#include "platform/win32/Theme.h"
#include "resources/resource.h"

namespace {

constexpr int PageFieldChars = 10;
constexpr int WheelUnits = 3;  // scroll units per notch of the mouse wheel

// Puts a top-level window at a screen rectangle in the show state given.
// The placement's normal rectangle is in workspace coordinates, which leave
// out a task bar at the top or left of the monitor.
void PlaceWindow(HWND window, const URect& rect, int showCommand) {
  WINDOWPLACEMENT placement{};
  // Both placement calls need the structure's length filled in beforehand.
  placement.length = sizeof placement;
  ::GetWindowPlacement(window, &placement);
  RECT screen{rect.Left, rect.Top, rect.Right, rect.Bottom};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // With a task bar 40 pixels high at the top of the monitor, the vertical offset is 0 - 40 = -40,
  // so a window wanted at screen row 100 gets row 60 in workspace coordinates. If the monitor
  // cannot be queried, the screen rectangle is used as it stands.
  if (::GetMonitorInfoA(::MonitorFromRect(&screen, MONITOR_DEFAULTTONEAREST), &monitor))
    ::OffsetRect(&screen, monitor.rcMonitor.left - monitor.rcWork.left,
                 monitor.rcMonitor.top - monitor.rcWork.top);
  // The flags read back could include the one that restores a minimized window to maximized; the
  // show command below alone is to decide the state.
  placement.flags = 0;
  placement.showCmd = static_cast<UINT>(showCommand);
  placement.rcNormalPosition = screen;
  ::SetWindowPlacement(window, &placement);
}

RECT ToRect(const URect& rect) {
  return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

}  // namespace

PreviewWindow::TClient::TClient(PreviewWindow& preview) : TWindow(&preview), Preview(preview) {
  // Clipping the children keeps the background fill from painting over the page windows.
  Attr.Style |= WS_VSCROLL | WS_CLIPCHILDREN;
}

void PreviewWindow::TClient::GetWindowClass(WNDCLASSA& windowClass) const {
  TWindow::GetWindowClass(windowClass);
  // A class brush may be given as a system colour's index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
}

bool PreviewWindow::TClient::EvEraseBkgnd(HDC dc) {
  const RECT client = GetClientRect();
  ::FillRect(dc, &client, Theme().Brush(Theme().GetPalette().Workspace));
  return true;
}

bool PreviewWindow::TClient::EvSize(unsigned /*sizeType*/, int /*width*/, int /*height*/) {
  // The zoomed page is as high as the frame is wide: its range follows.
  Preview.UpdateZoomRange();
  // The order matters: the new range and client height may pull ScrollPos back, and LayoutPages
  // has to place the page with the corrected position.
  Preview.SetScrollRange(Preview.Zoomed ? Preview.ZoomRange : 0);
  Preview.LayoutPages();
  return false;
}

bool PreviewWindow::TClient::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
  if (message == WM_VSCROLL) {
    Preview.Scroll(LOWORD(wParam), HIWORD(wParam));
    result = 0;
    return true;
  }
  if (message == WM_MOUSEWHEEL) {
    const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    // Turning the wheel away from the user gives positive notches and moves towards the top: one
    // notch at position 10 asks for 10 - 3 = 7. Sending it as a thumb position lets Scroll do the
    // limiting.
    Preview.Scroll(SB_THUMBPOSITION, Preview.ScrollPos - notches * WheelUnits);
    result = 0;
    return true;
  }
  return TWindow::HandleMessage(message, wParam, lParam, result);
}

PreviewWindow::PreviewWindow(TWindow* parent, TPrinter& printer,
                             std::unique_ptr<TPrintout> printout, const std::string& title)
    : TDecoratedFrame(parent, title.c_str()),
      Printer(printer),
      Printout(std::move(printout)),
      Client(*this),
      Paging([this](int page) { return Printout->HasPage(page); }) {
  // A frame of its own beside the main window, which owns it.
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  SetCreateWithParent(false);
  SetClientWindow(&Client);
  SetAcceleratorTable(IDA_PREVIEW);
  SetIcon(IDI_VEL);

  PrinterDc = Printer.GetData().CreateDC();
  // HORZRES and VERTRES give the printable area in printer pixels, not the paper size. Without a
  // context no extent is read here, and the page windows are given number 0, a blank page.
  if (PrinterDc)
    PrintExtent = SIZE{::GetDeviceCaps(PrinterDc, HORZRES), ::GetDeviceCaps(PrinterDc, VERTRES)};

  auto bar = std::make_unique<TControlBar>(this);
  bar->AddButton(CM_PREVIEW_PREVIOUS);
  bar->AddButton(CM_PREVIEW_NEXT);
  bar->AddSeparator(6);
  bar->AddButton(CM_PREVIEW_ONE_PAGE);
  bar->AddButton(CM_PREVIEW_TWO_PAGE);
  bar->AddSeparator(6);
  // The whole page on the button that fits it, the lens on the one that zooms.
  bar->AddButton(CM_PREVIEW_ZOOM_OUT, CM_PREVIEW_ZOOM_IN);
  bar->AddButton(CM_PREVIEW_ZOOM_IN, CM_PREVIEW_ZOOM_OUT);
  bar->AddSeparator(12);
  bar->AddTextField(IDC_PREVIEW_PAGE_TEXT, PageFieldChars);
  bar->SetFieldText(IDC_PREVIEW_PAGE_TEXT, Paging.PageText());
  bar->AddSeparator(12);
  bar->AddButton(CM_FILE_PRINT);
  bar->AddSeparator(12);
  bar->AddButton(CM_PREVIEW_END);
  bar->EnableTooltips(EditorConfig.ShowTooltips);
  ToolBar = Insert(std::move(bar), Top);

  // The frame opens where the main window is, as wide.
  if (parent && parent->GetHandle()) ZoomRange = ZoomRangeAt(parent->GetClientRect().right + 2);
}

// Taken down in order of dependence: the page windows refer to the printout and the context, so
// they go before both, and the context is deleted last.
PreviewWindow::~PreviewWindow() {
  Destroy();
  SecondPage.reset();
  FirstPage.reset();
  // The printout may still hold the printer's context.
  Printout.reset();
  if (PrinterDc) ::DeleteDC(PrinterDc);
}

void PreviewWindow::SetupWindow() {
  TDecoratedFrame::SetupWindow();
  if (Parent && Parent->GetHandle()) SetCaption(Parent->GetCaption());
  // The printout is set up on the printer itself: its range, its print
  // area (which may be refused here) and its fonts.
  if (PrinterDc) Printout->SetPrintParams(PrinterDc, PrintExtent);
  int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;
  // Asked only after SetPrintParams, as the page range depends on that setup. Paging must in turn
  // be started before the first page window is made, because it supplies the number to show.
  Printout->GetDialogInfo(minPage, maxPage, fromPage, toPage);
  Paging.Start(minPage, maxPage, fromPage, toPage);
  FirstPage = std::make_unique<TPreviewPage>(&Client, *Printout, PrinterDc, PrintExtent,
                                             PrinterDc ? Paging.FirstShown() : 0);
  FirstPage->Create();
  // Has to follow Create, since LayoutPages does nothing while the first page has no window.
  LayoutPages();
  UpdatePageText();
}

bool PreviewWindow::Run() {
  TApplication* app = TApplication::Current();
  // Create comes last in the condition, so no preview window is made when there is no application
  // or main window to return to. False means that nothing was shown.
  if (!app || !Parent || !Parent->GetHandle() || !Create()) return false;
  const HWND main = Parent->GetHandle();
  // The preview appears before the main window is hidden, and on the way back the main window is
  // placed before the preview is destroyed, so the program keeps a window on screen throughout.
  PlaceWindow(Handle, MainWindowRect, ::IsZoomed(main) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  ::ShowWindow(main, SW_HIDE);

  app->BeginModal(this);

  // Where the preview was last, the main window comes back.
  const bool maximized = ::IsZoomed(Handle) != FALSE;
  // MainWindowRect has followed the preview's moves through RememberPlacement. CmEnd switched off
  // redrawing in the main window; it is switched on again only after the placement, and then
  // everything is invalidated, because changes made in between were not painted.
  PlaceWindow(main, MainWindowRect, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  ::SendMessageA(main, WM_SETREDRAW, TRUE, 0);
  ::RedrawWindow(main, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  Destroy();
  return true;
}

bool PreviewWindow::EvCommand(unsigned id) {
  switch (id) {
    case CM_PREVIEW_PREVIOUS:
      CmPrevious();
      return true;
    case CM_PREVIEW_NEXT:
      CmNext();
      return true;
    case CM_PREVIEW_ONE_PAGE:
      CmOnePage();
      // CmOnePage leaves the page text alone, since the zoom commands also call it and update the
      // text themselves once they are finished.
      UpdatePageText();
      return true;
    case CM_PREVIEW_TWO_PAGE:
      CmTwoPage();
      return true;
    case CM_PREVIEW_ZOOM_IN:
      CmZoomIn();
      return true;
    case CM_PREVIEW_ZOOM_OUT:
      CmZoomOut();
      return true;
    case CM_PREVIEW_END:
      CmEnd();
      return true;
    case CM_FILE_PRINT:
      // Printing belongs to PrintTarget; without one the command is reported as not handled.
      return PrintTarget && PrintTarget->EvCommand(id);
  }
  return TDecoratedFrame::EvCommand(id);
}

bool PreviewWindow::EvCommandEnable(TCommandEnabler& enabler) {
  const auto check = [&enabler](bool down) {
    enabler.Enable(true);
    enabler.SetCheck(down ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
  };
  switch (enabler.GetId()) {
    case CM_PREVIEW_PREVIOUS:
      enabler.Enable(Paging.CanGoBack());
      return true;
    case CM_PREVIEW_NEXT:
      // More than a query: it may ask the printout about the next page and raise the highest known
      // page, so Next becomes available as pages get drawn.
      enabler.Enable(Paging.CanGoForward());
      return true;
    case CM_PREVIEW_ONE_PAGE:
      check(!SecondPage);
      return true;
    case CM_PREVIEW_TWO_PAGE:
      check(SecondPage != nullptr);
      // Must come after check, which enables the button unconditionally.
      enabler.Enable(!Zoomed && !PreviewIsLandscape(PrintExtent.cx, PrintExtent.cy));
      return true;
    case CM_PREVIEW_ZOOM_IN:
      check(Zoomed);
      return true;
    case CM_PREVIEW_ZOOM_OUT:
      check(!Zoomed);
      return true;
    case CM_PREVIEW_END:
      enabler.Enable(true);
      return true;
    case CM_FILE_PRINT:
      // The target decides about printing; if there is none, or it does not answer, the button is
      // disabled.
      if (PrintTarget && PrintTarget->EvCommandEnable(enabler)) return true;
      enabler.Enable(false);
      return true;
  }
  return TDecoratedFrame::EvCommandEnable(enabler);
}

void PreviewWindow::CmPrevious() {
  if (!Paging.CanGoBack()) return;
  Paging.Previous();
  ShowPages();
  UpdatePageText();
}

void PreviewWindow::CmNext() {
  // A key may come before the button's check has found the next page.
  if (!Paging.CanGoForward()) return;
  Paging.Next();
  ShowPages();
  UpdatePageText();
}

void PreviewWindow::CmOnePage() {
  if (!SecondPage) return;
  SecondPage.reset();
  Paging.OnePage();
  LayoutPages();
}

void PreviewWindow::CmTwoPage() {
  // The same conditions as for enabling the button, repeated because an accelerator key can arrive
  // without it.
  if (Zoomed || SecondPage || PreviewIsLandscape(PrintExtent.cx, PrintExtent.cy)) return;
  // Paging switches first: until then SecondShown answers 0, and the new window would start with a
  // blank page.
  Paging.TwoPage(Zoomed);
  SecondPage = std::make_unique<TPreviewPage>(&Client, *Printout, PrinterDc, PrintExtent,
                                              PrinterDc ? Paging.SecondShown() : 0);
  SecondPage->Create();
  // The first page's number is taken anew, as paging settles both numbers when it changes to two
  // pages.
  FirstPage->SetPageNumber(PrinterDc ? Paging.FirstShown() : 0);
  LayoutPages();
  UpdatePageText();
}

void PreviewWindow::CmZoomIn() {
  if (Zoomed) return;
  ScrollPos = 0;
  // A zoomed view has one page only, so the second window goes before the mode changes.
  CmOnePage();
  Zoomed = true;
  // The scroll bar is set before the layout because its appearance narrows the client area that
  // LayoutPages measures. ZoomRange is computed from the frame's width, which the bar does not
  // affect.
  SetScrollRange(ZoomRange);
  LayoutPages();
  ::RedrawWindow(Handle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
  UpdatePageText();
}

void PreviewWindow::CmZoomOut() {
  if (!Zoomed) return;
  ScrollPos = 0;
  CmOnePage();
  Zoomed = false;
  // An empty range takes the scroll bar away, giving its width back to the client area before the
  // page is fitted.
  SetScrollRange(0);
  LayoutPages();
  ::RedrawWindow(Handle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
  UpdatePageText();
}

void PreviewWindow::CmEnd() {
  // Keeps the main window from painting before Run has placed it; Run switches redrawing on again.
  if (Parent && Parent->GetHandle()) ::SendMessageA(Parent->GetHandle(), WM_SETREDRAW, FALSE, 0);
  if (TApplication* app = TApplication::Current()) app->EndModal(IDCANCEL);
}

// Closing only ends the modal loop. The window must survive until Run has read whether it was
// maximized; Run then destroys it.
bool PreviewWindow::EvClose() {
  CmEnd();
  return true;
}

int PreviewWindow::ZoomRangeAt(int frameWidth) const {
  HDC screen = ::GetDC(nullptr);
  // The resolution is the screen's, because the zoomed page is measured in screen pixels; the
  // result counts scroll units of 16 pixels.
  const int range =
      PreviewZoomRange(PrintExtent.cx, PrintExtent.cy, frameWidth,
                       ::GetDeviceCaps(screen, LOGPIXELSX), ::GetDeviceCaps(screen, LOGPIXELSY));
  ::ReleaseDC(nullptr, screen);
  return range;
}

void PreviewWindow::UpdateZoomRange() {
  // Before the frame has a window, the estimate the constructor took from the parent's width stays
  // in force.
  if (Handle) ZoomRange = ZoomRangeAt(GetClientRect().right + 2);
}

void PreviewWindow::SetScrollRange(int range) {
  if (!Client.GetHandle()) return;
  const RECT area = Client.GetClientRect();
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = range;
  // The page's last part ends at the window's bottom, not at its top.
  info.nPage =
      range > 0 ? static_cast<UINT>(std::max<LONG>(1, area.bottom / PreviewScrollUnit)) : 0;
  // The range's end is inclusive, hence the 1. With a range of 100 and a client height of 640
  // pixels, a page is 640 / 16 = 40 units and the last position 100 - 40 + 1 = 61; a ScrollPos of
  // 80 left from a lower window becomes 61. A page higher than the range would give a negative
  // result, so 0 is the floor.
  const int last = std::max(0, range - static_cast<int>(info.nPage) + 1);
  ScrollPos = std::min(ScrollPos, last);
  info.nPos = ScrollPos;
  ::SetScrollInfo(Client.GetHandle(), SB_VERT, &info, TRUE);
}

void PreviewWindow::Scroll(int request, int thumb) {
  if (!Zoomed) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // This includes nTrackPos, the full 32-bit thumb position during a drag; the scroll message
  // itself carries only 16 bits.
  info.fMask = SIF_ALL;
  ::GetScrollInfo(Client.GetHandle(), SB_VERT, &info);
  const int page = std::max(1, static_cast<int>(info.nPage));
  int position = ScrollPos;
  switch (request) {
    case SB_LINEUP:
      --position;
      break;
    case SB_LINEDOWN:
      ++position;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBTRACK:
      position = info.nTrackPos;
      break;
    case SB_THUMBPOSITION:
      position = thumb;
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      // Beyond the last valid position on purpose: the limit below brings it back.
      position = info.nMax;
      break;
    default:
      // Other requests, such as the end of a scroll, leave the page where it is.
      return;
  }
  const int last = std::max(0, info.nMax - page + 1);
  // The requests above may overshoot either end: a line up at 0 gives -1 and becomes 0.
  position = std::max(0, std::min(position, last));
  if (position == ScrollPos) return;
  ScrollPos = position;
  ::SetScrollPos(Client.GetHandle(), SB_VERT, ScrollPos, TRUE);
  LayoutPages();
}

void PreviewWindow::LayoutPages() {
  // Size events can arrive before SetupWindow has created the first page; there is nothing to
  // place then.
  if (!Client.GetHandle() || !FirstPage || !FirstPage->GetHandle()) return;
  const RECT area = Client.GetClientRect();
  // ScrollPos counts units and the layout wants pixels: position 5 moves the zoomed page up by 5 *
  // 16 = 80.
  const URect first = PreviewFirstPage(area.right, area.bottom, PrintExtent.cx, PrintExtent.cy,
                                       Zoomed, ScrollPos * PreviewScrollUnit);
  const RECT place = ToRect(first);
  FirstPage->Move(place.left, place.top, place.right - place.left, place.bottom - place.top);
  if (SecondPage && SecondPage->GetHandle()) {
    const RECT second = ToRect(PreviewSecondPage(first));
    SecondPage->Move(second.left, second.top, second.right - second.left,
                     second.bottom - second.top);
  }
}

void PreviewWindow::ShowPages() {
  // Without a printer context the page windows keep the number 0 they were created with.
  if (!PrinterDc) return;
  if (FirstPage) FirstPage->SetPageNumber(Paging.FirstShown());
  if (SecondPage) SecondPage->SetPageNumber(Paging.SecondShown());
}

void PreviewWindow::UpdatePageText() {
  // A later Print dialog starts from the pages the preview showed.
  TPrintDialogData& data = Printer.GetData();
  data.FromPage = Paging.FromPage();
  data.ToPage = Paging.ToPage();
  data.MinPage = Paging.MinPage();
  // The highest page known so far, not the document's page count; it grows as pages are drawn.
  data.MaxPage = Paging.MaxPage();
  if (ToolBar) ToolBar->SetFieldText(IDC_PREVIEW_PAGE_TEXT, Paging.PageText());
}

void PreviewWindow::RememberPlacement() {
  // Only a normal window's rectangle is worth keeping: a minimized window reports a place off the
  // screen, and a maximized one would lose the size to restore to.
  if (!Handle || ::IsIconic(Handle) || ::IsZoomed(Handle)) return;
  const RECT rect = GetWindowRect();
  // Screen coordinates, as PlaceWindow expects them.
  MainWindowRect = URect{rect.left, rect.top, rect.right, rect.bottom};
}

bool PreviewWindow::EvMove(int x, int y) {
  RememberPlacement();
  return TDecoratedFrame::EvMove(x, y);
}

bool PreviewWindow::EvSize(unsigned sizeType, int width, int height) {
  if (sizeType == SIZE_RESTORED) RememberPlacement();
  return TDecoratedFrame::EvSize(sizeType, width, height);
}
