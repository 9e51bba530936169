// The list of note titles: owner-drawn items of one fixed height that refer
// to the titles instead of holding copies, and a popup menu on the right
// mouse button.
#pragma once

#include <string>

#include "platform/win32/Controls.h"
#include "platform/win32/Dpi.h"

class TUListBox : public TListBox {
public:
  TUListBox(TWindow* parent, int id);
  ~TUListBox() override;

  // Inserts an item that draws *title; the string must outlive the item
  // (replace the item when the title changes). index -1: at the end.
  // Answers the item's index, or a negative value when the list refused.
  int InsertTitle(const std::string* title, int index);
  // Removes item index; answers the number of items left, or a negative
  // value for a bad index.
  int DeleteTitle(int index);
  const std::string* GetTitle(int index) const;
  // Room for count items in one step before a long run of insertions.
  void ReserveItems(int count);

  // The list takes the menu, destroying the one it had; null for none.
  void SetPopupMenu(HMENU menu);
  HMENU GetPopupMenu() const { return PopupMenu; }

  // The height of every item, from the character height of the list's
  // font: measured when the list is created and again whenever it gets
  // another font or another resolution.
  int GetFixedItemHeight() const { return ItemHeight; }

protected:
  void SetupWindow() override;
  // A font given to the list is shown at the list's resolution.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool EvDrawItem(DRAWITEMSTRUCT& item) override;
  bool EvMeasureItem(MEASUREITEMSTRUCT& item) override;
  bool EvRButtonDown(unsigned modKeys, POINT point) override;
  void DpiChanged(unsigned dpi) override;
  void ColoursChanged() override;

private:
  void TrackPopup(POINT screenPoint);
  void FitItemsToFont();
  // A list box repaints from a changed item downwards, so an item added or
  // removed above the first visible row, which moves every visible row,
  // would leave the old titles on the screen.
  void RepaintIfAbove(int index, int topBefore);

  int ItemHeight = 0;
  HMENU PopupMenu = nullptr;
  TScaledFont Font;
};

// A popup menu with the command items of a menu resource, same identifiers
// and texts (at most 79 characters), as plain text items; null when the
// resource is missing.
HMENU CopyPopupMenu(HINSTANCE module, int menuId);
HMENU CopyPopupMenu(HMENU source);
