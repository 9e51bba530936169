// The file commands as the user gives them, with the program's file
// dialogs answered here: Save As, Write and Insert, the autosave copy, and
// a program killed in the middle of a save.
#include <windows.h>

#include <dlgs.h>

#include <memory>

#include "Documents.h"
#include "VelTest.h"
#include "exchange/Cardfile.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"
#include "probe/Probe.h"
#include "resources/Strings.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// The file-name field of the common file dialog: an edit, or the edit
// inside the combo box the newer dialogs use.
HWND FileNameField(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, cmb13)) {
    HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
    return edit ? edit : combo;
  }
  return GetDlgItem(dialog, edt1);
}

// Answers the program's file dialog captioned `caption`: picks file type
// `type` (an index into its list, -1 leaves it), types `path` and presses OK.
::testing::AssertionResult AnswerFileDialog(TVelProcess& app, const std::string& caption,
                                            const std::string& path, int type = -1) {
  const TBox dialog = app.WaitBox(caption);
  if (!dialog.Window) {
    return ::testing::AssertionFailure()
           << "no dialog \"" << caption << "\"; " << app.DescribeBoxes();
  }
  if (type >= 0) {
    HWND types = GetDlgItem(dialog.Window, cmb1);
    if (!types) return ::testing::AssertionFailure() << "the dialog has no file types";
    SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
    // The dialog follows the list only when told, as a click would tell it:
    // a change of selection, then its confirmation.
    for (WORD notification : {WORD(CBN_SELCHANGE), WORD(CBN_SELENDOK)})
      SendMessageA(dialog.Window, WM_COMMAND, MAKEWPARAM(cmb1, notification),
                   reinterpret_cast<LPARAM>(types));
  }
  HWND field = FileNameField(dialog.Window);
  if (!field) return ::testing::AssertionFailure() << "the dialog has no file-name field";
  DWORD_PTR result = 0;
  SendMessageTimeoutA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()),
                      SMTO_ABORTIFHUNG, StepTimeout, &result);
  if (WindowText(field) != path) return ::testing::AssertionFailure() << "the name was not typed";
  if (!app.Press(dialog, IDOK)) {
    return ::testing::AssertionFailure() << "the dialog stayed; " << app.DescribeBoxes();
  }
  return ::testing::AssertionSuccess();
}

// A native file with these notes and a descriptive document title.
bool WriteTitledDocument(const std::string& path, const TNoteList& notes,
                         const std::string& docTitle) {
  TNoteArray array;
  for (const auto& note : notes) {
    auto held = std::make_unique<TVelNote>(note.first, note.second);
    if (array.Add(held) < 0) return false;
  }
  TVelFile file(&array);
  file.DocTitle = docTitle;
  return WriteNotes(file, path) == StatusOk;
}

// The document title and note count a native file holds; count -1 when it
// cannot be read.
std::pair<std::string, int> DocTitleIn(const std::string& path) {
  TNoteArray array;
  TVelFile file(&array);
  if (ReadNotes(file, path) != StatusOk) return {"", -1};
  return {file.DocTitle, static_cast<int>(array.Count())};
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in a folder matching a pattern such as "vel*.tmp".
std::vector<std::string> FilesLike(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

class FileCommands : public ThreeNoteTest {
protected:
  // Types into the first note and waits for the modified mark.
  void Modify(TVelProcess& app, const std::string& text) {
    app.Type(text);
    ASSERT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#") << app.DescribeBoxes();
  }

  // Closes the program, answering No to the save question.
  ::testing::AssertionResult CloseDiscarding(TVelProcess& app) {
    app.Close();
    const TBox question = app.WaitBox("Vel");
    if (!question.Window) {
      return ::testing::AssertionFailure() << "no save question; " << app.DescribeBoxes();
    }
    if (!app.Press(question, IDNO)) return ::testing::AssertionFailure() << "No cannot be pressed";
    return Ended(app);
  }
};

TEST_F(FileCommands, SaveAsCancelledChangesNothing) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  Modify(app, "typed ");
  if (HasFatalFailure()) return;

  app.Command(CM_FILE_SAVE_AS);
  const TBox dialog = app.WaitBox("Save As");
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(dialog, IDCANCEL));

  EXPECT_TRUE(app.WaitShown("notes.vel - Vel", 3)) << WindowText(app.Frame());
  EXPECT_EQ(ModifiedMark(app), "#");
  EXPECT_TRUE(ReadFileBytes(Path) == Original) << "the document file was written";
  EXPECT_EQ(FilesLike(Folder, "*"), (std::vector<std::string>{".", "..", "notes.vel"}));
  EXPECT_TRUE(CloseDiscarding(app));
}

// The shell drops files on the main window: the first one opens, by path.
TEST_F(FileCommands, DroppingThreeFilesOpensOnlyTheFirst) {
  const TNoteList first = {{"dropped", "the first file"}};
  ASSERT_TRUE(WriteFileBytes(File("first.vel"), NativeImage(first)));
  ASSERT_TRUE(WriteFileBytes(File("second.vel"), NativeImage(ThreeNotes())));
  ASSERT_TRUE(WriteFileBytes(File("third.vel"), NativeImage(ThreeNotes())));
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(app.DropFiles({File("first.vel"), File("second.vel"), File("third.vel")}));
  EXPECT_TRUE(app.WaitShown("first.vel - Vel", 1))
      << WindowText(app.Frame()) << "; " << app.DescribeBoxes();
  EXPECT_EQ(app.EditorText(), "the first file");
  EXPECT_EQ(app.DescribeBoxes(), "no box open");
  EXPECT_TRUE(CloseQuietly(app));
}

// A CSV or card file dropped on the window opens in its own format, as
// from the command line, and Save writes that format back over it: the
// drop does not look at what the last file dialog showed (New shows only
// the native format). The CSV file is a spreadsheet's: quotes only where
// needed, and an empty line before the last record.
TEST_F(FileCommands, DroppedFileOpensAndSavesInItsOwnFormat) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Titles;
    std::string Magic;  // how the saved file starts
  };
  const Case cases[] = {
      {"contacts.csv",
       "Contact Phone Number,Cities\r\nJohn,\"Anytown, WW\",120 any st.\r\n\r\nZoe,Far away\r\n",
       {"Contact Phone Number", "John", "Zoe"},
       "\""},
      {"abc.crd", ReadFileBytes("fixtures\\abc.crd"), {"A", "B", "C"}, "MGC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = File(c.Name);
    ASSERT_FALSE(c.Bytes.empty()) << "the fixture is missing";
    ASSERT_TRUE(WriteFileBytes(path, c.Bytes));
    TVelProcess app;
    ASSERT_TRUE(Start(app, {}));
    ASSERT_TRUE(app.WaitShown("Document - Vel", 0)) << WindowText(app.Frame());

    ASSERT_TRUE(app.DropFiles({path}));
    EXPECT_TRUE(app.WaitShown(std::string(c.Name) + " - Vel", static_cast<int>(c.Titles.size())))
        << WindowText(app.Frame()) << ", " << app.ItemCount() << " items; " << app.DescribeBoxes();
    EXPECT_EQ(app.Titles(), c.Titles);
    app.Type("typed ");
    ASSERT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#") << app.DescribeBoxes();
    ASSERT_TRUE(app.Key('S', ProbeControl));
    EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();

    const std::string saved = ReadFileBytes(path);
    EXPECT_EQ(saved.compare(0, c.Magic.size(), c.Magic), 0) << "not written as " << c.Name;
    EXPECT_NE(saved.find("typed "), std::string::npos) << "the change was not saved";
    for (const std::string& title : c.Titles) EXPECT_NE(saved.find(title), std::string::npos);
    EXPECT_TRUE(CloseQuietly(app));
  }
}

TEST_F(FileCommands, SaveAsWritesTheNewFileAndLeavesTheOldOne) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  Modify(app, "typed ");
  if (HasFatalFailure()) return;

  const std::string renamed = File("renamed.vel");
  app.Command(CM_FILE_SAVE_AS);
  ASSERT_TRUE(AnswerFileDialog(app, "Save As", renamed));
  EXPECT_TRUE(app.WaitShown("renamed.vel - Vel", 3)) << WindowText(app.Frame());
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "");
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
  const TSavedDocument saved = ReadSaved(renamed);
  EXPECT_EQ(saved.Status, 0);
  EXPECT_EQ(saved.Notes.size(), 3u);
  EXPECT_TRUE(FilesLike(Folder, "vel*.tmp").empty());
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(FileCommands, InsertOfACardfileClearsTheDocumentTitle) {
  ASSERT_TRUE(WriteTitledDocument(Path, ThreeNotes(), "Household"));
  const std::string cards = File("cards.crd");
  {
    TNoteArray array;
    auto card = std::make_unique<TVelNote>("Card one", "from the card file");
    ASSERT_GE(array.Add(card), 0);
    TVelFile file(&array);
    ASSERT_EQ(WriteCards(file, cards), StatusOk);
  }
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;

  app.Command(CM_INSERT);
  ASSERT_TRUE(AnswerFileDialog(app, "Open", cards));
  EXPECT_TRUE(app.WaitShown("notes.vel - Vel", 4)) << app.ItemCount() << " items";
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");

  app.Command(CM_FILE_SAVE);
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  const auto [docTitle, count] = DocTitleIn(Path);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(docTitle, "") << "a Cardfile has no document title";
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(FileCommands, WriteToCsvLeavesThePathAndTheModifiedState) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  Modify(app, "typed ");
  if (HasFatalFailure()) return;

  const std::string copy = File("copy.csv");
  app.Command(CM_WRITE);
  // Native, Cardfile, CSV, text: CSV is the third type.
  ASSERT_TRUE(AnswerFileDialog(app, "Save As", copy, 2));
  ASSERT_TRUE(WaitUntil([&] { return FileExists(copy); })) << app.DescribeBoxes();

  EXPECT_TRUE(app.WaitShown("notes.vel - Vel", 3)) << WindowText(app.Frame());
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
  const std::string csv = ReadFileBytes(copy);
  EXPECT_NE(csv.find("typed "), std::string::npos) << "the copy holds what was typed";
  for (const auto& note : ThreeNotes()) EXPECT_NE(csv.find(note.first), std::string::npos);
  EXPECT_EQ(csv.find(std::string("\x01\x00", 2)), std::string::npos) << "not a native file";
  EXPECT_TRUE(CloseDiscarding(app));
}

// The file type picked in the dialog decides the default extension: a name
// typed without one gets the chosen format's.
TEST_F(FileCommands, SaveAsGivesANameWithoutExtensionThatOfTheChosenType) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  app.Command(CM_FILE_SAVE_AS);
  ASSERT_TRUE(AnswerFileDialog(app, "Save As", File("plain"), 3));
  EXPECT_TRUE(app.WaitShown("plain.txt - Vel", 3)) << WindowText(app.Frame());
  ASSERT_TRUE(FileExists(File("plain.txt"))) << app.DescribeBoxes();
  const std::string text = ReadFileBytes(File("plain.txt"));
  for (const auto& note : ThreeNotes()) EXPECT_NE(text.find(note.first), std::string::npos);
  EXPECT_FALSE(FileExists(File("plain")));
  EXPECT_TRUE(CloseQuietly(app));
}

// The open dialog offers the read-only box; ticked, the document opens
// read-only. Both files then stand in the File menu, and a missing one
// stays there and leaves a new empty document.
TEST_F(FileCommands, OpenWithTheReadOnlyBoxThenRecentFiles) {
  const std::string other = File("other.vel");
  ASSERT_TRUE(WriteFileBytes(other, NativeImage({{"only", "the other file"}})));
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;

  app.Command(CM_FILE_OPEN);
  const TBox dialog = app.WaitBox("Open");
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  HWND readOnlyBox = GetDlgItem(dialog.Window, chx1);
  ASSERT_TRUE(readOnlyBox && IsWindowVisible(readOnlyBox)) << "no read-only box";
  ASSERT_TRUE(TVelProcess::Click(dialog, chx1));
  ASSERT_TRUE(WaitUntil([&] { return TVelProcess::ItemChecked(dialog, chx1); }));
  ASSERT_TRUE(AnswerFileDialog(app, "Open", other));
  EXPECT_TRUE(app.WaitShown("other.vel - Vel", 1)) << WindowText(app.Frame());
  EXPECT_EQ(WaitFor("RO", [&] { return ReadOnlyMark(app); }), "RO");

  // Newest first: other.vel is 191, the first document 192.
  EXPECT_TRUE(app.MenuEnabled(CM_RECENT_FIRST));
  EXPECT_TRUE(app.MenuEnabled(CM_RECENT_FIRST + 1));
  app.Command(CM_RECENT_FIRST + 1);
  EXPECT_TRUE(app.WaitShown("notes.vel - Vel", 3)) << WindowText(app.Frame());
  EXPECT_EQ(WaitFor("", [&] { return ReadOnlyMark(app); }), "") << "a recent file opens writable";

  ASSERT_TRUE(DeleteFileA(other.c_str()));
  app.Command(CM_RECENT_FIRST + 1);
  ASSERT_TRUE(Acknowledge(app, FormatText(IDS_ERROR_READING_NAMED, other)));
  ASSERT_TRUE(Acknowledge(app, "Unable to open document."));
  EXPECT_TRUE(app.WaitShown("Document - Vel", 0)) << WindowText(app.Frame());
  EXPECT_EQ(app.MenuState(CM_RECENT_FIRST + 1), MF_ENABLED) << "the missing file stays listed";
  EXPECT_TRUE(CloseQuietly(app));
}

// The period is one minute and the frame looks every 15 seconds: the copy
// is due within about 75 seconds of the start.
TEST_F(FileCommands, AutosaveWritesTheCopyIntoTheTemporaryFolder) {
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
  Modify(app, "autosaved ");
  if (HasFatalFailure()) return;

  const std::string copy = temp + "\\notes.asv";
  ASSERT_TRUE(WaitUntil([&] { return FileExists(copy); }, 100000)) << app.DescribeBoxes();
  // Written whole before it is read: wait until the reader accepts it.
  TSavedDocument saved;
  WaitUntil([&] { return (saved = ReadSaved(copy)).Status == 0; }, 5000);
  EXPECT_EQ(saved.Status, 0);
  bool typed = false;
  for (const auto& note : saved.Notes) typed = typed || note.second.find("autosaved ") == 0;
  EXPECT_TRUE(typed) << "the copy holds what was typed";
  EXPECT_TRUE(ReadFileBytes(Path) == Original) << "an autosave leaves the document file alone";
  EXPECT_EQ(ModifiedMark(app), "#");

  EXPECT_TRUE(CloseDiscarding(app));
  EXPECT_FALSE(FileExists(copy)) << "the document removes its copy when it goes";
}

// Big enough that writing it takes a good part of a second under Wine. The
// texts are in lines, as notes are: the editor wraps one 20000-character
// line slowly enough under Wine to hold up the first keystrokes.
TNoteList LargeNotes(const std::string& mark) {
  TNoteList notes;
  for (int i = 0; i < 1500; ++i) {
    char title[32];
    std::snprintf(title, sizeof title, "note %04d", i);
    const std::string line = std::string(78, static_cast<char>('a' + i % 26)) + "\r\n";
    std::string text = mark;
    while (text.size() + line.size() <= 20000) text += line;
    notes.emplace_back(title, text);
  }
  return notes;
}

class KilledSave : public VelTest, public ::testing::WithParamInterface<DWORD> {};

// With backups on, the old document becomes the backup during the save:
// the step where a document file could go missing.
TEST_P(KilledSave, LeavesTheOldOrTheNewFileWhole) {
  WriteSetting("Make-Backups", DWORD(1));
  const std::string path = File("large.vel");
  const TNoteList notes = LargeNotes("");
  ASSERT_TRUE(WriteFileBytes(path, NativeImage(notes)));
  TVelProcess app;
  ASSERT_TRUE(Start(app, {path}));
  ASSERT_TRUE(app.WaitShown("large.vel - Vel", 1500, 120000)) << app.DescribeBoxes();
  app.Type("new ");
  std::string mark;
  ASSERT_TRUE(WaitUntil([&] { return (mark = ModifiedMark(app)) == "#"; })) << mark;

  app.Command(CM_FILE_SAVE);
  // Kill once the temporary file has begun, and then a little later.
  ASSERT_TRUE(WaitUntil([&] { return !FilesLike(Folder, "vel*.tmp").empty(); }, 60000));
  Sleep(GetParam());
  const bool stillSaving = !FilesLike(Folder, "vel*.tmp").empty() && app.Running();
  ASSERT_TRUE(TerminateProcess(app.Process(), 9));
  WaitForSingleObject(app.Process(), StepTimeout);

  const TSavedDocument saved = ReadSaved(path);
  ASSERT_EQ(saved.Status, 0) << "the document file is damaged";
  ASSERT_EQ(saved.Notes.size(), notes.size());
  const bool isNew = saved.Notes[0].second.compare(0, 4, "new ") == 0;
  EXPECT_EQ(saved.Notes[0].second, isNew ? "new " + notes[0].second : notes[0].second);
  for (std::size_t i = 1; i < notes.size(); ++i)
    ASSERT_EQ(saved.Notes[i], notes[i]) << "note " << i;
  if (isNew) {
    const TSavedDocument backup = ReadSaved(File("large.bak"));
    EXPECT_EQ(backup.Status, 0);
    EXPECT_TRUE(backup.Notes == notes) << "the backup holds the old document";
  }
  RecordProperty("killed_while_saving", stillSaving ? 1 : 0);
  RecordProperty("found", isNew ? "new" : "old");
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledSave, ::testing::Values(DWORD(0), DWORD(150), DWORD(500)),
                         [](const auto& info) {
                           return "After" + std::to_string(info.param) + "ms";
                         });

}  // namespace
}  // namespace e2e
