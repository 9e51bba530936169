// The list controls of Controls.h: TListBox and TComboBox.
#include "platform/win32/Controls.h"

// ---- TListBox

TListBox::TListBox(TWindow* parent, int id, int x, int y, int width, int height)
    : TControl(parent, id, nullptr, x, y, width, height) {
  // The styles are added to those already in Attr.Style. LBS_NOTIFY makes the control tell its
  // parent about selection changes and double clicks; LBS_NOINTEGRALHEIGHT keeps the height
  // exactly as given instead of shrinking it to whole items.
  Attr.Style |= WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
}

TListBox::TListBox(TWindow* parent, int resourceId) : TControl(parent, resourceId) {}

// Answers the new item's index, which in a sorted list is its sorted place and not the end. A
// negative answer (LB_ERR or LB_ERRSPACE) means nothing was added.
int TListBox::AddString(const std::string& text) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

// An index of -1 appends. The list is not sorted by this message, even with LBS_SORT.
int TListBox::InsertString(const std::string& text, int index) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(text.c_str())));
}

// Answers the number of items left, or LB_ERR for a bad index. Items after the deleted one move
// down by one, so indexes held by a caller go stale.
int TListBox::DeleteString(int index) {
  return static_cast<int>(SendMessage(LB_DELETESTRING, static_cast<WPARAM>(index)));
}

void TListBox::ClearList() {
  SendMessage(LB_RESETCONTENT);
}

int TListBox::GetCount() const {
  return static_cast<int>(::SendMessageA(Handle, LB_GETCOUNT, 0, 0));
}

int TListBox::GetStringLen(int index) const {
  return static_cast<int>(::SendMessageA(Handle, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
}

std::string TListBox::GetString(int index) const {
  const int length = GetStringLen(index);
  // A bad index (LB_ERR, -1) and an empty item both end here, so the caller gets an empty string
  // for either.
  if (length <= 0) return std::string();
  // LB_GETTEXT also writes a terminating null, hence the extra byte. For "Open" the length is 4,
  // the buffer 5 and the copied count 4, and the resize below drops the null again. The length
  // message may answer more than the real length, so the copied count decides.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = static_cast<int>(::SendMessageA(Handle, LB_GETTEXT, static_cast<WPARAM>(index),
                                                     reinterpret_cast<LPARAM>(&text[0])));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

// The search begins after startIndex and wraps round to the top, so that item is looked at last;
// -1 searches from the first item. Case is ignored.
int TListBox::FindString(const std::string& prefix, int startIndex) const {
  const LRESULT found = ::SendMessageA(Handle, LB_FINDSTRING, static_cast<WPARAM>(startIndex),
                                       reinterpret_cast<LPARAM>(prefix.c_str()));
  return found == LB_ERR ? -1 : static_cast<int>(found);
}

int TListBox::FindExactString(const std::string& text, int startIndex) const {
  const LRESULT found = ::SendMessageA(Handle, LB_FINDSTRINGEXACT, static_cast<WPARAM>(startIndex),
                                       reinterpret_cast<LPARAM>(text.c_str()));
  return found == LB_ERR ? -1 : static_cast<int>(found);
}

int TListBox::GetSelIndex() const {
  const LRESULT index = ::SendMessageA(Handle, LB_GETCURSEL, 0, 0);
  return index == LB_ERR ? -1 : static_cast<int>(index);
}

// LB_SETCURSEL answers LB_ERR for -1 too, which clears the selection as asked.
bool TListBox::SetSelIndex(int index) {
  const LRESULT result = SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
  return index < 0 || result != LB_ERR;
}

// Meant for multiple-selection lists; a single-selection list answers LB_ERR (-1).
int TListBox::GetSelCount() const {
  return static_cast<int>(::SendMessageA(Handle, LB_GETSELCOUNT, 0, 0));
}

std::vector<int> TListBox::GetSelIndexes() const {
  const int count = GetSelCount();
  // Covers both an empty selection (0) and a single-selection list (-1), before count becomes a
  // vector size.
  if (count <= 0) return {};
  std::vector<INT> indexes(static_cast<std::size_t>(count));
  const int got =
      static_cast<int>(::SendMessageA(Handle, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                      reinterpret_cast<LPARAM>(indexes.data())));
  if (got < 0) return {};
  // Only the entries the control filled in are handed on, in case it answers fewer than were asked
  // for.
  return std::vector<int>(indexes.begin(), indexes.begin() + got);
}

bool TListBox::SetSel(int index, bool select) {
  // Here the flag goes in wParam and the index in lParam, the reverse of the neighbouring
  // messages. It works on multiple-selection lists only, and an index of -1 changes every item.
  return SendMessage(LB_SETSEL, select, static_cast<LPARAM>(index)) != LB_ERR;
}

int TListBox::GetCaretIndex() const {
  return static_cast<int>(::SendMessageA(Handle, LB_GETCARETINDEX, 0, 0));
}

bool TListBox::SetCaretIndex(int index, bool partialOk) {
  // With partialOk false the list scrolls until the item is fully visible; with true, a partly
  // visible item is enough.
  return SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index), partialOk) != LB_ERR;
}

int TListBox::GetTopIndex() const {
  return static_cast<int>(::SendMessageA(Handle, LB_GETTOPINDEX, 0, 0));
}

bool TListBox::SetTopIndex(int index) {
  return SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index)) != LB_ERR;
}

// LB_ERR for a bad index looks the same as a stored value of -1.
LPARAM TListBox::GetItemData(int index) const {
  return static_cast<LPARAM>(::SendMessageA(Handle, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

bool TListBox::SetItemData(int index, LPARAM data) {
  return SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), data) != LB_ERR;
}

int TListBox::GetItemHeight(int index) const {
  return static_cast<int>(::SendMessageA(Handle, LB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0));
}

bool TListBox::SetItemHeight(int height, int index) {
  return SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(height, 0)) != LB_ERR;
}

bool TListBox::GetItemRect(int index, RECT& rect) const {
  return ::SendMessageA(Handle, LB_GETITEMRECT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&rect)) != LB_ERR;
}

// No selection travels as -1 both ways: reading yields -1, and writing -1 clears the selection.
void TListBox::Transfer(int& field, TTransferDirection direction) {
  if (direction == TTransferDirection::SetData)
    SetSelIndex(field);
  else
    field = GetSelIndex();
}

// ---- TComboBox

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int width, int height, DWORD style,
                     unsigned textLimit)
    : TControl(parent, id, nullptr, x, y, width, height), TextLimit(textLimit) {
  // The mask keeps only the two bits that hold the combo box type: CBS_DROPDOWNLIST (3) passes
  // whole, while a flag such as CBS_SORT (0x100) is dropped.
  Attr.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | (style & 0x3);
}

TComboBox::TComboBox(TWindow* parent, int resourceId, unsigned textLimit)
    : TControl(parent, resourceId), TextLimit(textLimit) {}

void TComboBox::SetupWindow() {
  TControl::SetupWindow();
  // The limit given at construction can reach the control only now that its window exists. Zero
  // sends nothing and leaves the control's own default.
  if (TextLimit != 0) LimitText(TextLimit);
}

int TComboBox::AddString(const std::string& text) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int TComboBox::InsertString(const std::string& text, int index) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(text.c_str())));
}

int TComboBox::DeleteString(int index) {
  return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index)));
}

void TComboBox::ClearList() {
  SendMessage(CB_RESETCONTENT);
}

int TComboBox::GetCount() const {
  return static_cast<int>(::SendMessageA(Handle, CB_GETCOUNT, 0, 0));
}

std::string TComboBox::GetString(int index) const {
  const int length =
      static_cast<int>(::SendMessageA(Handle, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
  // As in the list box, an error and an empty item both give an empty string.
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = static_cast<int>(::SendMessageA(
      Handle, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0])));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

int TComboBox::FindString(const std::string& prefix, int startIndex) const {
  const LRESULT found = ::SendMessageA(Handle, CB_FINDSTRING, static_cast<WPARAM>(startIndex),
                                       reinterpret_cast<LPARAM>(prefix.c_str()));
  return found == CB_ERR ? -1 : static_cast<int>(found);
}

int TComboBox::FindExactString(const std::string& text, int startIndex) const {
  const LRESULT found = ::SendMessageA(Handle, CB_FINDSTRINGEXACT, static_cast<WPARAM>(startIndex),
                                       reinterpret_cast<LPARAM>(text.c_str()));
  return found == CB_ERR ? -1 : static_cast<int>(found);
}

int TComboBox::GetSelIndex() const {
  const LRESULT index = ::SendMessageA(Handle, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

bool TComboBox::SetSelIndex(int index) {
  const LRESULT result = SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
  // CB_SETCURSEL answers CB_ERR for -1 although it clears the selection, so a negative index
  // counts as success.
  return index < 0 || result != CB_ERR;
}

void TComboBox::LimitText(unsigned maxChars) {
  TextLimit = maxChars;
  // Before the window exists the limit is only remembered, and SetupWindow sends it later.
  if (Handle) SendMessage(CB_LIMITTEXT, maxChars);
}

void TComboBox::ShowList(bool show) {
  SendMessage(CB_SHOWDROPDOWN, show);
}

void TComboBox::Transfer(int& field, TTransferDirection direction) {
  if (direction == TTransferDirection::SetData)
    SetSelIndex(field);
  else
    field = GetSelIndex();
}

// The field's type picks the overload: an int carries the selected index, a string carries the
// control's text.
void TComboBox::Transfer(std::string& field, TTransferDirection direction) {
  if (direction == TTransferDirection::SetData)
    SetText(field);
  else
    field = GetText();
}
