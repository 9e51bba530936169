// The main window with a document: what it shows, moving between notes,
// typing, the menus' enabling and the save question on closing.
#include "Documents.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// Pick here hides any inherited one and takes its expected text from the original notes, so it
// suits a note that has not been edited.
class MainWindow : public ThreeNoteTest {
protected:
  // Clicks a title and waits until the editor shows that note.
  void Pick(TVelProcess& app, int index) {
    ASSERT_TRUE(app.ClickItem(index));
    const std::string& text = ThreeNotesInTitleOrder()[index].second;
    // Selection and text are polled as one condition, because the list may move before the editor
    // has been filled.
    EXPECT_TRUE(WaitUntil([&] { return app.Selection() == index && app.EditorText() == text; }))
        << "selection " << app.Selection() << ", editor \"" << app.EditorText() << "\"";
  }
};

TEST_F(MainWindow, ShowsTheFirstNoteOfTheDocumentInTitleOrder) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  const TNoteList& notes = ThreeNotesInTitleOrder();
  EXPECT_EQ(app.Selection(), 0);
  EXPECT_EQ(app.EditorText(), notes[0].second);
  // Start and end are equal, so nothing is selected and typed text goes in before the note's first
  // character.
  EXPECT_EQ(app.EditorSelection(), std::make_pair(0, 0)) << "caret at the start";
  EXPECT_TRUE(IsWindowEnabled(app.Editor()));
  EXPECT_EQ(WaitFor("1/3", [&] { return Position(app); }), "1/3");
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_EQ(ReadOnlyMark(app), "");

  std::string error;
  // The picture is kept in the working folder for a person to look at; a failure to write it is
  // reported but does not stop the test.
  EXPECT_TRUE(SaveWindowBitmap(app.Frame(), WorkingFolder() + "main-window.bmp", error)) << error;

  EXPECT_TRUE(CloseQuietly(app)) << "nothing changed, so nothing to ask";
  EXPECT_TRUE(ReadFileBytes(Path) == Original) << "the file changed";
}

TEST_F(MainWindow, ClickingATitleShowsItsNote) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  // Every title once, out of order, then back to the first.
  for (int index : {2, 1, 0}) {
    SCOPED_TRACE("item " + std::to_string(index));
    // The loop starts at 2 because item 0 is already shown after opening, and clicking it first
    // would prove nothing.
    Pick(app, index);
    // The position counts from one: item 2 shows as "3/3".
    const std::string position = std::to_string(index + 1) + "/3";
    EXPECT_EQ(WaitFor(position, [&] { return Position(app); }), position);
  }
  // The keyboard moves through the list as well.
  app.ListKey(VK_DOWN);
  // The loop ended on item 0, so one Down leads to item 1 and position "2/3".
  EXPECT_TRUE(WaitUntil([&] {
    return app.Selection() == 1 && app.EditorText() == ThreeNotesInTitleOrder()[1].second;
  })) << "selection "
      << app.Selection();
  EXPECT_EQ(WaitFor("2/3", [&] { return Position(app); }), "2/3");
  EXPECT_EQ(ModifiedMark(app), "") << "reading notes changes nothing";
  EXPECT_TRUE(CloseQuietly(app));
  EXPECT_TRUE(ReadFileBytes(Path) == Original) << "the file changed";
}

TEST_F(MainWindow, MenusFollowTheDocument) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  struct TCase {
    // One identifier serves both the menu item and the tool button, which lets the loop compare
    // the two.
    UINT Command;
    const char* Name;
    bool Enabled;
  };
  // An unchanged document of three notes: Save waits for a change; the
  // commands still to be built are grey, in the menu and on the tool bar
  // alike.
  const TCase cases[] = {
      {CM_FILE_NEW, "New", true},
      {CM_FILE_OPEN, "Open", true},
      {CM_FILE_SAVE, "Save", false},
      {CM_EXIT, "Exit", true},
      {CM_OPTIONS_EDITOR, "Options Editor", true},
      {CM_OPTIONS_PAGE, "Options Page Setup", true},
      {CM_OPTIONS_AUTODIAL, "Options Autodial", true},
      {CM_OPTIONS_FILE, "Options File", true},
      {CM_FIND, "Find", true},
      {CM_FILE_PRINT, "Print", true},  // the run's printer is installed
      {CM_HELP_CONTENTS, "Help Contents", true},
      {CM_HELP_USING, "Using Help", true},
      {CM_HELP_REFERENCE, "Reference", true},
      {CM_HELP_ABOUT, "About", true},
  };
  for (const TCase& c : cases) {
    const int state = app.MenuState(c.Command);
    // This check has to come first: -1 is not MF_ENABLED, so a missing Save item would otherwise
    // pass as correctly disabled.
    ASSERT_NE(state, -1) << c.Name << " is not in the menu, or the menu cannot be read";
    // MF_ENABLED is zero, so any flag at all, grey or disabled, makes the comparison false.
    EXPECT_EQ(state == MF_ENABLED, c.Enabled) << c.Name << " state " << state;
    // -1 means the command has no button on the tool bar, so there is nothing to compare.
    if (app.ToolButtonEnabled(c.Command) == -1) continue;
    // The button may change later than the menu, so it is polled. The bool compares as 1 or 0 with
    // the button's state.
    EXPECT_TRUE(WaitUntil([&] { return app.ToolButtonEnabled(c.Command) == c.Enabled; }, 3000))
        << "the " << c.Name << " button does not agree with the menu";
  }
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(MainWindow, TypingShowsTheModifiedMarkAndNoKeepsTheFile) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(app.MenuEnabled(CM_FILE_SAVE));
  if (app.ToolButtonEnabled(CM_FILE_SAVE) != -1) {
    EXPECT_EQ(app.ToolButtonEnabled(CM_FILE_SAVE), 0);
  }

  app.Type("Hi ");
  // The caret is at the start of the note, so what is typed stands before the old text.
  const std::string typed = "Hi " + ThreeNotesInTitleOrder()[0].second;
  EXPECT_TRUE(WaitUntil([&] { return app.EditorText() == typed; })) << app.EditorText();
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  EXPECT_TRUE(app.MenuEnabled(CM_FILE_SAVE)) << "typing counts as a change";
  if (app.ToolButtonEnabled(CM_FILE_SAVE) != -1) {
    EXPECT_TRUE(WaitUntil([&] { return app.ToolButtonEnabled(CM_FILE_SAVE) == 1; }, 5000))
        << "the tool bar's Save button follows the same rule";
  }

  app.Close();
  TBox question;
  // The box found by the last poll is copied out of the lambda, so the checks below use the very
  // box that ended the wait.
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<TBox> boxes = app.Boxes();
    if (!boxes.empty()) question = boxes.front();
    return !boxes.empty();
  })) << "no save question on closing a changed document";
  // The buttons are looked up by identifier, so their captions do not matter.
  EXPECT_TRUE(GetDlgItem(question.Window, IDYES) && GetDlgItem(question.Window, IDNO))
      << "question \"" << question.Text << "\" without Yes and No";
  ASSERT_TRUE(app.Press(question, IDNO)) << question.Text;
  // The file is read after the program has ended, when no late write can follow.
  EXPECT_TRUE(Ended(app));
  EXPECT_TRUE(ReadFileBytes(Path) == Original) << "No must not save";
}

TEST_F(MainWindow, YesOnClosingSavesWhatWasTyped) {
  const std::string added = "Moved to room 2. ";
  {
    // The inner block destroys the first program's object before the second is started on the same
    // file.
    TVelProcess app;
    Open(app);
    if (HasFatalFailure()) return;
    // Editing the second note shows that the save also covers a note other than the one shown on
    // opening.
    Pick(app, 1);
    app.Type(added);
    EXPECT_TRUE(WaitUntil([&] {
      return app.EditorText() == added + ThreeNotesInTitleOrder()[1].second;
    })) << app.EditorText();
    app.Close();
    TBox question;
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<TBox> boxes = app.Boxes();
      if (!boxes.empty()) question = boxes.front();
      return !boxes.empty();
    })) << "no save question";
    ASSERT_TRUE(app.Press(question, IDYES)) << question.Text;
    ASSERT_TRUE(Ended(app));
  }
  EXPECT_TRUE(ReadFileBytes(Path) != Original) << "Yes did not save";

  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  // The first note must still have its original text: the edit went into its neighbour alone.
  Pick(app, 0);
  EXPECT_EQ(app.EditorText(), ThreeNotesInTitleOrder()[0].second);
  // Pick would fail here, as it expects the original text and this note now begins with "Moved to
  // room 2. ".
  ASSERT_TRUE(app.ClickItem(1));
  EXPECT_TRUE(WaitUntil([&] {
    return app.EditorText() == added + ThreeNotesInTitleOrder()[1].second;
  })) << "after reopening: \""
      << app.EditorText() << "\"";
  // The added text came from the file, so it no longer counts as a change and Save is disabled
  // again.
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_FALSE(app.MenuEnabled(CM_FILE_SAVE));
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
