// The life of a document file on disk: the save through a temporary file,
// the backup, the final replacement, autosave copies and the temporary
// folder, with the file layer failing at each step in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "TestSystem.h"
#include "exchange/DocumentFormats.h"
#include "files/FileStream.h"
#include "files/NativeFormat.h"
#include "files/Sealed.h"
#include "files/VelFileDocument.h"
#include "model/NoteArray.h"
#include "platform/Document.h"
#include "resources/Strings.h"
#include "sys/Path.h"
#include "sys/Sys.h"
#include "sys/SysFiles.h"

namespace {

// Notes large enough that the writer needs several system writes.
void WriteOriginal(const std::string& path) {
  TNoteArray notes;
  for (const char* title : {"alpha", "beta", "gamma", "delta"}) {
    // Each text repeats the title's first letter for half of DataSize, so the four notes together
    // fill about two buffers before titles and record headers are counted. The failure test below
    // relies on this size to get more than two writes.
    auto note = std::make_unique<TVelNote>(title, std::string(TUFileBuf::DataSize / 2, title[0]));
    ASSERT_GE(notes.Add(note), 0);
  }
  TVelFile file(&notes);
  // The starting point for the save counts checked below: a save that works must bring it to 4,
  // and one that fails must leave it at 3.
  file.SaveCount = 3;
  ASSERT_EQ(WriteNotes(file, path), StatusOk);
}

// Reads the file back through the native reader into a fresh array, so the tests judge what is on
// disk and not what the document holds in memory. A failed read is recorded but does not stop the
// caller, which still gets the titles of whatever notes were read.
std::vector<std::string> TitlesIn(const std::string& path) {
  TNoteArray notes;
  TVelFile file(&notes);
  EXPECT_EQ(ReadNotes(file, path), StatusOk) << path;
  std::vector<std::string> titles;
  for (unsigned i = 0; i < notes.Count(); ++i) titles.push_back(notes.At(i)->Title);
  return titles;
}

// The notes are added as alpha, beta, gamma, delta, but the array keeps them in title order, so
// delta comes before gamma here. The added epsilon likewise lands between delta and gamma and not
// at the end.
const std::vector<std::string> OldTitles{"alpha", "beta", "delta", "gamma"};
const std::vector<std::string> NewTitles{"alpha", "beta", "delta", "epsilon", "gamma"};

bool Exists(const std::string& path) {
  return sys::Files().Exists(path);
}

// The temporary file a logged save wrote through.
std::string TempOf(const std::vector<std::string>& log) {
  // The first matching entry wins, and substr(7) cuts off the seven characters of "create ". The
  // result is empty when the log has no such entry, as can happen when creating the file is the
  // step that failed.
  for (const std::string& entry : log)
    if (entry.compare(0, 7, "create ") == 0 && entry.find(".tmp") != std::string::npos)
      return entry.substr(7);
  return std::string();
}

std::ptrdiff_t Position(const std::vector<std::string>& log, const std::string& entry) {
  // Gives the index of the first equal entry, or -1 if there is none. The whole entry must match,
  // so a caller has to spell out the operation and the full path. Comparing two indexes tells
  // which operation came first.
  const auto found = std::find(log.begin(), log.end(), entry);
  return found == log.end() ? -1 : found - log.begin();
}

// The setting the documents' saves follow, as the program's Make-Backups.
bool MakeBackups = false;

// One opened document with an unsaved note, in a folder of its own.
class Scene {
public:
  // Before is taken once the original is written and before the document opens it, so it holds the
  // exact bytes a failed save must preserve. The added note makes the document dirty, without
  // which Commit(false) would have nothing to save. The checks are EXPECT because the ASSERT
  // macros return from the function and cannot be used in a constructor.
  explicit Scene(const std::string& name = "notes.vel") : Path(Dir.File(name)) {
    WriteOriginal(Path);
    Before = ReadBytes(Path);
    Document.SetFileSink(&Sink);
    Document.SetBackupRule([] { return MakeBackups; });
    EXPECT_TRUE(Document.Open(Path));
    auto note = std::make_unique<TVelNote>("epsilon", "typed since the last save");
    EXPECT_GE(Document.AddNote(note), 0);
  }

  // Dir must stay the first member: Path is initialised from it, and members are built in the
  // order they are declared. Being first also means it is destroyed last, after the document that
  // works in it.
  TestDir Dir{"lifecycle"};
  std::string Path;
  std::string Before;
  RecordingSink Sink;
  TVelFileDocument Document;
};

class LifecycleTest : public ::testing::Test {
protected:
  // The flag is a global that each Scene's backup rule reads at the time of a save. A test that
  // leaves it true would make later tests write backups they do not expect.
  void TearDown() override { MakeBackups = false; }
};

}  // namespace

TEST_F(LifecycleTest, SaveFlushesTheNewFileAndNeverMovesTheDocumentAway) {
  for (bool backups : {false, true}) {
    SCOPED_TRACE(backups ? "with backups" : "without backups");
    MakeBackups = backups;
    Scene scene;
    const std::string backup = scene.Dir.File("notes.bak");
    std::vector<std::string> log;
    {
      FaultyFiles files;
      ASSERT_TRUE(scene.Document.Commit(false));
      log = files.Log;
    }
    const std::string temp = TempOf(log);
    ASSERT_FALSE(temp.empty());
    const std::ptrdiff_t flushed = Position(log, "flush " + temp);
    const std::ptrdiff_t closed = Position(log, "close " + temp);
    const std::ptrdiff_t replaced = Position(log, "replace " + temp + " " + scene.Path);
    ASSERT_GE(flushed, 0);
    EXPECT_LT(flushed, closed);
    EXPECT_LT(closed, replaced);
    // The backup is a second name of the old file, made before the new
    // file takes the document's name.
    const std::ptrdiff_t linked = Position(log, "link " + scene.Path + " " + backup);
    if (backups) {
      EXPECT_GE(linked, 0);
      EXPECT_LT(linked, replaced);
    } else {
      EXPECT_EQ(linked, -1);
    }
    // The document file is only ever replaced, never deleted or renamed.
    for (const std::string& entry : log) {
      EXPECT_NE(entry, "delete " + scene.Path);
      EXPECT_EQ(entry.find("rename " + scene.Path), std::string::npos) << entry;
    }
    EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
    EXPECT_FALSE(Exists(temp));
    EXPECT_FALSE(scene.Document.IsDirty());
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
    Scene counting;
    FaultyFiles files;
    ASSERT_TRUE(counting.Document.Commit(false));
    writes = files.Writes;
  }
  ASSERT_GT(writes, 2) << "the document should need several writes";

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
  for (int n = 1; n <= writes; ++n)
    faults.push_back(
        {"write " + std::to_string(n), [n](FaultyFiles& f) { f.FailWrite = n; }, false});

  for (bool backups : {false, true}) {
    MakeBackups = backups;
    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.Name + (backups ? ", with backups" : ", without backups"));
      Scene scene;
      const std::string backup = scene.Dir.File("notes.bak");
      WriteBytes(backup, "an older backup");
      std::string temp;
      {
        FaultyFiles files;
        fault.Arm(files);
        EXPECT_FALSE(scene.Document.Commit(false));
        temp = TempOf(files.Log);
      }
      EXPECT_EQ(ReadBytes(scene.Path), scene.Before);
      // The backup is made before the replacement that failed: it is then
      // the document as it still is.
      EXPECT_EQ(ReadBytes(backup), fault.Replacing && backups ? scene.Before : "an older backup");
      EXPECT_TRUE(scene.Document.IsDirty());
      EXPECT_EQ(scene.Document.GetSaveCount(), 3u);
      ASSERT_EQ(scene.Sink.Messages.size(), 1u);
      if (fault.Replacing) {
        // The new contents are not lost: they wait in the file named to the user.
        EXPECT_EQ(scene.Sink.Messages[0], unsigned(IDS_SAVE_KEPT_IN_TEMP));
        EXPECT_EQ(scene.Sink.Arguments[0], temp);
        EXPECT_EQ(TitlesIn(temp), NewTitles);
      } else {
        EXPECT_EQ(scene.Sink.Messages[0], unsigned(IDS_ERROR_WRITING));
        if (!temp.empty()) {
          EXPECT_FALSE(Exists(temp)) << "a broken temporary file stays";
        }
      }

      ASSERT_TRUE(scene.Document.Commit(false));
      EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
      EXPECT_FALSE(scene.Document.IsDirty());
      EXPECT_EQ(scene.Document.GetSaveCount(), 4u);
      if (backups)
        EXPECT_EQ(ReadBytes(backup), scene.Before);
      else
        EXPECT_EQ(ReadBytes(backup), "an older backup");
    }
  }
}

// The program killed before any one change of the save reaches the disk
// (a crash, a power cut; each change is one step of the system's): the
// document's name holds a whole document at every such moment, the old or
// the new one, and once it is the new one the backup holds the old.
TEST_F(LifecycleTest, KilledAtAnyStepOfTheSaveLeavesAWholeDocumentAndTheBackup) {
  struct Mode {
    const char* Name;
    bool Backups;
    bool Links;  // the file system has hard links; without, the backup is a copy
  };
  const Mode modes[] = {
      {"without backups", false, true},
      {"with backups", true, true},
      {"with backups, no hard links", true, false},
  };
  for (const Mode& mode : modes) {
    MakeBackups = mode.Backups;
    int changes = 0;
    {
      Scene counting;
      FaultyFiles files;
      files.NoLinks = !mode.Links;
      ASSERT_TRUE(counting.Document.Commit(false));
      changes = files.Changes;
    }
    ASSERT_GE(changes, mode.Backups ? 4 : 2) << mode.Name;
    for (int n = 1; n <= changes; ++n) {
      SCOPED_TRACE(std::string(mode.Name) + ", killed before change " + std::to_string(n) + " of " +
                   std::to_string(changes));
      Scene scene;
      const std::string backup = scene.Dir.File("notes.bak");
      WriteBytes(backup, "an older backup");
      {
        FaultyFiles files;
        files.NoLinks = !mode.Links;
        files.KillAt = n;
        EXPECT_THROW(scene.Document.Commit(false), FaultyFiles::Killed);
      }
      const bool isOld = ReadBytes(scene.Path) == scene.Before;
      if (!isOld) {
        EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
      }
      if (!mode.Backups) {
        EXPECT_EQ(ReadBytes(backup), "an older backup");
      } else if (!isOld) {
        EXPECT_EQ(ReadBytes(backup), scene.Before);
      } else if (Exists(backup)) {
        // Not yet made, or made and the new file not yet in place.
        const std::string held = ReadBytes(backup);
        EXPECT_TRUE(held == "an older backup" || held == scene.Before) << Visible(held);
      }
    }
  }
}

// link.vel names real/doc.vel: the save goes into the file the link names,
// its temporary file and backup beside that file, and the link stays a link.
TEST_F(LifecycleTest, DocumentOpenedThroughALinkIsSavedIntoTheFileItNames) {
  for (bool backups : {false, true}) {
    SCOPED_TRACE(backups ? "with backups" : "without backups");
    MakeBackups = backups;
    TestDir dir("lifecycle-link");
    std::filesystem::create_directories(dir.File("real"));
    const std::string real = dir.File("real/doc.vel"), link = dir.File("link.vel");
    WriteOriginal(real);
    const std::string before = ReadBytes(real);
    if (!MakeSymbolicLink(std::string("real") + sys::PathSeparator() + "doc.vel", link))
      GTEST_SKIP() << "this system makes no symbolic links here";
    RecordingSink sink;
    TVelFileDocument document;
    document.SetFileSink(&sink);
    document.SetBackupRule([] { return MakeBackups; });
    ASSERT_TRUE(document.Open(link));
    auto note = std::make_unique<TVelNote>("epsilon", "typed since the last save");
    ASSERT_GE(document.AddNote(note), 0);
    std::vector<std::string> log;
    {
      FaultyFiles files;
      ASSERT_TRUE(document.Commit(false));
      log = files.Log;
    }
    EXPECT_TRUE(sink.Messages.empty());
    EXPECT_TRUE(IsSymbolicLink(link)) << "the link was replaced";
    EXPECT_EQ(TitlesIn(real), NewTitles);
    EXPECT_FALSE(Exists(dir.File("link.bak")));
    if (backups)
      EXPECT_TRUE(ReadBytes(dir.File("real/doc.bak")) == before);
    else
      EXPECT_FALSE(Exists(dir.File("real/doc.bak")));
    // The one replacement puts the temporary file, made beside the real
    // file, in that file's place.
    const std::string temp = TempOf(log);
    std::string target;
    ASSERT_TRUE(sys::Files().FinalPath(link, target));
    EXPECT_EQ(sys::FolderPart(temp), sys::FolderPart(target));
    EXPECT_GE(Position(log, "replace " + temp + " " + target), 0) << ::testing::PrintToString(log);
    EXPECT_FALSE(Exists(temp));
    // A second save goes the same way.
    document.SetDocTitle("again");
    ASSERT_TRUE(document.Commit(false));
    EXPECT_TRUE(IsSymbolicLink(link));
    EXPECT_EQ(TitlesIn(real), NewTitles);
  }
}

TEST_F(LifecycleTest, BackupThatCannotBeMadeDoesNotStopTheSave) {
  MakeBackups = true;
  Scene scene;
  {
    FaultyFiles files;
    // Here just the backup step fails while the replacement itself can go on. The save must report
    // success and put up no message, so losing a backup is treated as less serious than losing the
    // save.
    files.FailBackup = true;
    ASSERT_TRUE(scene.Document.Commit(false));
  }
  EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
  EXPECT_FALSE(scene.Document.IsDirty());
  EXPECT_TRUE(scene.Sink.Messages.empty());
}

TEST_F(LifecycleTest, BackupNameFollowsTheExtensionRule) {
  // The two outcomes are replacing the extension and adding to it: the three-letter vel and txt
  // give way to bak, the longer html is kept and bak follows it, and a name without an extension
  // just gains one.
  struct Case {
    std::string Document;
    std::string Backup;
  };
  const Case cases[] = {
      {"notes.vel", "notes.bak"},
      {"notes.html", "notes.html.bak"},
      {"notes", "notes.bak"},
      {"notes.txt", "notes.bak"},
  };
  MakeBackups = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Document);
    Scene scene(c.Document);
    ASSERT_TRUE(scene.Document.Commit(false));
    EXPECT_EQ(ReadBytes(scene.Dir.File(c.Backup)), scene.Before);
    EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
  }
}

TEST_F(LifecycleTest, DocumentNamedLikeItsBackupIsSavedWithoutOne) {
  MakeBackups = true;
  // By the rule tested above, the backup of notes.bak would be notes.bak itself. Replacing the
  // file with itself as the backup target makes no sense, so the save has to go ahead as if
  // backups were off.
  Scene scene("notes.bak");
  ASSERT_TRUE(scene.Document.Commit(false));
  EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
}

// The counter is the program's: the next attempt takes the next number. A
// file under that name, there before the save looks or planted just after
// it looked (a link to a place of the planter's choosing, say), is passed
// by: the save neither writes through it nor deletes it, and goes one further.
TEST_F(LifecycleTest, TemporaryNameSkipsFilesThatExistOrAppear) {
  for (bool appears : {false, true}) {
    SCOPED_TRACE(appears ? "appears after the look" : "there before");
    Scene scene;
    std::string first;
    {
      FaultyFiles files;
      // This save serves to learn where the counter stands. It also leaves the document clean,
      // which is why the second save below passes true: it has to write even though nothing has
      // changed.
      ASSERT_TRUE(scene.Document.Commit(true));
      first = TempOf(files.Log);
    }
    // The name ends in four hex digits and ".tmp", eight characters in all. From "vel00a3.tmp" the
    // digits are "00a3", so taken becomes vel00a4.tmp and expected vel00a5.tmp. The mask follows
    // the counter round: after ffff comes 0000.
    const std::size_t digits = first.size() - 8;
    const unsigned used = static_cast<unsigned>(std::stoul(first.substr(digits, 4), nullptr, 16));
    char taken[16], expected[16];
    std::snprintf(taken, sizeof taken, "vel%04x.tmp", (used + 1) & 0xFFFF);
    std::snprintf(expected, sizeof expected, "vel%04x.tmp", (used + 2) & 0xFFFF);
    const std::string takenPath = scene.Dir.File(taken);
    WriteBytes(takenPath, "someone else's");
    std::vector<std::string> log;
    {
      FaultyFiles files;
      // The file is on disk in both passes. Listing it as unseen makes the save's look miss it, so
      // it is the creation itself that must refuse an existing file and move on to the next
      // number.
      if (appears) files.Unseen = {takenPath};
      ASSERT_TRUE(scene.Document.Commit(true));
      log = files.Log;
    }
    // The log shows which temporary file was used in the end. Together with the checks below it
    // proves that the taken name was skipped, neither deleted nor overwritten.
    EXPECT_GE(Position(log, "replace " + scene.Dir.File(expected) + " " + scene.Path), 0);
    EXPECT_EQ(Position(log, "delete " + takenPath), -1);
    EXPECT_EQ(ReadBytes(takenPath), "someone else's");
    EXPECT_FALSE(Exists(scene.Dir.File(expected)));
    EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
  }
}

TEST_F(LifecycleTest, RefusedNewPasswordWritesNothing) {
  Scene scene;
  scene.Document.SetEncrypted(true);
  int asked = 0;
  // Returning false stands for the user dismissing the password question. The counter shows the
  // question was put exactly once and not repeated after the refusal.
  scene.Document.SetNewPasswordSource([&asked](std::string&) {
    ++asked;
    return false;
  });
  FaultyFiles files;
  EXPECT_FALSE(scene.Document.Commit(false));
  EXPECT_EQ(asked, 1);
  // An empty log means the password is settled before a temporary file is created, so a refusal
  // has nothing to clean up. No message follows either, because the user made that choice.
  EXPECT_TRUE(files.Log.empty());
  EXPECT_EQ(ReadBytes(scene.Path), scene.Before);
  EXPECT_TRUE(scene.Document.IsDirty());
  EXPECT_TRUE(scene.Sink.Messages.empty());
}

// When the rename is done but the folder's flush fails, the document has
// been replaced: it is saved, and the message says so instead of pointing
// at a temporary file that is gone.
TEST_F(LifecycleTest, ReplacementNotConfirmedOnTheDiskStillSaves) {
  for (bool backups : {false, true}) {
    SCOPED_TRACE(backups ? "with backups" : "without backups");
    MakeBackups = backups;
    Scene scene;
    std::string temp;
    {
      FaultyFiles files;
      files.ReplaceNotSynced = true;
      // The number serves just as a code to carry through: the message's argument must be the text
      // that the file layer gives for the same number.
      files.FaultError = 5;
      EXPECT_TRUE(scene.Document.Commit(false));
      temp = TempOf(files.Log);
    }
    EXPECT_FALSE(scene.Document.IsDirty());
    EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
    EXPECT_FALSE(Exists(temp));
    ASSERT_EQ(scene.Sink.Messages.size(), 1u);
    EXPECT_EQ(scene.Sink.Messages[0], unsigned(IDS_SAVE_NOT_CONFIRMED));
    EXPECT_EQ(scene.Sink.Arguments[0], sys::Files().ErrorText(5));
  }
}

// A full disk, a read-only or a missing folder: the message names the
// system's reason along with "Error writing file".
TEST_F(LifecycleTest, FailuresNameTheSystemsReason) {
  const std::uint32_t code = 28;
  // The expected text comes from the same file layer the document asks, so the test does not
  // depend on how a platform words its errors.
  const std::string reason = sys::Files().ErrorText(code);
  // Setting FaultError is what separates this test from the earlier one, where the same faults
  // gave the plain messages. With a reason at hand, the variants that quote it are expected.
  struct Fault {
    const char* Name;
    std::function<void(FaultyFiles&)> Arm;
    unsigned Message;
  };
  const Fault faults[] = {
      {"creating", [](FaultyFiles& f) { f.FailCreate = true; }, IDS_ERROR_WRITING_BECAUSE},
      {"writing", [](FaultyFiles& f) { f.FailWrite = 2; }, IDS_ERROR_WRITING_BECAUSE},
      {"flushing", [](FaultyFiles& f) { f.FailFlush = true; }, IDS_ERROR_WRITING_BECAUSE},
      {"replacing", [](FaultyFiles& f) { f.FailReplace = true; }, IDS_SAVE_KEPT_IN_TEMP_BECAUSE},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    Scene scene;
    std::string temp;
    {
      FaultyFiles files;
      fault.Arm(files);
      files.FaultError = code;
      EXPECT_FALSE(scene.Document.Commit(false));
      temp = TempOf(files.Log);
    }
    ASSERT_EQ(scene.Sink.Messages.size(), 1u);
    EXPECT_EQ(scene.Sink.Messages[0], fault.Message);
    // The reason's place depends on the message. When the new contents wait in the temporary file,
    // its path comes first and the reason second; otherwise the reason is the first argument.
    if (fault.Message == IDS_SAVE_KEPT_IN_TEMP_BECAUSE) {
      EXPECT_EQ(scene.Sink.Arguments[0], temp);
      EXPECT_EQ(scene.Sink.SecondArguments[0], reason);
    } else {
      EXPECT_EQ(scene.Sink.Arguments[0], reason);
    }
    EXPECT_TRUE(scene.Document.IsDirty());
  }

  // The real thing: the document's folder has gone.
  TestDir dir("lifecycle-gone");
  const std::string folder = dir.File("folder");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/notes.vel";
  WriteOriginal(path);
  RecordingSink sink;
  TVelFileDocument document;
  document.SetFileSink(&sink);
  ASSERT_TRUE(document.Open(path));
  // Changes the document so that Commit(false) has something to save. The folder is removed after
  // that, leaving the open document with a path that can no longer be written.
  document.SetDocTitle("changed");
  std::filesystem::remove_all(folder);
  // The probe makes a file in the missing folder fail in the way the save's temporary file will,
  // and its error gives the text to expect. Clearing the last error first keeps an older one from
  // being taken for it. This avoids a fixed code that would differ between systems.
  sys::Files().ClearLastError();
  EXPECT_EQ(sys::Files().Open(folder + "/probe", sys::AccessWrite, sys::FileSharing::None,
                              sys::FileCreation::CreateNew),
            sys::InvalidFile);
  const std::string missingFolder = sys::Files().ErrorText(sys::Files().LastError());
  EXPECT_FALSE(document.Commit(false));
  ASSERT_EQ(sink.Messages.size(), 1u);
  EXPECT_EQ(sink.Messages[0], unsigned(IDS_ERROR_WRITING_BECAUSE));
  EXPECT_EQ(sink.Arguments[0], missingFolder);
}

// The wait cursor shows while a document is read or written, and goes.
TEST_F(LifecycleTest, ReadsAndWritesShowTheWaitCursor) {
  // Opening happens inside the scene, so one busy spell has already been counted when the first
  // check runs. Busy must be back at 0 after the save, which means that each spell begun has also
  // ended.
  Scene scene;
  EXPECT_EQ(scene.Sink.BusySpells, 1) << "the open";
  ASSERT_TRUE(scene.Document.Commit(false));
  EXPECT_EQ(scene.Sink.BusySpells, 2) << "the save";
  EXPECT_EQ(scene.Sink.Busy, 0);
  EXPECT_FALSE(scene.Sink.Statuses.empty());
  EXPECT_EQ(scene.Sink.StatusesWhileIdle, 0) << "progress was shown without the wait cursor";
}

TEST(ChangedElsewhere, AskedBeforeTheFileIsReplaced) {
  const std::string theirs = "written by someone else";
  struct Case {
    const char* Name;
    TUAnswer Answer;
    bool Saved;
    bool Ours;  // the file holds our notes afterwards
    int SaveAsRuns;
  };
  const Case cases[] = {
      {"replace it", TUAnswer::Yes, true, true, 0},
      {"another name", TUAnswer::No, true, false, 1},
      {"cancel", TUAnswer::Cancel, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene scene;
    int saveAsRuns = 0;
    // The handler stands in for the Save As command and saves nothing itself. Its result becomes
    // that of Commit, which is why "another name" counts as saved while the document's own file
    // still holds the other contents and the save count stays at 3.
    scene.Document.SetSaveAsHandler([&saveAsRuns] {
      ++saveAsRuns;
      return true;
    });
    // Written after the scene opened the document, so the file no longer matches what the document
    // knows of it.
    WriteBytes(scene.Path, theirs);
    scene.Sink.Answers = {c.Answer};
    std::string temp;
    {
      FaultyFiles files;
      EXPECT_EQ(scene.Document.Commit(false), c.Saved);
      temp = TempOf(files.Log);
    }
    ASSERT_EQ(scene.Sink.Questions, std::vector<unsigned>{IDS_CHANGED_ELSEWHERE});
    // The sink joins a question's two arguments with "|". This question has just the path, so
    // nothing follows the bar, unlike the damaged-file question further down, which adds a count.
    EXPECT_EQ(scene.Sink.QuestionArguments[0], scene.Path + "|");
    EXPECT_EQ(saveAsRuns, c.SaveAsRuns);
    EXPECT_FALSE(Exists(temp));
    if (c.Ours) {
      EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
      EXPECT_FALSE(scene.Document.IsDirty());
      EXPECT_EQ(scene.Document.GetSaveCount(), 4u);
    } else {
      EXPECT_EQ(ReadBytes(scene.Path), theirs);
      EXPECT_EQ(scene.Document.GetSaveCount(), 3u);
    }
    if (c.Answer == TUAnswer::Cancel) {
      EXPECT_TRUE(scene.Document.IsDirty());
    }
    EXPECT_TRUE(scene.Sink.Messages.empty());
  }
}

// The file as someone else left it: another copy of the program, or a
// folder kept in step across machines, wrote it after we read it.
class ChangedElsewhereTest : public LifecycleTest {
protected:
  // Opened is a member, so its document is already open when this runs. Overwriting the file here
  // is what makes it changed elsewhere for each test of this fixture. The handler captures this,
  // so a test can set SaveAsResult or read SaveAsRuns at any point.
  void SetUp() override {
    Opened.Document.SetSaveAsHandler([this] {
      ++SaveAsRuns;
      return SaveAsResult;
    });
    WriteBytes(Opened.Path, Theirs);
  }
  Scene Opened;
  const std::string Theirs = "written by someone else";
  int SaveAsRuns = 0;
  bool SaveAsResult = true;
};

TEST_F(ChangedElsewhereTest, OnceReplacedTheNextSaveDoesNotAsk) {
  Opened.Sink.Answers = {TUAnswer::Yes};
  ASSERT_TRUE(Opened.Document.Commit(false));
  // Makes the document dirty again, so the second save really writes. It has no prepared answer;
  // the first save must have taken note of the file it just put in place, or the document would
  // mistake its own work for someone else's change.
  Opened.Document.SetDocTitle("changed again");
  ASSERT_TRUE(Opened.Document.Commit(false));
  EXPECT_EQ(Opened.Sink.Questions.size(), 1u);
}

// Inside Save As (or Write) the name was chosen a moment ago: another name
// means giving the command again, not a Save As inside the Save As.
TEST_F(ChangedElsewhereTest, AnotherNameDuringSaveAsSavesNothing) {
  Opened.Document.SaveState();
  Opened.Sink.Answers = {TUAnswer::No};
  // The same answer led to one run of the handler in the plain save above. Here the count must
  // stay at 0 and the command must fail.
  EXPECT_FALSE(Opened.Document.Commit(true));
  EXPECT_EQ(SaveAsRuns, 0);
  EXPECT_EQ(ReadBytes(Opened.Path), Theirs);
  Opened.Document.RestoreState();
}

TEST_F(ChangedElsewhereTest, AutosaveCopiesAreNotAffected) {
  // The temporary folder is a setting shared by the whole program, so it is kept and put back
  // before the checks and before the test's own folder is removed.
  const std::string previous = TVelFileDocument::TempDirectory();
  TestDir temp("lifecycle-elsewhere-temp");
  TVelFileDocument::SetTempDirectory(temp.Path());
  EXPECT_TRUE(Opened.Document.Autosave());
  TVelFileDocument::SetTempDirectory(previous);
  EXPECT_TRUE(Opened.Sink.Questions.empty());
  EXPECT_EQ(ReadBytes(Opened.Path), Theirs);
}

TEST(ChangedElsewhere, UnchangedOrVanishedFilesAreSavedWithoutAQuestion) {
  for (bool vanished : {false, true}) {
    SCOPED_TRACE(vanished ? "vanished" : "unchanged");
    Scene scene;
    // A file that has gone holds nothing that could be overwritten, so the save simply creates it
    // again without asking.
    if (vanished) sys::Files().Delete(scene.Path);
    ASSERT_TRUE(scene.Document.Commit(false));
    EXPECT_TRUE(scene.Sink.Questions.empty());
    EXPECT_EQ(TitlesIn(scene.Path), NewTitles);
  }
}

// A name given to a file that did not exist (a Save As to a new name) and
// that another program creates before the save replaces it.
TEST(ChangedElsewhere, AFileThatAppearedCountsAsChanged) {
  Scene scene;
  const std::string fresh = scene.Dir.File("fresh.vel");
  // At this moment the file does not exist, and the document has to remember that. The write on
  // the next line then makes the file's mere presence a change. No answer is prepared for the
  // question, and the save must not go ahead without one.
  scene.Document.SetDocPath(fresh);
  WriteBytes(fresh, "got there first");
  EXPECT_FALSE(scene.Document.Commit(true));
  EXPECT_EQ(scene.Sink.Questions, std::vector<unsigned>{IDS_CHANGED_ELSEWHERE});
  EXPECT_EQ(ReadBytes(fresh), "got there first");
}

// A Write to another file, and back: the document still knows its own file
// as it was, so a change made elsewhere meanwhile is still noticed.
TEST(ChangedElsewhere, WriteToAnotherFileKeepsWhatIsKnownOfTheOwnFile) {
  Scene scene;
  scene.Document.SaveState();
  scene.Document.SetDocPath(scene.Dir.File("copy.vel"));
  ASSERT_TRUE(scene.Document.Commit(true));
  // Puts back the path and, with it, what was known of the document's own file. Had the save to
  // copy.vel replaced that knowledge for good, the change made below could be judged against the
  // wrong file.
  scene.Document.RestoreState();
  ASSERT_EQ(scene.Document.DocPath(), scene.Path);
  WriteBytes(scene.Path, "changed elsewhere meanwhile");
  EXPECT_FALSE(scene.Document.Commit(true));
  EXPECT_EQ(scene.Sink.Questions, std::vector<unsigned>{IDS_CHANGED_ELSEWHERE});
}

// A damaged native or card file: the notes read before the damage may open
// as a new, unnamed, modified document, never over the damaged file.
class DamagedFileTest : public ::testing::Test {
protected:
  // Four notes, the document title "Household"; the checksum of note
  // `damaged` (from 1, in title order: alpha, beta, delta, gamma) wrong.
  std::string DamagedNative(bool encrypted, int damaged = 3) {
    // Writes a sound file first, then walks its records to spoil one note. Since the notes are
    // stored in title order, the default of 3 hits delta, leaving alpha and beta readable; 1 hits
    // alpha and leaves none.
    TNoteArray notes;
    for (const char* title : {"alpha", "beta", "gamma", "delta"}) {
      auto note = std::make_unique<TVelNote>(title, std::string(100, title[0]));
      EXPECT_GE(notes.Add(note), 0);
    }
    TVelFile file(&notes);
    file.DocTitle = "Household";
    file.Encrypted = encrypted;
    // The walk below reads record types and lengths straight from the bytes, so it relies on this
    // level leaving the record headers readable in an encrypted file too.
    file.Level = TEncryptionLevel::Compatible;
    file.Password = encrypted ? "right" : "";
    const std::string path = Dir.File("notes.vel");
    EXPECT_EQ(WriteNotes(file, path), StatusOk);
    std::string bytes = ReadBytes(path);
    int note = 0;
    // The records start after a six-byte file header. Each has an eight-byte header with its type
    // in bytes 2 and 3 and its data length in bytes 4 to 7, low byte first. The length leaves out
    // the header: a record at 6 with 20 bytes of data ends before 34, where the next begins.
    for (std::size_t at = 6; at + 8 <= bytes.size();) {
      // The cast to an unsigned byte comes first because char may be signed. Without it a byte of
      // 0xFF would widen to 0xFFFFFFFF and ruin the type or length put together from it.
      const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[at + i])); };
      const std::uint32_t type = byte(2) | byte(3) << 8;
      const std::uint32_t length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
      // Flipping one bit guarantees that the stored value changes, whatever it was. The lengths
      // stay as they were, so the reader still finds the record and fails on its content.
      if (type == 1002 && ++note == damaged) bytes[at + 8 + 4] ^= 0x01;
      at += 8 + length;
    }
    WriteBytes(path, bytes);
    return path;
  }

  TestDir Dir{"damaged"};
  RecordingSink Sink;
  // A document takes its format from the extension of its template, so choosing Native or Cards
  // here decides which kind of file a test's document expects.
  TDocTemplateT<TVelFileDocument> Native{"Vel Files", "*.vel", "vel"};
  TDocTemplateT<TVelFileDocument> Cards{"MS Cardfiles", "*.crd", "crd"};
};

TEST_F(DamagedFileTest, NotesBeforeTheDamageOpenAsANewDocumentWhenTheUserSaysSo) {
  for (TUAnswer answer : {TUAnswer::Yes, TUAnswer::No}) {
    SCOPED_TRACE(answer == TUAnswer::Yes ? "yes" : "no");
    const std::string path = DamagedNative(false);
    const std::string before = ReadBytes(path);
    RecordingSink sink;
    sink.Answers = {answer};
    TVelFileDocument document(&Native);
    document.SetFileSink(&sink);
    EXPECT_EQ(document.Open(path), answer == TUAnswer::Yes);
    EXPECT_EQ(sink.Questions, std::vector<unsigned>{IDS_OPEN_DAMAGED});
    // The number after the bar is how many notes were read before the damage: the third is
    // spoiled, so two can be offered.
    EXPECT_EQ(sink.QuestionArguments[0], path + "|2");
    // Asked after the reader said why.
    EXPECT_EQ(sink.Messages, std::vector<unsigned>{IDS_ERROR_READING});
    if (answer == TUAnswer::Yes) {
      // Without a path a later save cannot land on the damaged file, and being dirty from the
      // start keeps the recovered notes from being dropped as if they were already saved.
      EXPECT_EQ(document.DocPath(), "");
      EXPECT_TRUE(document.IsDirty());
      ASSERT_EQ(document.NoteCount(), 2u);
      EXPECT_EQ(document.GetNote(0)->Title, "alpha");
      EXPECT_EQ(document.GetNote(1)->Title, "beta");
      EXPECT_EQ(document.GetDocTitle(), "Household");
      EXPECT_FALSE(document.IsReadOnly());
      // Saving has no file to go to: the damaged one is never written.
      EXPECT_TRUE(document.Commit(true));
    }
    EXPECT_EQ(ReadBytes(path), before);
  }
}

TEST_F(DamagedFileTest, AnEncryptedDocumentStaysEncrypted) {
  const std::string path = DamagedNative(true);
  Sink.Passwords = {"right"};
  Sink.Answers = {TUAnswer::Yes};
  TVelFileDocument document(&Native);
  document.SetFileSink(&Sink);
  ASSERT_TRUE(document.Open(path));
  EXPECT_EQ(document.NoteCount(), 2u);
  EXPECT_TRUE(document.IsEncrypted());
  EXPECT_EQ(document.GetPassword(), "right");
}

TEST_F(DamagedFileTest, TheDamagedCardSampleGivesItsFourCards) {
  const std::string path = Dir.File("damaged.crd");
  // The sample is copied into the test's own folder, so the document never opens the shared
  // fixture itself.
  WriteBytes(path, ReadBytes(Fixture("damaged-449.crd")));
  Sink.Answers = {TUAnswer::Yes};
  TVelFileDocument document(&Cards);
  document.SetFileSink(&Sink);
  // Card files are read through the formats handed over here; the tests with native files do
  // without this call.
  document.SetFileFormats(DocumentFormats());
  ASSERT_TRUE(document.Open(path));
  EXPECT_EQ(Sink.QuestionArguments, std::vector<std::string>{path + "|4"});
  std::vector<std::string> titles;
  for (unsigned i = 0; i < document.NoteCount(); ++i) titles.push_back(document.GetNote(i)->Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"123RF", "802.11", "AAdvantage", "AARP"}));
}

// Nothing read, or no damage but a refused password: nothing to offer.
TEST_F(DamagedFileTest, NothingIsOfferedWithoutNotesOrForOtherFailures) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Passwords;
  };
  // Both files are built under the same name, so the first one's bytes must be read before the
  // second call overwrites them. The encrypted one is damaged at its third note as well, but the
  // wrong password has to end the reading before that matters.
  const std::string firstDamaged = ReadBytes(DamagedNative(false, 1));
  const std::string encrypted = ReadBytes(DamagedNative(true));
  const Case cases[] = {
      {"damaged at its first note", firstDamaged, {}},
      {"wrong password", encrypted, {"wrong"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Dir.File("other.vel");
    WriteBytes(path, c.Bytes);
    RecordingSink sink;
    sink.Passwords = c.Passwords;
    // A yes is ready although no question should come. If one were asked by mistake, the answer
    // would accept the offer and the test would see it.
    sink.Answers = {TUAnswer::Yes};
    TVelFileDocument document(&Native);
    document.SetFileSink(&sink);
    EXPECT_FALSE(document.Open(path));
    EXPECT_TRUE(sink.Questions.empty());
  }
}

// The autosave copy under the damaged file's name may be what the user
// recovers from next: taking the notes must not delete it.
TEST_F(DamagedFileTest, TheAutosaveCopyUnderTheDamagedNameStays) {
  const std::string previous = TVelFileDocument::TempDirectory();
  TestDir temp("damaged-temp");
  TVelFileDocument::SetTempDirectory(temp.Path());
  const std::string path = DamagedNative(false);
  std::string copy;
  {
    // The copy's name depends on the document's path and the temporary folder, so a short-lived
    // document works it out. It is gone before the copy is written and cannot affect it.
    TVelFileDocument named(&Native);
    named.SetDocPath(path);
    copy = named.AutosaveName();
  }
  WriteBytes(copy, "an earlier autosave copy");
  Sink.Answers = {TUAnswer::Yes};
  {
    // The document is destroyed before the copy is checked, so the test covers removal on closing
    // as well as on opening.
    TVelFileDocument document(&Native);
    document.SetFileSink(&Sink);
    ASSERT_TRUE(document.Open(path));
  }
  TVelFileDocument::SetTempDirectory(previous);
  EXPECT_EQ(ReadBytes(copy), "an earlier autosave copy");
}

class AutosaveLifecycleTest : public LifecycleTest {
protected:
  void SetUp() override { TVelFileDocument::SetTempDirectory(Temp.Path()); }
  void TearDown() override {
    TVelFileDocument::SetTempDirectory(Previous);
    LifecycleTest::TearDown();
  }
  // Initialised when the fixture is built, before SetUp changes the setting, so it holds the
  // folder to go back to. TearDown restores it while Temp still exists; that folder is removed
  // later, with the fixture.
  const std::string Previous = TVelFileDocument::TempDirectory();
  TestDir Temp{"lifecycle-temp"};
};

TEST_F(AutosaveLifecycleTest, SaveRemovesTheAutosaveCopy) {
  Scene scene;
  const std::string copy = scene.Document.AutosaveName();
  EXPECT_EQ(copy.substr(copy.size() - 9), "notes.asv");
  ASSERT_TRUE(scene.Document.Autosave());
  EXPECT_EQ(TitlesIn(copy), NewTitles);
  // An autosave copy does not count as a save: the document stays dirty and its own file keeps its
  // old bytes. The later Commit makes the copy out of date and removes it.
  EXPECT_TRUE(scene.Document.IsDirty());
  EXPECT_EQ(ReadBytes(scene.Path), scene.Before);

  ASSERT_TRUE(scene.Document.Commit(false));
  EXPECT_FALSE(Exists(copy));
}

// A full disk, a failed flush or a crash during an autosave must not cost
// the copy made before: the new copy is written beside it and takes its
// place in one step, as a save does.
TEST_F(AutosaveLifecycleTest, FailedOrKilledCopyLeavesTheLastGoodCopyWhole) {
  const std::vector<std::string> lastTitles{"alpha", "beta", "delta", "epsilon", "gamma", "zeta"};
  // A scene with a good copy of five notes, and a sixth note since.
  auto prepare = [](Scene& scene, std::string& good) {
    ASSERT_TRUE(scene.Document.Autosave());
    good = ReadBytes(scene.Document.AutosaveName());
    auto note = std::make_unique<TVelNote>("zeta", std::string(TUFileBuf::DataSize, 'z'));
    ASSERT_GE(scene.Document.AddNote(note), 0);
  };
  auto temporaryFiles = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Temp.Path()))
      if (entry.path().extension() == ".tmp") names.push_back(entry.path().string());
    return names;
  };
  int writes = 0, changes = 0;
  {
    Scene counting;
    std::string good;
    prepare(counting, good);
    FaultyFiles files;
    ASSERT_TRUE(counting.Document.Autosave());
    writes = files.Writes;
    changes = files.Changes;
    EXPECT_EQ(TitlesIn(counting.Document.AutosaveName()), lastTitles);
  }
  ASSERT_GT(writes, 2);
  std::vector<std::pair<std::string, std::function<void(FaultyFiles&)>>> faults = {
      {"creating", [](FaultyFiles& f) { f.FailCreate = true; }},
      {"flushing", [](FaultyFiles& f) { f.FailFlush = true; }},
      {"replacing", [](FaultyFiles& f) { f.FailReplace = true; }},
  };
  for (int n = 1; n <= writes; ++n)
    faults.emplace_back("write " + std::to_string(n), [n](FaultyFiles& f) { f.FailWrite = n; });
  for (const auto& [name, arm] : faults) {
    SCOPED_TRACE(name);
    Scene scene;
    std::string good;
    prepare(scene, good);
    {
      FaultyFiles files;
      arm(files);
      EXPECT_FALSE(scene.Document.Autosave());
    }
    EXPECT_TRUE(ReadBytes(scene.Document.AutosaveName()) == good) << "the last good copy was lost";
    ASSERT_EQ(scene.Sink.Messages.size(), 1u);
    EXPECT_EQ(scene.Sink.Messages[0], unsigned(IDS_ERROR_WRITING));
    EXPECT_TRUE(temporaryFiles().empty());
    EXPECT_TRUE(scene.Document.IsDirty());
  }
  for (int n = 1; n <= changes; ++n) {
    SCOPED_TRACE("killed before change " + std::to_string(n) + " of " + std::to_string(changes));
    Scene scene;
    std::string good;
    prepare(scene, good);
    {
      FaultyFiles files;
      files.KillAt = n;
      EXPECT_THROW(scene.Document.Autosave(), FaultyFiles::Killed);
    }
    const std::string copy = scene.Document.AutosaveName();
    if (ReadBytes(copy) != good) {
      EXPECT_EQ(TitlesIn(copy), lastTitles);
    }
  }
}

TEST_F(AutosaveLifecycleTest, EncryptedDocumentWithoutPasswordIsSkippedSilently) {
  Scene scene;
  scene.Document.SetEncrypted(true);
  FaultyFiles files;
  // Skipping is reported as success. Autosave runs without the user asking for it, so it must not
  // put up a question or an error, and the empty log shows that no unencrypted copy was written
  // instead.
  EXPECT_TRUE(scene.Document.Autosave());
  EXPECT_TRUE(files.Log.empty());
  EXPECT_TRUE(scene.Sink.Messages.empty());
}

TEST_F(AutosaveLifecycleTest, AutosaveCopyOpensReadOnlyAndOutlivesItsReader) {
  Scene scene;
  ASSERT_TRUE(scene.Document.Autosave());
  const std::string copy = scene.Document.AutosaveName();
  {
    // The asv extension is what makes the document treat the file as an autosave copy and open it
    // read-only. The inner block closes the document, so the check after it sees what closing does
    // to the file.
    TDocTemplateT<TVelFileDocument> autosave{"Autosave Files", "*.asv", "asv"};
    TVelFileDocument recovered(&autosave);
    ASSERT_TRUE(recovered.Open(copy));
    EXPECT_TRUE(recovered.IsReadOnly());
    EXPECT_EQ(recovered.NoteCount(), 5u);
  }
  // Looking at the copy must not throw it away.
  EXPECT_TRUE(Exists(copy));
}

// ---- the encryption levels through a document's life

class EncryptedLifecycleTest : public AutosaveLifecycleTest {
protected:
  // Cheap derivations; the standard counts are put back after each test.
  void SetUp() override {
    AutosaveLifecycleTest::SetUp();
    SetSealIterationsForTesting({3, 1, 1000});
  }
  void TearDown() override {
    SetSealIterationsForTesting(StandardSealIterations);
    AutosaveLifecycleTest::TearDown();
  }

  // The old notes written at `level` under `password`; the file's bytes.
  std::string WriteEncrypted(const std::string& path, TEncryptionLevel level,
                             const std::string& password) {
    TNoteArray notes;
    for (const std::string& title : OldTitles) {
      auto note = std::make_unique<TVelNote>(title, "text of " + title);
      EXPECT_GE(notes.Add(note), 0);
    }
    TVelFile file(&notes);
    file.Encrypted = true;
    file.Level = level;
    // The two levels take the password differently: the compatible one keeps the text in the file
    // object, while the strong one derives a key from it. In the check below, || stops at the
    // first true operand, so no key is derived for the compatible level.
    if (level == TEncryptionLevel::Compatible) file.Password = password;
    EXPECT_TRUE(level == TEncryptionLevel::Compatible || file.SealKey.SetPassword(password));
    EXPECT_EQ(WriteNotes(file, path), StatusOk);
    return ReadBytes(path);
  }

  struct TRead {
    int Status = -1;
    std::uint16_t Version = 0;
    std::vector<std::string> Titles;
  };
  // Reads with a sink and file object of its own, sharing nothing with the document under test. A
  // good status therefore proves that the password alone opens the file, and the question it
  // causes is not added to the fixture's count.
  static TRead ReadWith(const std::string& path, const std::string& password) {
    RecordingSink sink;
    sink.Passwords = {password};
    TNoteArray notes;
    TVelFile file(&notes, &sink);
    TRead read;
    read.Status = ReadNotes(file, path);
    const std::string bytes = ReadBytes(path);
    // The version is stored low byte first in bytes 4 and 5 of the file header. In these tests 6
    // marks a sealed file and 5 an encrypted one at the compatible level. A file too short to hold
    // it leaves the version at 0.
    if (bytes.size() >= 6) read.Version = std::uint16_t(std::uint8_t(bytes[4]) | bytes[5] << 8);
    for (unsigned i = 0; i < notes.Count(); ++i) read.Titles.push_back(notes.At(i)->Title);
    return read;
  }

  // The document opened from `path` with `password`, the password questions
  // counted, with an unsaved note.
  void OpenAndChange(const std::string& path, const std::string& password) {
    Sink.Passwords = {password};
    Document.SetFileSink(&Sink);
    Document.SetBackupRule([] { return MakeBackups; });
    // With NewPassword left empty this acts as a refusal, so a save that asks when it should not
    // fails as well as raising the count.
    Document.SetNewPasswordSource([this](std::string& typed) {
      ++NewPasswordRequests;
      typed = NewPassword;
      return !typed.empty();
    });
    ASSERT_TRUE(Document.Open(path));
    auto note = std::make_unique<TVelNote>("epsilon", "typed since the last save");
    ASSERT_GE(Document.AddNote(note), 0);
  }

  // Skips the file header (6), the first record's header (8) and two fields of 2 and 4 bytes, so
  // the salt is the 16 bytes at offsets 20 to 35.
  static std::string SaltOf(const std::string& bytes) { return bytes.substr(6 + 8 + 2 + 4, 16); }

  TestDir Dir{"lifecycle-encrypted"};
  const std::string Path = Dir.File("secret.vel");
  RecordingSink Sink;
  TVelFileDocument Document;
  std::string NewPassword;
  int NewPasswordRequests = 0;
};

// The password is asked once, when the document opens; its key then seals
// every save, autosave copy and backup without another question, and with
// the salt it was derived with.
TEST_F(EncryptedLifecycleTest, SealedDocumentKeepsItsKeyThroughSavesAndAutosaves) {
  MakeBackups = true;
  const std::string original = WriteEncrypted(Path, TEncryptionLevel::Strong, "pw");
  OpenAndChange(Path, "pw");
  EXPECT_EQ(Sink.PasswordRequests, 1);
  EXPECT_EQ(Document.GetEncryptionLevel(), TEncryptionLevel::Strong);
  EXPECT_EQ(Document.GetPassword(), "") << "the password is not kept";
  EXPECT_TRUE(Document.HasSecret());

  ASSERT_TRUE(Document.Autosave());
  const std::string copy = Document.AutosaveName();
  const TRead autosaved = ReadWith(copy, "pw");
  EXPECT_EQ(autosaved.Version, 6);
  EXPECT_EQ(autosaved.Titles, NewTitles);
  EXPECT_EQ(ReadWith(copy, "wrong").Status, StatusBadPassword);

  ASSERT_TRUE(Document.Commit(false));
  const TRead saved = ReadWith(Path, "pw");
  EXPECT_EQ(saved.Status, StatusOk);
  EXPECT_EQ(saved.Version, 6);
  EXPECT_EQ(saved.Titles, NewTitles);
  // A newly derived key would come with a new salt, so the same salt before and after the save
  // shows that the key from the opening was used again.
  EXPECT_EQ(SaltOf(ReadBytes(Path)), SaltOf(original)) << "the key was derived anew";
  EXPECT_TRUE(ReadBytes(Dir.File("secret.bak")) == original) << "the backup is the sealed file";
  EXPECT_EQ(Sink.PasswordRequests, 1);
  EXPECT_EQ(NewPasswordRequests, 0);
}

TEST_F(EncryptedLifecycleTest, CompatibleDocumentKeepsItsLevelUntilItIsChanged) {
  WriteEncrypted(Path, TEncryptionLevel::Compatible, "pw");
  OpenAndChange(Path, "pw");
  EXPECT_EQ(Document.GetEncryptionLevel(), TEncryptionLevel::Compatible);
  ASSERT_TRUE(Document.Autosave());
  EXPECT_EQ(ReadWith(Document.AutosaveName(), "pw").Version, 5);
  ASSERT_TRUE(Document.Commit(false));
  TRead saved = ReadWith(Path, "pw");
  EXPECT_EQ(saved.Version, 5);
  EXPECT_EQ(saved.Titles, NewTitles);
  EXPECT_EQ(ReadBytes(Path)[6 + 8 + 3], 2) << "the compatible level's properties";

  // Made strong, it is sealed under the password it kept, without a question.
  Document.SetEncryptionLevel(TEncryptionLevel::Strong);
  // Raising the level turns the kept password into a key and drops the text. That is why the
  // change needs no question now, and why going back to the compatible level further down does.
  EXPECT_EQ(Document.GetPassword(), "");
  EXPECT_TRUE(Document.IsDirty());
  ASSERT_TRUE(Document.Commit(false));
  saved = ReadWith(Path, "pw");
  EXPECT_EQ(saved.Status, StatusOk);
  EXPECT_EQ(saved.Version, 6);
  EXPECT_EQ(NewPasswordRequests, 0);

  // Made compatible again, it has no password for that level: the save asks.
  Document.SetEncryptionLevel(TEncryptionLevel::Compatible);
  // The key cannot give the password back, so the save must ask for one. It is set just before
  // Commit, which is when the question is expected.
  NewPassword = "new pw";
  ASSERT_TRUE(Document.Commit(false));
  EXPECT_EQ(NewPasswordRequests, 1);
  saved = ReadWith(Path, "new pw");
  EXPECT_EQ(saved.Status, StatusOk);
  EXPECT_EQ(saved.Version, 5);
}

TEST_F(EncryptedLifecycleTest, NewlyEncryptedDocumentIsSealedUnderTheNewPassword) {
  WriteOriginal(Path);
  // The file is still unencrypted, so the empty password in the sink is not used. Encryption is
  // turned on afterwards and starts at the strong level.
  OpenAndChange(Path, "");
  Document.SetEncrypted(true);
  EXPECT_EQ(Document.GetEncryptionLevel(), TEncryptionLevel::Strong);
  NewPassword = "fresh";
  ASSERT_TRUE(Document.Commit(false));
  EXPECT_EQ(NewPasswordRequests, 1);
  EXPECT_EQ(ReadWith(Path, "fresh").Version, 6);
  EXPECT_EQ(ReadWith(Path, "fresh").Titles, NewTitles);
  // A password set again gets a fresh salt.
  const std::string first = ReadBytes(Path);
  // The password has the same text as before, yet it must mark the document as changed, since
  // Commit(false) is expected to write. The new salt then gives a different key, and as the
  // password is already known, the save does not ask again.
  Document.SetPassword("fresh");
  ASSERT_TRUE(Document.Commit(false));
  EXPECT_NE(SaltOf(ReadBytes(Path)), SaltOf(first));
  EXPECT_EQ(ReadWith(Path, "fresh").Status, StatusOk);
  EXPECT_EQ(NewPasswordRequests, 1);
}

TEST_F(EncryptedLifecycleTest, WrongPasswordOpensNothing) {
  WriteEncrypted(Path, TEncryptionLevel::Strong, "pw");
  // Differs from the right password just in the case of one letter, so the test also shows that
  // case counts.
  Sink.Passwords = {"Pw"};
  Document.SetFileSink(&Sink);
  EXPECT_FALSE(Document.Open(Path));
  EXPECT_EQ(Document.NoteCount(), 0u);
  EXPECT_EQ(Sink.Messages, std::vector<unsigned>{IDS_SEALED_REFUSED});
  EXPECT_TRUE(Sink.Questions.empty()) << "no notes to offer";
}

// Insert, and a failed Save As, put back the encryption the document had,
// its key included, whatever the other file had.
TEST_F(EncryptedLifecycleTest, ASnapshotPutsBackTheLevelAndTheKey) {
  const struct {
    const char* Name;
    TEncryptionLevel Own;
    TEncryptionLevel Other;
  } cases[] = {{"sealed, a compatible file inserted", TEncryptionLevel::Strong,
                TEncryptionLevel::Compatible},
               {"compatible, a sealed file inserted", TEncryptionLevel::Compatible,
                TEncryptionLevel::Strong}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string own = Dir.File("own.vel");
    const std::string other = Dir.File("other.vel");
    WriteEncrypted(own, c.Own, "own");
    WriteEncrypted(other, c.Other, "other");
    TVelFileDocument document;
    RecordingSink sink;
    // Used up in order: the first opens the document's own file, the second the one inserted into
    // it.
    sink.Passwords = {"own", "other"};
    document.SetFileSink(&sink);
    ASSERT_TRUE(document.Open(own));
    document.SaveState();
    ASSERT_TRUE(document.ReadDocument(other));
    EXPECT_EQ(document.GetEncryptionLevel(), c.Other);
    ASSERT_TRUE(document.RestoreState());
    EXPECT_EQ(document.GetEncryptionLevel(), c.Own);
    EXPECT_TRUE(document.HasSecret());
    EXPECT_EQ(document.GetPassword(), c.Own == TEncryptionLevel::Compatible ? "own" : "");
    ASSERT_TRUE(document.Commit(true));
    const TRead saved = ReadWith(own, "own");
    EXPECT_EQ(saved.Status, StatusOk);
    // RestoreState puts back the encryption but leaves the inserted notes in place. Both files
    // hold the same four titles and duplicates are kept, so 4 + 4 = 8 notes are saved.
    EXPECT_EQ(saved.Titles.size(), 2 * OldTitles.size());
    EXPECT_EQ(saved.Version, c.Own == TEncryptionLevel::Strong ? 6 : 5);
  }
}

TEST(TemporaryDirectory, IsTmpThenTempThenTheCurrentFolder) {
  const std::string previous = TVelFileDocument::TempDirectory();
  std::string tmp, temp;
  // The return values tell a variable that is not set from one that is set but empty. Both are
  // needed at the end to put the environment back exactly as it was.
  const bool hadTmp = sys::GetEnv("TMP", tmp), hadTemp = sys::GetEnv("TEMP", temp);
  struct Case {
    const char* Tmp;
    const char* Temp;
    std::string Expected;
  };
  // The third case shows that an empty TMP is passed over just like a missing one.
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
    // Setting an empty name drops the remembered folder, so the next call looks at the environment
    // again. Without it each case would see the result of the one before.
    TVelFileDocument::SetTempDirectory("");
    EXPECT_EQ(TVelFileDocument::TempDirectory(), c.Expected);
    // Looked up once: a later change of the environment does not count.
    SetEnvironment("TMP", "changed");
    EXPECT_EQ(TVelFileDocument::TempDirectory(), c.Expected);
  }
  SetEnvironment("TMP", hadTmp ? tmp.c_str() : nullptr);
  SetEnvironment("TEMP", hadTemp ? temp.c_str() : nullptr);
  TVelFileDocument::SetTempDirectory(previous);
}

// The operating system's replacement, on real files.
TEST(ReplaceWithBackup, DocumentBecomesTheBackupAndTheNewFileTakesItsName) {
  TestDir dir("replace");
  const std::string document = dir.File("notes.vel"), temp = dir.File("vel0001.tmp"),
                    backup = dir.File("notes.bak");
  WriteBytes(document, "old contents");
  WriteBytes(temp, "new contents");
  WriteBytes(backup, "older backup");
  // Calls the system's own file layer directly, where the tests above went through the one that
  // can be made to fail. The older backup is in the way on purpose: it has to be overwritten.
  ASSERT_EQ(sys::SystemFiles().ReplaceWithBackup(temp, document, backup), sys::Replaced::Yes);
  EXPECT_EQ(ReadBytes(document), "new contents");
  EXPECT_EQ(ReadBytes(backup), "old contents");
  EXPECT_FALSE(Exists(temp));

  // A later save replaces the backup again, and the document stays writable.
  WriteBytes(temp, "newest contents");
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
  // With no document there is nothing to back up, so the operation comes down to moving the
  // temporary file. The existing backup must not be overwritten or removed on the way.
  ASSERT_EQ(sys::SystemFiles().ReplaceWithBackup(temp, document, backup), sys::Replaced::Yes);
  EXPECT_EQ(ReadBytes(document), "first contents");
  EXPECT_EQ(ReadBytes(backup), "unrelated");
  EXPECT_FALSE(Exists(temp));
}

TEST(ReplaceWithBackup, MissingNewFileFailsAndLeavesTheDocument) {
  TestDir dir("replace-missing");
  const std::string document = dir.File("notes.vel"), backup = dir.File("notes.bak");
  WriteBytes(document, "old contents");
  // The temporary file was never written. The failure must be found without first moving the
  // document aside, or the user would be left with no file under that name.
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
  // The mark would normally stand in the way of overwriting the file. The replacement has to get
  // past it and still put the old document there as the backup.
  ASSERT_TRUE(sys::SystemFiles().SetReadOnly(backup, true));
  ASSERT_EQ(sys::SystemFiles().ReplaceWithBackup(temp, document, backup), sys::Replaced::Yes);
  EXPECT_EQ(ReadBytes(document), "new contents");
  EXPECT_EQ(ReadBytes(backup), "old contents");
}

TEST(VelFileDocument, FormatFollowsTheTemplatesExtension) {
  struct Case {
    const char* extension;
    TVelFormat format;
  };
  const std::vector<Case> cases = {
      {"vel", TVelFormat::Native},   {"crd", TVelFormat::Cardfile}, {"csv", TVelFormat::Csv},
      {"asv", TVelFormat::Autosave}, {"txt", TVelFormat::Text},     {"", TVelFormat::AllFiles},
  };
  for (const auto& c : cases) {
    TDocTemplate format("description", "*.*", c.extension);
    const TVelFileDocument document(&format);
    EXPECT_EQ(document.Format(), c.format) << c.extension;
  }
  // A document made without a template counts as native, which differs from a template with an
  // empty extension: that one gives AllFiles.
  EXPECT_EQ(TVelFileDocument().Format(), TVelFormat::Native);
}
