#include "view/win32/Edit64.h"

#include "resources/resource.h"
#include "view/NoteCommands.h"

namespace {

// No horizontal scrolling of either kind, so lines wrap at the window's edge.
constexpr DWORD EditorStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL |
                              ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;

}  // namespace

TEdit64::TEdit64(TWindow* parent, int id) : TEdit(parent, id, "", 0, 0, 0, 0, MaxTypedChars, true) {
  Attr.Style = EditorStyle;
}

TEdit64::~TEdit64() {
  if (PopupMenu) DestroyMenu(PopupMenu);
}

void TEdit64::SetPopupMenu(HMENU menu) {
  if (PopupMenu && PopupMenu != menu) DestroyMenu(PopupMenu);
  PopupMenu = menu;
}

void TEdit64::ClearAll() {
  SetSelection(0, -1);
  Clear();
}

bool TEdit64::EvCommand(unsigned id) {
  return RunCommand(EditCommandRows<TEdit64>, *this, id) || TEdit::EvCommand(id);
}

bool TEdit64::EvCommandEnable(TCommandEnabler& enabler) {
  if (!FindCommand(EditCommandRows<TEdit64>, enabler.GetId()))
    return TEdit::EvCommandEnable(enabler);
  TNoteCommandState state;
  if (Handle) {
    state.EditorModified = IsModified();
    state.EditorHasText = ::GetWindowTextLengthA(Handle) > 0;
    int start = 0;
    int end = 0;
    GetSelection(start, end);
    state.SelectionEmpty = start == end;
    state.ClipboardHasText = ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  }
  return EnableCommand(EditCommandRows<TEdit64>, state, enabler);
}

void TEdit64::TrackPopup(POINT screenPoint) {
  // The menu's items are answered along the focus chain, which must start
  // here for the editor's own commands.
  if (::GetFocus() != Handle) SetFocus();
  const UINT id =
      static_cast<UINT>(TrackPopupMenu(PopupMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                                       screenPoint.x, screenPoint.y, 0, Handle, nullptr));
  if (id != 0 && !EvCommand(id)) RouteCommand(id);
}

bool TEdit64::EvRButtonDown(unsigned /*modKeys*/, POINT point) {
  if (!PopupMenu) return false;
  ClientToScreen(Handle, &point);
  TrackPopup(point);
  return true;
}

bool TEdit64::EvKeyDown(unsigned key, unsigned /*flags*/) {
  // The character the key makes still arrives and reaches the accelerators.
  return key == 'A' && ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0 &&
         ::GetKeyState(VK_SHIFT) >= 0;
}

bool TEdit64::EvChar(unsigned key, unsigned flags) {
  // What the key would put in: a line break is two characters; control
  // characters other than Tab put nothing in.
  const int typed = (key == '\r' || key == '\n') ? 2 : (key == '\t' || key >= ' ') ? 1 : 0;
  if (typed > 0) {
    int start = 0;
    int end = 0;
    GetSelection(start, end);
    const long long after = static_cast<long long>(GetTextLength()) - (end - start) + typed;
    if (after > static_cast<long long>(GetTextLimit())) return true;
  }
  return TEdit::EvChar(key, flags);
}

void TEdit64::ShowFont(HFONT font, bool redraw) {
  DefaultProcessing(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  // Half a character of room at either side, so that the text does not
  // touch the border; the margins follow the font.
  HDC dc = ::GetDC(Handle);
  HGDIOBJ old =
      ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(Handle, dc);
  const int margin = metrics.tmAveCharWidth / 2;
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
}

void TEdit64::DpiChanged(unsigned dpi) {
  if (Font.GetGiven()) ShowFont(Font.Rescale(dpi), true);
}

void TEdit64::ColoursChanged() {
  TEdit::ColoursChanged();
  SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate(true);
}

bool TEdit64::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_SETFONT) {
    ShowFont(Font.Take(reinterpret_cast<HFONT>(wParam), GetDpi()), lParam != 0);
    result = 0;
    return true;
  }
  if (message == WM_NCPAINT) {
    result = DefaultProcessing(message, wParam, lParam);
    PaintFlatBorder(Handle);
    return true;
  }
  // Our menu replaces the edit control's built-in one.
  if (message == WM_CONTEXTMENU && PopupMenu) {
    if (lParam == -1) {
      POINT caret{0, 0};
      GetCaretPos(&caret);
      ClientToScreen(Handle, &caret);
      TrackPopup(caret);
    }
    result = 0;
    return true;
  }
  return TEdit::HandleMessage(message, wParam, lParam, result);
}
