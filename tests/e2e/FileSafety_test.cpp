// What keeps the user's work when files misbehave: the notes of a damaged
// file offered as a new document, a save that will not silently overwrite a
// file changed elsewhere, and an autosave that leaves Undo and Revert alone.
#include <windows.h>

#include "Documents.h"
#include "VelTest.h"
#include "probe/Probe.h"
#include "resources/Strings.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// Waits for the program's question "text" and presses the button.
::testing::AssertionResult Answer(TVelProcess& app, const std::string& text, int button) {
  const TBox box = app.WaitBox("Vel");
  if (!box.Window) return ::testing::AssertionFailure() << "no question; " << app.DescribeBoxes();
  if (box.Text != text) {
    return ::testing::AssertionFailure()
           << "question \"" << box.Text << "\", expected \"" << text << "\"";
  }
  if (!app.Press(box, button)) return ::testing::AssertionFailure() << "the button is not there";
  return ::testing::AssertionSuccess();
}

class DamagedFile : public VelTest {};

// The real damaged card file: four cards before the damage.
TEST_F(DamagedFile, ItsNotesOpenAsANewUnnamedDocumentWhenTheUserSaysYes) {
  const std::string path = File("damaged.crd");
  const std::string bytes = ReadFileBytes("fixtures\\damaged-449.crd");
  ASSERT_FALSE(bytes.empty()) << "the fixture is missing";
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  TVelProcess app;
  ASSERT_TRUE(Start(app, {path}));
  ASSERT_TRUE(Acknowledge(app, "Error reading file"));
  ASSERT_TRUE(Answer(app, FormatText(IDS_OPEN_DAMAGED, path, "4"), IDYES));

  EXPECT_TRUE(app.WaitShown("Document - Vel", 4))
      << "caption \"" << WindowText(app.Frame()) << "\", " << app.ItemCount() << " items; "
      << app.DescribeBoxes();
  EXPECT_EQ(app.Titles(), (std::vector<std::string>{"123RF", "802.11", "AAdvantage", "AARP"}));
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  EXPECT_EQ(ReadOnlyMark(app), "");

  // The notes are worth a question on closing; the damaged file stays as it was.
  app.Close();
  ASSERT_TRUE(Answer(app, LoadText(IDS_SAVE_CHANGES), IDNO));
  EXPECT_TRUE(Ended(app));
  EXPECT_TRUE(ReadFileBytes(path) == bytes);
}

TEST_F(DamagedFile, SayingNoLeavesAnEmptyNewDocument) {
  const std::string path = File("damaged.vel");
  ASSERT_TRUE(WriteFileBytes(path, DamagedImage(ThreeNotes())));
  TVelProcess app;
  ASSERT_TRUE(Start(app, {path}));
  ASSERT_TRUE(Acknowledge(app, "Error reading file"));
  // The first note stored is good, the second damaged.
  ASSERT_TRUE(Answer(app, FormatText(IDS_OPEN_DAMAGED, path, "1"), IDNO));
  ASSERT_TRUE(Acknowledge(app, "Unable to open document."));
  EXPECT_TRUE(app.WaitShown("Document - Vel", 0)) << WindowText(app.Frame());
  EXPECT_TRUE(CloseQuietly(app));
}

class ChangedElsewhere : public ThreeNoteTest {};

// A second writer (another copy of the program, a synchronised folder)
// changes the file while it is open here.
TEST_F(ChangedElsewhere, SaveAsksBeforeReplacingTheOtherWritersFile) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  app.Type("mine ");
  ASSERT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  const TNoteList theirs = {{"theirs", "written by the other copy"}};
  ASSERT_TRUE(WriteFileBytes(Path, NativeImage(theirs)));
  const std::string question = FormatText(IDS_CHANGED_ELSEWHERE, Path);

  app.Command(CM_FILE_SAVE);
  ASSERT_TRUE(Answer(app, question, IDCANCEL));
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  EXPECT_EQ(ReadSaved(Path).Notes, theirs) << "cancelled, yet the file was replaced";

  app.Command(CM_FILE_SAVE);
  ASSERT_TRUE(Answer(app, question, IDYES));
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  const TSavedDocument saved = ReadSaved(Path);
  EXPECT_EQ(saved.Status, 0);
  ASSERT_EQ(saved.Notes.size(), 3u);
  EXPECT_EQ(saved.Notes[0].second.compare(0, 5, "mine "), 0);
  EXPECT_TRUE(CloseQuietly(app));
}

class AutosaveUndo : public ThreeNoteTest {};

// The period is one minute and the frame looks every 15 seconds: the copy
// is due within about 75 seconds of the start.
TEST_F(AutosaveUndo, UndoAndRevertStillWorkAfterTheCopy) {
  WriteSetting("Autosave", DWORD(1));
  WriteSetting("Save-Period", DWORD(1));
  const std::string temp = File("temp");
  ASSERT_TRUE(CreateDirectoryA(temp.c_str(), nullptr));
  char previousTmp[MAX_PATH] = "";
  const bool hadTmp = GetEnvironmentVariableA("TMP", previousTmp, MAX_PATH) > 0;
  SetEnvironmentVariableA("TMP", temp.c_str());
  TVelProcess app;
  Open(app);
  SetEnvironmentVariableA("TMP", hadTmp ? previousTmp : nullptr);
  if (HasFatalFailure()) return;
  const std::string original = ThreeNotesInTitleOrder()[0].second;
  app.Type("typed ");
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == "typed " + original; }));

  const std::string copy = temp + "\\notes.asv";
  TSavedDocument saved;
  ASSERT_TRUE(WaitUntil(
      [&] {
        saved = ReadSaved(copy);
        return saved.Status == 0;
      },
      100000))
      << app.DescribeBoxes();
  bool typed = false;
  for (const auto& note : saved.Notes) typed = typed || note.second == "typed " + original;
  EXPECT_TRUE(typed) << "the copy holds what was typed";

  EXPECT_TRUE(app.MenuEnabled(CM_EDIT_UNDO)) << "the copy took away Undo";
  EXPECT_TRUE(app.MenuEnabled(CM_NOTE_REVERT)) << "the copy took away Revert";
  ASSERT_TRUE(app.Key('Z', ProbeControl));
  EXPECT_TRUE(WaitUntil([&] { return app.EditorText() == original; })) << app.EditorText();
  // Revert goes back to the note as it was read, not as the copy took it.
  app.Command(CM_NOTE_REVERT);
  EXPECT_FALSE(WaitUntil([&] { return app.EditorText() != original; }, 1000))
      << "Revert brought back \"" << app.EditorText() << "\"";
  EXPECT_TRUE(CloseQuietly(app));
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
}

}  // namespace
}  // namespace e2e
