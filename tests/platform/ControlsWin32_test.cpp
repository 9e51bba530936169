// The controls created by code on a parent window: edits with their limits,
// selection, modified flag and validators, list and combo boxes, check
// boxes and statics.
#include "platform/win32/Controls.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture: the constructor only ties the control objects to Parent, and the
// windows come into being in SetUp, when Parent.Create() creates the children along with the
// parent.
class ControlsWin32 : public ::testing::Test {
protected:
  ControlsWin32()
      : Parent(nullptr, "Controls"),
        Line(&Parent, 301, "", 5, 5, 300, 24, 63999),
        Memo(&Parent, 302, "", 5, 35, 300, 120, 63999, true),
        List(&Parent, 303, 310, 5, 120, 150),
        Combo(&Parent, 304, 310, 160, 120, 120, CBS_DROPDOWN),
        Box(&Parent, 305, "&Box", 5, 160, 100, 20),
        Label(&Parent, 306, "Label", 110, 160, 100, 20) {}

  // A fatal failure here keeps the test body from running, so the bodies may take it that the
  // windows exist.
  void SetUp() override { ASSERT_TRUE(Parent.Create()); }

  // Parent has to stay the first member. Members are constructed in declaration order and
  // destroyed in reverse, so the controls, which are handed its address, come after it and go
  // before it.
  TWindow Parent;
  TEdit Line;
  TEdit Memo;
  TListBox List;
  TComboBox Combo;
  TCheckBox Box;
  TStatic Label;
};

}  // namespace

TEST_F(ControlsWin32, ControlsAreCreatedWithTheirParent) {
  for (TControl* control : std::vector<TControl*>{&Line, &Memo, &List, &Combo, &Box, &Label}) {
    // Stops at the first control without a window, as the checks below need a real handle; the
    // streamed id tells which one it was.
    ASSERT_TRUE(IsWindow(control->GetHandle())) << control->GetId();
    EXPECT_EQ(GetDlgCtrlID(control->GetHandle()), control->GetId());
    EXPECT_EQ(TWindow::FromHandle(control->GetHandle()), control);
    EXPECT_FALSE(control->IsFromResource());
  }
  EXPECT_EQ(Label.GetText(), "Label");
  EXPECT_TRUE(Memo.IsMultiline());
  EXPECT_FALSE(Line.IsMultiline());
}

// Text of exactly length characters; in lines of 80 for a multi-line edit
// (one endless line makes word wrapping the slow part of the test).
std::string FillText(std::size_t length, bool lines) {
  // Whole pieces of 80 characters are added until the length is reached, then the surplus is cut.
  // With lines, 63998 cuts just the last "\r\n" and ends in 'x', while 63999 would end in a lone
  // '\r', which becomes 'x'.
  std::string text;
  while (text.size() < length) text += lines ? std::string(78, 'x') + "\r\n" : std::string(80, 'x');
  text.resize(length);
  if (lines && text.back() == '\r') text.back() = 'x';  // no half line break at the end
  return text;
}

// The typed-text limit holds for text put in through the selection (as typing
// does), for one-line and multi-line edits alike.
TEST_F(ControlsWin32, EditTextLimitAcceptsAtMostThatManyCharacters) {
  for (TEdit* edit : {&Line, &Memo}) {
    SCOPED_TRACE(edit->GetId());
    const bool lines = edit->IsMultiline();
    EXPECT_EQ(edit->GetTextLimit(), 63999u);
    // One character more than the limit of 63999, so the last one must be dropped rather than the
    // whole insertion.
    edit->Insert(FillText(64000, lines));
    EXPECT_EQ(edit->GetTextLength(), 63999);
    edit->SetText(FillText(63998, lines));
    // SetText leaves the caret at the start, so it is moved to the end. Room for one character
    // remains: of "yz" only the 'y' gets in.
    edit->SetSelection(63998, 63998);
    edit->Insert("yz");
    EXPECT_EQ(edit->GetTextLength(), 63999);
    EXPECT_EQ(edit->GetText().back(), 'y');
  }
  Line.LimitText(20);
  // The edit still holds 63999 characters, and lowering the limit does not shorten them. It is
  // emptied first so that the 30 digits are cut to 20 by the new limit alone.
  Line.SetText("");
  Line.Insert("123456789012345678901234567890");
  EXPECT_EQ(Line.GetText(), "12345678901234567890");
}

TEST_F(ControlsWin32, EditSelectionModifiedFlagAndReadOnly) {
  Line.SetText("hello world");
  // The start is included and the end is not: 6 to 11 covers the five letters of "world".
  Line.SetSelection(6, 11);
  int start = -1, end = -1;
  Line.GetSelection(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 11);
  EXPECT_EQ(Line.GetSelectedText(), "world");
  // An end of -1 stands for the end of the text, so this selects everything.
  Line.SetSelection(0, -1);
  EXPECT_EQ(Line.GetSelectedText(), "hello world");

  // Equal ends make a bare caret, so Insert adds the comma after "hello" and replaces nothing.
  Line.SetSelection(5, 5);
  Line.Insert(",");
  EXPECT_EQ(Line.GetText(), "hello, world");
  EXPECT_TRUE(Line.IsModified());
  Line.ClearModify();
  EXPECT_FALSE(Line.IsModified());

  Line.SetReadOnly(true);
  EXPECT_TRUE(Line.IsReadOnly());
  // Sent straight to the window, so the character is handled before the call returns and needs
  // neither the focus nor a message loop.
  Line.SendMessage(WM_CHAR, 'q', 1);
  EXPECT_EQ(Line.GetText(), "hello, world");
  Line.SetReadOnly(false);
  EXPECT_FALSE(Line.IsReadOnly());

  Line.SetPasswordStyle(true);
  EXPECT_EQ(Line.SendMessage(EM_GETPASSWORDCHAR), '*');
  Line.SetPasswordStyle(false);
  EXPECT_EQ(Line.SendMessage(EM_GETPASSWORDCHAR), 0);
}

TEST_F(ControlsWin32, MultiLineEditLinesAndScrolling) {
  std::string text;
  for (int line = 0; line < 50; ++line) text += "line " + std::to_string(line) + "\r\n";
  Memo.SetText(text);
  EXPECT_EQ(Memo.GetNumLines(), 51);
  EXPECT_EQ(Memo.GetLine(3), "line 3");
  EXPECT_EQ(Memo.GetLine(50), "");
  EXPECT_EQ(Memo.GetLineIndex(1), 8);
  EXPECT_EQ(Memo.GetLineFromPos(9), 1);
  EXPECT_EQ(Memo.GetLineLength(Memo.GetLineIndex(12)), 7);
  EXPECT_EQ(Memo.GetFirstVisibleLine(), 0);
  EXPECT_TRUE(Memo.Scroll(0, 10));
  EXPECT_EQ(Memo.GetFirstVisibleLine(), 10);
  EXPECT_TRUE(Memo.SetTabStops({16}));
  EXPECT_TRUE(Memo.SetTabStops({}));
}

TEST_F(ControlsWin32, EditValidatorFiltersTypedCharacters) {
  Line.SetValidator(std::make_unique<TFilterValidator>("0123456789 ,"));
  // The 'a' and the '-' are refused one by one, and the characters around them still arrive.
  for (char c : std::string("12a, 3-4\b")) Line.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
  // The backspace passes the filter and removes the 4.
  EXPECT_EQ(Line.GetText(), "12, 3");
  EXPECT_TRUE(Line.IsValid());

  Line.SetValidator(std::make_unique<TRangeValidator>(5, 95));
  Line.SetText("");
  // The 'x' is dropped, but 96 can be typed although it is above 95: the range is judged by
  // IsValid, not while typing.
  for (char c : std::string("9x6")) Line.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
  EXPECT_EQ(Line.GetText(), "96");
  EXPECT_FALSE(Line.IsValid());  // typed, but judged on OK

  long number = 0;
  // Blanks around the number do not hinder reading it.
  Line.SetText(" 42 ");
  Line.Transfer(number, TTransferDirection::GetData);
  EXPECT_EQ(number, 42);
  number = -3;
  // Writing to the control is not held to the range: -3 is shown although the validator starts at
  // 5.
  Line.Transfer(number, TTransferDirection::SetData);
  EXPECT_EQ(Line.GetText(), "-3");
}

TEST_F(ControlsWin32, ListBoxInsertDeleteSelectAndCaret) {
  EXPECT_EQ(List.AddString("b"), 0);
  EXPECT_EQ(List.AddString("d"), 1);
  EXPECT_EQ(List.InsertString("a", 0), 0);
  // The list is a, b, d at this point, so "c" goes in before "d"; the -1 in the next call appends.
  EXPECT_EQ(List.InsertString("c", 2), 2);
  EXPECT_EQ(List.InsertString("e", -1), 4);
  ASSERT_EQ(List.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(List.GetString(i), std::string(1, char('a' + i)));

  EXPECT_EQ(List.GetSelIndex(), -1);
  EXPECT_TRUE(List.SetSelIndex(3));
  EXPECT_EQ(List.GetSelIndex(), 3);
  EXPECT_FALSE(List.SetSelIndex(7));
  // LB_SETCURSEL answers LB_ERR for -1 even when it clears the selection, yet clearing has to
  // count as success here.
  EXPECT_TRUE(List.SetSelIndex(-1));
  EXPECT_EQ(List.GetSelIndex(), -1);

  // The result is the number of entries left, not an index. The list is then a, c, d, e, which the
  // searches below rely on.
  EXPECT_EQ(List.DeleteString(1), 4);
  EXPECT_LT(List.DeleteString(9), 0);
  EXPECT_EQ(List.GetString(1), "c");
  // The search ignores case, so "D" finds the "d" at index 2.
  EXPECT_EQ(List.FindString("D"), 2);
  EXPECT_EQ(List.FindExactString("e"), 3);
  EXPECT_EQ(List.FindString("x"), -1);

  EXPECT_TRUE(List.SetCaretIndex(2));
  EXPECT_EQ(List.GetCaretIndex(), 2);
  EXPECT_TRUE(List.SetItemData(3, 4711));
  EXPECT_EQ(List.GetItemData(3), 4711);
  EXPECT_GT(List.GetItemHeight(), 0);
  RECT item{};
  EXPECT_TRUE(List.GetItemRect(0, item));

  // The int overload carries the index of the selection: 1 is "c" now that "b" is gone.
  int selected = 1;
  List.Transfer(selected, TTransferDirection::SetData);
  EXPECT_EQ(List.GetString(List.GetSelIndex()), "c");
  List.SetSelIndex(0);
  List.Transfer(selected, TTransferDirection::GetData);
  EXPECT_EQ(selected, 0);

  List.ClearList();
  EXPECT_EQ(List.GetCount(), 0);
}

TEST_F(ControlsWin32, ComboBoxCheckBoxAndStatic) {
  for (const char* speed : {"300", "1200", "2400"}) Combo.AddString(speed);
  EXPECT_EQ(Combo.GetCount(), 3);
  EXPECT_TRUE(Combo.SetSelIndex(1));
  EXPECT_EQ(Combo.GetSelIndex(), 1);
  EXPECT_EQ(Combo.GetText(), "1200");
  EXPECT_EQ(Combo.FindExactString("2400"), 2);
  // This speed is not in the list. CBS_DROPDOWN gives the combo box an edit field, so free text
  // can still be shown.
  std::string text = "9600";
  Combo.Transfer(text, TTransferDirection::SetData);
  EXPECT_EQ(Combo.GetText(), "9600");
  Combo.LimitText(2);
  EXPECT_EQ(Combo.DeleteString(0), 2);

  EXPECT_FALSE(Box.IsChecked());
  Box.Toggle();
  EXPECT_TRUE(Box.IsChecked());
  // Starts as the opposite of what is expected, so a transfer that does nothing would show up.
  bool checked = false;
  Box.Transfer(checked, TTransferDirection::GetData);
  EXPECT_TRUE(checked);
  unsigned flag = 0;
  Box.Transfer(flag, TTransferDirection::SetData);
  EXPECT_FALSE(Box.IsChecked());

  std::string label = "Changed";
  Label.Transfer(label, TTransferDirection::SetData);
  EXPECT_EQ(Label.GetText(), "Changed");
}
