/*
 * Wraps the Windows edit, check box, radio button and static controls. An object either describes
 * a control still to be created, in Attr, or stands for one that a dialog resource made. While
 * there is no window, text, edit styles and the text limit are kept in Title, Attr.Style and
 * TextLimit; afterwards the control itself is asked and told by messages. The Transfer methods
 * copy between a caller's variable and the control, in the direction given. Typed characters pass
 * through TEdit::EvChar, where a validator can refuse them, and dark colours come from the theme
 * through ControlColours.
 */
#include "platform/win32/Controls.h"

#include <utility>

#include "platform/win32/Theme.h"

namespace {

// Window text of any window, however long.
std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  // One byte more than the length for the terminator that GetWindowText writes. The length may be
  // more than the text needs, so the count really copied sets the final size.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(window, &text[0], length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

}  // namespace

// Answers false and leaves brush as it was unless the dark scheme is on; otherwise sets the
// colours in dc and hands back the brush for the background.
bool ControlColours(HDC dc, HWND control, UINT message, HBRUSH& brush) {
  TTheme& theme = Theme();
  if (!theme.IsDark()) return false;
  const TPalette& palette = theme.GetPalette();
  // GetClassName cuts longer names to fit, which does no harm as only "Edit" is looked for.
  char name[16] = "";
  ::GetClassNameA(control, name, sizeof name);
  const bool enabled = ::IsWindowEnabled(control) != FALSE;
  // Edit fields and lists on the window colour, read-only and disabled
  // edit fields (which ask as statics) too; the rest on the face.
  const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ||
                     (message == WM_CTLCOLORSTATIC && lstrcmpiA(name, "Edit") == 0);
  const TColour background = field ? palette.Window : palette.Face;
  // Being disabled decides the text colour before the kind of control does: a disabled edit field
  // gets GreyText on the Window colour, a disabled check box GreyText on Face.
  const TColour text = !enabled ? palette.GreyText : field ? palette.WindowText : palette.FaceText;
  ::SetTextColor(dc, ToColorRef(text));
  ::SetBkColor(dc, ToColorRef(background));
  brush = theme.Brush(background);
  return true;
}

void PaintFlatBorder(HWND control) {
  TTheme& theme = Theme();
  if (theme.GetScheme() == TScheme::HighContrast) return;
  if (!(::GetWindowLongA(control, GWL_STYLE) & WS_BORDER)) return;
  // The border lies outside the client area, so it takes the window's own device context, whose
  // origin is the window's top left corner.
  HDC dc = ::GetWindowDC(control);
  if (!dc) return;
  // GetWindowRect answers screen coordinates, and the offset moves them to that origin: (100, 50,
  // 300, 70) becomes (0, 0, 200, 20).
  RECT frame;
  ::GetWindowRect(control, &frame);
  ::OffsetRect(&frame, -frame.left, -frame.top);
  ::FrameRect(dc, &frame, theme.Brush(theme.GetPalette().Divider));
  ::ReleaseDC(control, dc);
}

// ---- TControl

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int width, int height)
    : TWindow(parent, title), FromResource(false) {
  Attr.Style |= WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = width;
  Attr.H = height;
}

TControl::TControl(TWindow* parent, int resourceId) : TWindow(parent, nullptr), FromResource(true) {
  Attr.Id = resourceId;
  SetCreateWithParent(false);  // the dialog made it; the dialog attaches it
}

std::string TControl::GetText() const {
  if (!Handle) return Title;
  return WindowText(Handle);
}

void TControl::SetText(const std::string& text) {
  if (Handle)
    SetWindowTextA(Handle, text.c_str());
  else
    Title = text;
}

int TControl::GetTextLength() const {
  return Handle ? GetWindowTextLengthA(Handle) : static_cast<int>(Title.size());
}

void TControl::SetupWindow() {
  TWindow::SetupWindow();
  if (Theme().IsDark()) Theme().ApplyControlLook(Handle);
}

// Unlike SetupWindow this applies the look in every scheme, because a control that had the dark
// look must lose it when the scheme changes back.
void TControl::ColoursChanged() {
  Theme().ApplyControlLook(Handle);
}

bool TControl::EvCtlColor(HDC dc, HWND control, UINT message, HBRUSH& brush) {
  return ControlColours(dc, control, message, brush);
}

// ---- TEdit

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int width, int height,
             unsigned textLimit, bool multiline)
    : TControl(parent, id, text, x, y, width, height), TextLimit(textLimit) {
  Attr.Style |= WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
  if (multiline) {
    // Without ES_AUTOHSCROLL a multiline field wraps long lines at its width. ES_WANTRETURN lets
    // Enter start a new line in a dialog instead of pressing the default button.
    Attr.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
  }
}

TEdit::TEdit(TWindow* parent, int resourceId, unsigned textLimit)
    : TControl(parent, resourceId), TextLimit(textLimit) {}

void TEdit::SetupWindow() {
  TControl::SetupWindow();
  // A limit of 0 sends nothing and leaves the control at the limit Windows gives it.
  if (TextLimit != 0) LimitText(TextLimit);
}

void TEdit::SetPasswordStyle(bool masked) {
  if (!Handle) {
    if (masked)
      Attr.Style |= ES_PASSWORD;
    else
      Attr.Style &= ~static_cast<DWORD>(ES_PASSWORD);
    return;
  }
  // On a living control the character does the masking: '*' hides the text and 0 shows it again.
  SendMessage(EM_SETPASSWORDCHAR, masked ? '*' : 0);
  Invalidate();
}

void TEdit::SetReadOnly(bool readOnly) {
  if (!Handle) {
    if (readOnly)
      Attr.Style |= ES_READONLY;
    else
      Attr.Style &= ~static_cast<DWORD>(ES_READONLY);
    return;
  }
  SendMessage(EM_SETREADONLY, readOnly);
}

bool TEdit::IsReadOnly() const {
  // EM_SETREADONLY changes the style of the window and not Attr.Style, so once the window exists
  // its own style is the one to read.
  const DWORD style = Handle ? static_cast<DWORD>(GetWindowLongA(Handle, GWL_STYLE)) : Attr.Style;
  return (style & ES_READONLY) != 0;
}

bool TEdit::IsMultiline() const {
  const DWORD style = Handle ? static_cast<DWORD>(GetWindowLongA(Handle, GWL_STYLE)) : Attr.Style;
  return (style & ES_MULTILINE) != 0;
}

void TEdit::LimitText(unsigned maxChars) {
  TextLimit = maxChars;
  if (Handle) SendMessage(EM_LIMITTEXT, maxChars);
}

unsigned TEdit::GetTextLimit() const {
  if (!Handle) return TextLimit;
  // The control's own figure can differ from TextLimit: EM_LIMITTEXT with 0 sets the largest
  // limit, not 0.
  return static_cast<unsigned>(::SendMessageA(Handle, EM_GETLIMITTEXT, 0, 0));
}

bool TEdit::IsModified() const {
  // Nothing is kept for the time before creation, so this has an answer only once the window
  // exists.
  return ::SendMessageA(Handle, EM_GETMODIFY, 0, 0) != 0;
}

void TEdit::SetModified(bool modified) {
  SendMessage(EM_SETMODIFY, modified);
}

void TEdit::GetSelection(int& start, int& end) const {
  // The positions come back through pointers because the message's return value has just 16 bits
  // for each. The end is one past the last selected character.
  DWORD selStart = 0, selEnd = 0;
  ::SendMessageA(Handle, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                 reinterpret_cast<LPARAM>(&selEnd));
  start = static_cast<int>(selStart);
  end = static_cast<int>(selEnd);
}

void TEdit::SetSelection(int start, int end) {
  SendMessage(EM_SETSEL, start, end);
}

std::string TEdit::GetSelectedText() const {
  int start = 0, end = 0;
  GetSelection(start, end);
  const std::string text = GetText();
  // Nothing selected gives an empty string. With "hello" and a selection from 1 to 3 the answer is
  // "el"; an end beyond the text is cut off by substr.
  if (start < 0 || end <= start || static_cast<std::size_t>(start) >= text.size()) return {};
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

void TEdit::Insert(const std::string& text, bool canUndo) {
  SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text.c_str()));
}

void TEdit::ScrollCaret() {
  SendMessage(EM_SCROLLCARET);
}

int TEdit::GetNumLines() const {
  return static_cast<int>(::SendMessageA(Handle, EM_GETLINECOUNT, 0, 0));
}

int TEdit::GetFirstVisibleLine() const {
  return static_cast<int>(::SendMessageA(Handle, EM_GETFIRSTVISIBLELINE, 0, 0));
}

int TEdit::GetLineIndex(int line) const {
  return static_cast<int>(::SendMessageA(Handle, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

int TEdit::GetLineFromPos(int charIndex) const {
  return static_cast<int>(
      ::SendMessageA(Handle, EM_LINEFROMCHAR, static_cast<WPARAM>(charIndex), 0));
}

int TEdit::GetLineLength(int charIndex) const {
  // EM_LINELENGTH takes the index of a character in the line, not a line number, which is why
  // GetLine asks GetLineIndex first.
  return static_cast<int>(::SendMessageA(Handle, EM_LINELENGTH, static_cast<WPARAM>(charIndex), 0));
}

std::string TEdit::GetLine(int line) const {
  const int start = GetLineIndex(line);
  // EM_LINEINDEX answers -1 for a line beyond the last.
  if (start < 0) return std::string();
  const int length = GetLineLength(start);
  // EM_GETLINE takes the buffer size in its first WORD and needs at least that.
  std::string buffer(static_cast<std::size_t>(length < 2 ? 2 : length) + 1, '\0');
  *reinterpret_cast<WORD*>(&buffer[0]) = static_cast<WORD>(buffer.size() - 1);
  // EM_GETLINE writes no terminator, so the count it answers sets the size. For an empty line the
  // buffer has 3 bytes and its first word says 2; 0 are copied, and the resize drops the size word
  // with the rest.
  const int copied = static_cast<int>(::SendMessageA(Handle, EM_GETLINE, static_cast<WPARAM>(line),
                                                     reinterpret_cast<LPARAM>(&buffer[0])));
  buffer.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return buffer;
}

bool TEdit::Scroll(int horizontalChars, int verticalLines) {
  // Answers false for a single-line field, which EM_LINESCROLL does not scroll.
  return SendMessage(EM_LINESCROLL, static_cast<WPARAM>(horizontalChars),
                     static_cast<LPARAM>(verticalLines)) != 0;
}

bool TEdit::SetTabStops(const std::vector<int>& stops) {
  std::vector<INT> units(stops.begin(), stops.end());
  // An empty list sends a count of 0, which brings back the default tab stops. The message does
  // not redraw the text, hence the Invalidate.
  const bool set = SendMessage(EM_SETTABSTOPS, static_cast<WPARAM>(units.size()),
                               units.empty() ? 0 : reinterpret_cast<LPARAM>(units.data())) != 0;
  Invalidate();
  return set;
}

bool TEdit::CanUndo() const {
  return ::SendMessageA(Handle, EM_CANUNDO, 0, 0) != 0;
}

void TEdit::Undo() {
  SendMessage(EM_UNDO);
}

void TEdit::SetValidator(std::unique_ptr<TValidator> validator) {
  Validator = std::move(validator);
}

bool TEdit::IsValid() const {
  return !Validator || Validator->IsValid(GetText());
}

// A printable character replaces the selection; refuse it when the text it
// would give cannot become valid. Control characters (backspace, Ctrl+C) pass.
bool TEdit::EvChar(unsigned key, unsigned flags) {
  if (!Validator || key < ' ' || key == 127) return TControl::EvChar(key, flags);
  int start = 0, end = 0;
  GetSelection(start, end);
  std::string text = GetText();
  // replace throws when start is beyond the text, so such a selection counts as none, at the
  // front. An end beyond the text needs no care, as replace stops at the last character.
  if (start < 0 || static_cast<std::size_t>(start) > text.size()) start = end = 0;
  if (end < start) end = start;
  // Works on a copy, before the control changes: "12" with the 2 selected and 5 typed is judged as
  // "15".
  text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), 1,
               static_cast<char>(key));
  if (Validator->IsValidInput(text)) return TControl::EvChar(key, flags);
  MessageBeep(0);
  // True without calling the base keeps the character from the control, so its text and selection
  // stay as they were.
  return true;
}

void TEdit::Transfer(std::string& field, TTransferDirection direction) {
  if (direction == TTransferDirection::SetData)
    SetText(field);
  else
    field = GetText();
}

void TEdit::Transfer(long& field, TTransferDirection direction) {
  if (direction == TTransferDirection::SetData) {
    SetText(TRangeValidator::Text(field));
  } else if (const auto value = TRangeValidator::Value(GetText())) {
    // Text that is no whole number, or too large for a long, leaves the variable as it was.
    field = *value;
  }
}

void TEdit::Transfer(int& field, TTransferDirection direction) {
  // Starts from the field's own value, so that unreadable text leaves an int unchanged too. A long
  // has 32 bits on Windows, so the cast back loses nothing.
  long value = field;
  Transfer(value, direction);
  field = static_cast<int>(value);
}

// ---- TCheckBox, TRadioButton

TCheckBox::TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int width,
                     int height)
    : TControl(parent, id, title, x, y, width, height) {
  Attr.Style |= BS_AUTOCHECKBOX;
}

TCheckBox::TCheckBox(TWindow* parent, int resourceId) : TControl(parent, resourceId) {}

int TCheckBox::GetCheck() const {
  return static_cast<int>(::SendMessageA(Handle, BM_GETCHECK, 0, 0));
}

void TCheckBox::SetCheck(int state) {
  SendMessage(BM_SETCHECK, static_cast<WPARAM>(state));
}

void TCheckBox::Transfer(bool& field, TTransferDirection direction) {
  if (direction == TTransferDirection::SetData)
    SetCheck(field ? BST_CHECKED : BST_UNCHECKED);
  else
    field = IsChecked();
}

void TCheckBox::Transfer(int& field, TTransferDirection direction) {
  // Any number but 0 shows as checked, yet reads back as 1: a 5 sent to the control returns as 1.
  if (direction == TTransferDirection::SetData)
    SetCheck(field != 0 ? BST_CHECKED : BST_UNCHECKED);
  else
    field = IsChecked() ? 1 : 0;
}

void TCheckBox::Transfer(unsigned& field, TTransferDirection direction) {
  if (direction == TTransferDirection::SetData)
    SetCheck(field != 0 ? BST_CHECKED : BST_UNCHECKED);
  else
    field = IsChecked() ? 1u : 0u;
}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int width,
                           int height, bool firstInGroup)
    : TCheckBox(parent, id, title, x, y, width, height) {
  // The button type is a number in the low bits, not a set of flags, so the type set by TCheckBox
  // must go first: BS_AUTOCHECKBOX (3) combined with BS_AUTORADIOBUTTON (9) would give 11, an
  // owner-drawn button.
  Attr.Style &= ~static_cast<DWORD>(BS_TYPEMASK);
  // Checking one button clears the others of its group, which runs from a control with WS_GROUP to
  // the next one that has it.
  Attr.Style |= BS_AUTORADIOBUTTON | (firstInGroup ? WS_GROUP : 0);
}

TRadioButton::TRadioButton(TWindow* parent, int resourceId) : TCheckBox(parent, resourceId) {}

// ---- TStatic

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int width, int height)
    : TControl(parent, id, title, x, y, width, height) {
  // TControl gives every control a tab stop; a label takes no input, so the Tab key should pass it
  // by.
  Attr.Style &= ~static_cast<DWORD>(WS_TABSTOP);
  Attr.Style |= SS_LEFT;
}

TStatic::TStatic(TWindow* parent, int resourceId) : TControl(parent, resourceId) {}

void TStatic::Transfer(std::string& field, TTransferDirection direction) {
  if (direction == TTransferDirection::SetData)
    SetText(field);
  else
    field = GetText();
}
