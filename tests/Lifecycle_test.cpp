// The life of a document file on disk: the save through a temporary file,
// the backup, the final replacement, autosave copies and the temporary
// folder, with the file layer failing at each step in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "config/UserConfig.h"
#include "model/NoteArray.h"
#include "model/VelDocument.h"
#include "platform/Document.h"
#include "resources/Strings.h"
#include "sys/Sys.h"
#include "sys/SysFiles.h"

namespace {

// Notes large enough that the writer needs several system writes.
void WriteOriginal(const std::string& path) {
  // The four bodies together hold 48000 characters, each a run of its title's first letter, so
  // "alpha" carries 12000 times the letter a.
  TNoteArray notes;
  for (const char* title : {"alpha", "beta", "gamma", "delta"}) {
    auto note = std::make_unique<TVelNote>(title, std::string(12000, title[0]));
    // A fatal check inside a helper returns from the helper alone. The calling test runs on, so a
    // failure here tends to show up again as a failed Open in Scene.
    ASSERT_GE(notes.Add(note), 0);
  }
  TVelFile file(&notes);
  // The tests count from this value: a document opened from the file still reports 3 after a
  // failed save, and 4 after the first one that succeeds.
  file.SaveCount = 3;
  ASSERT_EQ(file.WriteNotes(path), StatusOk);
}

// Reads the file into a fresh array, independent of any open document. A read error is reported
// but does not end the test; the caller then compares whatever titles were read, so a broken file
// fails twice.
std::vector<std::string> TitlesIn(const std::string& path) {
  TNoteArray notes;
  TVelFile file(&notes);
  EXPECT_EQ(file.ReadNotes(path), StatusOk) << path;
  std::vector<std::string> titles;
  for (unsigned i = 0; i < notes.Count(); ++i) titles.push_back(notes.At(i)->Title);
  return titles;
}

const std::vector<std::string> OldTitles{"alpha", "beta", "delta", "gamma"};
// The order counts, because whole vectors are compared. WriteOriginal adds gamma before delta, yet
// the titles are expected back alphabetically, with the note that Scene adds between delta and
// gamma.
const std::vector<std::string> NewTitles{"alpha", "beta", "delta", "epsilon", "gamma"};

bool Exists(const std::string& path) {
  return sys::Files().Exists(path);
}

// The temporary file a logged save wrote through.
std::string TempOf(const std::vector<std::string>& log) {
  // Takes the first match and cuts off the seven characters of "create ", so "create
  // x/vel0001.tmp" yields "x/vel0001.tmp". The result is empty if no such creation was logged, and
  // callers have to allow for that.
  for (const std::string& entry : log)
    if (entry.compare(0, 7, "create ") == 0 && entry.find(".tmp") != std::string::npos)
      return entry.substr(7);
  return std::string();
}

// Index of the first equal entry, or -1 if there is none. Since -1 is less than any real index, an
// ordering check on two positions proves nothing until the earlier one is known to be present.
std::ptrdiff_t Position(const std::vector<std::string>& log, const std::string& entry) {
  const auto found = std::find(log.begin(), log.end(), entry);
  return found == log.end() ? -1 : found - log.begin();
}

// Null removes the variable. On Windows an empty value removes it as well, whereas elsewhere it
// stays defined but empty, so code under test has to treat the two alike to give the same answer
// on both.
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  // The empty value removes the variable.
  _putenv_s(name, value ? value : "");
#else
  // The last argument makes setenv overwrite a value that is already there.
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

// One opened document with an unsaved note, in a folder of its own.
class Scene {
public:
  // The bytes are captured before the document is opened, so Before is the file as it was prior to
  // any action of the document. The added note exists in memory alone, which leaves the document
  // dirty and gives the next save something to write.
  explicit Scene(const std::string& name = "notes.vel") : Path(Dir.File(name)) {
    WriteOriginal(Path);
    Before = ReadBytes(Path);
    Document.SetFileSink(&Sink);
    EXPECT_TRUE(Document.Open(Path));
    auto note = std::make_unique<TVelNote>("epsilon", "typed since the last save");
    EXPECT_GE(Document.AddNote(note), 0);
  }

  // The order of these members matters. Path is built from Dir, so Dir comes first, and members
  // die in reverse, so Document goes while the Sink it points to and the folder still exist.
  TestDir Dir{"lifecycle"};
  std::string Path;
  std::string Before;
  RecordingSink Sink;
  TVelDocument Document;
};

// EditorConfig is shared by the whole program. The setting is read when the fixture is
// constructed, before a test body can change it, and put back afterwards so that tests do not
// influence one another.
class LifecycleTest : public ::testing::Test {
protected:
  void TearDown() override { EditorConfig.MakeBackups = Backups; }
  const bool Backups = EditorConfig.MakeBackups;
};

}  // namespace

TEST_F(LifecycleTest, SaveFlushesTheNewFileAndNeverMovesTheDocumentAway) {
  // A fresh Scene for each setting restarts the save count at 3 and leaves no backup from the
  // previous round.
  for (bool backups : {false, true}) {
    SCOPED_TRACE(backups ? "with backups" : "without backups");
    EditorConfig.MakeBackups = backups;
    Scene scene;
    const std::string backup = scene.Dir.File("notes.bak");
    std::vector<std::string> log;
    {
      // The object is not handed to the document: it affects the save just by existing. The log is
      // copied out because the object ends with this block, and the checks below run without it.
      FaultyFiles files;
      ASSERT_TRUE(scene.Document.Commit(false));
      log = files.Log;
    }
    const std::string temp = TempOf(log);
    ASSERT_FALSE(temp.empty());
    // The expected entry names source and target, followed by the backup path when backups are on.
    // It has to match exactly, so a save that asks for a backup with the setting off fails here.
    const std::string replace =
        "replace " + temp + " " + scene.Path + (backups ? " backup " + backup : "");
    const std::ptrdiff_t flushed = Position(log, "flush " + temp);
    const std::ptrdiff_t closed = Position(log, "close " + temp);
    const std::ptrdiff_t replaced = Position(log, replace);
    // Once the flush is known to be in the log, the two comparisons below also prove that the
    // close and the replacement are there: a missing one would be -1 and fail. Flushing before
    // closing and replacing means the new contents reach the disk before they take over the
    // document's name.
    ASSERT_GE(flushed, 0);
    EXPECT_LT(flushed, closed);
    EXPECT_LT(closed, replaced);
    // The document file is only ever replaced, never deleted or renamed.
    for (const std::string& entry : log) {
      EXPECT_NE(entry, "delete " + scene.Path);
      // A search for the beginning of the entry catches a rename of the document to whatever
      // destination.
      EXPECT_EQ(entry.find("rename " + scene.Path), std::string::npos) << entry;
    }
    EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
    EXPECT_FALSE(Exists(temp));
    EXPECT_FALSE(scene.Document.IsDirty());
    // One more than the 3 that WriteOriginal stored.
    EXPECT_EQ(scene.Document.GetSaveCount(), 4u);
    if (backups)
      EXPECT_EQ(ReadBytes(backup), scene.Before);
    else
      EXPECT_FALSE(Exists(backup));
  }
}

TEST_F(LifecycleTest, FailureAtEveryStepKeepsTheFileAndTheChangesAndALaterSaveWorks) {
  int writes = 0;
  {
    // A trial save without faults finds out how many writes the document takes, so the loop below
    // can break each one in turn without a fixed number in the test.
    Scene counting;
    FaultyFiles files;
    ASSERT_TRUE(counting.Document.Commit(false));
    writes = files.Writes;
  }
  // With at least three writes, there is a failure at the start, one in the middle and one at the
  // end of the file.
  ASSERT_GT(writes, 2) << "the document should need several writes";

  // The fault is kept as a function because the FaultyFiles object it acts on is created anew for
  // each round.
  struct Fault {
    std::string Name;
    std::function<void(FaultyFiles&)> Arm;
    bool Replacing;  // the temporary file was complete when the step failed
  };
  std::vector<Fault> faults{
      {"creating the temporary file", [](FaultyFiles& f) { f.FailCreate = true; }, false},
      {"the flush", [](FaultyFiles& f) { f.FailFlush = true; }, false},
      {"the final replacement", [](FaultyFiles& f) { f.FailReplace = true; }, true},
  };
  // Writes are counted from 1: with 5 writes this adds five faults, the last one hitting the final
  // write. The number is captured by value, as the function runs long after the loop variable is
  // gone.
  for (int n = 1; n <= writes; ++n)
    faults.push_back(
        {"write " + std::to_string(n), [n](FaultyFiles& f) { f.FailWrite = n; }, false});

  for (bool backups : {false, true}) {
    EditorConfig.MakeBackups = backups;
    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.Name + (backups ? ", with backups" : ", without backups"));
      Scene scene;
      const std::string backup = scene.Dir.File("notes.bak");
      // A backup with known contents shows whether a failed save has touched it, which a missing
      // file could not show.
      WriteBytes(backup, "an older backup");
      std::string temp;
      {
        FaultyFiles files;
        fault.Arm(files);
        EXPECT_FALSE(scene.Document.Commit(false));
        temp = TempOf(files.Log);
      }
      // Bytes are compared rather than titles, so even a change that leaves the notes readable is
      // noticed.
      EXPECT_EQ(ReadBytes(scene.Path), scene.Before);
      EXPECT_EQ(ReadBytes(backup), "an older backup");
      EXPECT_TRUE(scene.Document.IsDirty());
      // The count rises with a completed save, not with an attempt.
      EXPECT_EQ(scene.Document.GetSaveCount(), 3u);
      // This must be exact and fatal: the user is told once, and the lines below index the first
      // message.
      ASSERT_EQ(scene.Sink.Messages.size(), 1u);
      if (fault.Replacing) {
        // The new contents are not lost: they wait in the file named to the user.
        EXPECT_EQ(scene.Sink.Messages[0], unsigned(IDS_SAVE_KEPT_IN_TEMP));
        EXPECT_EQ(scene.Sink.Arguments[0], temp);
        EXPECT_EQ(TitlesIn(temp), NewTitles);
      } else {
        EXPECT_EQ(scene.Sink.Messages[0], unsigned(IDS_ERROR_WRITING));
        // If creation itself failed, the log may name no temporary file, and then there is nothing
        // to look for.
        if (!temp.empty()) {
          EXPECT_FALSE(Exists(temp)) << "a broken temporary file stays";
        }
      }

      // The same document tries again with the fault gone, which shows that the failed attempt
      // left it in a state it can save from.
      ASSERT_TRUE(scene.Document.Commit(false));
      EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
      EXPECT_FALSE(scene.Document.IsDirty());
      EXPECT_EQ(scene.Document.GetSaveCount(), 4u);
      // The successful save moves the original contents into the backup, not anything from the
      // failed attempt. With backups off, the older backup stays even now.
      if (backups)
        EXPECT_EQ(ReadBytes(backup), scene.Before);
      else
        EXPECT_EQ(ReadBytes(backup), "an older backup");
    }
  }
}

TEST_F(LifecycleTest, BackupThatCannotBeMadeDoesNotStopTheSave) {
  EditorConfig.MakeBackups = true;
  Scene scene;
  {
    FaultyFiles files;
    files.FailBackup = true;
    // Unlike a failed replacement, a failed backup still lets Commit return true, and the user
    // gets no message about it.
    ASSERT_TRUE(scene.Document.Commit(false));
  }
  EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
  EXPECT_FALSE(scene.Document.IsDirty());
  EXPECT_TRUE(scene.Sink.Messages.empty());
}

TEST_F(LifecycleTest, BackupNameFollowsTheExtensionRule) {
  struct Case {
    std::string Document;
    std::string Backup;
  };
  // The extensions vel and txt give way to bak, the longer html is kept and has .bak appended, and
  // a name without an extension simply gains one.
  const Case cases[] = {
      {"notes.vel", "notes.bak"},
      {"notes.html", "notes.html.bak"},
      {"notes", "notes.bak"},
      {"notes.txt", "notes.bak"},
  };
  EditorConfig.MakeBackups = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Document);
    Scene scene(c.Document);
    ASSERT_TRUE(scene.Document.Commit(false));
    EXPECT_EQ(ReadBytes(scene.Dir.File(c.Backup)), scene.Before);
    EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
  }
}

TEST_F(LifecycleTest, DocumentNamedLikeItsBackupIsSavedWithoutOne) {
  EditorConfig.MakeBackups = true;
  // By the extension rule the backup of this document would have the document's own name.
  Scene scene("notes.bak");
  ASSERT_TRUE(scene.Document.Commit(false));
  EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
}

TEST_F(LifecycleTest, TemporaryNameSkipsFilesThatExist) {
  Scene scene;
  std::string first;
  {
    FaultyFiles files;
    // Commit is called with true here because the second save below has no new change behind it
    // and must still write a temporary file.
    ASSERT_TRUE(scene.Document.Commit(true));
    first = TempOf(files.Log);
  }
  // The counter is the program's: the next attempt takes the next number,
  // which is made to exist here, so the save must go one further.
  const std::size_t digits = first.size() - 8;
  // The name ends in four hexadecimal digits and ".tmp", eight characters in total, so
  // "vel001f.tmp" gives 31.
  const unsigned used = static_cast<unsigned>(std::stoul(first.substr(digits, 4), nullptr, 16));
  char taken[16], expected[16];
  // The mask keeps the number at four digits. After ffff the taken name is vel0000.tmp and the
  // expected one vel0001.tmp.
  std::snprintf(taken, sizeof taken, "vel%04x.tmp", (used + 1) & 0xFFFF);
  std::snprintf(expected, sizeof expected, "vel%04x.tmp", (used + 2) & 0xFFFF);
  WriteBytes(scene.Dir.File(taken), "someone else's");
  std::string second;
  {
    FaultyFiles files;
    ASSERT_TRUE(scene.Document.Commit(true));
    second = TempOf(files.Log);
  }
  EXPECT_EQ(second, scene.Dir.File(expected));
  EXPECT_EQ(ReadBytes(scene.Dir.File(taken)), "someone else's");
  EXPECT_FALSE(Exists(second));
}

TEST_F(LifecycleTest, RefusedNewPasswordWritesNothing) {
  Scene scene;
  scene.Document.SetEncrypted(true);
  int asked = 0;
  // Returning false stands for a user who declines to give a password.
  scene.Document.SetNewPasswordSource([&asked](std::string&) {
    ++asked;
    return false;
  });
  FaultyFiles files;
  EXPECT_FALSE(scene.Document.Commit(false));
  EXPECT_EQ(asked, 1);
  // An empty log means that the password is asked for before the file layer is used, so a refusal
  // leaves no temporary file to remove. It is not reported as an error either.
  EXPECT_TRUE(files.Log.empty());
  EXPECT_EQ(ReadBytes(scene.Path), scene.Before);
  EXPECT_TRUE(scene.Document.IsDirty());
  EXPECT_TRUE(scene.Sink.Messages.empty());
}

// The previous folder is read while the fixture is constructed, before SetUp redirects it.
// TearDown has to call the base version, or the backup setting would leak into later tests.
class AutosaveLifecycleTest : public LifecycleTest {
protected:
  void SetUp() override { TVelDocument::SetTempDirectory(Temp.Path()); }
  void TearDown() override {
    TVelDocument::SetTempDirectory(Previous);
    LifecycleTest::TearDown();
  }
  const std::string Previous = TVelDocument::TempDirectory();
  TestDir Temp{"lifecycle-temp"};
};

TEST_F(AutosaveLifecycleTest, SaveRemovesTheAutosaveCopy) {
  Scene scene;
  const std::string copy = scene.Document.AutosaveName();
  // The last nine characters are compared because the folder in front varies. The document's
  // extension is exchanged for asv.
  EXPECT_EQ(copy.substr(copy.size() - 9), "notes.asv");
  ASSERT_TRUE(scene.Document.Autosave());
  EXPECT_EQ(TitlesIn(copy), NewTitles);
  // An autosave is no substitute for a save: the document stays dirty and its own file keeps the
  // old bytes.
  EXPECT_TRUE(scene.Document.IsDirty());
  EXPECT_EQ(ReadBytes(scene.Path), scene.Before);

  ASSERT_TRUE(scene.Document.Commit(false));
  EXPECT_FALSE(Exists(copy));
}

TEST_F(AutosaveLifecycleTest, EncryptedDocumentWithoutPasswordIsSkippedSilently) {
  Scene scene;
  scene.Document.SetEncrypted(true);
  FaultyFiles files;
  // Skipping counts as success, so a caller that reacts to false is not disturbed.
  EXPECT_TRUE(scene.Document.Autosave());
  EXPECT_TRUE(files.Log.empty());
  EXPECT_TRUE(scene.Sink.Messages.empty());
}

TEST_F(AutosaveLifecycleTest, AutosaveCopyOpensReadOnlyAndOutlivesItsReader) {
  Scene scene;
  ASSERT_TRUE(scene.Document.Autosave());
  const std::string copy = scene.Document.AutosaveName();
  {
    // Declared before the document that points to it, so it is destroyed after it.
    TDocTemplateT<TVelDocument> autosave{"Autosave Files", "*.asv", "asv"};
    TVelDocument recovered(&autosave);
    ASSERT_TRUE(recovered.Open(copy));
    EXPECT_TRUE(recovered.IsReadOnly());
    // The four original notes and the unsaved one.
    EXPECT_EQ(recovered.NoteCount(), 5u);
  }
  // Looking at the copy must not throw it away.
  EXPECT_TRUE(Exists(copy));
}

TEST(TemporaryDirectory, IsTmpThenTempThenTheCurrentFolder) {
  const std::string previous = TVelDocument::TempDirectory();
  std::string tmp, temp;
  // The flags keep "not set" apart from "set to nothing", so the environment can be put back as it
  // was.
  const bool hadTmp = sys::GetEnv("TMP", tmp), hadTemp = sys::GetEnv("TEMP", temp);
  struct Case {
    const char* Tmp;
    const char* Temp;
    std::string Expected;
  };
  const Case cases[] = {
      {"tmp-folder", "temp-folder", "tmp-folder"},
      {nullptr, "temp-folder", "temp-folder"},
      {"", "temp-folder", "temp-folder"},
      {nullptr, nullptr, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Tmp ? c.Tmp : "(none)") + ", " + (c.Temp ? c.Temp : "(none)"));
    SetEnvironment("TMP", c.Tmp);
    SetEnvironment("TEMP", c.Temp);
    // Makes the next query look at the environment again. Otherwise the second case would still be
    // answered with tmp-folder from the first.
    TVelDocument::SetTempDirectory("");
    EXPECT_EQ(TVelDocument::TempDirectory(), c.Expected);
    // Looked up once: a later change of the environment does not count.
    SetEnvironment("TMP", "changed");
    EXPECT_EQ(TVelDocument::TempDirectory(), c.Expected);
  }
  SetEnvironment("TMP", hadTmp ? tmp.c_str() : nullptr);
  SetEnvironment("TEMP", hadTemp ? temp.c_str() : nullptr);
  TVelDocument::SetTempDirectory(previous);
}

// The operating system's replacement, on real files.
TEST(ReplaceWithBackup, DocumentBecomesTheBackupAndTheNewFileTakesItsName) {
  TestDir dir("replace");
  const std::string document = dir.File("notes.vel"), temp = dir.File("vel0001.tmp"),
                    backup = dir.File("notes.bak");
  WriteBytes(document, "old contents");
  WriteBytes(temp, "new contents");
  WriteBytes(backup, "older backup");
  // The arguments are the new file, the document it replaces and the name under which the old
  // document is kept.
  ASSERT_EQ(sys::SystemFiles().ReplaceWithBackup(temp, document, backup), sys::Replaced::Yes);
  EXPECT_EQ(ReadBytes(document), "new contents");
  EXPECT_EQ(ReadBytes(backup), "old contents");
  EXPECT_FALSE(Exists(temp));

  // A later save replaces the backup again, and the document stays writable.
  WriteBytes(temp, "newest contents");
  // The first call used up the temporary file, so it was written again. The backup now holds the
  // contents of one save ago, and "old contents" is gone.
  ASSERT_EQ(sys::SystemFiles().ReplaceWithBackup(temp, document, backup), sys::Replaced::Yes);
  EXPECT_EQ(ReadBytes(document), "newest contents");
  EXPECT_EQ(ReadBytes(backup), "new contents");
  WriteBytes(document, "still writable");
}

TEST(ReplaceWithBackup, WithoutADocumentTheNewFileIsMovedAndTheBackupLeftAlone) {
  TestDir dir("replace-new");
  const std::string document = dir.File("notes.vel"), temp = dir.File("vel0001.tmp"),
                    backup = dir.File("notes.bak");
  WriteBytes(temp, "first contents");
  WriteBytes(backup, "unrelated");
  // There is no old document to keep, so the call succeeds as a plain move and must not empty or
  // delete the file at the backup's name.
  ASSERT_EQ(sys::SystemFiles().ReplaceWithBackup(temp, document, backup), sys::Replaced::Yes);
  EXPECT_EQ(ReadBytes(document), "first contents");
  EXPECT_EQ(ReadBytes(backup), "unrelated");
  EXPECT_FALSE(Exists(temp));
}

TEST(ReplaceWithBackup, MissingNewFileFailsAndLeavesTheDocument) {
  TestDir dir("replace-missing");
  const std::string document = dir.File("notes.vel"), backup = dir.File("notes.bak");
  WriteBytes(document, "old contents");
  // The new file was never written. The call has to notice that before it gives up the document,
  // or neither version would be left under the document's name.
  EXPECT_EQ(sys::SystemFiles().ReplaceWithBackup(dir.File("vel0001.tmp"), document, backup),
            sys::Replaced::No);
  EXPECT_EQ(ReadBytes(document), "old contents");
}

TEST(ReplaceWithBackup, ReadOnlyOldBackupIsReplacedToo) {
  TestDir dir("replace-readonly");
  const std::string document = dir.File("notes.vel"), temp = dir.File("vel0001.tmp"),
                    backup = dir.File("notes.bak");
  WriteBytes(document, "old contents");
  WriteBytes(temp, "new contents");
  WriteBytes(backup, "older backup");
  // Windows refuses to delete or overwrite a read-only file, so this backup needs extra handling
  // before it can give way.
  ASSERT_TRUE(sys::SystemFiles().SetReadOnly(backup, true));
  ASSERT_EQ(sys::SystemFiles().ReplaceWithBackup(temp, document, backup), sys::Replaced::Yes);
  EXPECT_EQ(ReadBytes(document), "new contents");
  EXPECT_EQ(ReadBytes(backup), "old contents");
}
