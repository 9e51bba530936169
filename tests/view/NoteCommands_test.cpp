/*
 * Checks the rules behind the note and edit commands without a window: the pure functions that
 * reformat text or pick a target note, and the command tables that say when a command is allowed
 * and what it runs. The functions are tried with plain values, where -1 stands for no note. The
 * tables are tried in two ways: their rules against hand-made TNoteCommandState values, and their
 * handlers against recording classes that take the place of the view and the editor.
 */
#include "view/NoteCommands.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

TEST(FillText, JoinsLinesAndKeepsParagraphsAndIndentedLines) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Expected;
  };
  // A single break becomes a space, while a break with an empty line after it shrinks to one
  // break. Breaks before an indented line and at the very end stay. In "a\r\n\r\n\r\nb" the first
  // two breaks make one and the third is then a single break again, which gives "a\r\n b".
  const Case cases[] = {
      {"paragraphs and an indented line", "one\r\ntwo\r\n\r\nthree\r\n four",
       "one two\r\nthree\r\n four"},
      {"no line break", "just words", "just words"},
      {"empty", "", ""},
      {"final line break stays", "one\r\ntwo\r\n", "one two\r\n"},
      {"only a line break", "\r\n", "\r\n"},
      {"tab-indented line stays", "one\r\n\tfour", "one\r\n\tfour"},
      {"three lines", "a\r\nb\r\nc", "a b c"},
      {"empty line then final break", "a\r\n\r\n", "a\r\n"},
      {"two empty lines", "a\r\n\r\n\r\nb", "a\r\n b"},
      {"lone line feed is no break", "a\nb\r\nc", "a\nb c"},
      {"break before a line feed stays", "a\r\n\nb", "a\r\n\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillText(c.Text), c.Expected) << c.Name;
}

TEST(MoveTarget, WrapsAtBothEnds) {
  struct Case {
    TNoteMove Move;
    int Current;
    int Count;
    int Expected;
  };
  // Next from 2 of 3 goes to 0 and Previous from 0 goes to 2; with one note both stay at 0.
  // Without a current note the answer is -1 even for First in a list of 3, so a caller has to
  // expect -1 although there are notes.
  const Case cases[] = {
      {TNoteMove::First, 2, 3, 0},    {TNoteMove::Last, 0, 3, 2},
      {TNoteMove::Next, 0, 3, 1},     {TNoteMove::Next, 2, 3, 0},
      {TNoteMove::Previous, 2, 3, 1}, {TNoteMove::Previous, 0, 3, 2},
      {TNoteMove::Next, 0, 1, 0},     {TNoteMove::Previous, 0, 1, 0},
      {TNoteMove::First, -1, 3, -1},  {TNoteMove::Next, -1, 3, -1},
      {TNoteMove::Last, -1, 0, -1},   {TNoteMove::Previous, -1, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MoveTarget(c.Move, c.Current, c.Count), c.Expected)
        << static_cast<int>(c.Move) << " from " << c.Current << " of " << c.Count;
}

TEST(LetterJumpTarget, WalksTheRunOfEqualInitialsThenStartsAgain) {
  // Bar, Baz and bell form the run of equal initials. The empty title directly after Cat makes the
  // last case look at a title that has no first character to compare.
  const std::vector<std::string> titles = {"apple", "Bar", "Baz", "bell", "Cat", "", "7 days"};
  struct Case {
    int Current;
    char Key;
    int Expected;
  };
  // The note after the current one is taken if it begins with the key; otherwise the first title
  // that does, counted from the top. From bell the next title is Cat, so 'B' goes back to index 1.
  const Case cases[] = {
      {2, 'B', 3},    // Baz, bell: same initial, letter case ignored
      {3, 'B', 1},    // end of the run: back to its first
      {1, 'B', 2},    // Bar -> Baz
      {0, 'B', 1},    // apple: first B
      {4, 'B', 1},    // Cat: first B
      {0, 'Z', -1},   // nothing begins with Z
      {0, '7', 6},    // digits too
      {0, 'c', 4},    // a lower-case key counts as its capital
      {-1, 'B', -1},  // no current note
      {4, 'C', 4},    // Cat followed by an empty title: first C is Cat itself
  };
  for (const Case& c : cases)
    EXPECT_EQ(LetterJumpTarget(titles, c.Current, c.Key), c.Expected)
        << c.Key << " from " << c.Current;
}

TEST(LetterJumpTarget, BarBazCatFromBazGoesToBarThenBaz) {
  const std::vector<std::string> titles = {"Bar", "Baz", "Cat"};
  // The first answer is the current note of the second call, as when a user presses the same key
  // twice: Baz, Bar, Baz.
  const int first = LetterJumpTarget(titles, 1, 'B');
  EXPECT_EQ(first, 0);
  EXPECT_EQ(LetterJumpTarget(titles, first, 'B'), 1);
}

TEST(GotoTarget, SearchesFromTheNextNoteRoundToTheCurrent) {
  const std::vector<std::string> titles = {"a note", "Notebook", "x"};
  struct Case {
    std::vector<std::string> Titles;
    int Current;
    std::string Text;
    int Expected;
  };
  // The search starts one after the current note and looks at the current one last: from 1 of 3
  // the order is 2, 0, 1. The text may stand anywhere in a title, so "Note" finds "a note". An
  // empty text matches whichever title is looked at first, which from 2 is index 0.
  const Case cases[] = {
      {titles, 0, "Note", 1},                               // from "a note": the next that matches
      {titles, 1, "Note", 0},                               // from "Notebook": wraps to "a note"
      {titles, 0, "NOTEBOOK", 1},                           // letter case ignored
      {titles, 2, "x", 2},                                  // the current note is looked at last
      {titles, 0, "missing", -1}, {titles, -1, "note", 0},  // none current: starts at the first
      {titles, 0, "", 1},                                   // empty text: the first note looked at
      {titles, 2, "", 0},         {titles, -1, "", 0},     {{}, -1, "", -1},  // no notes
      {{}, -1, "a", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GotoTarget(c.Titles, c.Current, c.Text), c.Expected)
        << "'" << c.Text << "' from " << c.Current;
}

// Stand-ins for the view and the editor that note which handler ran.
struct TRecordingView {
  void CmRevert() { Ran = "revert"; }
  // Four commands share this handler, so the id is recorded too; otherwise a row that passed on
  // the wrong id would go unnoticed.
  void CmMove(unsigned id) { Ran = "move " + std::to_string(id); }
  void CmBack() { Ran = "back"; }
  void CmGoto() { Ran = "goto"; }
  void CmSelectAll() { Ran = "select all"; }
  void CmFillText() { Ran = "fill text"; }
  void CmTimestamp() { Ran = "timestamp"; }
  void CmFind() { Ran = "find"; }
  void CmReplace() { Ran = "replace"; }
  void CmFindNext() { Ran = "find next"; }
  // Stays empty until a handler runs and keeps only the latest one.
  std::string Ran;
};

struct TRecordingEditor {
  void Undo() { Ran = "undo"; }
  void Cut() { Ran = "cut"; }
  void Copy() { Ran = "copy"; }
  void Paste() { Ran = "paste"; }
  void Clear() { Ran = "clear"; }
  void ClearAll() { Ran = "clear all"; }
  std::string Ran;
};

// The row tables are templates over the class that handles the commands, so these instances call
// the recorders above.
const auto& ViewRows = NoteCommandRows<TRecordingView>;
const auto& EditorRows = EditCommandRows<TRecordingEditor>;

// Whether the rule of command id allows it in state, from the table of the
// commands that change notes or the view's other table; the row must have
// a handler.
testing::AssertionResult RuleAllows(unsigned id, const TNoteCommandState& state) {
  // The commands that change notes have a table of their own, which is searched first. A missing
  // row or handler compares like a rule that says no, so it shows in the columns that expect Y;
  // keep at least one Y in each row of the cases below.
  if (const auto* row = FindCommand(NoteOperationRows, id)) {
    if (!row->HasHandler()) return testing::AssertionFailure() << id << " has no handler";
    return row->Allows(state) ? testing::AssertionSuccess() : testing::AssertionFailure();
  }
  const auto* row = FindCommand(ViewRows, id);
  if (!row || !row->HasHandler()) return testing::AssertionFailure() << id << " has no row";
  return row->Allows(state) ? testing::AssertionSuccess() : testing::AssertionFailure();
}

// One state per rule's condition, each command answered for every state.
TEST(NoteCommandEnabled, FollowsTheRuleOfEachCommand) {
  TNoteCommandState plain;  // writable, no note, editor empty
  plain.NoteCount = 0;
  // Each further state copies an earlier one and changes only what sets it apart, so a difference
  // between two columns points to one condition. Selection, for example, is built on text, as
  // there can be no selection without any.
  TNoteCommandState current = plain;
  current.Current = 0;
  current.NoteCount = 1;
  TNoteCommandState readOnly = current;
  readOnly.ReadOnly = true;
  TNoteCommandState modified = current;
  modified.EditorModified = true;
  TNoteCommandState text = current;
  text.EditorHasText = true;
  TNoteCommandState selection = text;
  selection.SelectionEmpty = false;
  TNoteCommandState readOnlySelection = selection;
  readOnlySelection.ReadOnly = true;
  TNoteCommandState clipboard = plain;
  clipboard.ClipboardHasText = true;
  TNoteCommandState readOnlyClipboard = clipboard;
  readOnlyClipboard.ReadOnly = true;
  // Notes without a current one separate the commands that need only some note, such as CM_GOTO,
  // from those that need the current one, such as CM_NOTE_RENAME.
  TNoteCommandState notesNoneCurrent = plain;
  notesNoneCurrent.NoteCount = 2;
  TNoteCommandState readOnlyNotes = notesNoneCurrent;
  readOnlyNotes.ReadOnly = true;
  TNoteCommandState searched = current;
  searched.HasSearchString = true;
  // A search string alone is not enough: CM_FIND_NEXT is allowed in searched but not here, where
  // there are no notes.
  TNoteCommandState searchedEmpty = plain;
  searchedEmpty.HasSearchString = true;

  // The order is part of the test. A state added here needs a letter at the same place in every
  // Expected string and in the autodial string below, which are indexed by it.
  const TNoteCommandState* states[] = {
      &plain,         &current,           &readOnly,     &modified,          &text,
      &selection,     &readOnlySelection, &clipboard,    &readOnlyClipboard, &notesNoneCurrent,
      &readOnlyNotes, &searched,          &searchedEmpty};
  // Columns in the order of states above.
  struct Case {
    unsigned Id;
    const char* Expected;
  };
  // CM_NOTE_PASTE has its one Y at index 7, the clipboard state, and N at index 8, where the same
  // document is read-only. CM_TIMESTAMP has Y at index 9, so it needs notes and a writable
  // document but no current note.
  const Case cases[] = {
      {CM_NOTE_ADD, "YYNYYYNYNYNYY"},    {CM_NOTE_CUT, "NYNYYYNNNNNYN"},
      {CM_NOTE_COPY, "NYYYYYYNNNNYN"},   {CM_NOTE_PASTE, "NNNNNNNYNNNNN"},
      {CM_NOTE_DELETE, "NYNYYYNNNNNYN"}, {CM_NOTE_DUPLICATE, "NYNYYYNNNNNYN"},
      {CM_NOTE_RENAME, "NYNYYYNNNNNYN"}, {CM_NOTE_REVERT, "NNNYNNNNNNNNN"},
      {CM_NOTE_FIRST, "NYYYYYYNNNNYN"},  {CM_NOTE_LAST, "NYYYYYYNNNNYN"},
      {CM_NOTE_NEXT, "NYYYYYYNNNNYN"},   {CM_NOTE_PREVIOUS, "NYYYYYYNNNNYN"},
      {CM_NOTE_BACK, "YYYYYYYYYYYYY"},   {CM_GOTO, "NYYYYYYNNYYYN"},
      {CM_SELECT_ALL, "NNNNYYYNNNNNN"},  {CM_FILL_TEXT, "NNNNNYNNNNNNN"},
      {CM_TIMESTAMP, "NYNYYYNNNYNYN"},   {CM_FIND, "NYYYYYYNNYYYN"},
      {CM_REPLACE, "NYNYYYNNNNNYN"},     {CM_FIND_NEXT, "NNNNNNNNNNNYN"},
  };
  for (const Case& c : cases)
    for (std::size_t i = 0; i < std::size(states); ++i)
      EXPECT_EQ(RuleAllows(c.Id, *states[i]), c.Expected[i] == 'Y')
          << "command " << c.Id << " in state " << i;
  // Autodial's, whose row is the application's.
  for (std::size_t i = 0; i < std::size(states); ++i)
    EXPECT_EQ(CurrentWithSelection(*states[i]), std::string("NNNNNYYNNNNNN")[i] == 'Y')
        << "autodial in state " << i;
}

TEST(NoteCommandEnabled, EachRowRunsItsOwnHandler) {
  const struct {
    unsigned Id;
    const char* Handler;
  } cases[] = {
      // The commands that change notes are tried with their operations
      // (NoteOperations_test.cpp).
      {CM_NOTE_REVERT, "revert"},
      {CM_NOTE_FIRST, "move 391"},
      {CM_NOTE_LAST, "move 392"},
      {CM_NOTE_NEXT, "move 393"},
      {CM_NOTE_PREVIOUS, "move 394"},
      {CM_NOTE_BACK, "back"},
      {CM_GOTO, "goto"},
      {CM_SELECT_ALL, "select all"},
      {CM_FILL_TEXT, "fill text"},
      {CM_TIMESTAMP, "timestamp"},
      {CM_FIND, "find"},
      {CM_REPLACE, "replace"},
      {CM_FIND_NEXT, "find next"},
  };
  for (const auto& c : cases) {
    // A new recorder for each command starts with an empty Ran, so the name found can only come
    // from this run.
    TRecordingView view;
    EXPECT_TRUE(RunCommand(ViewRows, view, c.Id)) << c.Id;
    EXPECT_EQ(view.Ran, c.Handler) << c.Id;
  }
  const struct {
    unsigned Id;
    const char* Handler;
  } editorCases[] = {
      {CM_EDIT_UNDO, "undo"},   {CM_EDIT_CUT, "cut"},     {CM_EDIT_COPY, "copy"},
      {CM_EDIT_PASTE, "paste"}, {CM_EDIT_CLEAR, "clear"}, {CM_EDIT_CLEAR_ALL, "clear all"},
  };
  for (const auto& c : editorCases) {
    TRecordingEditor editor;
    EXPECT_TRUE(RunCommand(EditorRows, editor, c.Id)) << c.Id;
    EXPECT_EQ(editor.Ran, c.Handler) << c.Id;
  }
}

TEST(EditCommandEnabled, FollowsTheEditorsState) {
  // Fields not set here keep their defaults. The test counts on SelectionEmpty starting as true,
  // since only that field tells text from selection.
  TNoteCommandState empty;
  TNoteCommandState modified;
  modified.EditorModified = true;
  TNoteCommandState text;
  text.EditorHasText = true;
  TNoteCommandState selection = text;
  selection.SelectionEmpty = false;
  TNoteCommandState clipboard;
  clipboard.ClipboardHasText = true;
  const TNoteCommandState* states[] = {&empty, &modified, &text, &selection, &clipboard};
  struct Case {
    unsigned Id;
    const char* Expected;
  };
  // Cut, copy and clear need a selection, while CM_EDIT_CLEAR_ALL needs only text and so has Y in
  // both the text and the selection column. Undo follows the modified flag alone.
  const Case cases[] = {
      {CM_EDIT_UNDO, "NYNNN"},  {CM_EDIT_CUT, "NNNYN"},   {CM_EDIT_COPY, "NNNYN"},
      {CM_EDIT_PASTE, "NNNNY"}, {CM_EDIT_CLEAR, "NNNYN"}, {CM_EDIT_CLEAR_ALL, "NNYYN"},
  };
  for (const Case& c : cases) {
    const auto* row = FindCommand(EditorRows, c.Id);
    // Ends the test here if the row is missing, since the loop below reads through the pointer.
    ASSERT_NE(row, nullptr) << c.Id;
    for (std::size_t i = 0; i < std::size(states); ++i)
      EXPECT_EQ(row->Allows(*states[i]), c.Expected[i] == 'Y')
          << "command " << c.Id << " in state " << i;
  }
}

// The view greys the editor's commands: they reach it only while the
// editor, which answers them itself, has not got the focus.
TEST(CommandEnabled, LeavesOtherCommandsUnanswered) {
  // Printing and help are the application's.
  for (unsigned id : {0u, 554u, 24337u, 24381u, 301u + 10000u}) {
    EXPECT_EQ(FindCommand(ViewRows, id), nullptr) << id;
    EXPECT_EQ(FindCommand(EditorRows, id), nullptr) << id;
  }
  EXPECT_EQ(FindCommand(EditorRows, CM_NOTE_ADD), nullptr);
  // Walks the whole range of ids, so the edit commands have to stay consecutive, and an id put
  // between them needs a row in the view's table.
  for (unsigned id = CM_EDIT_UNDO; id <= CM_EDIT_CLEAR_ALL; ++id) {
    const auto* row = FindCommand(ViewRows, id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_FALSE(row->HasHandler()) << id;
    TNoteCommandState state;
    TCommandEnabler enabler(id);
    // True means that the table answered for the command, not that it is enabled; the answer
    // itself is no, because the row has no handler.
    EXPECT_TRUE(EnableCommand(ViewRows, state, enabler));
    EXPECT_FALSE(enabler.IsEnabled()) << id;
    TRecordingView view;
    // False leaves the command to whoever else may handle it.
    EXPECT_FALSE(RunCommand(ViewRows, view, id)) << id;
  }
}

}  // namespace
