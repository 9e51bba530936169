/*
 * Runs a document manager from command to file and back, on real files in a directory made for the
 * test, with the user's part played from queues. A test fills the queues of dialog, save and
 * password answers, opens a path or sends a command, and then compares the current document, the
 * recent list and the bytes on disk. Reader messages, the manager's errors and the view's life
 * events go into one shared log, so comparing it checks wording and order together. Answers must
 * be queued before the command that uses them, since an unplanned file dialog or save question
 * fails the test. What a save wrote is mostly checked by opening the file in a second manager,
 * because the first still holds it as its open document.
 */
#include "files/DocManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "exchange/DocumentFormats.h"
#include "files/NativeFormat.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

// One shared record of what the user saw, in order: the readers' messages
// through the file sink and the manager's own reports.
using Log = std::vector<std::string>;

// Adds the shared log to what the base sink already records and answers. The log is held by
// reference, so it has to outlive the sink.
class LoggingSink : public RecordingSink {
public:
  explicit LoggingSink(Log& log) : Seen(log) {}
  void ShowMessageWith(unsigned messageId, const std::string& argument1,
                       const std::string& argument2) override {
    // Calling the base first keeps its own records complete; the log then gets the finished text,
    // so tests compare the wording the user reads and not message numbers.
    RecordingSink::ShowMessageWith(messageId, argument1, argument2);
    Seen.push_back(FormatText(messageId, argument1, argument2));
  }
  Log& Seen;
};

// What the user does in the next file dialog.
struct DialogAnswer {
  // Takes precedence over the other fields: RunFileDialog returns before it copies any of them
  // into the request.
  bool Cancel = false;
  std::string Path;
  int Type = 0;  // index into the formats listed
  bool ReadOnly = false;
};

// A view that says when it goes, so the order against its document shows.
class TestView : public TView {
public:
  TestView(TDocument& document, Log& log) : TView(document), Seen(log) {}
  // The body of a derived destructor runs while the TView part is still whole, so GetDocument()
  // can still be asked here. A null answer is logged as the wrong order, and as no expected log
  // contains that text, the comparison fails.
  ~TestView() override { Seen.push_back(GetDocument() ? "view gone" : "view outlived document"); }
  bool Notify(unsigned event, std::intptr_t) override {
    // Other events leave no entry, so the expected logs need not list them.
    if (event == TVelDocument::NotesInserted) Seen.push_back("notes inserted");
    return true;
  }
  Log& Seen;
};

DialogAnswer Cancel() {
  DialogAnswer answer;
  answer.Cancel = true;
  return answer;
}

// The type counts within the formats the particular dialog lists, not within Templates(). Text is
// 4 in the Open dialog but 3 in the Insert dialog, which leaves out the autosave format.
DialogAnswer Choose(const std::string& path, int type, bool readOnly = false) {
  DialogAnswer answer;
  answer.Path = path;
  answer.Type = type;
  answer.ReadOnly = readOnly;
  return answer;
}

// What the user sees; a base of the manager, so it outlives the document
// and view that the manager drops last.
struct TestUser {
  // Declared before Sink, which refers to it, so the log is built first and destroyed last.
  Log Seen;
  LoggingSink Sink{Seen};
};

// Plays the user: the overridden hooks take the next scripted answer and note that they were
// called. TestUser has to stay first in the base list, because bases are built in that order and
// UDocManager is handed the address of Sink in its constructor.
class TestDocManager : public TestUser, public UDocManager {
public:
  TestDocManager() : UDocManager(&Sink, DocumentFormats()) {
    // The view gets the log itself, so that its destructor can report. A test may install another
    // factory, as the one with PendingEditView does; "view gone" is then no longer logged, while
    // the two view events below still are.
    SetViewFactory([this](TDocument& document) -> std::unique_ptr<TView> {
      return std::make_unique<TestView>(document, Seen);
    });
    // The closing event is logged while the view still exists, so a normal close reads "view
    // closing", then "view gone".
    SetViewEvents({[this](TView&) { Seen.push_back("view created"); },
                   [this](TView&) { Seen.push_back("view closing"); }});
    // The rule reads the member at each call instead of taking its value now, so a test can turn
    // backups on long after the manager was built.
    SetBackupRule([this] { return MakeBackups; });
  }

  // The setting the saves follow, as the program's Make-Backups.
  bool MakeBackups = false;

  // Used from the front, one for each dialog. Tests assign the whole queue, which also drops
  // answers left over from an earlier step.
  std::deque<DialogAnswer> Answers;
  // Used from the front like Answers; running out fails the test and counts as Cancel.
  std::deque<TSaveAnswer> SaveAnswers;
  std::vector<TFileDialogRequest> Requests;  // as the dialogs were asked
  // Runs parallel to Requests: the same index tells whether that dialog was for saving (true) or
  // for opening (false).
  std::vector<bool> RequestWasSave;
  // Counts every question, also one that had no answer waiting.
  int SaveQuestions = 0;
  std::deque<std::string> NewPasswords;  // empty text: the user refuses
  int NewPasswordRequests = 0;

  using TDocManager::SelectOpenPath;

protected:
  bool RunFileDialog(TFileDialogRequest& request, bool save) override {
    // Copied before the answer is filled in, so Requests keeps what the dialog offered. When a
    // test picks type 4 in a first dialog, Requests[0].Selected is still 0.
    Requests.push_back(request);
    RequestWasSave.push_back(save);
    if (Answers.empty()) {
      // An ASSERT macro cannot be used here, as it returns without a value from a function that
      // must give one. Returning false acts as a cancelled dialog, so the command can still
      // finish.
      ADD_FAILURE() << "unexpected file dialog";
      return false;
    }
    const DialogAnswer answer = Answers.front();
    Answers.pop_front();
    if (answer.Cancel) return false;
    request.Path = answer.Path;
    request.Selected = answer.Type;
    request.ReadOnly = answer.ReadOnly;
    return true;
  }

  // Logs the text from the string resources, next to the readers' messages, so the order of the
  // two shows. The second argument is not logged; expected logs hold the bare error text.
  void ShowError(TDocError error, const std::string&) override {
    switch (error) {
      case TDocError::AlreadyLoaded:
        Seen.push_back(LoadText(IDS_ALREADY_LOADED));
        break;
      case TDocError::UnableToOpen:
        Seen.push_back(LoadText(IDS_UNABLE_TO_OPEN));
        break;
      case TDocError::UnableToClose:
        Seen.push_back(LoadText(IDS_UNABLE_TO_CLOSE));
        break;
      case TDocError::NotChanged:
        Seen.push_back(LoadText(IDS_NOT_CHANGED));
        break;
    }
  }

  // An empty queue and an empty text both refuse, and the password is then left untouched. Unlike
  // the other two hooks, an unplanned request does not fail the test by itself; it shows in
  // NewPasswordRequests.
  bool AskNewPassword(std::string& password) override {
    ++NewPasswordRequests;
    if (NewPasswords.empty()) return false;
    const std::string given = NewPasswords.front();
    NewPasswords.pop_front();
    if (given.empty()) return false;
    password = given;
    return true;
  }

  TSaveAnswer AskSaveChanges(TDocument&) override {
    ++SaveQuestions;
    if (SaveAnswers.empty()) {
      ADD_FAILURE() << "unexpected save question";
      // Cancel is the answer that keeps the document, so an unplanned question cannot lead to a
      // save or drop changes.
      return TSaveAnswer::Cancel;
    }
    const TSaveAnswer answer = SaveAnswers.front();
    SaveAnswers.pop_front();
    return answer;
  }
};

// Writes a native file with notes of these titles ("text of <title>").
void WriteNotesFile(const std::string& path, const std::vector<std::string>& titles,
                    const std::string& password = std::string()) {
  // Built directly with the native writer, so the input of a test does not depend on the manager's
  // own save path.
  TNoteArray notes;
  for (const auto& title : titles) {
    auto note = std::make_unique<TVelNote>(title, "text of " + title);
    // A fatal assertion leaves this helper alone, not the test that called it. It is allowed here
    // because the function returns void.
    ASSERT_GE(notes.Add(note), 0);
  }
  TVelFile file(&notes);
  // The title is the same whatever number of notes is passed, and tests rely on both values: a
  // document opened from such a file reports 6 saves, and 7 after one save.
  file.DocTitle = "three notes";
  file.SaveCount = 6;
  // An empty password stands for a plain file; the level and password below are set in either
  // case.
  file.Encrypted = !password.empty();
  // At this level the opened document gives back the password itself, which the tests on encrypted
  // files compare. A strongly encrypted one keeps just the key and returns an empty password.
  file.Level = TEncryptionLevel::Compatible;
  file.Password = password;
  ASSERT_EQ(WriteNotes(file, path), StatusOk);
}

// Keeps the document's own order, so one comparison covers the number of notes and their sorting.
std::vector<std::string> Titles(const TVelDocument& document) {
  std::vector<std::string> titles;
  for (unsigned i = 0; i < document.NoteCount(); ++i)
    titles.push_back(document.GetNote(static_cast<int>(i))->Title);
  return titles;
}

// Keeps the order of the list, where the entry opened last comes first.
std::vector<std::string> Entries(const TUHistoryList& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.Count(); ++i) entries.push_back(list.At(i));
  return entries;
}

// The framework builds a new fixture object for each test, so no document, log or recent file
// carries over. Dir is declared before Manager and is therefore destroyed after it, when the open
// document is already gone.
class DocManagerTest : public ::testing::Test {
protected:
  TVelFileDocument* Current() const { return Manager.GetCurrentVelDoc(); }

  TestDir Dir{"docmanager"};
  TestDocManager Manager;
};

// The bare text is for a file that is there but cannot be read as notes or deciphered; a file that
// does not exist gets the longer text with its path on a second line.
const std::string ErrorReading = "Error reading file";
std::string MissingFile(const std::string& path) {
  return "Error reading file:\n" + path;
}
const std::string UnableToOpen = "Unable to open document.";
const std::string AlreadyLoaded = "Document already loaded.";

}  // namespace

TEST_F(DocManagerTest, TemplatesAreTheSixFormatsInDialogOrder) {
  // Stops the test if the count is wrong, because the lines below index the list up to element 5.
  // The positions matter beyond this test: the types given to Choose for an Open dialog are
  // indexes into this order.
  ASSERT_EQ(Manager.Templates().size(), 6u);
  EXPECT_EQ(FilterList(Manager.Templates()),
            "Vel Files|*.vel|MS Cardfiles|*.crd|CSV Data|*.csv|Autosave Files|*.asv|"
            "Text Files|*.txt|All Files|*.*|");
  const char* extensions[] = {"vel", "crd", "csv", "asv", "txt", ""};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Manager.Templates()[static_cast<std::size_t>(i)]->DefaultExt(), extensions[i]);
  // The lookup by format and the position in the list must lead to the same object, not just to
  // equal ones.
  EXPECT_EQ(&Manager.Template(TVelFormat::Text), Manager.Templates()[4]);
}

// Path, title, save count, format and encryption state are all set while loading, yet none of that
// may count as a change: the document has to end up clean. The titles are written out of order to
// show that they come back sorted.
TEST_F(DocManagerTest, OpensAFileWithItsNotesInTitleOrder) {
  const std::string path = Dir.File("three.vel");
  WriteNotesFile(path, {"gamma", "alpha", "beta"});

  TDocument* document = Manager.OpenDocument(path);

  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document, Current());
  EXPECT_EQ(Titles(*Current()), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(Current()->GetNote(0)->Text, "text of alpha");
  EXPECT_EQ(Current()->DocPath(), path);
  EXPECT_EQ(Current()->GetDocTitle(), "three notes");
  EXPECT_EQ(Current()->GetSaveCount(), 6u);
  EXPECT_EQ(Current()->GetTemplate(), &Manager.Template(TVelFormat::Native));
  EXPECT_FALSE(Current()->IsDirty());
  EXPECT_FALSE(Current()->IsReadOnly());
  EXPECT_FALSE(Current()->IsEncrypted());
  // The view is made after the notes are in, and told nothing it must undo.
  ASSERT_NE(Manager.GetCurrentView(), nullptr);
  EXPECT_EQ(Manager.GetCurrentView()->GetDocument(), document);
  EXPECT_EQ(Manager.Seen, Log{"view created"});
  EXPECT_EQ(Entries(Manager.RecentFiles()), std::vector<std::string>{path});
}

TEST_F(DocManagerTest, FileThatCannotBeReadGivesTheReadersMessageThenNoDocument) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
  };
  // Three words of two bytes each. The last case puts 6 in the third word where this header has 5;
  // a strongly encrypted file also carries 6 there, as the last test checks, but without the rest
  // of such a file it must be refused.
  const std::string header = U16(0xD58C) + U16(1) + U16(5);
  const std::vector<Case> cases = {
      {"missing", ""},
      {"bad record tag", header + U16(0x0502) + U16(0) + U32(0)},
      {"no end record", header + U16(0x0501) + U16(1001) + U32(4) + U32(0)},
      {"newer version", U16(0xD58C) + U16(1) + U16(6) + U16(0x0501) + U16(0) + U32(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager for each case starts with an empty log and no document, so the exact
    // comparisons below hold.
    TestDocManager manager;
    const std::string path = Dir.File(std::string(c.name) + ".vel");
    if (!c.bytes.empty()) WriteBytes(path, c.bytes);

    EXPECT_EQ(manager.OpenDocument(path), nullptr);

    EXPECT_EQ(manager.GetCurrentDoc(), nullptr);
    EXPECT_EQ(manager.GetCurrentView(), nullptr);
    // A file that is not there is named: the user must learn which.
    const std::string reading = c.bytes.empty() ? MissingFile(path) : ErrorReading;
    // The reader says what went wrong, then the manager says that there is no document. A file
    // that failed to open must not enter the recent list either.
    EXPECT_EQ(manager.Seen, (Log{reading, UnableToOpen}));
    EXPECT_EQ(manager.RecentFiles().Count(), 0);
  }
}

// A damaged file whose first notes could be read: the user may take them as
// a document without a name, which is not that file: it is neither read-only
// nor a recent file, and saving it asks for a name.
TEST_F(DocManagerTest, NotesOfADamagedFileOpenAsAnUnnamedDocument) {
  const std::string path = Dir.File("damaged.vel");
  WriteNotesFile(path, {"a", "b"});
  // Changing one bit leaves the length as it was, so this is damage inside the file and not a file
  // cut short. The first note comes before the damaged byte and stays readable.
  std::string bytes = ReadBytes(path);
  bytes[bytes.size() - 8 - 1] ^= 0x20;  // the last byte of the second note's text
  WriteBytes(path, bytes);
  // Read-only can be asked for in two ways, by the box in the dialog or by the second argument of
  // OpenDocument, and the rescued document must ignore both.
  for (bool byDialog : {false, true}) {
    SCOPED_TRACE(byDialog ? "open dialog, read-only box ticked" : "by path, read-only");
    TestDocManager manager;
    manager.Sink.Answers = {TUAnswer::Yes};
    if (byDialog) {
      manager.Answers = {Choose(path, 0, true)};
      ASSERT_TRUE(manager.EvCommand(CmFileOpen));
    } else {
      ASSERT_NE(manager.OpenDocument(path, true), nullptr);
    }
    TVelFileDocument* document = manager.GetCurrentVelDoc();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(manager.Sink.Questions, std::vector<unsigned>{IDS_OPEN_DAMAGED});
    EXPECT_EQ(Titles(*document), std::vector<std::string>{"a"});
    // With the path kept, the next save would go over the damaged file. The empty path sends Save
    // to the dialog, and the document counts as modified because its notes are in no intact file
    // yet.
    EXPECT_EQ(document->DocPath(), "");
    EXPECT_FALSE(document->IsReadOnly());
    EXPECT_TRUE(document->IsDirty());
    EXPECT_EQ(manager.RecentFiles().Count(), 0);
    EXPECT_EQ(manager.Seen, (Log{ErrorReading, "view created"}));

    // A name of its own for each round, so the second does not save over the file the first one
    // left.
    const std::string saved = Dir.File(byDialog ? "recovered-2.vel" : "recovered-1.vel");
    manager.Answers = {Choose(saved, 0)};
    ASSERT_TRUE(manager.EvCommand(CmFileSave));
    EXPECT_EQ(document->DocPath(), saved);
    EXPECT_FALSE(document->IsDirty());
    // Compares with the damaged bytes, flipped bit included: neither opening nor saving may touch
    // the original.
    EXPECT_EQ(ReadBytes(path), bytes);
  }
}

// "Save under another name" for a file changed elsewhere is Save As itself.
TEST_F(DocManagerTest, FileChangedElsewhereCanBeSavedUnderAnotherName) {
  const std::string path = Dir.File("shared.vel");
  const std::string mine = Dir.File("mine.vel");
  WriteNotesFile(path, {"a"});
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  // Needed to make the document modified; Save on an unchanged one just reports that nothing
  // changed.
  Current()->DeleteNote(0);
  WriteBytes(path, "the other copy's");
  // No turns down writing over the other copy and leads to the save dialog, which takes the answer
  // queued below.
  Manager.Sink.Answers = {TUAnswer::No};
  Manager.Answers = {Choose(mine, 0)};
  ASSERT_TRUE(Manager.EvCommand(CmFileSave));
  EXPECT_EQ(Manager.Sink.Questions, std::vector<unsigned>{IDS_CHANGED_ELSEWHERE});
  EXPECT_EQ(Current()->DocPath(), mine);
  EXPECT_FALSE(Current()->IsDirty());
  EXPECT_EQ(ReadBytes(path), "the other copy's");
  // The open put shared.vel on the list and the save under a new name put mine.vel above it.
  EXPECT_EQ(Entries(Manager.RecentFiles()), (std::vector<std::string>{mine, path}));
}

// A document that a full disk or a folder-syncing service cut to nothing
// must not open as an empty document, which a save would then make final;
// an empty file of another kind opens as the empty text it is.
TEST_F(DocManagerTest, DocumentCutToNothingIsDamagedWhereOtherEmptyFilesOpen) {
  struct Case {
    const char* Name;
    std::string Bytes;
    bool Opens;
  };
  // The second file holds one byte, the low one of the 0xD58C that starts the headers above, so a
  // file that breaks off inside its first word is damaged as well. For the text file, having no
  // bytes is a valid state.
  const std::vector<Case> cases = {
      {"empty.vel", "", false},
      {"one-byte.vel", "\x8C", false},
      {"empty.asv", "", false},
      {"empty.txt", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TestDocManager manager;
    const std::string path = Dir.File(c.Name);
    WriteBytes(path, c.Bytes);
    TDocument* document = manager.OpenDocument(path);
    EXPECT_EQ(document != nullptr, c.Opens);
    const Log seen = c.Opens ? Log{"view created"} : Log{ErrorReading, UnableToOpen};
    EXPECT_EQ(manager.Seen, seen);
    // Opening must not write, whether it succeeds or fails: the empty files are still empty
    // afterwards.
    EXPECT_EQ(ReadBytes(path), c.Bytes);
  }
}

TEST_F(DocManagerTest, FailedOpenAfterADocumentLeavesNone) {
  const std::string good = Dir.File("good.vel");
  WriteNotesFile(good, {"a"});
  ASSERT_NE(Manager.OpenDocument(good), nullptr);
  Manager.Seen.clear();

  const std::string missing = Dir.File("missing.vel");
  EXPECT_EQ(Manager.OpenDocument(missing), nullptr);

  // Single-document mode: the old document was closed to make room.
  EXPECT_EQ(Manager.GetCurrentDoc(), nullptr);
  // The old document is closed before the new file is tried, so when that fails there is nothing
  // to go back to. OpenDocument leaves it at that; the menu commands go on to make a new document.
  EXPECT_EQ(Manager.Seen, (Log{"view closing", "view gone", MissingFile(missing), UnableToOpen}));
  // The list keeps the file that did open, although its document is closed, and gains nothing from
  // the failed one.
  EXPECT_EQ(Entries(Manager.RecentFiles()), std::vector<std::string>{good});
}

TEST_F(DocManagerTest, EncryptedFileOpensWithItsPasswordOnly) {
  const std::string path = Dir.File("secret.vel");
  WriteNotesFile(path, {"b", "a"}, "opensesame");

  {
    SCOPED_TRACE("right password");
    TestDocManager manager;
    manager.Sink.Passwords = {"opensesame"};
    ASSERT_NE(manager.OpenDocument(path), nullptr);
    const TVelDocument& document = *manager.GetCurrentVelDoc();
    EXPECT_EQ(Titles(document), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(document.IsEncrypted());
    EXPECT_EQ(document.GetPassword(), "opensesame");
    // Taking over the file's encryption is no change to save.
    EXPECT_FALSE(document.IsDirty());
    EXPECT_EQ(manager.Sink.PasswordRequests, 1);
    EXPECT_EQ(manager.Seen, Log{"view created"});
  }
  struct Case {
    const char* name;
    std::vector<std::string> passwords;
  };
  // The wrong password differs from the right one in the case of its last letter alone. An empty
  // list means that the user cancels; both end with the same two messages.
  for (const Case& c : {Case{"wrong password", {"opensesamE"}}, Case{"cancelled", {}}}) {
    SCOPED_TRACE(c.name);
    TestDocManager manager;
    manager.Sink.Passwords = c.passwords;
    EXPECT_EQ(manager.OpenDocument(path), nullptr);
    EXPECT_EQ(manager.GetCurrentDoc(), nullptr);
    EXPECT_EQ(manager.Seen, (Log{ErrorReading, UnableToOpen}));
  }
}

TEST_F(DocManagerTest, ReadOnlyComesFromTheCallerOrTheFile) {
  const std::string plain = Dir.File("plain.vel");
  WriteNotesFile(plain, {"a"});
  ASSERT_NE(Manager.OpenDocument(plain, true), nullptr);
  EXPECT_TRUE(Current()->IsReadOnly());
  EXPECT_FALSE(Current()->IsDirty());

  const std::string locked = Dir.File("locked.vel");
  WriteNotesFile(locked, {"a"});
  ASSERT_TRUE(sys::Files().SetReadOnly(locked, true));
  // Setting the attribute may succeed and still not hinder a privileged user. So the test tries to
  // open the file for writing, and if that works the read-only state cannot be shown here. The
  // handle has to be closed before skipping.
  const sys::FileHandle probe = sys::Files().Open(
      locked, sys::AccessWrite, sys::FileSharing::ReadWrite, sys::FileCreation::OpenExisting);
  if (probe != sys::InvalidFile) {
    sys::Files().Close(probe);
    GTEST_SKIP() << "the read-only attribute does not stop this user (root)";
  }
  // A read-only document is never modified, so it closes without a question.
  ASSERT_NE(Manager.OpenDocument(locked), nullptr);
  EXPECT_TRUE(Current()->IsReadOnly());
  EXPECT_FALSE(Current()->IsDirty());
  EXPECT_EQ(Manager.SaveQuestions, 0);
}

TEST_F(DocManagerTest, FileOpenAlreadyIsReportedAndKept) {
  const std::string path = Dir.File("notes.vel");
  WriteNotesFile(path, {"a", "b"});
  TDocument* first = Manager.OpenDocument(path);
  ASSERT_NE(first, nullptr);
  Current()->DeleteNote(0);  // an unsaved change that a reread would lose
  Manager.Seen.clear();

  // The whole path is put in capitals to show that the comparison with the open document ignores
  // letter case. The cast to unsigned char is required, because toupper is undefined for negative
  // values other than EOF.
  std::string other = path;
  for (char& c : other) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The result is the document already open, not null, so a caller that gets a document cannot
  // conclude that the file was read just now.
  EXPECT_EQ(Manager.OpenDocument(other), first);

  EXPECT_EQ(Manager.Seen, Log{AlreadyLoaded});
  EXPECT_EQ(Current()->NoteCount(), 1u);
  EXPECT_EQ(Manager.SaveQuestions, 0);
}

TEST_F(DocManagerTest, RecentFilesKeepTheFourLastOpenedNewestFirst) {
  for (const char* name : {"a", "b", "c", "d", "e"}) WriteNotesFile(Dir.File(name), {name});
  for (const char* name : {"a", "b", "c", "d", "e"})
    ASSERT_NE(Manager.OpenDocument(Dir.File(name)), nullptr) << name;
  // Five files were opened and there is room for four, so "a", the oldest, has dropped off.
  EXPECT_EQ(Entries(Manager.RecentFiles()),
            (std::vector<std::string>{Dir.File("e"), Dir.File("d"), Dir.File("c"), Dir.File("b")}));

  // Opening a listed file moves its entry to the front instead of adding a second: e, d, c, b
  // becomes c, e, d, b.
  ASSERT_NE(Manager.OpenDocument(Dir.File("c")), nullptr);
  EXPECT_EQ(Entries(Manager.RecentFiles()),
            (std::vector<std::string>{Dir.File("c"), Dir.File("e"), Dir.File("d"), Dir.File("b")}));
}

TEST_F(DocManagerTest, RecentCommandsOpenTheirEntry) {
  WriteNotesFile(Dir.File("a.vel"), {"from a"});
  WriteBytes(Dir.File("b.txt"), "from b\r\nbody\r\n");
  ASSERT_NE(Manager.OpenDocument(Dir.File("a.vel")), nullptr);
  ASSERT_NE(Manager.OpenDocument(Dir.File("b.txt")), nullptr);
  // b.txt is entry 0 (191), a.vel entry 1 (192).

  ASSERT_TRUE(Manager.EvCommand(192));
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->DocPath(), Dir.File("a.vel"));
  EXPECT_EQ(Titles(*Current()), std::vector<std::string>{"from a"});
  EXPECT_EQ(Manager.RecentFiles().At(0), Dir.File("a.vel"));

  // The same command now means the other file: the first 192 moved a.vel to entry 0, which pushed
  // b.txt to entry 1.
  ASSERT_TRUE(Manager.EvCommand(192));
  EXPECT_EQ(Current()->GetTemplate(), &Manager.Template(TVelFormat::Text));
  EXPECT_EQ(Titles(*Current()), std::vector<std::string>{"from b"});

  // An entry beyond the list is no command to run.
  EXPECT_TRUE(Manager.EvCommand(194));
  EXPECT_EQ(Current()->DocPath(), Dir.File("b.txt"));
}

TEST_F(DocManagerTest, RecentFileThatHasGoneLeavesANewDocumentAndStaysListed) {
  const std::string path = Dir.File("gone.vel");
  WriteNotesFile(path, {"a"});
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  // Lets go of the file first. While it is the open document, the recent command would answer that
  // it is already loaded and not try to read it.
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  ASSERT_TRUE(sys::Files().Delete(path));
  Manager.Seen.clear();

  ASSERT_TRUE(Manager.EvCommand(CmRecentFirst));

  // The empty document from New closes first, the missing file is reported, and then another empty
  // document is made, which accounts for the last "view created".
  EXPECT_EQ(Manager.Seen,
            (Log{"view closing", "view gone", MissingFile(path), UnableToOpen, "view created"}));
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->DocPath(), "");
  EXPECT_EQ(Current()->NoteCount(), 0u);
  EXPECT_EQ(Entries(Manager.RecentFiles()), std::vector<std::string>{path});
}

// EvCommandEnable returns true for these ids even when it leaves them disabled: the result says
// that the manager handles the command, the enabler says whether it can be used. Each entry is
// decided on its own, so one file enables 191 and not 192.
TEST_F(DocManagerTest, RecentEntriesAreEnabledWhileThereAreFiles) {
  struct Probe {
    unsigned id;
    bool enabledAfterOneFile;
  };
  for (const Probe& probe : {Probe{191, false}, Probe{192, false}, Probe{194, false}}) {
    TCommandEnabler enabler(probe.id);
    EXPECT_TRUE(Manager.EvCommandEnable(enabler));
    EXPECT_FALSE(enabler.IsEnabled()) << probe.id;
  }
  WriteNotesFile(Dir.File("one.vel"), {"a"});
  ASSERT_NE(Manager.OpenDocument(Dir.File("one.vel")), nullptr);
  for (const Probe& probe : {Probe{191, true}, Probe{192, false}}) {
    TCommandEnabler enabler(probe.id);
    EXPECT_TRUE(Manager.EvCommandEnable(enabler));
    EXPECT_EQ(enabler.IsEnabled(), probe.enabledAfterOneFile) << probe.id;
  }
}

TEST_F(DocManagerTest, FormatByFileNameIsTheOneItsExtensionNames) {
  struct Case {
    const char* path;
    TVelFormat format;
  };
  // What counts is the last extension after the last separator, in any letter case. So
  // "notes.vel.txt" is text and "C:\\docs.vel\\notes" has no extension at all. Unknown or missing
  // extensions fall to the all-files format, and both kinds of slash separate directories.
  const std::vector<Case> cases = {
      {"C:\\docs\\notes.vel", TVelFormat::Native},   {"notes.VEL", TVelFormat::Native},
      {"C:\\docs\\cards.Crd", TVelFormat::Cardfile}, {"/home/u/table.csv", TVelFormat::Csv},
      {"notes.asv", TVelFormat::Autosave},           {"notes.txt", TVelFormat::Text},
      {"notes.xyz", TVelFormat::AllFiles},           {"C:\\docs.vel\\notes", TVelFormat::AllFiles},
      {"notes.vel.txt", TVelFormat::Text},           {"notes.velx", TVelFormat::AllFiles},
  };
  // Whatever the last command showed in its dialog: all formats at the
  // start, the native one alone after New, the four of the recent files.
  const std::vector<std::pair<const char*, std::function<void()>>> before = {
      {"at the start", [] {}},
      {"after New", [this] { ASSERT_TRUE(Manager.EvCommand(CmFileNew)); }},
      {"with autosave and all files hidden",
       [this] {
         Manager.Template(TVelFormat::Autosave).SetHidden(true);
         Manager.Template(TVelFormat::AllFiles).SetHidden(true);
       }},
  };
  // The steps run on the same manager and add up. Hiding a format governs what a dialog lists and
  // must have no influence on the choice by name.
  for (const auto& [name, step] : before) {
    SCOPED_TRACE(name);
    step();
    for (const auto& c : cases)
      EXPECT_EQ(&Manager.FormatFor(c.path), &Manager.Template(c.format)) << c.path;
  }
}

// A file named by path (the command line, a drop from the shell, a recent
// file) is read in its extension's format and saved in it again, even when
// the last dialog showed only the native format.
TEST_F(DocManagerTest, FileOpenedByNameIsReadAndSavedInItsOwnFormat) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Titles;
    std::string Magic;  // how the saved file starts
    std::vector<std::string> SavedTitles;
  };
  // A quoted CSV row gives a note's title and text, and the notes come back sorted, so Bob
  // precedes Phone. The added note has to fall into its sorted place too: "Added" goes between A
  // and B in the cardfile.
  const std::vector<Case> cases = {
      {"notes.csv",
       "\"Phone\",\"555 1234\"\r\n\"Bob\",\"ask\"\r\n",
       {"Bob", "Phone"},
       "\"",
       {"Added", "Bob", "Phone"}},
      {"abc.crd", ReadBytes(Fixture("abc.crd")), {"A", "B", "C"}, "MGC", {"A", "Added", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Dir.File(c.Name);
    WriteBytes(path, c.Bytes);
    // New leaves the native format as the sole visible one, the state in which a wrong choice of
    // format would show.
    ASSERT_TRUE(Manager.EvCommand(CmFileNew));
    ASSERT_NE(Manager.OpenDocument(path), nullptr) << ::testing::PrintToString(Manager.Seen);
    EXPECT_EQ(Current()->GetTemplate(), &Manager.FormatFor(path));
    EXPECT_EQ(Titles(*Current()), c.Titles);
    auto note = std::make_unique<TVelNote>("Added", "since");
    ASSERT_GE(Current()->AddNote(note), 0);
    ASSERT_TRUE(Manager.EvCommand(CmFileSave));
    const std::string saved = ReadBytes(path);
    // Looks at the start of the file alone, which is enough to tell the formats apart; the notes
    // are checked by reading the file back.
    EXPECT_EQ(saved.compare(0, c.Magic.size(), c.Magic), 0) << Visible(saved.substr(0, 16));
    // Manager still has this path open and would return its own document without reading the disk,
    // so another manager is needed.
    TestDocManager reader;
    ASSERT_NE(reader.OpenDocument(path), nullptr);
    EXPECT_EQ(Titles(*reader.GetCurrentVelDoc()), c.SavedTitles);
  }
}

TEST(DocTemplate, FilterMatchesLikeTheWindowsFileSystem) {
  struct Case {
    const char* filter;
    const char* path;
    bool matches;
  };
  // A semicolon separates alternatives, "*" may stand for nothing (".vel" matches), "?" needs
  // exactly one character, and "*.*" also takes names without a dot. Matching looks at the part
  // after the last separator, so "dir.vel\\" has an empty name and fails.
  const std::vector<Case> cases = {
      {"*.vel", "a.vel", true},
      {"*.vel", "A.VEL", true},
      {"*.vel", "a.vel.bak", false},
      {"*.vel", ".vel", true},
      {"*.*", "a", true},
      {"*.*", "a.b.c", true},
      {"*.txt;*.text", "a.text", true},
      {"*.txt;*.text", "a.tex", false},
      {"note?.vel", "note1.vel", true},
      {"note?.vel", "note.vel", false},
      {"*.vel", "dir.vel\\", false},
      {"*.vel", "dir\\a.vel", true},
      {"*.vel", "", false},
      {"a*b*c", "aXbYbZc", true},
  };
  for (const auto& c : cases) {
    TDocTemplate format("test", c.filter, "");
    EXPECT_EQ(format.Matches(c.path), c.matches) << c.filter << " " << c.path;
  }
}

TEST(RecentMenu, EntriesInsideTheWorkingDirectoryShowRelative) {
  struct Case {
    int index;
    const char* entry;
    const char* currentDir;
    const char* text;
  };
  // The directory has to end at a separator in the entry: "C:\\Notes2" merely begins like
  // "C:\\Notes" and is shown in full, and so is an entry equal to the directory itself. The number
  // is the index plus one, and "&" makes it the menu's access key.
  const std::vector<Case> cases = {
      {0, "C:\\Notes\\plan.vel", "C:\\Notes", "&1 plan.vel"},
      {1, "C:\\Notes2\\x.vel", "C:\\Notes", "&2 C:\\Notes2\\x.vel"},
      {2, "D:\\x.vel", "C:\\Notes", "&3 D:\\x.vel"},
      {3, "C:\\Notes\\sub\\deep.vel", "C:\\Notes", "&4 sub\\deep.vel"},
      // Letter case must match exactly.
      {0, "c:\\notes\\plan.vel", "C:\\Notes", "&1 c:\\notes\\plan.vel"},
      {0, "/home/u/plan.vel", "/home/u", "&1 plan.vel"},
      {0, "C:\\Notes", "C:\\Notes", "&1 C:\\Notes"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecentMenuText(c.index, c.entry, c.currentDir), c.text) << c.entry;

  const std::string longEntry = "D:\\" + std::string(300, 'n') + ".vel";
  // The path has 3 + 300 + 4 = 307 characters and "&1 " adds three, which makes 310; the text is
  // cut to 259.
  EXPECT_EQ(RecentMenuText(0, longEntry, "C:\\").size(), 259u);
}

TEST_F(DocManagerTest, RecentMenuTextsFollowTheList) {
  for (const char* name : {"one.vel", "two.vel"}) WriteNotesFile(Dir.File(name), {"x"});
  ASSERT_NE(Manager.OpenDocument(Dir.File("one.vel")), nullptr);
  ASSERT_NE(Manager.OpenDocument(Dir.File("two.vel")), nullptr);
  // The file opened last comes first, and the numbers follow the position in the list, so they
  // change as files are opened.
  EXPECT_EQ(Manager.RecentMenuTexts(Dir.Path()),
            (std::vector<std::string>{"&1 two.vel", "&2 one.vel"}));
  EXPECT_EQ(Manager.RecentMenuTexts("elsewhere"),
            (std::vector<std::string>{"&1 " + Dir.File("two.vel"), "&2 " + Dir.File("one.vel")}));
}

TEST_F(DocManagerTest, NewGivesAnEmptyNativeDocumentWithoutPath) {
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->DocPath(), "");
  // A placeholder for a document without a path; the autosave copy of a new document takes its
  // name from it too.
  EXPECT_EQ(Current()->FileTitle(), "Document");
  EXPECT_EQ(Current()->NoteCount(), 0u);
  EXPECT_EQ(Current()->GetTemplate(), &Manager.Template(TVelFormat::Native));
  EXPECT_FALSE(Current()->IsDirty());
  EXPECT_EQ(Manager.RecentFiles().Count(), 0);
  // Later dialogs do not inherit this: Save As after New again lists four formats.
  for (TVelFormat format : {TVelFormat::Cardfile, TVelFormat::Csv, TVelFormat::Autosave,
                            TVelFormat::Text, TVelFormat::AllFiles})
    EXPECT_TRUE(Manager.Template(format).IsHidden());
}

TEST_F(DocManagerTest, SaveQuestionDecidesWhetherTheDocumentMayGo) {
  const std::string path = Dir.File("edited.vel");
  const std::string next = Dir.File("next.vel");
  WriteNotesFile(path, {"a", "b"});
  WriteNotesFile(next, {"n"});

  {
    SCOPED_TRACE("cancel keeps the edited document");
    ASSERT_NE(Manager.OpenDocument(path), nullptr);
    Current()->DeleteNote(0);
    Manager.SaveAnswers = {TSaveAnswer::Cancel};
    TDocument* kept = Current();
    // A refused close returns the document that stayed, so the result is not null even though
    // next.vel was not opened.
    EXPECT_EQ(Manager.OpenDocument(next), kept);
    EXPECT_EQ(Current()->NoteCount(), 1u);
    EXPECT_EQ(Manager.RecentFiles().At(0), path);
  }
  {
    SCOPED_TRACE("no drops the change");
    // The document still carries the deletion from the block above, so opening another file asks
    // again.
    Manager.SaveAnswers = {TSaveAnswer::No};
    ASSERT_NE(Manager.OpenDocument(next), nullptr);
    EXPECT_EQ(Current()->DocPath(), next);
    TestDocManager reader;
    ASSERT_NE(reader.OpenDocument(path), nullptr);
    EXPECT_EQ(reader.GetCurrentVelDoc()->NoteCount(), 2u);
  }
  {
    SCOPED_TRACE("yes saves before closing");
    ASSERT_NE(Manager.OpenDocument(path), nullptr);
    Current()->DeleteNote(0);
    Manager.SaveAnswers = {TSaveAnswer::Yes};
    ASSERT_NE(Manager.OpenDocument(next), nullptr);
    EXPECT_EQ(Current()->DocPath(), next);
    TestDocManager reader;
    ASSERT_NE(reader.OpenDocument(path), nullptr);
    EXPECT_EQ(Titles(*reader.GetCurrentVelDoc()), std::vector<std::string>{"b"});
    // The file was written with a count of 6, and the save on closing is the only one it has had
    // since.
    EXPECT_EQ(reader.GetCurrentVelDoc()->GetSaveCount(), 7u);
  }
  // One for each block. Reopening edited.vel asks nothing, because next.vel was not changed.
  EXPECT_EQ(Manager.SaveQuestions, 3);
}

TEST_F(DocManagerTest, NewDocumentAskedToSaveGoesThroughTheSaveDialog) {
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  auto note = std::make_unique<TVelNote>("typed", "in a new document");
  ASSERT_GE(Current()->AddNote(note), 0);

  {
    // Yes commits to nothing until the file is written: cancelling the dialog counts as not saved,
    // so the New command stops and the changes stay.
    SCOPED_TRACE("save dialog cancelled: the document stays");
    Manager.SaveAnswers = {TSaveAnswer::Yes};
    Manager.Answers = {Cancel()};
    TDocument* kept = Current();
    ASSERT_TRUE(Manager.EvCommand(CmFileNew));
    EXPECT_EQ(Current(), kept);
    EXPECT_TRUE(Current()->IsDirty());
    EXPECT_EQ(Current()->DocPath(), "");
  }
  {
    SCOPED_TRACE("saved under the chosen name");
    const std::string path = Dir.File("typed.vel");
    Manager.SaveAnswers = {TSaveAnswer::Yes};
    // Position 0 is the native format, in the save list as in the open list.
    Manager.Answers = {Choose(path, 0)};
    ASSERT_TRUE(Manager.EvCommand(CmFileNew));
    EXPECT_EQ(Current()->NoteCount(), 0u);
    TestDocManager reader;
    ASSERT_NE(reader.OpenDocument(path), nullptr);
    EXPECT_EQ(Titles(*reader.GetCurrentVelDoc()), std::vector<std::string>{"typed"});
    EXPECT_EQ(Entries(Manager.RecentFiles()), std::vector<std::string>{path});
  }
  ASSERT_EQ(Manager.RequestWasSave.size(), 2u);
  EXPECT_TRUE(Manager.RequestWasSave[0]);
  // Save As lists native, Cardfile, CSV and text.
  EXPECT_EQ(FilterList(Manager.Requests[0].Formats),
            "Vel Files|*.vel|MS Cardfiles|*.crd|CSV Data|*.csv|Text Files|*.txt|");
}

TEST_F(DocManagerTest, OpenCommandUsesTheChosenTypeAndRemembersIt) {
  const std::string path = Dir.File("notes.txt");
  // A line holding a form feed separates two notes, and the first line of each is its title. This
  // file therefore gives "first" and "second".
  WriteBytes(path, "first\r\nline\r\n\f\r\nsecond\r\n");
  Manager.Answers = {Choose(path, 4)};

  ASSERT_TRUE(Manager.EvCommand(CmFileOpen));

  ASSERT_EQ(Manager.Requests.size(), 1u);
  EXPECT_FALSE(Manager.RequestWasSave[0]);
  EXPECT_EQ(FilterList(Manager.Requests[0].Formats), FilterList(Manager.Templates()));
  EXPECT_EQ(Manager.Requests[0].Selected, 0);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->GetTemplate(), &Manager.Template(TVelFormat::Text));
  EXPECT_EQ(Titles(*Current()), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Entries(Manager.RecentFiles()), std::vector<std::string>{path});
  EXPECT_TRUE(Manager.Template(TVelFormat::Text).IsSelected());
  EXPECT_FALSE(Manager.Template(TVelFormat::Native).IsSelected());
  // The chosen format remembers the directory of the file, which the next dialog then starts in.
  EXPECT_EQ(Manager.Template(TVelFormat::Text).Directory(), Dir.Path());

  // The next dialog offers the same type in the same place.
  Manager.Answers = {Cancel()};
  ASSERT_TRUE(Manager.EvCommand(CmFileOpen));
  ASSERT_EQ(Manager.Requests.size(), 2u);
  EXPECT_EQ(Manager.Requests[1].Selected, 4);
  EXPECT_EQ(Manager.Requests[1].Directory, Dir.Path());
  // Cancelled: no type keeps the mark, and the document stays.
  EXPECT_FALSE(Manager.Template(TVelFormat::Text).IsSelected());
  EXPECT_EQ(Current()->DocPath(), path);
}

// The contents decide how the file is read, and the chosen type decides which format the document
// has. That is why the notes are right although the format stays native.
TEST_F(DocManagerTest, TextFileOpenedAsVelFilesIsDetectedAndKeepsTheNativeFormat) {
  const std::string path = Dir.File("notes.txt");
  WriteBytes(path, "only\r\nnote\r\n");
  Manager.Answers = {Choose(path, 0)};
  ASSERT_TRUE(Manager.EvCommand(CmFileOpen));
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Titles(*Current()), std::vector<std::string>{"only"});
  EXPECT_EQ(Current()->GetTemplate(), &Manager.Template(TVelFormat::Native));
  EXPECT_EQ(Manager.Seen, Log{"view created"});
}

// The open command must not leave the program without a document. Both the cancelled dialog and
// the file that cannot be opened end in a new empty one; cancelling with a document open keeps
// that document.
TEST_F(DocManagerTest, OpenCommandCancelledWithoutADocumentStartsANewOne) {
  Manager.Answers = {Cancel()};
  ASSERT_TRUE(Manager.EvCommand(CmFileOpen));
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->DocPath(), "");

  const std::string missing = Dir.File("missing.vel");
  Manager.Answers = {Choose(missing, 0)};
  ASSERT_TRUE(Manager.EvCommand(CmFileOpen));
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->DocPath(), "");
  EXPECT_EQ(Manager.RecentFiles().Count(), 0);
}

TEST_F(DocManagerTest, OpenDialogReadOnlyBoxMakesTheDocumentReadOnly) {
  const std::string path = Dir.File("look.vel");
  WriteNotesFile(path, {"a"});
  Manager.Answers = {Choose(path, 0, true)};
  ASSERT_TRUE(Manager.EvCommand(CmFileOpen));
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->IsReadOnly());

  // The choice belongs to that one open: a recent file opens for editing.
  ASSERT_TRUE(Manager.EvCommand(CmRecentFirst));
  EXPECT_EQ(Manager.Seen.back(), AlreadyLoaded);
  // The recent command above found the file still open and did not reload it, so the read-only
  // state stayed. New has to close it before a fresh open can show the default.
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  ASSERT_TRUE(Manager.EvCommand(CmRecentFirst));
  EXPECT_FALSE(Current()->IsReadOnly());
}

TEST_F(DocManagerTest, OpenDialogOnTheOpenFileReportsItAndKeepsTheDocument) {
  const std::string path = Dir.File("here.vel");
  WriteNotesFile(path, {"a"});
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  TDocument* document = Current();
  Manager.Seen.clear();

  Manager.Answers = {Choose(path, 0)};
  ASSERT_TRUE(Manager.EvCommand(CmFileOpen));

  EXPECT_EQ(Current(), document);
  EXPECT_EQ(Manager.Seen, Log{AlreadyLoaded});
}

TEST_F(DocManagerTest, ViewGoesBeforeItsDocument) {
  WriteNotesFile(Dir.File("a.vel"), {"a"});
  ASSERT_NE(Manager.OpenDocument(Dir.File("a.vel")), nullptr);
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  // The second view is still alive at this point, so it has no closing entries. "view gone" also
  // proves that the first view could still reach its document when it was destroyed.
  EXPECT_EQ(Manager.Seen, (Log{"view created", "view closing", "view gone", "view created"}));
}

TEST_F(DocManagerTest, SaveWritesThroughATemporaryFileAndKeepsABackupWhenAsked) {
  const std::string path = Dir.File("saved.vel");
  WriteNotesFile(path, {"old"});
  const std::string before = ReadBytes(path);
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  auto note = std::make_unique<TVelNote>("new", "");
  ASSERT_GE(Current()->AddNote(note), 0);

  Manager.MakeBackups = true;
  ASSERT_TRUE(Manager.EvCommand(CmFileSave));

  EXPECT_FALSE(Current()->IsDirty());
  // The backup takes the file's name with the extension "bak" and holds the bytes from before the
  // save.
  EXPECT_EQ(ReadBytes(Dir.File("saved.bak")), before);
  TestDocManager reader;
  ASSERT_NE(reader.OpenDocument(path), nullptr);
  EXPECT_EQ(Titles(*reader.GetCurrentVelDoc()), (std::vector<std::string>{"new", "old"}));
  // Looks for leftovers under the first sixteen temporary names, vel0000.tmp to vel000f.tmp. Such
  // a name has 11 characters and a terminator, so 16 bytes are enough.
  for (unsigned n = 0; n < 0x10; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "vel%04x.tmp", n);
    EXPECT_FALSE(sys::Files().Exists(Dir.File(name))) << name;
  }

  // Nothing changed since: Save says so and writes nothing.
  ASSERT_TRUE(sys::Files().Delete(Dir.File("saved.bak")));
  ASSERT_TRUE(Manager.EvCommand(CmFileSave));
  EXPECT_EQ(Manager.Seen.back(), "The document has not been changed.");
  EXPECT_FALSE(sys::Files().Exists(Dir.File("saved.bak")));
}

TEST_F(DocManagerTest, FailedSaveKeepsTheFileAndTheChanges) {
  const std::string path = Dir.File("kept.vel");
  WriteNotesFile(path, {"old"});
  const std::string before = ReadBytes(path);
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  auto note = std::make_unique<TVelNote>("new", "");
  ASSERT_GE(Current()->AddNote(note), 0);
  Manager.Seen.clear();

  {
    // The failure applies to file operations within these braces, so the checks after them read
    // the disk normally.
    FaultyFiles faults;
    faults.FailFlush = true;
    // True means that the command was handled, not that the save worked. The outcome shows in the
    // modified state, the bytes of the file and the log.
    ASSERT_TRUE(Manager.EvCommand(CmFileSave));
  }

  EXPECT_TRUE(Current()->IsDirty());
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Manager.Seen, Log{"Error writing file"});
}

TEST_F(DocManagerTest, SaveAsMovesTheDocumentOrChangesNothing) {
  const std::string path = Dir.File("first.vel");
  const std::string renamed = Dir.File("second.vel");
  WriteNotesFile(path, {"a"});
  // Opened read-only on purpose: such a document may still be saved under another name, and the
  // restriction stays behind with the old file.
  ASSERT_NE(Manager.OpenDocument(path, true), nullptr);

  Manager.Answers = {Cancel()};
  ASSERT_TRUE(Manager.EvCommand(CmFileSaveAs));
  EXPECT_EQ(Current()->DocPath(), path);
  EXPECT_TRUE(Current()->IsReadOnly());

  Manager.Answers = {Choose(renamed, 0)};
  ASSERT_TRUE(Manager.EvCommand(CmFileSaveAs));
  EXPECT_EQ(Current()->DocPath(), renamed);
  EXPECT_FALSE(Current()->IsReadOnly());
  EXPECT_FALSE(Current()->IsDirty());
  EXPECT_TRUE(sys::Files().Exists(renamed));
  EXPECT_EQ(Entries(Manager.RecentFiles()), (std::vector<std::string>{renamed, path}));
}

// The temporary directory is a static setting shared by all documents, those of the reader
// managers included. It is redirected for the test and put back afterwards, or later tests would
// go on using a directory that belonged to this one.
class AutosaveTest : public DocManagerTest {
protected:
  void SetUp() override { TVelFileDocument::SetTempDirectory(Temp.Path()); }
  void TearDown() override { TVelFileDocument::SetTempDirectory(Previous); }

  // Initialised while the fixture is constructed, which is before SetUp redirects the directory,
  // so it holds the value to restore.
  const std::string Previous = TVelFileDocument::TempDirectory();
  TestDir Temp{"autosave-temp"};
};

TEST_F(AutosaveTest, CopyOfAModifiedDocumentGoesToTheTemporaryDirectory) {
  const std::string path = Dir.File("notes.vel");
  WriteNotesFile(path, {"a"});
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  const std::string copy = Current()->AutosaveName();
  // The system's own separator joins the directory and the name.
  ASSERT_EQ(copy.size(), Temp.Path().size() + 10);
  EXPECT_EQ(copy.substr(0, Temp.Path().size()), Temp.Path());
  EXPECT_NE(std::string("\\/").find(copy[Temp.Path().size()]), std::string::npos);
  EXPECT_EQ(copy.substr(Temp.Path().size() + 1), "notes.asv");

  // True also covers having nothing to do; false is for a copy that could not be written.
  EXPECT_TRUE(Manager.AutosaveCurrent());
  EXPECT_FALSE(sys::Files().Exists(copy)) << "nothing changed, nothing to keep";

  auto note = std::make_unique<TVelNote>("b", "");
  ASSERT_GE(Current()->AddNote(note), 0);
  EXPECT_TRUE(Manager.AutosaveCurrent());
  EXPECT_TRUE(Current()->IsDirty());
  // The copy is not a save: the count stays at 6, and the document keeps its path and its modified
  // state.
  EXPECT_EQ(Current()->GetSaveCount(), 6u);
  EXPECT_EQ(Current()->DocPath(), path);
  {
    // The reader is destroyed at the end of this block, so the check after it shows that closing a
    // document opened from the copy does not delete the copy.
    TestDocManager reader;
    ASSERT_NE(reader.OpenDocument(copy), nullptr);
    EXPECT_EQ(Titles(*reader.GetCurrentVelDoc()), (std::vector<std::string>{"a", "b"}));
    // Recovering from the copy leaves it in place.
    EXPECT_TRUE(reader.GetCurrentVelDoc()->IsReadOnly());
  }
  EXPECT_TRUE(sys::Files().Exists(copy));

  ASSERT_TRUE(Manager.EvCommand(CmFileSave));
  EXPECT_FALSE(sys::Files().Exists(copy)) << "a save makes the copy useless";
}

TEST_F(AutosaveTest, NewDocumentsCopyIsNamedAfterThePlaceholderTitle) {
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  auto note = std::make_unique<TVelNote>("a", "");
  ASSERT_GE(Current()->AddNote(note), 0);
  EXPECT_TRUE(Manager.AutosaveCurrent());
  EXPECT_TRUE(sys::Files().Exists(Temp.File("Document.asv")));
  // Dropping the document drops its copy.
  Manager.SaveAnswers = {TSaveAnswer::No};
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  EXPECT_FALSE(sys::Files().Exists(Temp.File("Document.asv")));
}

TEST_F(AutosaveTest, EncryptedDocumentWithoutPasswordIsNotCopied) {
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  // This alone makes the document modified, so it is the lack of a password that prevents the
  // copy, not a lack of changes. A plain copy would put notes meant to be encrypted on the disk in
  // readable form. The skip counts as success and gives no message.
  Current()->SetEncrypted(true);
  EXPECT_TRUE(Manager.AutosaveCurrent());
  EXPECT_FALSE(sys::Files().Exists(Temp.File("Document.asv")));
  EXPECT_EQ(Manager.Seen, Log{"view created"});
}

// What the user has typed into the current note and not yet left.
class PendingEditView : public TView {
public:
  explicit PendingEditView(TDocument& document) : TView(document) {}
  // Makes the document count as modified although no note has changed yet; without that, the
  // autosave would find nothing to do.
  bool IsDirty() const override { return Pending; }
  bool Notify(unsigned event, std::intptr_t item) override {
    if (event == TVelDocument::PendingEdit && Pending) {
      // For this event the integer carries the address of a structure owned by the sender, which
      // the view fills in with the note's index and the text typed so far.
      auto* pending = reinterpret_cast<TVelDocument::TPendingEdit*>(item);
      pending->Index = 0;
      pending->Text = "typed";
    }
    // A commit request would ask the view to hand its typing over to the note. Counting the
    // requests lets the test show that the autosave makes none.
    if (event == TDocument::CommitRequest) ++CommitRequests;
    return true;
  }
  bool Pending = true;
  int CommitRequests = 0;
};

// The copy takes the typing, and the typing stays where it is: the editor
// keeps it (with its Undo) and the note keeps what Revert goes back to.
TEST_F(AutosaveTest, CopyHoldsWhatIsBeingTypedAndTheEditorKeepsIt) {
  const std::string path = Dir.File("typing.vel");
  WriteNotesFile(path, {"a"});
  // Borrowed: the view belongs to the manager once the factory has returned it, so the pointer is
  // good while the document stays open.
  PendingEditView* view = nullptr;
  Manager.SetViewFactory([&view](TDocument& document) -> std::unique_ptr<TView> {
    auto made = std::make_unique<PendingEditView>(document);
    view = made.get();
    return made;
  });
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  ASSERT_NE(view, nullptr);
  const std::string own = Current()->GetNote(0)->Text;
  // If the note already held this text, finding it in the copy would prove nothing.
  ASSERT_NE(own, "typed");
  ASSERT_TRUE(Current()->IsDirty());
  EXPECT_TRUE(Manager.AutosaveCurrent());

  EXPECT_EQ(Current()->GetNote(0)->Text, own);
  EXPECT_TRUE(view->Pending);
  EXPECT_EQ(view->CommitRequests, 0);
  EXPECT_TRUE(Current()->IsDirty());
  // Uses the ordinary test view, which has no pending edit to offer, so "typed" can come from
  // nowhere but the file.
  TestDocManager reader;
  ASSERT_NE(reader.OpenDocument(Current()->AutosaveName()), nullptr);
  ASSERT_EQ(reader.GetCurrentVelDoc()->NoteCount(), 1u);
  EXPECT_EQ(reader.GetCurrentVelDoc()->GetNote(0)->Text, "typed");
}

TEST_F(AutosaveTest, FailedCopyIsReportedAndTheDocumentStaysModified) {
  ASSERT_TRUE(Manager.EvCommand(CmFileNew));
  auto note = std::make_unique<TVelNote>("a", "");
  ASSERT_GE(Current()->AddNote(note), 0);
  {
    FaultyFiles faults;
    faults.FailCreate = true;
    // False sets a failed write apart from the cases with nothing to copy, which return true.
    EXPECT_FALSE(Manager.AutosaveCurrent());
  }
  EXPECT_TRUE(Current()->IsDirty());
  EXPECT_EQ(Manager.Seen.back(), "Error writing file");
}

TEST_F(DocManagerTest, WriteLeavesTheDocumentAsItWas) {
  const std::string path = Dir.File("own.vel");
  const std::string copy = Dir.File("copy.csv");
  WriteNotesFile(path, {"a", "b"});
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  // Makes the document differ from its file, so the copy shows which state was written: it holds
  // "b" alone, the notes as they are now.
  Current()->DeleteNote(0);
  Manager.Seen.clear();

  // Position 2 is CSV. The copy gets this format while the document keeps its native one.
  Manager.Answers = {Choose(copy, 2)};
  ASSERT_TRUE(Manager.EvCommand(CmFileWrite));

  ASSERT_EQ(Manager.Requests.size(), 1u);
  EXPECT_TRUE(Manager.RequestWasSave[0]);
  EXPECT_EQ(FilterList(Manager.Requests[0].Formats),
            "Vel Files|*.vel|MS Cardfiles|*.crd|CSV Data|*.csv|Text Files|*.txt|");
  EXPECT_EQ(Current()->DocPath(), path);
  EXPECT_EQ(Current()->GetTemplate(), &Manager.Template(TVelFormat::Native));
  EXPECT_TRUE(Current()->IsDirty());
  // Not even the views are told anything, because nothing about the document has changed.
  EXPECT_EQ(Manager.Seen, Log{});
  TestDocManager reader;
  ASSERT_NE(reader.OpenDocument(copy), nullptr);
  EXPECT_EQ(reader.GetCurrentVelDoc()->GetTemplate(), &reader.Template(TVelFormat::Csv));
  EXPECT_EQ(Titles(*reader.GetCurrentVelDoc()), std::vector<std::string>{"b"});
}

TEST_F(DocManagerTest, InsertAddsTheNotesAndKeepsTheDocumentsIdentity) {
  const std::string path = Dir.File("own.vel");
  const std::string other = Dir.File("more.txt");
  WriteNotesFile(path, {"b"}, "pw");
  // Gives notes "a" and "c", which have to be sorted in around the existing "b".
  WriteBytes(other, "a\r\nfrom text\r\n\f\r\nc\r\n");
  Manager.Sink.Passwords = {"pw"};
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  ASSERT_EQ(Current()->GetDocTitle(), "three notes");
  Manager.Seen.clear();

  // Position 3 is text here, because this dialog leaves out the autosave format that holds the
  // place in the full list.
  Manager.Answers = {Choose(other, 3)};
  ASSERT_TRUE(Manager.EvCommand(CmFileInsert));

  // Insert offers everything but autosave copies.
  EXPECT_EQ(FilterList(Manager.Requests[0].Formats),
            "Vel Files|*.vel|MS Cardfiles|*.crd|CSV Data|*.csv|Text Files|*.txt|All Files|*.*|");
  EXPECT_EQ(Titles(*Current()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Current()->DocPath(), path);
  EXPECT_EQ(Current()->GetTemplate(), &Manager.Template(TVelFormat::Native));
  EXPECT_TRUE(Current()->IsEncrypted());
  EXPECT_EQ(Current()->GetPassword(), "pw");
  // The title is the exception to what the document keeps: it is taken from the inserted file,
  // even when that has none.
  EXPECT_EQ(Current()->GetDocTitle(), "") << "the text file has none";
  EXPECT_TRUE(Current()->IsDirty());
  // One event covers both notes, so a view refreshes once for the whole insertion.
  EXPECT_EQ(Manager.Seen, Log{"notes inserted"});
}

// Goes through three states: no document, a read-only one, and the same one made writable. Only
// the last enables the command.
TEST_F(DocManagerTest, InsertIsOnlyForADocumentThatMayChange) {
  const std::string path = Dir.File("own.vel");
  WriteNotesFile(path, {"a"});
  {
    TCommandEnabler none(CmFileInsert);
    ASSERT_TRUE(Manager.EvCommandEnable(none));
    EXPECT_FALSE(none.IsEnabled());
  }
  ASSERT_NE(Manager.OpenDocument(path, true), nullptr);
  TCommandEnabler readOnly(CmFileInsert);
  ASSERT_TRUE(Manager.EvCommandEnable(readOnly));
  EXPECT_FALSE(readOnly.IsEnabled());
  // Not even through the command: no dialog is asked for.
  ASSERT_TRUE(Manager.EvCommand(CmFileInsert));
  EXPECT_TRUE(Manager.Requests.empty());

  Current()->SetReadOnly(false);
  TCommandEnabler writable(CmFileInsert);
  ASSERT_TRUE(Manager.EvCommandEnable(writable));
  EXPECT_TRUE(writable.IsEnabled());
}

TEST_F(DocManagerTest, EncryptedDocumentWithoutPasswordAsksForOneBeforeSaving) {
  const std::string path = Dir.File("secret.vel");
  WriteNotesFile(path, {"a"});
  const std::string before = ReadBytes(path);
  ASSERT_NE(Manager.OpenDocument(path), nullptr);
  // Turning encryption on gives no password and counts as a change, so Save has something to write
  // but no key to write it with.
  Current()->SetEncrypted(true);
  Manager.Seen.clear();

  {
    SCOPED_TRACE("refused: nothing written, nothing said");
    Manager.NewPasswords = {""};
    ASSERT_TRUE(Manager.EvCommand(CmFileSave));
    EXPECT_EQ(Manager.NewPasswordRequests, 1);
    EXPECT_TRUE(Current()->IsDirty());
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(Manager.Seen, Log{});
  }
  {
    SCOPED_TRACE("given: the file is enciphered under it");
    Manager.NewPasswords = {"fresh"};
    // A refusal is not remembered: the same command asks again, and this time the save goes
    // through.
    ASSERT_TRUE(Manager.EvCommand(CmFileSave));
    EXPECT_FALSE(Current()->IsDirty());
    // Newly encrypted, strongly: the document keeps the key, not the password.
    EXPECT_EQ(Current()->GetEncryptionLevel(), TEncryptionLevel::Strong);
    EXPECT_EQ(Current()->GetPassword(), "");
    // These two bytes are the third word of the header, which is 5 in the unencrypted header built
    // by hand near the top.
    EXPECT_EQ(ReadBytes(path).substr(4, 2), U16(6));
    TestDocManager reader;
    reader.Sink.Passwords = {"fresh"};
    ASSERT_NE(reader.OpenDocument(path), nullptr);
    EXPECT_TRUE(reader.GetCurrentVelDoc()->IsEncrypted());
    EXPECT_EQ(Titles(*reader.GetCurrentVelDoc()), std::vector<std::string>{"a"});
  }
}
