/*
 * Shows a list box whose items are pointers to strings kept elsewhere, painting each title itself.
 * The font decides the item height: setup, a new font or a new resolution measures it again and
 * repaints the list. Insertions and deletions go to the Windows control, and a change above the
 * visible rows is followed by a full repaint. The list box owns its popup menu, opens it for the
 * right button or the keyboard and routes the chosen identifier as a command.
 */
#include "view/win32/TitleList.h"

#include <windowsx.h>

#include "platform/win32/Theme.h"

namespace {

constexpr DWORD TitleListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                                 LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;

// The items of a font: its character height and a quarter of it to spare,
// so that the titles do not touch each other. No font is the system font.
int ItemHeightFor(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  // MulDiv rounds to the nearest pixel: a height of 16 gives 20, and 13 gives 16.
  return MulDiv(metrics.tmHeight, 5, 4);
}

}  // namespace

TUListBox::TUListBox(TWindow* parent, int id) : TListBox(parent, id, 0, 0, 0, 0) {
  Attr.Style = TitleListStyle;
}

TUListBox::~TUListBox() {
  // A popup menu is not attached to a window, so Windows does not destroy it along with the list.
  if (PopupMenu) DestroyMenu(PopupMenu);
}

void TUListBox::SetupWindow() {
  TListBox::SetupWindow();
  FitItemsToFont();
}

void TUListBox::FitItemsToFont() {
  ItemHeight = ItemHeightFor(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  // Windows asks for a fixed item height only once, at creation, so a later change of font has to
  // set it explicitly.
  SetItemHeight(ItemHeight);
  Invalidate(true);
}

int TUListBox::InsertTitle(const std::string* title, int index) {
  // Read before the insertion, which may itself change the first visible row.
  const int top = GetTopIndex();
  // Without LBS_HASSTRINGS the "string" is the item's data.
  const int inserted = static_cast<int>(
      SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(title)));
  if (inserted >= 0) RepaintIfAbove(inserted, top);
  return inserted;
}

int TUListBox::DeleteTitle(int index) {
  const int top = GetTopIndex();
  const int left = DeleteString(index);
  if (left >= 0) RepaintIfAbove(index, top);
  return left;
}

void TUListBox::RepaintIfAbove(int index, int topBefore) {
  // With row 5 at the top, a change at 3 repaints everything; one at 5 is left to the control.
  if (index < topBefore) Invalidate(true);
}

const std::string* TUListBox::GetTitle(int index) const {
  const LPARAM data = GetItemData(index);
  if (data == LB_ERR) return nullptr;
  return reinterpret_cast<const std::string*>(data);
}

void TUListBox::ReserveItems(int count) {
  if (count > 0) SendMessage(LB_INITSTORAGE, static_cast<WPARAM>(count), 0);
}

void TUListBox::SetPopupMenu(HMENU menu) {
  // Setting the same menu again must not destroy the handle about to be kept.
  if (PopupMenu && PopupMenu != menu) DestroyMenu(PopupMenu);
  PopupMenu = menu;
}

bool TUListBox::EvMeasureItem(MEASUREITEMSTRUCT& item) {
  // This request comes while the control is being created, before SetupWindow has measured the
  // font, so the system font stands in.
  item.itemHeight = ItemHeight > 0 ? ItemHeight : ItemHeightFor(nullptr);
  return true;
}

bool TUListBox::EvDrawItem(DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  // DrawFocusRect inverts pixels, so drawing it a second time removes it; a change of focus alone
  // needs no other painting.
  if (item.itemAction == ODA_FOCUS) {
    DrawFocusRect(dc, &item.rcItem);
    return true;
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const TPalette& palette = Theme().GetPalette();
  FillRect(dc, &item.rcItem, Theme().Brush(selected ? palette.Selection : palette.Window));
  const auto* title = reinterpret_cast<const std::string*>(item.itemData);
  // An empty list with the focus asks for item -1, which gets a background and focus rectangle but
  // no title.
  if (item.itemID != static_cast<UINT>(-1) && title) {
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const COLORREF oldColour =
        SetTextColor(dc, ToColorRef(selected ? palette.SelectionText : palette.WindowText));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT text = item.rcItem;
    text.left += 2 * SystemMetricForDpi(SM_CXBORDER, GetDpi());
    DrawTextA(dc, title->c_str(), static_cast<int>(title->size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (oldFont) SelectObject(dc, oldFont);
  }
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
  return true;
}

void TUListBox::TrackPopup(POINT screenPoint) {
  // TPM_RETURNCMD makes the call answer the chosen identifier instead of posting WM_COMMAND, with
  // 0 when the menu is dismissed.
  const UINT id =
      static_cast<UINT>(TrackPopupMenu(PopupMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                                       screenPoint.x, screenPoint.y, 0, Handle, nullptr));
  // The note commands reach the view as they do from the main menu.
  if (id != 0) RouteCommand(id);
}

bool TUListBox::EvRButtonDown(unsigned /*modKeys*/, POINT point) {
  // Handled even without a menu, so that the right button never moves the
  // selection away from the current note.
  if (PopupMenu) {
    ClientToScreen(Handle, &point);
    TrackPopup(point);
  }
  return true;
}

void TUListBox::DpiChanged(unsigned dpi) {
  if (!Font.GetGiven()) return;
  // Sent past HandleMessage, which would otherwise take the rescaled font for a newly given one.
  DefaultProcessing(WM_SETFONT, reinterpret_cast<WPARAM>(Font.Rescale(dpi)), TRUE);
  FitItemsToFont();
}

void TUListBox::ColoursChanged() {
  TListBox::ColoursChanged();
  // The border is drawn with the frame.
  SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate(true);
}

bool TUListBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_SETFONT) {
    HFONT shown = Font.Take(reinterpret_cast<HFONT>(wParam), GetDpi());
    // The control must have the font before FitItemsToFont, which asks it for the current one.
    result = DefaultProcessing(message, reinterpret_cast<WPARAM>(shown), lParam);
    FitItemsToFont();
    return true;
  }
  if (message == WM_NCPAINT) {
    // The default painting comes first, because it draws the scroll bar and a standard border that
    // the flat one then covers.
    result = DefaultProcessing(message, wParam, lParam);
    PaintFlatBorder(Handle);
    return true;
  }
  if (message == WM_CONTEXTMENU && PopupMenu) {
    // The mouse's menu has been shown on the press; the keyboard's opens at
    // the list's corner.
    if (lParam == -1) {
      POINT corner{0, 0};
      ClientToScreen(Handle, &corner);
      TrackPopup(corner);
    }
    result = 0;
    return true;
  }
  return TListBox::HandleMessage(message, wParam, lParam, result);
}

HMENU CopyPopupMenu(HMENU source) {
  if (!source) return nullptr;
  HMENU popup = CreatePopupMenu();
  const int count = GetMenuItemCount(source);
  for (int position = 0; position < count; ++position) {
    const UINT id = GetMenuItemID(source, position);
    if (id == static_cast<UINT>(-1)) continue;  // a submenu
    // At most 79 characters, terminated whether or not the call terminates it.
    char text[81] = "";
    GetMenuStringA(source, position, text, 80, MF_BYPOSITION);
    text[79] = '\0';
    // A separator shows up as identifier 0 without text.
    if (id == 0 && text[0] == '\0')
      AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuA(popup, MF_STRING, id, text);
  }
  return popup;
}

HMENU CopyPopupMenu(HINSTANCE module, int menuId) {
  HMENU source = LoadMenuA(module, MAKEINTRESOURCEA(menuId));
  if (!source) return nullptr;
  HMENU popup = CopyPopupMenu(source);
  DestroyMenu(source);
  return popup;
}
