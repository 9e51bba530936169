// Whole notes through the system clipboard: the program's Copy and Cut read
// back here, text put there for its Paste, and a clipboard this program
// holds open while the program wants it.
#include "Documents.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

using TTitles = std::vector<std::string>;

// Sorted as the program's list shows them, so Three()[1] is the note in row 1.
const TNoteList& Three() {
  return ThreeNotesInTitleOrder();
}

class NoteClipboard : public NoteTest {
protected:
  // Runs the command and waits until the clipboard changed; its text then.
  // Watching the sequence number keeps this process from opening the
  // clipboard while the program wants it.
  static std::string CommandToClipboard(TVelProcess& app, UINT command) {
    // Has to be read before the command is sent. Read afterwards, it could already include the
    // program's change, and the wait would then run out.
    const DWORD before = GetClipboardSequenceNumber();
    app.Command(command);
    if (!WaitUntil([&] { return GetClipboardSequenceNumber() != before; }, 5000)) {
      // Not an empty string, so a failed comparison in the caller shows that the clipboard never
      // changed and not that it was emptied.
      return "<unchanged>";
    }
    // The program closes the clipboard right after writing it.
    std::string text;
    TakeClipboardText(text);
    return text;
  }
};

TEST_F(NoteClipboard, CopyPutsTitleAndTextOnTheClipboard) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // Puts known text there first, so that something left on the clipboard by an earlier test cannot
  // be taken for the program's copy.
  ASSERT_TRUE(PutClipboardText("before"));
  Pick(app, 1, Three()[1].second);
  if (HasFatalFailure()) return;
  EXPECT_EQ(CommandToClipboard(app, CM_NOTE_COPY), "meeting notes\r\n" + Three()[1].second);
  EXPECT_TRUE(NoBoxFor(app, 200));
  EXPECT_EQ(app.Titles(), (TTitles{"Birthdays", "meeting notes", "Shopping list"}));
  EXPECT_EQ(ModifiedMark(app), "") << "a copy changes nothing";
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(NoteClipboard, CopyTakesTheTypingAlong) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PutClipboardText("before"));
  // The carriage return stands for the Enter key and arrives in the editor as "\r\n". The text
  // lands in front of the first note's own, which is current after opening.
  app.Type("Eva - 1 May\r");
  const std::string typed = "Eva - 1 May\r\n" + Three()[0].second;
  // Waits for the keystrokes to arrive, since the command below could otherwise copy the note
  // without them.
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == typed; })) << app.EditorText();
  EXPECT_EQ(CommandToClipboard(app, CM_NOTE_COPY), "Birthdays\r\n" + typed);
}

TEST_F(NoteClipboard, CutMovesTheNoteToTheClipboard) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PutClipboardText("before"));
  Pick(app, 1, Three()[1].second);
  if (HasFatalFailure()) return;
  EXPECT_EQ(CommandToClipboard(app, CM_NOTE_CUT), "meeting notes\r\n" + Three()[1].second);
  EXPECT_EQ(WaitTitles(app, {"Birthdays", "Shopping list"}),
            (TTitles{"Birthdays", "Shopping list"}));
  // The row stays 1 while the list shrinks to two, so the former row 2, "Shopping list", moves up
  // into it and the status bar reads 2/2.
  EXPECT_TRUE(WaitCurrent(app, 1, Three()[2].second)) << "the next note becomes current";
  EXPECT_EQ(WaitFor("2/2", [&] { return Position(app); }), "2/2");
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
}

TEST_F(NoteClipboard, PasteAddsEverySectionAndTheLastEndsCurrent) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // A line holding only a form feed separates the sections; the first line of each is the title
  // and the rest its text. "Almonds" comes last here but sorts first, so finding row 0 current
  // below shows that the order of pasting decides, not the place in the list.
  ASSERT_TRUE(
      PutClipboardText("Apples\r\nred\r\ngreen\r\n\f\r\nCherries\r\ndark\r\n\f\r\n"
                       "Almonds\r\nsalted"));
  app.Command(CM_NOTE_PASTE);
  const TTitles expected = {"Almonds",  "Apples",        "Birthdays",
                            "Cherries", "meeting notes", "Shopping list"};
  EXPECT_EQ(WaitTitles(app, expected), expected);
  EXPECT_TRUE(WaitCurrent(app, 0, "salted\r\n")) << "the last pasted note is current";
  EXPECT_EQ(WaitFor("1/6", [&] { return Position(app); }), "1/6");
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  EXPECT_TRUE(NoBoxFor(app, 200));

  app.Command(CM_FILE_SAVE);
  // The mark going away signals that the save is done, so the file is read only after this.
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  const TSavedDocument saved = ReadSaved(Path);
  EXPECT_EQ(saved.Status, 0);
  EXPECT_EQ(saved.Notes, (TNoteList{{"Almonds", "salted\r\n"},
                                    {"Apples", "red\r\ngreen\r\n"},
                                    Three()[0],
                                    {"Cherries", "dark\r\n"},
                                    Three()[1],
                                    Three()[2]}));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(NoteClipboard, PasteOfWhatCopyGaveMakesTheSameNote) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PutClipboardText("before"));
  Pick(app, 2, Three()[2].second);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CommandToClipboard(app, CM_NOTE_COPY), "Shopping list\r\n" + Three()[2].second);
  app.Command(CM_NOTE_PASTE);
  const TTitles expected = {"Birthdays", "meeting notes", "Shopping list", "Shopping list"};
  EXPECT_EQ(WaitTitles(app, expected), expected);
  // Every pasted line ends with a line break.
  EXPECT_TRUE(WaitUntil([&] {
    // Two notes now share a title, and either row may be the pasted one. The extra line break in
    // the text proves that the current note is the new copy and not the original.
    return (app.Selection() == 2 || app.Selection() == 3) &&
           app.EditorText() == Three()[2].second + "\r\n";
  })) << app.Selection()
      << " \"" << app.EditorText() << "\"";
}

// Cut and Copy while this program holds the clipboard open.
struct THeldCase {
  const char* Name;
  UINT Command;
};

void PrintTo(const THeldCase& c, std::ostream* out) {
  *out << c.Name;
}

class HeldClipboard : public NoteClipboard, public ::testing::WithParamInterface<THeldCase> {};

TEST_P(HeldClipboard, IsReportedAndKeepsTheNote) {
  const THeldCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // The known text goes in before the clipboard is held, so that the check at the end can show
  // that the command left it alone.
  ASSERT_TRUE(PutClipboardText("mine"));
  Pick(app, 1, Three()[1].second);
  if (HasFatalFailure()) return;
  TClipboardHold hold;
  ASSERT_TRUE(hold.Held());
  app.Command(c.Command);
  // For Cut this is the case that matters most: the note must survive when its text could not be
  // put on the clipboard.
  EXPECT_TRUE(Acknowledge(app, "Unable to open the Clipboard"));
  // The clipboard has to be let go before the test can read it back below.
  hold.Release();

  EXPECT_EQ(app.Titles(), (TTitles{"Birthdays", "meeting notes", "Shopping list"}));
  EXPECT_TRUE(WaitCurrent(app, 1, Three()[1].second));
  std::string text;
  EXPECT_TRUE(TakeClipboardText(text));
  EXPECT_EQ(text, "mine") << "the clipboard was not touched";
  EXPECT_TRUE(CloseQuietly(app)) << "nothing was deleted";
  // Compares the bytes on disk as well, since a quiet close alone would not show that the file was
  // left as it was.
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldClipboard,
                         ::testing::Values(THeldCase{"Cut", CM_NOTE_CUT},
                                           THeldCase{"Copy", CM_NOTE_COPY}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace e2e
