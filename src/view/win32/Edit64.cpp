#include "view/win32/Edit64.h"

#include "resources/resource.h"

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

bool TEdit64::EvCommand(unsigned id) {
  switch (id) {
    case CM_EDIT_UNDO:
      Undo();
      return true;
    case CM_EDIT_CUT:
      Cut();
      return true;
    case CM_EDIT_COPY:
      Copy();
      return true;
    case CM_EDIT_PASTE:
      Paste();
      return true;
    case CM_EDIT_CLEAR:
      Clear();
      return true;
    default:
      return TEdit::EvCommand(id);
  }
}

void TEdit64::TrackPopup(POINT screenPoint) {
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

bool TEdit64::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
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
