// The note commands as the user gives them: from the menu, by their keys or
// by a double-click, with the program's prompts answered here, and what the
// list, the editor, the status bar and the saved file show afterwards.
#include <cstdio>
#include <ctime>

#include "Documents.h"
#include "VelTest.h"
#include "probe/Probe.h"
#include "resources/resource.h"

namespace e2e {
namespace {

using TTitles = std::vector<std::string>;

// Stored out of order; shown as a, z.
const TNoteList& TwoNotes() {
  // A static, so the returned reference stays valid for the whole run.
  static const TNoteList notes = {{"z", "last note"}, {"a", "first note"}};
  return notes;
}

// In the order of the program's list: Three()[i] is what the editor should show while row i is
// current, as long as nothing was added, deleted or renamed.
const TNoteList& Three() {
  return ThreeNotesInTitleOrder();
}

TTitles TitlesOf(const TNoteList& notes) {
  TTitles titles;
  for (const auto& note : notes) titles.push_back(note.first);
  return titles;
}

class NoteCommands : public NoteTest {
protected:
  // Saves with the Save command and waits until the modified mark goes.
  void Save(TVelProcess& app) {
    app.Command(CM_FILE_SAVE);
    EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
    // The mark alone does not prove that anything reached the disk. The comparison needs a
    // document that really changed: saving identical bytes would wait out the 5 seconds and fail.
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(Path) != Original; }, 5000))
        << "the file was not written";
  }
};

TEST_F(NoteCommands, AddPutsTheNewNoteInTitleOrderAndMakesItCurrent) {
  TVelProcess app;
  Open(app, TwoNotes());
  if (HasFatalFailure()) return;
  app.Command(CM_NOTE_ADD);
  const TBox box = WaitInput(app, "Add Note");
  // Fatal, because the lines below use the prompt's window.
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_EQ(ClassName(box.Window), "#32770");
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_INPUT_PROMPT), "Title for new note:");
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_INPUT_EDIT), "");
  ASSERT_TRUE(app.Answer(box, IDC_INPUT_EDIT, "m", IDOK));

  EXPECT_EQ(WaitTitles(app, {"a", "m", "z"}), (TTitles{"a", "m", "z"}));
  // "m" sorts between "a" and "z", so the new note takes row 1 and the status bar counts it as
  // 2/3.
  EXPECT_TRUE(WaitCurrent(app, 1, ""));
  EXPECT_TRUE(IsWindowEnabled(app.Editor())) << "the new note is ready for its text";
  EXPECT_EQ(WaitFor("2/3", [&] { return Position(app); }), "2/3");
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");

  // What is typed now belongs to the new note.
  app.Type("middle");
  EXPECT_TRUE(WaitUntil([&] { return app.EditorText() == "middle"; })) << app.EditorText();
  Save(app);
  const TSavedDocument saved = ReadSaved(Path);
  EXPECT_EQ(saved.Status, 0);
  // The file was opened with "z" stored before "a"; the save writes the notes in title order.
  EXPECT_EQ(saved.Notes, (TNoteList{{"a", "first note"}, {"m", "middle"}, {"z", "last note"}}));
  EXPECT_TRUE(CloseQuietly(app));
}

// A prompt opened by its key or by the mouse, then cancelled.
struct TPromptCase {
  const char* Name;
  // A virtual key code; letters are given as their capital character.
  UINT Key;  // 0: a double-click on the current title
  WORD Modifiers;
  const char* Caption;
  // The editor's selection afterwards: a click on the current title
  // reloads the note, which keeps the caret but not the selection.
  std::pair<int, int> Selection;
};

void PrintTo(const TPromptCase& c, std::ostream* out) {
  *out << c.Name;
}

class CancelledPrompt : public NoteCommands, public ::testing::WithParamInterface<TPromptCase> {};

TEST_P(CancelledPrompt, ChangesNothing) {
  const TPromptCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  Pick(app, 1, Three()[1].second);
  if (HasFatalFailure()) return;
  // A caret away from the start, which a reload of the note would lose.
  app.SetEditorSelection(5, 9);
  // Key 0 cannot be sent as a keystroke, so it selects the double-click on row 1, the row picked
  // above.
  if (c.Key) {
    ASSERT_TRUE(app.Key(c.Key, c.Modifiers));
  } else {
    ASSERT_TRUE(app.DoubleClickItem(1));
  }
  const TBox box = WaitInput(app, c.Caption);
  ASSERT_TRUE(box.Window) << "no \"" << c.Caption << "\" prompt; " << app.DescribeBoxes();
  // Text is filled in before cancelling, so a prompt that took its input in spite of Cancel would
  // show up as a new title, a changed title or a stored search text.
  ASSERT_TRUE(app.Answer(box, IDC_INPUT_EDIT, "Zebra", IDCANCEL));

  // Nothing visible is supposed to happen, so there is nothing to wait for. This pause gives a
  // late message box the time to appear before the state is checked.
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_EQ(app.Titles(), TitlesOf(Three()));
  EXPECT_TRUE(WaitCurrent(app, 1, Three()[1].second));
  EXPECT_EQ(app.EditorSelection(), c.Selection) << "the editor kept its selection";
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_TRUE(CloseQuietly(app)) << "nothing to save";
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
  std::string gotoString;
  // The result is ignored because the setting may not exist after a cancelled search. It is read
  // after the close, when the program has written its settings.
  ReadSetting("Goto-String", gotoString);
  EXPECT_NE(gotoString, "Zebra") << "a cancelled search text is not kept";
}

// Each command is reached through every key it has here, and the double-click is the one case that
// expects the selection to shrink to its start, {5, 5}.
INSTANTIATE_TEST_SUITE_P(
    Prompts, CancelledPrompt,
    ::testing::Values(TPromptCase{"AddByCtrlA", 'A', ProbeControl, "Add Note", {5, 9}},
                      TPromptCase{"AddByF7", VK_F7, 0, "Add Note", {5, 9}},
                      TPromptCase{"RenameByCtrlR", 'R', ProbeControl, "Rename Note", {5, 9}},
                      TPromptCase{"RenameByF6", VK_F6, 0, "Rename Note", {5, 9}},
                      TPromptCase{"RenameByDoubleClick", 0, 0, "Rename Note", {5, 5}},
                      TPromptCase{"GotoByCtrlG", 'G', ProbeControl, "Goto Note", {5, 9}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(NoteCommands, RenameMovesTheNoteToItsNewPlaceAndKeepsItCurrent) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // Birthdays is current; typing not yet stored goes with it.
  app.Type("Eva - 1 May\r");
  const std::string text = "Eva - 1 May\r\n" + Three()[0].second;
  // The typing must have arrived before the rename starts, or the text expected afterwards would
  // be wrong for reasons that have nothing to do with renaming.
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == text; })) << app.EditorText();
  app.Command(CM_NOTE_RENAME);
  const TBox box = WaitInput(app, "Rename Note");
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_INPUT_PROMPT), "New title for note:");
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_INPUT_EDIT), "Birthdays");
  // The new title sorts behind "Shopping list", so the note moves from row 0 to row 2 and the
  // status bar goes to 3/3.
  ASSERT_TRUE(app.Answer(box, IDC_INPUT_EDIT, "Zoo tickets", IDOK));

  const TTitles expected = {"meeting notes", "Shopping list", "Zoo tickets"};
  EXPECT_EQ(WaitTitles(app, expected), expected);
  EXPECT_TRUE(WaitCurrent(app, 2, text)) << "the renamed note stays current";
  EXPECT_EQ(WaitFor("3/3", [&] { return Position(app); }), "3/3");
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  Save(app);
  const TSavedDocument saved = ReadSaved(Path);
  EXPECT_EQ(saved.Status, 0);
  // The renamed note is stored last and with the typed line, so the rename lost neither its place
  // nor the unsaved text.
  EXPECT_EQ(saved.Notes, (TNoteList{Three()[1], Three()[2], {"Zoo tickets", text}}));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(NoteCommands, RenameToItsOwnTitleStillMarksTheDocumentModified) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  Pick(app, 2, Three()[2].second);
  if (HasFatalFailure()) return;
  // The starting point for the check after the rename: Save becomes available through the rename
  // and was not so before.
  EXPECT_FALSE(app.MenuEnabled(CM_FILE_SAVE));
  ASSERT_TRUE(app.Key('R', ProbeControl));
  const TBox box = WaitInput(app, "Rename Note");
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_INPUT_EDIT), "Shopping list");
  // Confirms the title as offered, without touching the input field.
  ASSERT_TRUE(app.Press(box, IDOK));

  // Waits for the mark first; the menu and the titles after it are read once, without polling.
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  EXPECT_TRUE(app.MenuEnabled(CM_FILE_SAVE));
  EXPECT_EQ(app.Titles(), TitlesOf(Three()));
  EXPECT_TRUE(WaitCurrent(app, 2, Three()[2].second));
  // A plain close and not CloseQuietly(), because here the question about saving is expected and
  // has to be answered.
  app.Close();
  const TBox question = app.WaitBox("Vel");
  ASSERT_TRUE(question.Window) << "no save question after the rename";
  ASSERT_TRUE(app.Press(question, IDNO));
  EXPECT_TRUE(Ended(app));
}

// Delete on one note, answered Yes or No, with typing not yet stored.
struct TDeleteCase {
  const char* Name;
  // The row to delete, which is also its index in Three().
  int Index;
  // The button to press, IDYES or IDNO.
  int Answer;
  TTitles Titles;  // afterwards
  int Current;     // afterwards
};

void PrintTo(const TDeleteCase& c, std::ostream* out) {
  *out << c.Name;
}

class DeleteNote : public NoteCommands, public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(DeleteNote, AsksFirst) {
  const TDeleteCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  Pick(app, c.Index, Three()[c.Index].second);
  if (HasFatalFailure()) return;
  // Leaves the note with unsaved typing in front of its text, so that a No can be seen to keep it.
  // Picking a note leaves the caret at the start.
  app.Type("draft ");
  const std::string typed = "draft " + Three()[c.Index].second;
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == typed; })) << app.EditorText();

  app.Command(CM_NOTE_DELETE);
  const TBox box = app.WaitBox("Delete Note", 5000);
  ASSERT_TRUE(box.Window) << "no \"Delete Note\" question; " << app.DescribeBoxes();
  EXPECT_EQ(box.Text, "Okay to delete note:\n'" + Three()[c.Index].first + "' ?");
  EXPECT_TRUE(GetDlgItem(box.Window, IDYES) && GetDlgItem(box.Window, IDNO));
  ASSERT_TRUE(app.Press(box, c.Answer));

  EXPECT_EQ(WaitTitles(app, c.Titles), c.Titles);
  // After a No the typed text must still be there. After a Yes the expected text is looked up by
  // title, because the rows have shifted: deleting row 1 leaves "Shopping list" in row 1, whose
  // text is Three()[2]. The titles are unique, so just one note matches.
  std::string shown = typed;
  if (c.Answer == IDYES) {
    for (const auto& note : Three()) {
      if (note.first == c.Titles[c.Current]) shown = note.second;
    }
  }
  EXPECT_TRUE(WaitCurrent(app, c.Current, shown));
  const std::string position =
      std::to_string(c.Current + 1) + "/" + std::to_string(c.Titles.size());
  EXPECT_EQ(WaitFor(position, [&] { return Position(app); }), position);
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
}

// Deleting the middle note keeps the row and shows the next note there. Deleting row 2, the last,
// leaves no such row, so the current one falls back to row 1.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteNote,
    ::testing::Values(
        TDeleteCase{"YesGoesToTheNextNote", 1, IDYES, {"Birthdays", "Shopping list"}, 1},
        TDeleteCase{"YesOnTheLastGoesToTheNewLast", 2, IDYES, {"Birthdays", "meeting notes"}, 1},
        TDeleteCase{"NoKeepsTheNoteAndTheTyping",
                    1,
                    IDNO,
                    {"Birthdays", "meeting notes", "Shopping list"},
                    1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(NoteCommands, DeletingTheOnlyNoteLeavesNoCurrentNote) {
  TVelProcess app;
  Open(app, {{"alone", "just me"}});
  if (HasFatalFailure()) return;
  app.Command(CM_NOTE_DELETE);
  const TBox box = app.WaitBox("Delete Note", 5000);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(box, IDYES));
  EXPECT_TRUE(WaitUntil([&] { return app.ItemCount() == 0; }));
  // Without a current note there is nothing that typing could belong to, so the editor must be
  // disabled as well as empty.
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(app.Editor()); })) << "editor enabled";
  EXPECT_EQ(app.EditorText(), "");
  EXPECT_EQ(WaitFor("0/0", [&] { return Position(app); }), "0/0");
}

TEST_F(NoteCommands, DuplicateAddsACopyBesideTheOriginal) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  Pick(app, 1, Three()[1].second);
  if (HasFatalFailure()) return;
  app.Type("Moved. ");
  // Both the original and the copy are expected to carry this text, typing included.
  const std::string typed = "Moved. " + Three()[1].second;
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == typed; })) << app.EditorText();
  app.Command(CM_NOTE_DUPLICATE);

  const TTitles expected = {"Birthdays", "meeting notes", "meeting notes", "Shopping list"};
  EXPECT_EQ(WaitTitles(app, expected), expected);
  EXPECT_TRUE(WaitUntil([&] {
    // The two notes have the same title and the same text, so nothing tells them apart and either
    // row is accepted as current.
    return (app.Selection() == 1 || app.Selection() == 2) && app.EditorText() == typed;
  })) << "selection "
      << app.Selection() << ", editor \"" << app.EditorText() << "\"";
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  Save(app);
  const TSavedDocument saved = ReadSaved(Path);
  EXPECT_EQ(saved.Status, 0);
  EXPECT_EQ(saved.Notes,
            (TNoteList{Three()[0], {"meeting notes", typed}, {"meeting notes", typed}, Three()[2]}))
      << "the typing went into the note before it was copied";
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(NoteCommands, RevertDiscardsTheTyping) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  Pick(app, 2, Three()[2].second);
  if (HasFatalFailure()) return;
  // Offset 4 is right behind "milk", so the typed words land inside the first line and not at the
  // start of the text.
  app.SetEditorSelection(4, 4);
  // Checked before typing, so that the enabled item further down can be put down to the typing.
  EXPECT_FALSE(app.MenuEnabled(CM_NOTE_REVERT)) << "nothing to revert yet";
  app.Type(" and butter");
  const std::string typed = "milk and butter\r\nbread\r\neggs (12)";
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == typed; })) << app.EditorText();
  EXPECT_TRUE(app.MenuEnabled(CM_NOTE_REVERT));

  app.Command(CM_NOTE_REVERT);
  EXPECT_TRUE(WaitCurrent(app, 2, Three()[2].second));
  // With the stored text back in the editor there is again nothing to revert.
  EXPECT_FALSE(app.MenuEnabled(CM_NOTE_REVERT));
  EXPECT_TRUE(CloseQuietly(app)) << "the typing is gone, so nothing is left to save";
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
}

// Alt+Home, Alt+End, Alt+Page Down and Alt+Page Up from one note.
struct TMoveCase {
  const char* Name;
  UINT Key;
  // The row to start from, and below it the row the key should lead to.
  int From;
  int To;
};

void PrintTo(const TMoveCase& c, std::ostream* out) {
  *out << c.Name;
}

class MoveKeys : public NoteCommands, public ::testing::WithParamInterface<TMoveCase> {};

TEST_P(MoveKeys, GoToTheirNote) {
  const TMoveCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  Pick(app, c.From, Three()[c.From].second);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.Key(c.Key, ProbeAlt));
  EXPECT_TRUE(WaitCurrent(app, c.To, Three()[c.To].second));
  // Rows count from 0 and the status bar from 1, so row 2 is shown as "3/3".
  const std::string position = std::to_string(c.To + 1) + "/3";
  EXPECT_EQ(WaitFor(position, [&] { return Position(app); }), position);
  // Moving to another note must not count as a change to the document.
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_TRUE(CloseQuietly(app));
}

// Next and Previous are tried at the ends of the list too: from row 2 Next goes round to row 0,
// and from row 0 Previous goes to row 2.
INSTANTIATE_TEST_SUITE_P(Keys, MoveKeys,
                         ::testing::Values(TMoveCase{"FirstFromTheLast", VK_HOME, 2, 0},
                                           TMoveCase{"LastFromTheFirst", VK_END, 0, 2},
                                           TMoveCase{"NextFromTheMiddle", VK_NEXT, 1, 2},
                                           TMoveCase{"NextFromTheLastWraps", VK_NEXT, 2, 0},
                                           TMoveCase{"PreviousFromTheMiddle", VK_PRIOR, 1, 0},
                                           TMoveCase{"PreviousFromTheFirstWraps", VK_PRIOR, 0, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(NoteCommands, MovingStoresTheTypingOfTheNoteLeft) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  app.Type("Ida - 2 June\r");
  const std::string typed = "Ida - 2 June\r\n" + Three()[0].second;
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == typed; })) << app.EditorText();
  ASSERT_TRUE(app.Key(VK_NEXT, ProbeAlt));
  // Makes sure the first note was really left. Otherwise the check for its typing at the end could
  // pass without the text ever having been stored.
  EXPECT_TRUE(WaitCurrent(app, 1, Three()[1].second));
  ASSERT_TRUE(app.Key(VK_PRIOR, ProbeAlt));
  EXPECT_TRUE(WaitCurrent(app, 0, typed));
}

TEST_F(NoteCommands, MovingWithOneNoteStaysOnIt) {
  TVelProcess app;
  Open(app, {{"alone", "just me"}});
  if (HasFatalFailure()) return;
  for (UINT key : {VK_NEXT, VK_PRIOR, VK_HOME, VK_END}) {
    SCOPED_TRACE("key " + std::to_string(key));
    ASSERT_TRUE(app.Key(key, ProbeAlt));
    // The right result looks the same as the state before the key, so WaitCurrent() could succeed
    // at once. The pause gives a wrong move or a message time to show first.
    EXPECT_TRUE(NoBoxFor(app, 200));
    EXPECT_TRUE(WaitCurrent(app, 0, "just me"));
  }
  EXPECT_EQ(Position(app), "1/1");
}

TEST_F(NoteCommands, MovingAndGoingBackInAnEmptyDocumentDoNothing) {
  TVelProcess app;
  // No notes at all, so each key below has no row to go to and Ctrl+B has no earlier note.
  Open(app, {});
  if (HasFatalFailure()) return;
  for (UINT key : {VK_NEXT, VK_PRIOR, VK_HOME, VK_END}) {
    ASSERT_TRUE(app.Key(key, ProbeAlt));
  }
  ASSERT_TRUE(app.Key('B', ProbeControl));
  EXPECT_TRUE(NoBoxFor(app, 500));
  EXPECT_EQ(app.ItemCount(), 0);
  EXPECT_EQ(WaitFor("0/0", [&] { return Position(app); }), "0/0");
  EXPECT_FALSE(IsWindowEnabled(app.Editor()));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(NoteCommands, CtrlBAlternatesBetweenTheLastTwoNotes) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // Opening showed row 0 and this goes to row 2, which makes row 0 the note visited before.
  Pick(app, 2, Three()[2].second);
  if (HasFatalFailure()) return;
  // Each press swaps the current note with the one before it: from row 2 to 0, back to 2, and to 0
  // again.
  for (int expected : {0, 2, 0}) {
    ASSERT_TRUE(app.Key('B', ProbeControl));
    EXPECT_TRUE(WaitCurrent(app, expected, Three()[expected].second));
  }
  EXPECT_EQ(ModifiedMark(app), "") << "no B typed into a note";
}

// Ctrl+B after the note visited before was deleted.
struct TBackCase {
  const char* Name;
  int Deleted;  // the note visited before is 0; this one is deleted
  int Current;  // where the deletion leaves the user, and Ctrl+B too
};

void PrintTo(const TBackCase& c, std::ostream* out) {
  *out << c.Name;
}

class GoBackAfterDelete : public NoteCommands, public ::testing::WithParamInterface<TBackCase> {};

TEST_P(GoBackAfterDelete, DoesNothing) {
  const TBackCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // Row 0 was current after opening, so it is the note visited before when this one is deleted.
  Pick(app, c.Deleted, Three()[c.Deleted].second);
  if (HasFatalFailure()) return;
  app.Command(CM_NOTE_DELETE);
  const TBox box = app.WaitBox("Delete Note", 5000);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(box, IDYES));
  ASSERT_TRUE(WaitUntil([&] { return app.ItemCount() == 2; }));
  // What row 1 holds after the deletion: without row 2 it is still Three()[1], and without row 1
  // the last note, Three()[2], has moved up.
  const std::string& text = Three()[c.Deleted == 2 ? 1 : 2].second;
  ASSERT_TRUE(WaitCurrent(app, c.Current, text));
  ASSERT_TRUE(app.Key('B', ProbeControl));
  // The note is already the expected one before Ctrl+B, so a wrong jump to row 0 needs this time
  // to become visible before the next check.
  EXPECT_TRUE(NoBoxFor(app, 500));
  EXPECT_TRUE(WaitCurrent(app, c.Current, text)) << "Ctrl+B went back to a note visited earlier";
}

INSTANTIATE_TEST_SUITE_P(Deletions, GoBackAfterDelete,
                         ::testing::Values(TBackCase{"OfAMiddleNote", 1, 1},
                                           TBackCase{"OfTheLastNote", 2, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(NoteCommands, CtrlShiftLetterWalksThroughTheNotesWithThatInitial) {
  TVelProcess app;
  // Given out of order; the list shows Bar, Baz, Cat, and the rows in the steps refer to that
  // order.
  const TNoteList notes = {{"Cat", "meow"}, {"Baz", "two"}, {"Bar", "one"}};
  Open(app, notes);
  if (HasFatalFailure()) return;
  ASSERT_EQ(WaitTitles(app, {"Bar", "Baz", "Cat"}), (TTitles{"Bar", "Baz", "Cat"}));
  Pick(app, 1, "two");
  if (HasFatalFailure()) return;
  struct TStep {
    UINT Key;
    int Index;
    const char* Text;
  };
  // The steps build on each other: each starts from the note the one before ended on. Beginning at
  // row 1, the rows are 0, 1, 0, 2, 2, 0.
  const TStep steps[] = {
      {'B', 0, "one"},   // Baz to the first B
      {'B', 1, "two"},   // on through the run of B
      {'B', 0, "one"},   // and round to its start
      {'C', 2, "meow"},  // another letter
      {'Z', 2, "meow"},  // no such initial: stays
      {'B', 0, "one"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(std::string("Ctrl+Shift+") + static_cast<char>(step.Key));
    ASSERT_TRUE(app.Key(step.Key, ProbeControl | ProbeShift));
    EXPECT_TRUE(WaitCurrent(app, step.Index, step.Text));
  }
  EXPECT_TRUE(NoBoxFor(app, 200));
  EXPECT_EQ(ModifiedMark(app), "") << "the keys typed nothing";
  EXPECT_TRUE(CloseQuietly(app));
}

// Goto from one note with a text; -1: not found.
struct TGotoCase {
  const char* Name;
  // The row that is current when the search starts. The search looks behind it first and goes
  // round the end of the list.
  int From;
  const char* Text;
  int Found;
};

void PrintTo(const TGotoCase& c, std::ostream* out) {
  *out << c.Name;
}

const TNoteList& GotoNotes() {
  // Already in title order, so an index here is also the row in the list. "Note" occurs in the
  // first two titles, in different case, and not in the third.
  static const TNoteList notes = {{"a note", "1"}, {"Notebook", "2"}, {"x", "3"}};
  return notes;
}

class GotoNote : public NoteCommands, public ::testing::WithParamInterface<TGotoCase> {};

TEST_P(GotoNote, SearchesTheTitlesAfterTheCurrentNote) {
  const TGotoCase& c = GetParam();
  TVelProcess app;
  Open(app, GotoNotes());
  if (HasFatalFailure()) return;
  Pick(app, c.From, GotoNotes()[c.From].second);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.Key('G', ProbeControl));
  const TBox box = WaitInput(app, "Goto Note");
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_INPUT_PROMPT), "Text to find:");
  ASSERT_TRUE(app.Answer(box, IDC_INPUT_EDIT, c.Text, IDOK));
  // The message has to be dismissed before the program takes further input.
  if (c.Found < 0) {
    EXPECT_TRUE(Acknowledge(app, std::string("Text not found:\n'") + c.Text + "'"));
  }
  // A search that fails leaves the user on the note it started from.
  const int expected = c.Found < 0 ? c.From : c.Found;
  EXPECT_TRUE(WaitCurrent(app, expected, GotoNotes()[expected].second));
  EXPECT_TRUE(NoBoxFor(app, 200));

  // The text is offered again next time, and kept for the next run.
  ASSERT_TRUE(app.Key('G', ProbeControl));
  const TBox again = WaitInput(app, "Goto Note");
  ASSERT_TRUE(again.Window) << "Ctrl+G again: " << app.DescribeBoxes() << "; "
                            << app.DescribeFocus();
  EXPECT_EQ(TVelProcess::ItemText(again, IDC_INPUT_EDIT), c.Text);
  // Cancelling this second prompt must not lose the text confirmed in the first one, which the
  // setting below is compared with.
  ASSERT_TRUE(app.Press(again, IDCANCEL));
  ASSERT_TRUE(CloseQuietly(app));
  std::string stored;
  EXPECT_TRUE(ReadSetting("Goto-String", stored));
  EXPECT_EQ(stored, c.Text);
}

// From row 1, "book" is tried on "x", then on "a note", and only then on "Notebook" itself. An
// empty text matches any title, so from row 2 the next row round the end, 0, is taken. "NOTEB"
// from row 2 passes over "a note" and stops at row 1.
INSTANTIATE_TEST_SUITE_P(Texts, GotoNote,
                         ::testing::Values(TGotoCase{"FindsTheNextTitle", 0, "Note", 1},
                                           TGotoCase{"WrapsToTheStart", 1, "Note", 0},
                                           TGotoCase{"IgnoresCase", 2, "NOTEB", 1},
                                           TGotoCase{"LooksAtTheCurrentNoteLast", 1, "book", 1},
                                           TGotoCase{"EmptyTextTakesTheNextNote", 2, "", 0},
                                           TGotoCase{"ReportsNoMatch", 0, "zebra", -1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The timestamp text for a moment, as the user's locale formats it.
std::string Stamp(const SYSTEMTIME& time) {
  // Both buffers start out empty, so a formatting call that fails leaves an empty part and not
  // garbage. These are the ANSI functions, so sizeof is also the length in characters they expect.
  char date[128] = "";
  char clock[128] = "";
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, sizeof date);
  GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, clock, sizeof clock);
  return std::string(date) + " " + clock + " - ";
}

struct TStampCase {
  const char* Name;
  // Start and End are character offsets into the text of "Birthdays", where a line break counts as
  // two.
  int Start;
  int End;
  const char* Before;  // the text before the stamp
  const char* After;   // and after it
};

void PrintTo(const TStampCase& c, std::ostream* out) {
  *out << c.Name;
}

class Timestamp : public NoteCommands, public ::testing::WithParamInterface<TStampCase> {};

TEST_P(Timestamp, ReplacesTheSelectionWithDateAndTime) {
  const TStampCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  app.SetEditorSelection(c.Start, c.End);
  SYSTEMTIME before;
  // Taken before the key is sent; a second reading follows once the text has changed, so the
  // program's own reading of the clock lies between the two.
  GetLocalTime(&before);
  ASSERT_TRUE(app.Key('T', ProbeControl));
  std::string shown;
  const bool changed = WaitUntil([&] {
    // Keeps the text that ended the wait, so the comparison below looks at exactly what was seen
    // to change.
    shown = app.EditorText();
    return shown != Three()[0].second;
  });
  SYSTEMTIME after;
  GetLocalTime(&after);
  ASSERT_TRUE(changed) << "no timestamp";
  // The minute may turn while the program works.
  const std::string early = c.Before + Stamp(before) + c.After;
  const std::string late = c.Before + Stamp(after) + c.After;
  EXPECT_TRUE(shown == early || shown == late)
      << "\"" << shown << "\", expected \"" << early << "\"";
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
}

// "Anna - 3 March" has 14 characters and its line break two more, so the second line starts at 16
// and 16 to 19 covers "Tom". The whole text is 33 long, which puts the last case at its very end.
INSTANTIATE_TEST_SUITE_P(
    Selections, Timestamp,
    ::testing::Values(TStampCase{"AtTheCaret", 0, 0, "", "Anna - 3 March\r\nTom - 11 December"},
                      TStampCase{"InPlaceOfASelection", 16, 19, "Anna - 3 March\r\n",
                                 " - 11 December"},
                      TStampCase{"AtTheEnd", 33, 33, "Anna - 3 March\r\nTom - 11 December", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TFillCase {
  const char* Name;
  const char* Text;
  int Start;
  int End;  // -1: to the end
  const char* Filled;
};

void PrintTo(const TFillCase& c, std::ostream* out) {
  *out << c.Name;
}

class FillText : public NoteCommands, public ::testing::WithParamInterface<TFillCase> {};

TEST_P(FillText, JoinsTheLinesOfTheSelection) {
  const TFillCase& c = GetParam();
  TVelProcess app;
  Open(app, {{"text", c.Text}});
  if (HasFatalFailure()) return;
  // The texts are plain ASCII, so their size in bytes is also the position behind the last
  // character.
  const int end = c.End < 0 ? static_cast<int>(std::string(c.Text).size()) : c.End;
  app.SetEditorSelection(c.Start, end);
  // The menu item depends on there being a selection; the test for a bare caret below expects it
  // disabled.
  EXPECT_TRUE(app.MenuEnabled(CM_FILL_TEXT));
  ASSERT_TRUE(app.Key(VK_F8));
  EXPECT_TRUE(WaitUntil([&] { return app.EditorText() == c.Filled; }))
      << "\"" << app.EditorText() << "\"";
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
}

// A single line break becomes a space, a blank line shrinks to one break, and a line that begins
// with a space keeps the break before it. In the last case 3 to 7 covers "b\r\nc", so only the
// break between b and c is replaced.
INSTANTIATE_TEST_SUITE_P(
    Texts, FillText,
    ::testing::Values(TFillCase{"ParagraphsAndAnIndentedLine", "one\r\ntwo\r\n\r\nthree\r\n four",
                                0, -1, "one two\r\nthree\r\n four"},
                      TFillCase{"KeepsTheFinalLineBreak", "x\r\ny\r\n", 0, -1, "x y\r\n"},
                      TFillCase{"OnlyTheSelection", "a\r\nb\r\nc\r\nd", 3, 7, "a\r\nb c\r\nd"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(NoteCommands, FillTextWithoutASelectionDoesNothing) {
  TVelProcess app;
  Open(app, {{"text", "one\r\ntwo"}});
  if (HasFatalFailure()) return;
  app.SetEditorSelection(2, 2);
  EXPECT_FALSE(app.MenuEnabled(CM_FILL_TEXT));
  // The key is sent although the menu item is disabled, since the keyboard must not get round that
  // state.
  ASSERT_TRUE(app.Key(VK_F8));
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_EQ(app.EditorText(), "one\r\ntwo");
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(NoteCommands, SelectAllSelectsTheWholeText) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  Pick(app, 1, Three()[1].second);
  if (HasFatalFailure()) return;
  app.SetEditorSelection(3, 3);
  app.Command(CM_SELECT_ALL);
  // The selection as a start and an end offset; line breaks count as two characters, just as they
  // do in the string's size.
  const auto whole = std::make_pair(0, static_cast<int>(Three()[1].second.size()));
  EXPECT_TRUE(WaitUntil([&] { return app.EditorSelection() == whole; }))
      << app.EditorSelection().first << "-" << app.EditorSelection().second;
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_TRUE(CloseQuietly(app));
}

// The commands that add notes on a document at or near its 8000 notes.
struct TFullCase {
  const char* Name;
  int Notes;  // in the document
  UINT Command;
  int Count;         // afterwards
  int Current;       // afterwards
  const char* Text;  // of the current note afterwards
};

void PrintTo(const TFullCase& c, std::ostream* out) {
  *out << c.Name;
}

class DocumentFull : public NoteCommands, public ::testing::WithParamInterface<TFullCase> {};

TEST_P(DocumentFull, StopsWithTheMessage) {
  const TFullCase& c = GetParam();
  TNoteList notes;
  char title[16];
  for (int i = 0; i < c.Notes; ++i) {
    // Padded with zeros so that sorting by title keeps the numeric order: "n0000" is row 0 and
    // "n7999" row 7999. Five characters and the terminator fit the buffer easily.
    std::snprintf(title, sizeof title, "n%04d", i);
    notes.emplace_back(title, "text");
  }
  TVelProcess app;
  Open(app, notes);
  if (HasFatalFailure()) return;
  // Set in each case, though only Paste reads it. "P1" sorts behind all the "n" titles when case
  // is ignored, which is why the pasted note ends up in the last row.
  ASSERT_TRUE(PutClipboardText("P1\r\na\r\n\f\r\nP2\r\nb"));
  app.Command(c.Command);
  EXPECT_TRUE(Acknowledge(app, "Document full - cannot insert any more notes"));
  // Add in particular must refuse before asking for a title, not after the user has typed one.
  EXPECT_TRUE(NoBoxFor(app, 300)) << "a prompt after the message";
  EXPECT_EQ(app.ItemCount(), c.Count);
  EXPECT_TRUE(WaitCurrent(app, c.Current, c.Text));
}

// With 7999 notes P1 becomes number 8000, in row 7999, and is current when P2 brings up the
// message. With 8000 notes nothing is added, and row 0 stays current as it was after opening.
INSTANTIATE_TEST_SUITE_P(
    Commands, DocumentFull,
    ::testing::Values(
        // Two sections on the clipboard: the first fits, the second does not.
        TFullCase{"PasteAddsWhatFits", 7999, CM_NOTE_PASTE, 8000, 7999, "a\r\n"},
        TFullCase{"PasteIntoAFullDocument", 8000, CM_NOTE_PASTE, 8000, 0, "text"},
        TFullCase{"AddAsksNothing", 8000, CM_NOTE_ADD, 8000, 0, "text"},
        TFullCase{"Duplicate", 8000, CM_NOTE_DUPLICATE, 8000, 0, "text"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace e2e
