// TWindow's part in the screen's resolution and the program's colours: the
// resolution a window shows at, WM_DPICHANGED, the changes of Windows'
// colours, and the colours controls ask for before they paint.
#include <algorithm>
#include <vector>

#include "platform/win32/Dpi.h"
#include "platform/win32/Theme.h"
#include "platform/win32/Window.h"

namespace {

bool IsChildStyle(HWND handle, DWORD style) {
  return ((handle ? static_cast<DWORD>(::GetWindowLongA(handle, GWL_STYLE)) : style) & WS_CHILD) !=
         0;
}

// What says that Windows' colours have changed: the app mode and the
// accent ("ImmersiveColorSet"), high contrast, the system colours.
bool NamesColours(WPARAM action, const char* section) {
  return action == SPI_SETHIGHCONTRAST || (section && lstrcmpiA(section, "ImmersiveColorSet") == 0);
}

}  // namespace

unsigned TWindow::GetDpi() const {
  const TWindow* window = this;
  while (window->Parent && IsChildStyle(window->Handle, window->Attr.Style))
    window = window->Parent;
  if (window->Dpi) return window->Dpi;
  if (!window->Handle) return SystemDpi();
  window->Dpi = WindowDpi(window->Handle);
  return window->Dpi;
}

void TWindow::FollowColours() {
  if (!Handle || IsChildStyle(Handle, 0)) return;
  const unsigned generation = Theme().GetGeneration();
  if (ColoursShown == generation) return;
  ColoursShown = generation;
  Theme().ApplyTitleBar(Handle);
  NotifyColoursChanged();
  ::RedrawWindow(Handle, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Children only: windows it owns (its dialogs) have their own resolution
// and follow the colours themselves.
void TWindow::NotifyDpiChanged(unsigned dpi) {
  DpiChanged(dpi);
  const std::vector<TWindow*> children = Children;
  for (TWindow* child : children) {
    if (std::find(Children.begin(), Children.end(), child) == Children.end()) continue;
    if (child->Handle && IsChildStyle(child->Handle, 0)) child->NotifyDpiChanged(dpi);
  }
}

void TWindow::NotifyColoursChanged() {
  ColoursChanged();
  const std::vector<TWindow*> children = Children;
  for (TWindow* child : children) {
    if (std::find(Children.begin(), Children.end(), child) == Children.end()) continue;
    if (child->Handle && IsChildStyle(child->Handle, 0)) child->NotifyColoursChanged();
  }
}

void TWindow::TakeDpi(unsigned dpi) {
  Dpi = dpi;
  NotifyDpiChanged(dpi);
}

bool TWindow::EvDpiChanged(unsigned dpi, const RECT& suggested) {
  // Fonts, pictures and bars first, so that the layout after the move
  // works with the new sizes.
  TakeDpi(dpi);
  ::SetWindowPos(Handle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool TWindow::HandleDisplayMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      if (!suggested || IsChildStyle(Handle, 0) || !EvDpiChanged(HIWORD(wParam), *suggested))
        return false;
      result = 0;
      return true;
    }
    case WM_SETTINGCHANGE: {
      const char* section = reinterpret_cast<const char*>(lParam);
      if (NamesColours(wParam, section) && Theme().Refresh()) FollowColoursEverywhere();
      FollowColours();
      if (!EvSettingChange(static_cast<unsigned>(wParam), section)) return false;
      result = 0;
      return true;
    }
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      if (!IsChildStyle(Handle, 0)) {
        Theme().Refresh();
        FollowColours();
      }
      return false;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      HBRUSH brush = nullptr;
      TWindow* object = FromHandle(control);
      const bool answered =
          (object && object != this && object->EvCtlColor(dc, control, message, brush)) ||
          EvCtlColor(dc, control, message, brush);
      if (!answered || !brush) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    default:
      return false;
  }
}
