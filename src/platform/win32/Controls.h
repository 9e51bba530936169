// The standard controls as window objects. Each control can be created by
// code as a child window (the constructor with position and size) or bound
// to a control of a dialog resource (the constructor with only the resource
// id: the dialog attaches it when its window exists). Transfer moves a value
// between the control and a field of a dialog's transfer record.
#pragma once

#include "platform/Validator.h"
#include "platform/win32/Window.h"

#include <memory>
#include <string>
#include <vector>

enum class TTransferDirection {
  SetData,  // field to control
  GetData,  // control to field
};

// The colours a control paints in under the dark scheme: answers WM_CTLCOLOR*
// for it (text and background colours into dc, the background's brush).
// False under the light and high-contrast schemes, where the system's own
// colours apply.
bool ControlColours(HDC dc, HWND control, UINT message, HBRUSH& brush);
// Draws a control's one-pixel border (WS_BORDER) in the divider colour of
// the light and dark schemes, after the system has drawn the rest of its
// frame (WM_NCPAINT); under high contrast the system's border stays.
void PaintFlatBorder(HWND control);

// What the standard controls share: an identifier, the two ways to come into
// being, the window text, and the program's colours.
class TControl : public TWindow {
public:
  // Created by code: a visible child with a tab stop at the given place.
  TControl(TWindow* parent, int id, const char* title, int x, int y, int width, int height);
  // Bound to the dialog item resourceId; never created by the parent.
  TControl(TWindow* parent, int resourceId);

  int GetId() const { return Attr.Id; }
  // True for a control bound to a dialog item.
  bool IsFromResource() const { return FromResource; }

  std::string GetText() const;
  void SetText(const std::string& text);
  int GetTextLength() const;

protected:
  // The system's dark look where it has one (scroll bars, buttons).
  void SetupWindow() override;
  void ColoursChanged() override;
  bool EvCtlColor(HDC dc, HWND control, UINT message, HBRUSH& brush) override;

private:
  bool FromResource;
};

class TEdit : public TControl {
public:
  // textLimit: the most characters the user may type; 0 leaves the system's limit.
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int width, int height,
        unsigned textLimit = 0, bool multiline = false);
  TEdit(TWindow* parent, int resourceId, unsigned textLimit = 0);

  // Before creation: the style bits; after it, the ones the system can change.
  void SetPasswordStyle(bool masked);  // ES_PASSWORD; '*' once created
  void SetReadOnly(bool readOnly);     // ES_READONLY / EM_SETREADONLY
  bool IsReadOnly() const;
  bool IsMultiline() const;

  void LimitText(unsigned maxChars);
  unsigned GetTextLimit() const;

  bool IsModified() const;
  void SetModified(bool modified);
  void ClearModify() { SetModified(false); }

  // [start, end) in characters; end -1 means the end of the text.
  void GetSelection(int& start, int& end) const;
  void SetSelection(int start, int end);
  std::string GetSelectedText() const;
  // Replaces the selection (the typed-text limit applies).
  void Insert(const std::string& text, bool canUndo = true);
  void ScrollCaret();

  int GetNumLines() const;
  int GetFirstVisibleLine() const;
  int GetLineIndex(int line) const;  // first character of line; -1 for the caret's line
  int GetLineFromPos(int charIndex) const;
  int GetLineLength(int charIndex) const;
  std::string GetLine(int line) const;
  // Scrolls a multi-line edit by lines (vertical) and characters (horizontal).
  bool Scroll(int horizontalChars, int verticalLines);

  // Tab stops in dialog template units; empty: the default of 32.
  bool SetTabStops(const std::vector<int>& stops);

  bool CanUndo() const;
  void Undo();
  void Cut() { SendMessage(WM_CUT); }
  void Copy() { SendMessage(WM_COPY); }
  void Paste() { SendMessage(WM_PASTE); }
  void Clear() { SendMessage(WM_CLEAR); }

  // The edit owns its validator; keystrokes the validator refuses are
  // dropped with a beep, and the dialog checks the whole text on OK.
  void SetValidator(std::unique_ptr<TValidator> validator);
  const TValidator* GetValidator() const { return Validator.get(); }
  // Whether the current text passes the validator (true without one).
  bool IsValid() const;

  void Transfer(std::string& field, TTransferDirection direction);
  // A number field; on GetData the field changes only when the text is a
  // whole number (the dialog validates before it reads back).
  void Transfer(long& field, TTransferDirection direction);
  void Transfer(int& field, TTransferDirection direction);

protected:
  const char* GetClassName() const override { return "EDIT"; }
  void SetupWindow() override;
  bool EvChar(unsigned key, unsigned flags) override;

private:
  unsigned TextLimit;
  std::unique_ptr<TValidator> Validator;
};

class TListBox : public TControl {
public:
  TListBox(TWindow* parent, int id, int x, int y, int width, int height);
  TListBox(TWindow* parent, int resourceId);

  // Indexes, or a negative value (LB_ERR, LB_ERRSPACE) when the list refused.
  int AddString(const std::string& text);
  int InsertString(const std::string& text, int index);  // index -1: at the end
  // The number of entries left, or negative for a bad index.
  int DeleteString(int index);
  void ClearList();
  int GetCount() const;
  std::string GetString(int index) const;
  int GetStringLen(int index) const;
  // Entry starting with prefix (case-insensitive) after startIndex; -1 when none.
  int FindString(const std::string& prefix, int startIndex = -1) const;
  int FindExactString(const std::string& text, int startIndex = -1) const;

  // Single-selection lists; -1: none selected.
  int GetSelIndex() const;
  bool SetSelIndex(int index);
  // Multiple-selection lists.
  int GetSelCount() const;
  std::vector<int> GetSelIndexes() const;
  bool SetSel(int index, bool select);

  int GetCaretIndex() const;
  bool SetCaretIndex(int index, bool partialOk = false);
  int GetTopIndex() const;
  bool SetTopIndex(int index);

  LPARAM GetItemData(int index) const;
  bool SetItemData(int index, LPARAM data);
  // For owner-drawn lists (LBS_OWNERDRAWFIXED): drawing arrives through
  // EvDrawItem and EvMeasureItem, which derived lists override.
  int GetItemHeight(int index = 0) const;
  bool SetItemHeight(int height, int index = 0);
  bool GetItemRect(int index, RECT& rect) const;

  // The selected index.
  void Transfer(int& field, TTransferDirection direction);

protected:
  const char* GetClassName() const override { return "LISTBOX"; }
};

class TComboBox : public TControl {
public:
  // style: CBS_DROPDOWN, CBS_DROPDOWNLIST or CBS_SIMPLE; height includes the list.
  TComboBox(TWindow* parent, int id, int x, int y, int width, int height,
            DWORD style = CBS_DROPDOWN, unsigned textLimit = 0);
  TComboBox(TWindow* parent, int resourceId, unsigned textLimit = 0);

  int AddString(const std::string& text);
  int InsertString(const std::string& text, int index);
  int DeleteString(int index);
  void ClearList();
  int GetCount() const;
  std::string GetString(int index) const;
  int FindString(const std::string& prefix, int startIndex = -1) const;
  int FindExactString(const std::string& text, int startIndex = -1) const;
  int GetSelIndex() const;
  bool SetSelIndex(int index);
  void LimitText(unsigned maxChars);
  void ShowList(bool show = true);

  // The selected index, or the text of the edit part.
  void Transfer(int& field, TTransferDirection direction);
  void Transfer(std::string& field, TTransferDirection direction);

protected:
  const char* GetClassName() const override { return "COMBOBOX"; }
  void SetupWindow() override;

private:
  unsigned TextLimit;
};

class TCheckBox : public TControl {
public:
  TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int width, int height);
  TCheckBox(TWindow* parent, int resourceId);

  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const;
  void SetCheck(int state);
  bool IsChecked() const { return GetCheck() == BST_CHECKED; }
  void Check() { SetCheck(BST_CHECKED); }
  void Uncheck() { SetCheck(BST_UNCHECKED); }
  void Toggle() { SetCheck(IsChecked() ? BST_UNCHECKED : BST_CHECKED); }

  // Fields hold true/false or 1/0.
  void Transfer(bool& field, TTransferDirection direction);
  void Transfer(int& field, TTransferDirection direction);
  void Transfer(unsigned& field, TTransferDirection direction);

protected:
  const char* GetClassName() const override { return "BUTTON"; }
};

// Radio buttons of one group: the first of a group made by code carries
// WS_GROUP (firstInGroup).
class TRadioButton : public TCheckBox {
public:
  TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int width, int height,
               bool firstInGroup = false);
  TRadioButton(TWindow* parent, int resourceId);
};

class TStatic : public TControl {
public:
  TStatic(TWindow* parent, int id, const char* title, int x, int y, int width, int height);
  TStatic(TWindow* parent, int resourceId);

  void Transfer(std::string& field, TTransferDirection direction);

protected:
  const char* GetClassName() const override { return "STATIC"; }
};
