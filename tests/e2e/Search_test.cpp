// Find, Find Next and Replace as the user gives them: the Search and Replace
// dialogs filled in here, the program's messages and questions answered,
// and what the list, the editor and the saved file show afterwards.
#include <string>
#include <vector>

#include "Documents.h"
#include "VelTest.h"
#include "probe/Probe.h"
#include "resources/resource.h"

namespace e2e {
namespace {

using TTexts = std::vector<std::string>;

// What a dialog is set to before it is confirmed.
struct TOptions {
  // These defaults are the state in which the tests find a freshly opened dialog, so a plain
  // TOptions() means forward, through all notes, in either case, and with a question before a
  // replacement.
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool RegularExpression = false;
  bool Backward = false;
  bool AllNotes = true;
  bool Prompt = true;  // the Replace dialog only
};

// Find and Replace open a dialog and hand it to Confirm, which sets the controls through Set and
// presses the button. They return without waiting for the outcome, so a test follows them with
// WaitSelected, Acknowledge or WaitBox before it relies on the result. An ASSERT that fails in a
// helper leaves only that helper, not the test that called it.
class Search : public NoteTest {
protected:
  // Opens a dialog by its command and waits for it.
  static TBox OpenDialog(TVelProcess& app, UINT command) {
    app.Command(command);
    // The two dialogs are told apart by their titles. The box that comes back can have no window
    // when none appeared, so callers check box.Window before they touch a control.
    return app.WaitBox(command == CM_REPLACE ? "Replace" : "Search", 5000);
  }

  // Sets a check box or radio button by clicking it, as the user would.
  static void Set(const TBox& box, int id, bool checked) {
    // A click toggles a check box, so one that already has the wanted state must be left alone or
    // it would be turned the other way.
    if (TVelProcess::ItemChecked(box, id) != checked) {
      EXPECT_TRUE(TVelProcess::Click(box, id)) << "control " << id;
    }
    // The state is read again after the click, so that a control that did not react is reported
    // here by its id and not later as a puzzling search result.
    EXPECT_EQ(TVelProcess::ItemChecked(box, id), checked) << "control " << id;
  }

  // Fills in the dialog's fields and presses `button`.
  static void Confirm(TVelProcess& app, const TBox& box, const std::string& findText,
                      const TOptions& options, int button = IDOK) {
    // Find passes on whatever OpenDialog returned, so this is where a Search dialog that never
    // opened is caught.
    ASSERT_TRUE(box.Window) << app.DescribeBoxes();
    ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_FIND_TEXT, findText));
    Set(box, IDC_REGULAR_EXPRESSION, options.RegularExpression);
    // With a regular expression these controls are left as they stand, so CaseSensitive,
    // WholeWords and Backward have no effect when RegularExpression is set as well.
    if (!options.RegularExpression) {
      Set(box, IDC_CASE_SENSITIVE, options.CaseSensitive);
      Set(box, IDC_WHOLE_WORDS, options.WholeWords);
      // Direction is a pair of radio buttons: the wanted one is clicked on, which clears the
      // other, and neither is ever clicked off.
      Set(box, options.Backward ? IDC_BACKWARD : IDC_FORWARD, true);
    }
    Set(box, IDC_ALL_NOTES, options.AllNotes);
    // The Search dialog has no such control and GetDlgItem gives null there, which lets one
    // function fill in both dialogs.
    if (GetDlgItem(box.Window, IDC_PROMPT)) Set(box, IDC_PROMPT, options.Prompt);
    ASSERT_TRUE(app.Press(box, button));
  }

  static void Find(TVelProcess& app, const std::string& findText,
                   const TOptions& options = TOptions()) {
    Confirm(app, OpenDialog(app, CM_FIND), findText, options);
  }

  static void Replace(TVelProcess& app, const std::string& findText, const std::string& newText,
                      const TOptions& options, bool all) {
    const TBox box = OpenDialog(app, CM_REPLACE);
    // Confirm checks the window too, but the new text has to go in before Confirm presses the
    // button, so the check is needed here first.
    ASSERT_TRUE(box.Window) << app.DescribeBoxes();
    ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_NEW_TEXT, newText));
    // IDOK replaces the next match only, IDC_REPLACE_ALL walks on through the matches.
    Confirm(app, box, findText, options, all ? IDC_REPLACE_ALL : IDOK);
  }

  // The current note and the editor's selection, as "note:start-end".
  static std::string Selected(TVelProcess& app) {
    // Notes count from 0 and the end lies just past the last selected character: "2:8-11" is the
    // third note with its characters 8, 9 and 10 selected.
    const auto [start, end] = app.EditorSelection();
    return std::to_string(app.Selection()) + ":" + std::to_string(start) + "-" +
           std::to_string(end);
  }
  // Waits until the selection is `expected`; the last one read otherwise.
  static std::string WaitSelected(TVelProcess& app, const std::string& expected) {
    return WaitFor(expected, [&] { return Selected(app); });
  }

  // Gives the keys back to the editor after a box. Wine without a window
  // manager may hand the activation to its desktop as a box closes, where
  // the user would click the window again; a round trip first lets the
  // program see the box's end.
  static ::testing::AssertionResult BackToEditor(TVelProcess& app) {
    app.MenuState(CM_EDIT_UNDO);
    if (GetForegroundWindow() != app.Frame()) SetForegroundWindow(app.Frame());
    // Being in front is not enough, because keys go to the window with the focus; the wait ends
    // only when that window is the editor.
    if (WaitUntil([&] { return app.FocusWindow() == app.Editor(); }, 3000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << app.DescribeFocus();
  }

  // Find Next by its key.
  static void FindNext(TVelProcess& app) { ASSERT_TRUE(app.Key(VK_F3)); }

  // Saves and reads the file back: the notes' texts in title order.
  TTexts SaveAndRead(TVelProcess& app) {
    app.Command(CM_FILE_SAVE);
    // The modified mark disappears once the document is saved, so waiting for it to be empty keeps
    // ReadSaved from reading the file too early.
    EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
    const TSavedDocument saved = ReadSaved(Path);
    EXPECT_EQ(saved.Status, 0);
    TTexts texts;
    // A saved note is a pair of title and text; only the text is compared, since the titles come
    // from Notes.
    for (const auto& note : saved.Notes) texts.push_back(note.second);
    return texts;
  }
};

// Titles a, b, c... so that the list keeps the order given.
TNoteList Notes(const TTexts& texts) {
  // The title is one character counted up from 'a', so {"x", "y"} becomes ("a", "x") and ("b",
  // "y"). Alphabetical titles make the index of a text here the same as its index in the list, on
  // which the expected selections rest.
  TNoteList notes;
  for (std::size_t i = 0; i < texts.size(); ++i)
    notes.emplace_back(std::string(1, static_cast<char>('a' + i)), texts[i]);
  return notes;
}

// Walks through the three matches of "CAT" in either case: 4-7 in the first note, then 0-3 and
// 8-11 in the third, with the second note skipped because it holds none. A further step must
// report the text as not found and leave the selection where it was.
TEST_F(Search, FindGoesOnIntoTheNextNotesAndNeverWraps) {
  TVelProcess app;
  Open(app, Notes({"one cat", "none", "Cat and cat"}));
  if (HasFatalFailure()) return;
  EXPECT_FALSE(app.MenuEnabled(CM_FIND_NEXT)) << "nothing searched yet";
  const TBox box = OpenDialog(app, CM_FIND);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  // A first search: nothing selected, no earlier pattern, the usual options.
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_FIND_TEXT), "");
  EXPECT_FALSE(TVelProcess::ItemChecked(box, IDC_CASE_SENSITIVE));
  EXPECT_FALSE(TVelProcess::ItemChecked(box, IDC_WHOLE_WORDS));
  EXPECT_FALSE(TVelProcess::ItemChecked(box, IDC_REGULAR_EXPRESSION));
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_FORWARD));
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_ALL_NOTES));
  Confirm(app, box, "CAT", TOptions());
  EXPECT_EQ(WaitSelected(app, "0:4-7"), "0:4-7");
  EXPECT_TRUE(app.MenuEnabled(CM_FIND_NEXT));

  FindNext(app);
  EXPECT_EQ(WaitSelected(app, "2:0-3"), "2:0-3") << "the next note with a match becomes current";
  EXPECT_EQ(WaitFor("3/3", [&] { return Position(app); }), "3/3");
  FindNext(app);
  EXPECT_EQ(WaitSelected(app, "2:8-11"), "2:8-11");
  FindNext(app);
  EXPECT_TRUE(Acknowledge(app, "Text not found:\n'CAT'"));
  EXPECT_EQ(Selected(app), "2:8-11") << "no wrap to the first note";

  // Without all notes the search stays in the current note.
  Pick(app, 0, "one cat");
  if (HasFatalFailure()) return;
  // The search starts at the caret, so it is put before the match at 4-7. The selection must also
  // be empty, because selected text would be offered in the dialog in place of the last pattern.
  app.SetEditorSelection(0, 0);
  const TBox again = OpenDialog(app, CM_FIND);
  ASSERT_TRUE(again.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(again, IDC_FIND_TEXT), "CAT") << "the last pattern";
  TOptions thisNote;
  thisNote.AllNotes = false;
  Confirm(app, again, "CAT", thisNote);
  EXPECT_EQ(WaitSelected(app, "0:4-7"), "0:4-7");
  // Find Next keeps the options of the last dialog. If it forgot that only this note is searched,
  // it would go on to the third note and select 0-3 there.
  FindNext(app);
  EXPECT_TRUE(Acknowledge(app, "Text not found:\n'CAT'"));
  EXPECT_EQ(Selected(app), "0:4-7");
  EXPECT_EQ(ModifiedMark(app), "") << "searching changes nothing";
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Search, BackwardFindsTheNearestMatchBeforeTheCaret) {
  TVelProcess app;
  Open(app, Notes({"cat x", "cat cat"}));
  if (HasFatalFailure()) return;
  Pick(app, 1, "cat cat");
  if (HasFatalFailure()) return;
  // The caret goes to the end of the seven characters, so the nearest match before it is the one
  // that ends exactly there, 4-7.
  app.SetEditorSelection(7, 7);
  TOptions backward;
  backward.Backward = true;
  Find(app, "cat", backward);
  EXPECT_EQ(WaitSelected(app, "1:4-7"), "1:4-7");
  FindNext(app);
  EXPECT_EQ(WaitSelected(app, "1:0-3"), "1:0-3");
  FindNext(app);
  EXPECT_EQ(WaitSelected(app, "0:0-3"), "0:0-3") << "the note before, from its end";
  // The first match of the first note is already selected, so nothing lies before it, and a
  // backward search does not wrap to the last note either.
  FindNext(app);
  EXPECT_TRUE(Acknowledge(app, "Text not found:\n'cat'"));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Search, FindNextAfterACancelledDialogHasNoSearchString) {
  TVelProcess app;
  Open(app, Notes({"cat", "cat"}));
  if (HasFatalFailure()) return;
  Find(app, "cat");
  EXPECT_EQ(WaitSelected(app, "0:0-3"), "0:0-3");
  EXPECT_TRUE(app.MenuEnabled(CM_FIND_NEXT));

  // The dialog is opened by its key here and not by the command, which checks the shortcut as
  // well.
  ASSERT_TRUE(app.Key('F', ProbeControl));
  const TBox box = app.WaitBox("Search", 5000);
  ASSERT_TRUE(box.Window) << "Ctrl+F opens no dialog; " << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_FIND_TEXT), "cat") << "the selected match";
  // Cancelling drops the search string altogether: the earlier "cat" does not remain available to
  // Find Next.
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_FALSE(app.MenuEnabled(CM_FIND_NEXT));
  // The button is polled because it may be updated a little later than the menu.
  EXPECT_TRUE(WaitUntil([&] { return app.ToolButtonEnabled(CM_FIND_NEXT) == 0; }, 3000))
      << "the Find Next button follows the menu";
  // F3 belongs to the greyed item and does nothing, nor does the command
  // when it comes all the same.
  FindNext(app);
  // That nothing happens can only be shown by watching for a while; the selection checked below
  // shows that no silent search ran either.
  EXPECT_TRUE(NoBoxFor(app, 500));
  app.Command(CM_FIND_NEXT);
  EXPECT_TRUE(NoBoxFor(app, 500));
  EXPECT_EQ(Selected(app), "0:0-3");

  // An empty text is no search string either; a pattern that does not
  // compile is reported as such.
  Find(app, "");
  EXPECT_TRUE(Acknowledge(app, "No search string"));
  EXPECT_FALSE(app.MenuEnabled(CM_FIND_NEXT));
  TOptions regex;
  regex.RegularExpression = true;
  // The star has nothing before it to repeat, so this is no valid regular expression, though it
  // would do as plain text.
  Find(app, "*cat", regex);
  EXPECT_TRUE(Acknowledge(app, "Invalid search string"));
  EXPECT_FALSE(app.MenuEnabled(CM_FIND_NEXT));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Search, FindNextMovesPastAMatchThatHoldsALineBreak) {
  TVelProcess app;
  // A line break counts as two characters, so the first "line" with its break covers 0-6 and the
  // second 6-12.
  Open(app, Notes({"line\r\nline\r\nend"}));
  if (HasFatalFailure()) return;
  // The backslashes reach the dialog as typed characters and the program turns them into a line
  // break, even though this is not a regular expression. The message further down quotes the
  // pattern as typed.
  Find(app, "line\\r\\n");
  EXPECT_EQ(WaitSelected(app, "0:0-6"), "0:0-6");
  FindNext(app);
  // The second match begins exactly where the first one ends, so a search that went on even one
  // character too far would miss it.
  EXPECT_EQ(WaitSelected(app, "0:6-12"), "0:6-12");
  FindNext(app);
  EXPECT_TRUE(Acknowledge(app, "Text not found:\n'line\\r\\n'"));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Search, ReplaceAsksAboutEachMatch) {
  TVelProcess app;
  Open(app, Notes({"cat cat cat", "cat"}));
  if (HasFatalFailure()) return;
  const TBox box = OpenDialog(app, CM_REPLACE);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_NEW_TEXT), "");
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_PROMPT));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_NEW_TEXT, "dog"));
  Confirm(app, box, "cat", TOptions(), IDC_REPLACE_ALL);

  // The first three answers settle the matches of the first note, giving "dog cat dog", and the
  // fourth cancels at the only match of the second note. What was replaced before the Cancel is
  // kept.
  for (const int answer : {IDYES, IDNO, IDYES, IDCANCEL}) {
    const TBox question = app.WaitBox("Vel", 5000);
    ASSERT_TRUE(question.Window) << "no question for answer " << answer;
    EXPECT_EQ(question.Text, "Replace\n'cat'\nwith\n'dog' ?");
    EXPECT_TRUE(GetDlgItem(question.Window, IDYES) && GetDlgItem(question.Window, IDNO) &&
                GetDlgItem(question.Window, IDCANCEL));
    ASSERT_TRUE(app.Press(question, answer));
  }
  EXPECT_TRUE(NoBoxFor(app, 500)) << "no count after questions";
  EXPECT_EQ(WaitSelected(app, "1:0-3"), "1:0-3") << "the match cancelled at stays selected";
  EXPECT_EQ(SaveAndRead(app), (TTexts{"dog cat dog", "cat"}));
  EXPECT_TRUE(CloseQuietly(app));
}

// Replaces across notes without asking and checks the wording of the count for three, one and no
// replacements, then a single replacement that reports nothing.
TEST_F(Search, ReplaceAllCountsThroughTheNotes) {
  TVelProcess app;
  Open(app, Notes({"cat", "no", "cat cat"}));
  if (HasFatalFailure()) return;
  TOptions quiet;
  quiet.Prompt = false;
  // The percent sign in the new text stands for the text that was found, so "cat" becomes "[cat]".
  // The new text holds the pattern again, yet the count is 1 + 0 + 2 = 3, because the search goes
  // on behind what was inserted.
  Replace(app, "cat", "[%]", quiet, true);
  EXPECT_TRUE(Acknowledge(app, "3 replacements made"));
  EXPECT_EQ(SaveAndRead(app), (TTexts{"[cat]", "no", "[cat] [cat]"}));

  // From the start again: one match, then none.
  Pick(app, 0, "[cat]");
  if (HasFatalFailure()) return;
  app.SetEditorSelection(0, 0);
  Replace(app, "no", "yes", quiet, true);
  EXPECT_TRUE(Acknowledge(app, "1 replacement made"));
  Replace(app, "bird", "x", quiet, true);
  // A Replace All without a match gives two boxes in this order, and both must be answered before
  // the program can be used further.
  EXPECT_TRUE(Acknowledge(app, "Text not found:\n'bird'"));
  EXPECT_TRUE(Acknowledge(app, "0 replacements made"));
  // Without Replace All only the next match is replaced, and nothing is counted.
  Pick(app, 0, "[cat]");
  if (HasFatalFailure()) return;
  app.SetEditorSelection(0, 0);
  // The brackets are plain characters here, as the regular expression option is off. Only the
  // first note changes; the two matches in the third note stay.
  Replace(app, "[cat]", "cat", quiet, false);
  EXPECT_TRUE(NoBoxFor(app, 500));
  EXPECT_EQ(SaveAndRead(app), (TTexts{"cat", "yes", "[cat] [cat]"}));
  EXPECT_TRUE(CloseQuietly(app));
}

// The pattern "x*" also matches nothing at all, so the walk must step forward after an empty match
// or it would find the same one for ever. "ab" has three empty matches, at 0, 1 and 2, the empty
// note has one, and "x" has two, the letter and the empty match after it: 3 + 1 + 2 = 6.
TEST_F(Search, ReplaceAllOfEmptyMatchesEnds) {
  TVelProcess app;
  Open(app, Notes({"ab", "", "x"}));
  if (HasFatalFailure()) return;
  TOptions regex;
  regex.RegularExpression = true;
  regex.Prompt = false;
  Replace(app, "x*", "-", regex, true);
  EXPECT_TRUE(Acknowledge(app, "6 replacements made"));
  EXPECT_EQ(SaveAndRead(app), (TTexts{"-a-b-", "-", "--"}));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Search, AReadOnlyDocumentIsSearchedButNeverChanged) {
  TVelProcess app;
  // The bytes are kept so that the end of the test can show the file to be the same byte for byte.
  Original = NativeImage(Notes({"cat", "cat"}));
  ASSERT_TRUE(WriteFileBytes(Path, Original));
  // The attribute is set before the program starts, so that it finds the file read-only when it
  // opens it.
  ASSERT_TRUE(SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(Start(app, {Path}));
  ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 2)) << app.DescribeBoxes();
  EXPECT_EQ(WaitFor("RO", [&] { return ReadOnlyMark(app); }), "RO");
  EXPECT_FALSE(app.MenuEnabled(CM_REPLACE));
  EXPECT_TRUE(WaitUntil([&] { return app.ToolButtonEnabled(CM_REPLACE) == 0; }, 3000));
  // The command sent all the same opens no dialog.
  app.Command(CM_REPLACE);
  EXPECT_TRUE(NoBoxFor(app, 500));
  Find(app, "cat");
  EXPECT_EQ(WaitSelected(app, "0:0-3"), "0:0-3");
  FindNext(app);
  EXPECT_EQ(WaitSelected(app, "1:0-3"), "1:0-3");
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_TRUE(CloseQuietly(app));
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
  // Windows refuses to delete or overwrite a file with the read-only attribute, so it is taken off
  // again once the comparison is done.
  SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Search, TheHistoriesAreKeptAndTheOptionsAreNot) {
  {
    // The inner block ends the first run before the registry is read and the second run begins.
    TVelProcess app;
    Open(app, Notes({"one\r\ntwo"}));
    if (HasFatalFailure()) return;
    TOptions exact;
    exact.CaseSensitive = true;
    Find(app, "first", exact);
    EXPECT_TRUE(Acknowledge(app, "Text not found:\n'first'"));
    Find(app, "one");
    EXPECT_EQ(WaitSelected(app, "0:0-3"), "0:0-3");
    // The selection, up to its line break, opens the next dialog.
    app.SetEditorSelection(0, 8);
    const TBox box = OpenDialog(app, CM_REPLACE);
    ASSERT_TRUE(box.Window) << app.DescribeBoxes();
    EXPECT_EQ(TVelProcess::ItemText(box, IDC_FIND_TEXT), "one");
    ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_NEW_TEXT, "1"));
    TOptions quiet;
    quiet.Prompt = false;
    Confirm(app, box, "two", quiet, IDC_REPLACE_ALL);
    EXPECT_TRUE(Acknowledge(app, "1 replacement made"));
    EXPECT_EQ(SaveAndRead(app), (TTexts{"one\r\n1"}));
    EXPECT_TRUE(CloseQuietly(app));
  }
  std::string value;
  // Entry 1 is the newest. "first" is kept although it was never found. The variable is shared by
  // these reads, so each must succeed before its value is compared, or a left-over value could be
  // taken for the answer.
  EXPECT_TRUE(ReadSetting("Find-1", value) && value == "two") << value;
  EXPECT_TRUE(ReadSetting("Find-2", value) && value == "one") << value;
  EXPECT_TRUE(ReadSetting("Find-3", value) && value == "first") << value;
  EXPECT_TRUE(ReadSetting("Replace-1", value) && value == "1") << value;

  TVelProcess app;
  ASSERT_TRUE(Start(app, {Path}));
  ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 1)) << app.DescribeBoxes();
  const TBox box = OpenDialog(app, CM_REPLACE);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  // Each entry read as the box shows it when chosen: the list's own texts
  // do not cross to this process whole under Wine.
  auto items = [&](int id) {
    TTexts texts;
    HWND combo = GetDlgItem(box.Window, id);
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // Choosing an entry by this message copies it into the combo box's edit field, where
      // WindowText can read it.
      SendMessageA(combo, CB_SETCURSEL, i, 0);
      texts.push_back(WindowText(combo));
    }
    return texts;
  };
  EXPECT_EQ(items(IDC_FIND_TEXT), (TTexts{"two", "one", "first"}));
  EXPECT_EQ(items(IDC_NEW_TEXT), (TTexts{"1"}));
  EXPECT_FALSE(TVelProcess::ItemChecked(box, IDC_CASE_SENSITIVE)) << "options start afresh";
  // The last dialog of the first run was confirmed with this box cleared, so finding it checked
  // shows that the option was not carried over.
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_PROMPT));
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_TRUE(CloseQuietly(app));
}

// The new text is typed as X\x00Y, and the program turns the escape into a NUL character. The
// replacement must end there, so that only X appears in the question, the editor and the saved
// file, both with and without asking.
TEST_F(Search, ANulEndsTheNewText) {
  for (const bool prompt : {false, true}) {
    SCOPED_TRACE(prompt ? "asking" : "without asking");
    TVelProcess app;
    Open(app, Notes({"one cat two cat three"}));
    if (HasFatalFailure()) return;
    TOptions options;
    options.Prompt = prompt;
    Replace(app, "cat", "X\\x00Y", options, true);
    // Without asking, the condition is false at once and no question is waited for; with asking,
    // there is one for each of the two matches.
    for (int i = 0; prompt && i < 2; ++i) {
      const TBox question = app.WaitBox("Vel", 5000);
      ASSERT_TRUE(question.Window) << app.DescribeBoxes();
      EXPECT_EQ(question.Text, "Replace\n'cat'\nwith\n'X' ?");
      ASSERT_TRUE(app.Press(question, IDYES));
    }
    if (!prompt) {
      EXPECT_TRUE(Acknowledge(app, "2 replacements made"));
    }
    EXPECT_TRUE(NoBoxFor(app, 300)) << "the walk ended without a word";
    EXPECT_EQ(app.EditorText(), "one X two X three");
    EXPECT_EQ(SaveAndRead(app), (TTexts{"one X two X three"}));
    EXPECT_TRUE(CloseQuietly(app));
  }
}

// A match of thousands of characters: the box quotes a line of it, and its
// buttons stay on the screen.
TEST_F(Search, TheQuestionQuotesALineOfALongMatch) {
  TVelProcess app;
  Open(app, Notes({"a " + std::string(3213, 'x') + " b"}));
  if (HasFatalFailure()) return;
  // As a regular expression "x+" takes the whole run of 3213 letters as one match, of which the
  // question may show 60 followed by three dots.
  TOptions regex;
  regex.RegularExpression = true;
  Replace(app, "x+", "y", regex, false);
  const TBox question = app.WaitBox("Vel", 5000);
  ASSERT_TRUE(question.Window) << app.DescribeBoxes();
  EXPECT_EQ(question.Text, "Replace\n'" + std::string(60, 'x') + "...'\nwith\n'y' ?");
  RECT yes = {};
  // GetWindowRect gives screen coordinates, so the button's edges can be compared directly with
  // the top of the screen and its height.
  ASSERT_TRUE(GetWindowRect(GetDlgItem(question.Window, IDYES), &yes));
  EXPECT_GE(yes.top, 0);
  EXPECT_LE(yes.bottom, GetSystemMetrics(SM_CYSCREEN)) << "the buttons are off the screen";
  ASSERT_TRUE(app.Press(question, IDNO));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Search, AReplacementThatWouldOverfillTheNoteIsRefusedWithAReason) {
  // Lines, which the edit control lays out far faster than one long word.
  std::string text;
  while (text.size() < 64990) text += std::string(62, 'x') + "\r\n";
  // Whole lines of 64 characters overshoot the length, so the text is cut back to 1015 lines and
  // 30 letters. The cut falls among the letters and does not split a line break.
  text.resize(64990);
  TVelProcess app;
  // The note starts at 64990 + 8 = 64998 characters. The first "tiger" adds two and reaches
  // exactly 65000, which is still allowed; the second would make 65002 and is refused. It then
  // stands at 64997-65000, behind the text, a space, "tiger" and another space.
  Open(app, Notes({text + " cat cat", "cat"}));
  if (HasFatalFailure()) return;
  TOptions quiet;
  quiet.Prompt = false;
  Replace(app, "cat", "tiger", quiet, true);
  EXPECT_TRUE(Acknowledge(app,
                          "Replacing this match would make the note longer than 65000 "
                          "characters.\nReplace stopped here."));
  EXPECT_TRUE(Acknowledge(app, "1 replacement made"));
  EXPECT_EQ(WaitSelected(app, "0:64997-65000"), "0:64997-65000") << "the match that did not fit";
  // The refusal ends the whole walk, so the "cat" in the next note is untouched, while the
  // replacement made before it stays.
  EXPECT_EQ(SaveAndRead(app), (TTexts{text + " tiger cat", "cat"}));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Search, UndoTakesBackAReplacement) {
  TVelProcess app;
  Open(app, Notes({"one cat cat"}));
  if (HasFatalFailure()) return;
  // Typing first puts an earlier change before the replacements, so the test can see that one undo
  // takes back the replacement and leaves the typed words alone.
  app.Type("typed ");
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == "typed one cat cat"; }));
  auto undo = [&](const std::string& expected) {
    // The key goes to whichever window has the focus, and a box has just closed, so the editor
    // must have the focus again before Ctrl+Z is sent.
    ASSERT_TRUE(BackToEditor(app));
    EXPECT_TRUE(app.MenuEnabled(CM_EDIT_UNDO));
    ASSERT_TRUE(app.Key('Z', ProbeControl)) << app.DescribeFocus();
    EXPECT_EQ(WaitFor(expected, [&] { return app.EditorText(); }), expected);
  };
  // Asking: the last replacement.
  Replace(app, "cat", "dog", TOptions(), false);
  const TBox question = app.WaitBox("Vel", 5000);
  ASSERT_TRUE(question.Window) << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(question, IDYES));
  EXPECT_EQ(WaitFor("typed one dog cat", [&] { return app.EditorText(); }), "typed one dog cat");
  undo("typed one cat cat");
  // Without asking: every replacement in the note at once.
  TOptions quiet;
  quiet.Prompt = false;
  // The caret goes back to the start so that both matches lie ahead of it.
  app.SetEditorSelection(0, 0);
  Replace(app, "cat", "dog", quiet, true);
  EXPECT_TRUE(Acknowledge(app, "2 replacements made"));
  EXPECT_EQ(WaitFor("typed one dog dog", [&] { return app.EditorText(); }), "typed one dog dog");
  // A single Ctrl+Z must restore both words; an undo for each replacement would stop at a text
  // that still holds one "dog".
  undo("typed one cat cat");
  EXPECT_EQ(SaveAndRead(app), (TTexts{"typed one cat cat"}));
  EXPECT_TRUE(CloseQuietly(app));
}

// The registry's values under the settings key that hold `text`.
std::vector<std::string> SettingsHolding(const std::string& text) {
  std::vector<std::string> names;
  HKEY key = nullptr;
  // A key that cannot be opened gives the same empty list as a key without the text, so an empty
  // result means something only if the settings are known to exist.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // RegEnumValueA takes both sizes as the room available and overwrites them with the lengths
    // found, so they are set anew on every turn.
    DWORD nameSize = sizeof name;
    BYTE value[4096];
    DWORD valueSize = sizeof value;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, nullptr, value, &valueSize) !=
        ERROR_SUCCESS)
      break;
    // The string is built with its length because registry data need not end in a NUL; this way
    // numbers and binary values are searched as well.
    if (std::string(reinterpret_cast<char*>(value), valueSize).find(text) != std::string::npos)
      names.push_back(name);
  }
  RegCloseKey(key);
  return names;
}

// What was searched for and replaced with in an encrypted document stays
// in memory; the registry keeps the searches of the runs before.
TEST_F(Search, AnEncryptedDocumentsSearchesStayOutOfTheRegistry) {
  // Both ways of writing an encrypted file share one signature, so the same steps run for each
  // through a function pointer.
  const struct {
    const char* Name;
    bool (*Write)(const std::string&, const TNoteList&, const std::string&);
  } levels[] = {{"strong", WriteSealed}, {"compatible", WriteEncrypted}};
  for (const auto& level : levels) {
    SCOPED_TRACE(level.Name);
    // Each pass starts from clean settings with one search placed there as if by an earlier run,
    // so nothing left by the first pass can affect the second.
    ResetSettings();
    WriteSetting("Find-Count", DWORD(1));
    WriteSetting("Find-1", "earlier");
    ASSERT_TRUE(level.Write(Path, Notes({"code SECONDMARK-5522", "PIN"}), "pw"));
    TVelProcess app;
    ASSERT_TRUE(Start(app, {Path}));
    ASSERT_TRUE(AnswerPassword(app, "pw"));
    ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 2)) << app.DescribeBoxes();
    Find(app, "SECONDMARK-5522");
    // The word follows "code " and is 15 characters long, hence 5-20.
    EXPECT_EQ(WaitSelected(app, "0:5-20"), "0:5-20");
    TOptions quiet;
    quiet.Prompt = false;
    Replace(app, "PIN", "PIN 4711", quiet, true);
    EXPECT_TRUE(Acknowledge(app, "1 replacement made"));
    const TBox box = OpenDialog(app, CM_REPLACE);
    ASSERT_TRUE(box.Window) << app.DescribeBoxes();
    HWND find = GetDlgItem(box.Window, IDC_FIND_TEXT);
    // The three are the search from the registry and the two made in this run, which the program
    // holds in memory only.
    EXPECT_EQ(SendMessageA(find, CB_GETCOUNT, 0, 0), 3) << "the run's searches are offered";
    ASSERT_TRUE(app.Press(box, IDCANCEL));
    app.Command(CM_FILE_SAVE);
    EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
    EXPECT_TRUE(CloseQuietly(app));

    std::string value;
    EXPECT_TRUE(ReadSetting("Find-1", value) && value == "earlier") << value;
    EXPECT_FALSE(ReadSetting("Find-2", value)) << value;
    EXPECT_FALSE(ReadSetting("Replace-1", value)) << value;
    // The whole key is scanned and not just the history entries, so the text would be found under
    // any value name.
    EXPECT_EQ(SettingsHolding("SECONDMARK"), TTexts{});
    EXPECT_EQ(SettingsHolding("4711"), TTexts{});
    // Without this check the missing entries would prove nothing, as they would also be missing if
    // the program had saved no settings at all.
    EXPECT_TRUE(ReadSetting("Size", value)) << "the other settings are written";
    EXPECT_EQ(ReadSaved(Path, "pw").Notes.at(1).second, "PIN 4711");
  }
}

}  // namespace
}  // namespace e2e
