#include "view/win32/SplitWindow.h"

#include "platform/win32/Theme.h"

namespace {

constexpr int BarThickness = 5;  // at 96 dots per inch

// The checkerboard brush of the drag outline, made on first use and kept for
// the life of the program.
HBRUSH OutlineBrush() {
  static HBRUSH brush = [] {
    const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH made = CreatePatternBrush(pattern);
    // The brush keeps its own copy of the pattern.
    DeleteObject(pattern);
    return made;
  }();
  return brush;
}

}  // namespace

TSplitWindow::TSplitWindow(TWindow* parent) : TWindow(parent) {}

TSplitWindow::~TSplitWindow() {
  for (TPane& pane : Panes) {
    if (pane.Owned) delete pane.Window;
    pane = TPane();
  }
}

bool TSplitWindow::SetPane(int index, TWindow* window, bool owned) {
  TPane& pane = Panes[index == 0 ? 0 : 1];
  if (pane.Owned && pane.Window != window) delete pane.Window;
  pane.Window = window;
  pane.Owned = owned;
  if (!window) return true;
  if (window->GetParent() != this) window->SetParent(this);
  window->SetCreateWithParent(true);
  if (Handle && !window->GetHandle() && !window->Create()) return false;
  LayOut();
  return true;
}

void TSplitWindow::SetPercent(unsigned percent) {
  if (Layout.SetPercent(percent)) LayOut();
}

bool TSplitWindow::SetStacked(bool stacked) {
  const bool previous = Layout.IsStacked();
  if (Layout.SetStacked(stacked)) LayOut();
  return previous;
}

void TSplitWindow::SetupWindow() {
  TWindow::SetupWindow();
  Layout.SetBarThickness(Scaled(BarThickness));
  const RECT client = GetClientRect();
  Layout.SetClientSize(client.right - client.left, client.bottom - client.top);
}

void TSplitWindow::DpiChanged(unsigned dpi) {
  if (Layout.SetBarThickness(ScaleToDpi(BarThickness, dpi))) LayOut();
}

void TSplitWindow::LayOut() {
  TWindow* first = Panes[0].Window;
  TWindow* second = Panes[1].Window;
  if (!Handle || !first || !second || !first->GetHandle() || !second->GetHandle()) return;
  const TSplitLayout::TPanes panes = Layout.Layout();
  Invalidate(true);
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(first->GetHandle(), nullptr, panes.First.Left, panes.First.Top, panes.First.Width(),
               panes.First.Height(), flags);
  SetWindowPos(second->GetHandle(), nullptr, panes.Second.Left, panes.Second.Top,
               panes.Second.Width(), panes.Second.Height(), flags);
}

bool TSplitWindow::EvSize(unsigned sizeType, int width, int height) {
  if (sizeType != SIZE_MINIMIZED && Layout.SetClientSize(width, height)) LayOut();
  return false;
}

// A raised bar: a light line along its top and left, a dark one along its
// right and bottom, the face between. In the system's colours, or in the
// dark palette's greys.
bool TSplitWindow::EvPaint() {
  TPaintDC dc(Handle);
  TTheme& theme = Theme();
  const TPalette& palette = theme.GetPalette();
  const bool dark = theme.IsDark();
  HBRUSH light = dark ? theme.Brush(palette.Divider) : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  HBRUSH shadow = dark ? theme.Brush(palette.Window) : GetSysColorBrush(COLOR_BTNSHADOW);
  HBRUSH face = dark ? theme.Brush(palette.Face) : GetSysColorBrush(COLOR_BTNFACE);
  const TSplitRect bar = Layout.BarRect();
  auto line = [&dc](int left, int top, int right, int bottom, HBRUSH brush) {
    const RECT rect{left, top, right, bottom};
    FillRect(dc, &rect, brush);
  };
  line(bar.Left, bar.Top, bar.Right, bar.Top + 1, light);
  line(bar.Left, bar.Top, bar.Left + 1, bar.Bottom, light);
  line(bar.Right - 1, bar.Top, bar.Right, bar.Bottom, shadow);
  line(bar.Left, bar.Bottom - 1, bar.Right, bar.Bottom, shadow);
  line(bar.Left + 2, bar.Top + 2, bar.Right - 2, bar.Bottom - 2, face);
  return true;
}

// The window's background shows between the bar's lines and its face.
bool TSplitWindow::EvEraseBkgnd(HDC dc) {
  const RECT client = GetClientRect();
  FillRect(dc, &client, Theme().Brush(Theme().GetPalette().Window));
  return true;
}

void TSplitWindow::SetSizingCursor() {
  ::SetCursor(LoadCursor(nullptr, Layout.IsStacked() ? IDC_SIZENS : IDC_SIZEWE));
}

bool TSplitWindow::EvSetCursor(HWND window, unsigned hitTest, unsigned /*mouseMessage*/) {
  // The panes cover everything but the bar, so the split window's own client
  // area is the bar.
  if (window != Handle || (hitTest != HTCLIENT && !Drag.IsActive())) return false;
  SetSizingCursor();
  return true;
}

void TSplitWindow::InvertBar(const TSplitRect& bar) {
  // A cache DC of this window that does not clip the panes: the outline is
  // drawn across them.
  HDC dc = GetDCEx(Handle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, OutlineBrush());
  PatBlt(dc, bar.Left, bar.Top, bar.Width(), bar.Height(), PATINVERT);
  SelectObject(dc, old);
  ReleaseDC(Handle, dc);
}

void TSplitWindow::BeginDrag() {
  Drag.Begin(Layout);
  SetCapture(Handle);
  SetFocus();
  // Pending repaints of the panes would otherwise paint over the outline.
  RedrawWindow(Handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  InvertBar(Drag.Bar());
  SetSizingCursor();
}

void TSplitWindow::EndDrag(bool commit) {
  const TSplitRect shown = Drag.Bar();
  int percent = 0;
  bool havePercent = false;
  if (commit)
    havePercent = Drag.End(percent);
  else
    Drag.Cancel();
  // The drag is over before the capture goes, so the capture change that
  // follows does not end it a second time.
  if (GetCapture() == Handle) ReleaseCapture();
  InvertBar(shown);
  if (!commit) return;
  if (havePercent && Layout.SetDragPercent(percent)) LayOut();
  SplitMoved();
}

bool TSplitWindow::EvLButtonDown(unsigned /*modKeys*/, POINT point) {
  if (Drag.IsActive() || !Layout.HitsBar({point.x, point.y})) return false;
  BeginDrag();
  return true;
}

bool TSplitWindow::EvLButtonDblClk(unsigned modKeys, POINT point) {
  // The second press of a double-click: during a drag it ends it unsaved;
  // otherwise it is a press like any other.
  if (Drag.IsActive()) {
    EndDrag(false);
    return true;
  }
  return EvLButtonDown(modKeys, point);
}

bool TSplitWindow::EvLButtonUp(unsigned /*modKeys*/, POINT /*point*/) {
  if (!Drag.IsActive()) return false;
  EndDrag(true);
  return true;
}

bool TSplitWindow::EvMouseMove(unsigned /*modKeys*/, POINT point) {
  if (!Drag.IsActive()) return false;
  if (GetCapture() != Handle) {
    EndDrag(false);
    return true;
  }
  const TSplitRect shown = Drag.Bar();
  if (Drag.MoveTo({point.x, point.y})) {
    InvertBar(shown);
    InvertBar(Drag.Bar());
  }
  return true;
}

bool TSplitWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Another window took the mouse: the outline must not stay on the screen
  // until the mouse comes back.
  if (message == WM_CAPTURECHANGED && Drag.IsActive() && reinterpret_cast<HWND>(lParam) != Handle) {
    EndDrag(false);
    result = 0;
    return true;
  }
  return TWindow::HandleMessage(message, wParam, lParam, result);
}
