/*
 * Exercises the file layer behind sys::SystemFiles() on real files, then the environment, clock,
 * random and string comparison services of sys. The file tests mostly work in a TestDir of their
 * own: WriteBytes prepares a file, calls through Fs() act on it, and ReadBytes checks what is left
 * once the handles are closed. Inputs that differ only in their values sit in tables, with
 * SCOPED_TRACE telling which row failed.
 */
#include "sys/SysFiles.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TestSystem.h"
#include "sys/Sys.h"

using sys::FileCreation;
using sys::FileHandle;
using sys::FileSharing;
using sys::InvalidFile;
using sys::SeekFrom;

namespace {

// Takes SystemFiles() and not Files(), so a replacement installed with SetFiles would not be
// tested in its place.
sys::FileSystem& Fs() {
  return sys::SystemFiles();
}

// Reads from the current position in pieces of up to 64 bytes until a Read succeeds with a count
// of 0. A failing Read ends the loop too, so the caller gets the bytes read so far and no sign of
// the failure.
std::string ReadAll(FileHandle file) {
  std::string bytes;
  char chunk[64];
  std::uint32_t done = 0;
  while (Fs().Read(file, chunk, sizeof chunk, done) && done > 0) bytes.append(chunk, done);
  return bytes;
}

// True only if a single Write took every byte; a short write counts as a failure and is not
// continued.
bool WriteAll(FileHandle file, const std::string& bytes) {
  std::uint32_t done = 0;
  return Fs().Write(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done) &&
         done == bytes.size();
}

// Takes a pointer so that null can mean "unset" while an empty string remains a value.
void SetVariable(const std::string& name, const std::string* value) {
  SetEnvironment(name.c_str(), value ? value->c_str() : nullptr);
}

}  // namespace

struct CreationCase {
  const char* Name;
  // When true, the file holds "kept" before the open.
  bool Present;
  FileCreation Creation;
  bool Opens;
  const char* ContentAfter;  // null: the file must not exist afterwards
};

// ContentAfter serves three checks: what the new handle reads, whether the path exists, and what
// the closed file holds. "CreateAlways present" expects a handle that reads nothing and an empty
// file where "kept" was.
TEST(SysFilesTest, CreationRules) {
  const std::vector<CreationCase> cases = {
      {"OpenExisting missing", false, FileCreation::OpenExisting, false, nullptr},
      {"OpenExisting present", true, FileCreation::OpenExisting, true, "kept"},
      {"CreateNew missing", false, FileCreation::CreateNew, true, ""},
      {"CreateNew present", true, FileCreation::CreateNew, false, "kept"},
      {"CreateAlways missing", false, FileCreation::CreateAlways, true, ""},
      {"CreateAlways present", true, FileCreation::CreateAlways, true, ""},
      {"OpenAlways missing", false, FileCreation::OpenAlways, true, ""},
      {"OpenAlways present", true, FileCreation::OpenAlways, true, "kept"},
  };
  for (const CreationCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TestDir dir("creation");
    std::string path = dir.File("file.vel");
    if (c.Present) WriteBytes(path, "kept");
    FileHandle file = Fs().Open(path, sys::AccessReadWrite, FileSharing::None, c.Creation);
    EXPECT_EQ(file != InvalidFile, c.Opens);
    if (file != InvalidFile) {
      EXPECT_EQ(ReadAll(file), c.ContentAfter ? c.ContentAfter : "");
      // This handle shares with no one, so it is given up before ReadBytes needs the file.
      EXPECT_TRUE(Fs().Close(file));
    } else {
      // A refused open must leave a code behind, and one that ErrorText can put into words.
      EXPECT_NE(Fs().LastError(), 0u);
      EXPECT_FALSE(Fs().ErrorText(Fs().LastError()).empty());
    }
    // Null stands for absence, so "OpenExisting missing" also shows that a failed open creates
    // nothing.
    EXPECT_EQ(Fs().Exists(path), c.ContentAfter != nullptr);
    if (c.ContentAfter) {
      EXPECT_EQ(ReadBytes(path), c.ContentAfter);
    }
  }
}

// Reading with full sharing is a modest request, which leaves the folder itself as the reason for
// the refusal.
TEST(SysFilesTest, FolderIsNotOpenedAsFile) {
  TestDir dir("folder");
  EXPECT_EQ(
      Fs().Open(dir.Path(), sys::AccessRead, FileSharing::ReadWrite, FileCreation::OpenExisting),
      InvalidFile);
}

// One seek and the two-byte read after it. The rows run on a single handle, so their order
// matters.
struct SeekCase {
  std::int64_t Offset;
  SeekFrom From;
  std::int64_t Position;
  const char* Next2;  // the two bytes read from there
};

// One exclusive handle writes ten digits, reads at several places, overwrites two bytes and
// appends one; the file is then checked by its path.
TEST(SysFilesTest, ReadWriteSeekRoundTrip) {
  TestDir dir("seek");
  std::string path = dir.File("digits");
  FileHandle file =
      Fs().Open(path, sys::AccessReadWrite, FileSharing::None, FileCreation::CreateNew);
  ASSERT_NE(file, InvalidFile);
  ASSERT_TRUE(WriteAll(file, "0123456789"));
  EXPECT_TRUE(Fs().Flush(file));

  // Each seek starts where the previous read left off.
  const std::vector<SeekCase> cases = {
      {0, SeekFrom::Begin, 0, "01"},    {3, SeekFrom::Current, 5, "56"},
      {-4, SeekFrom::Current, 3, "34"}, {-2, SeekFrom::End, 8, "89"},
      {0, SeekFrom::End, 10, ""},       {-10, SeekFrom::End, 0, "01"},
  };
  // The first read ends at 2, so 3 from Current gives 5; reading "56" ends at 7, and -4 gives 3.
  // From the end of the ten bytes, -2 gives 8.
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.Position);
    EXPECT_EQ(Fs().Seek(file, c.Offset, c.From), c.Position);
    char two[2] = {};
    // No two-byte read can give 99, so the count of 0 expected at the end of the file must come
    // from Read itself.
    std::uint32_t done = 99;
    EXPECT_TRUE(Fs().Read(file, two, 2, done));
    EXPECT_EQ(std::string(two, done), c.Next2);
  }
  // A place before the first byte is refused with -1, which no valid position can be.
  EXPECT_EQ(Fs().Seek(file, -1, SeekFrom::Begin), -1);

  // Overwrite in the middle, then append at the end.
  EXPECT_EQ(Fs().Seek(file, 4, SeekFrom::Begin), 4);
  EXPECT_TRUE(WriteAll(file, "ab"));
  // "ab" took the place of "45", so the length is still 10 and the append starts there.
  EXPECT_EQ(Fs().Seek(file, 0, SeekFrom::End), 10);
  EXPECT_TRUE(WriteAll(file, "!"));
  EXPECT_TRUE(Fs().Close(file));
  EXPECT_EQ(ReadBytes(path), "0123ab6789!");
}

// One Read has to deliver all 300000 bytes, as no loop here gathers short reads.
TEST(SysFilesTest, LargeReadComesBackWhole) {
  TestDir dir("large");
  std::string path = dir.File("large");
  std::string bytes(300000, '\0');
  // i * 7 alone repeats every 256 bytes, so a misplaced block could pass unnoticed. Adding i / 251
  // shifts the pattern: byte 0 is 0, but byte 256 is 1.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
  WriteBytes(path, bytes);
  FileHandle file =
      Fs().Open(path, sys::AccessRead, FileSharing::ReadWrite, FileCreation::OpenExisting);
  ASSERT_NE(file, InvalidFile);
  // Ten bytes more than the file holds, so done must report the file's length and not the amount
  // asked for.
  std::string back(bytes.size() + 10, '\0');
  std::uint32_t done = 0;
  EXPECT_TRUE(Fs().Read(file, &back[0], static_cast<std::uint32_t>(back.size()), done));
  EXPECT_EQ(done, bytes.size());
  // Drops the spare bytes at the end, which would make the strings unequal.
  back.resize(done);
  EXPECT_EQ(back, bytes);
  EXPECT_TRUE(Fs().Close(file));
}

TEST(SysFilesTest, ExistsAndDelete) {
  TestDir dir("delete");
  std::string path = dir.File("doomed");
  WriteBytes(path, "x");
  EXPECT_TRUE(Fs().Exists(path));
  // A folder exists too, although Open refuses it.
  EXPECT_TRUE(Fs().Exists(dir.Path()));
  EXPECT_FALSE(Fs().Exists(dir.File("absent")));
  EXPECT_TRUE(Fs().Delete(path));
  EXPECT_FALSE(Fs().Exists(path));
  // Deleting a file that is already gone is a failure with an error code, not a quiet success.
  EXPECT_FALSE(Fs().Delete(path));
  EXPECT_NE(Fs().LastError(), 0u);
}

// The two calls part ways only at a taken target; a free name suits both.
struct MoveCase {
  const char* Name;
  bool Replacing;  // Replace rather than Rename
  bool TargetPresent;
  bool Succeeds;
};

TEST(SysFilesTest, RenameRefusesAndReplaceReplacesTarget) {
  const std::vector<MoveCase> cases = {
      {"rename to a free name", false, false, true},
      {"rename onto a file", false, true, false},
      {"replace a file", true, true, true},
      {"replace to a free name", true, false, true},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TestDir dir("move");
    std::string from = dir.File("new.tmp"), to = dir.File("doc.vel");
    WriteBytes(from, "new content");
    if (c.TargetPresent) WriteBytes(to, "old");
    // Of Replace's results only Yes counts as moved, while Rename answers with a bool.
    bool moved = c.Replacing ? Fs().Replace(from, to) == sys::Replaced::Yes : Fs().Rename(from, to);
    EXPECT_EQ(moved, c.Succeeds);
    if (c.Succeeds) {
      EXPECT_FALSE(Fs().Exists(from));
      EXPECT_EQ(ReadBytes(to), "new content");
    } else {
      // A refusal must cost nothing: it gives a reason, and both files keep their content.
      EXPECT_NE(Fs().LastError(), 0u);
      EXPECT_EQ(ReadBytes(from), "new content");
      EXPECT_EQ(ReadBytes(to), "old");
    }
  }
}

// The backup of a save is a second name of the old file, or a copy of it:
// either is made only under a free name, and outlives the replacement of
// the name it came from.
TEST(SysFilesTest, LinkAndCopyMakeASecondFileUnderAFreeNameOnly) {
  struct Case {
    const char* Name;
    bool Link;  // else Copy
    // Whether doc.bak is taken beforehand.
    bool Present;
  };
  const Case cases[] = {
      {"link to a free name", true, false},
      {"link onto a file", true, true},
      {"copy to a free name", false, false},
      {"copy onto a file", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TestDir dir("second-name");
    const std::string document = dir.File("doc.vel"), second = dir.File("doc.bak");
    WriteBytes(document, "old");
    if (c.Present) WriteBytes(second, "someone's");
    const bool made = c.Link ? Fs().Link(document, second) : Fs().Copy(document, second);
    EXPECT_EQ(made, !c.Present);
    if (c.Present) {
      EXPECT_NE(Fs().LastError(), 0u);
      EXPECT_EQ(ReadBytes(second), "someone's");
      // With the name taken, no second file was made that could be followed through a replacement.
      continue;
    }
    EXPECT_EQ(ReadBytes(second), "old");
    WriteBytes(dir.File("vel0001.tmp"), "new");
    // The replacement must put a new file under the name, not write into the old one. After Link
    // both names lead to the same file, so writing into it would turn "old" into "new" under
    // doc.bak as well.
    ASSERT_EQ(Fs().Replace(dir.File("vel0001.tmp"), document), sys::Replaced::Yes);
    EXPECT_EQ(ReadBytes(document), "new");
    EXPECT_EQ(ReadBytes(second), "old");
  }
  TestDir dir("second-name-missing");
  // A missing source fails both calls, and Copy must not leave an empty target behind.
  EXPECT_FALSE(Fs().Copy(dir.File("absent"), dir.File("copy")));
  EXPECT_FALSE(Fs().Exists(dir.File("copy")));
  EXPECT_FALSE(Fs().Link(dir.File("absent"), dir.File("link")));
}

// Someone looking at the folder at any moment of a save with backups, as
// another program or a crash would, finds a document under its name.
TEST(SysFilesTest, ReplacementWithBackupNeverLeavesTheNameEmpty) {
  TestDir dir("never-missing");
  const std::string document = dir.File("doc.vel"), backup = dir.File("doc.bak"),
                    fresh = dir.File("vel0001.tmp");
  WriteBytes(document, "version 0");
  // The watcher and the test share these counters and this flag without a lock, hence the atomics.
  std::atomic<bool> done{false};
  // looks also shows that the watcher is running: the replacements wait for the first look, or
  // they might be over before anyone watched.
  std::atomic<int> looks{0}, missing{0};
  std::thread watcher([&] {
    while (!done) {
      if (!sys::SystemFiles().Exists(document)) ++missing;
      ++looks;
    }
  });
  while (looks == 0) std::this_thread::yield();
  // Each round uses up the fresh file and moves the backup on by one: after round 2 the document
  // is "version 2" and the backup "version 1".
  for (int i = 1; i <= 100; ++i) {
    WriteBytes(fresh, "version " + std::to_string(i));
    ASSERT_EQ(Fs().ReplaceWithBackup(fresh, document, backup), sys::Replaced::Yes);
  }
  // Set only after the last replacement, so the watch covers them all; the join makes the counts
  // final before they are read.
  done = true;
  watcher.join();
  EXPECT_EQ(missing, 0) << "of " << looks << " looks";
  EXPECT_EQ(ReadBytes(document), "version 100");
  EXPECT_EQ(ReadBytes(backup), "version 99");
}

TEST(SysFilesTest, TimesOfFreshFileAreNow) {
  TestDir dir("times");
  std::string path = dir.File("fresh");
  WriteBytes(path, "now");
  sys::FileTimes times;
  ASSERT_TRUE(Fs().GetTimes(path, times));
  std::uint32_t now = sys::Now();
  // Generous: file system and clock may round differently.
  EXPECT_LE(times.Modified, now + 2);
  // The allowance is added on the left instead of being taken from now, so nothing unsigned can
  // fall below zero. With now at 1000, Modified may lie between 940 and 1002.
  EXPECT_GE(times.Modified + 60, now);
  EXPECT_LE(times.Created, times.Modified + 2);
  EXPECT_GE(times.Created + 60, now);
  // times is still filled from the call before, so only the return value tells that this file has
  // none.
  EXPECT_FALSE(Fs().GetTimes(dir.File("absent"), times));
}

// The size and the exact write time are what a save compares to see whether
// someone else has written the file since.
TEST(SysFilesTest, TimesCarryTheSizeAndAStableWriteStamp) {
  TestDir dir("stamp");
  std::string path = dir.File("doc");
  WriteBytes(path, "twelve bytes");
  sys::FileTimes first, again;
  ASSERT_TRUE(Fs().GetTimes(path, first));
  // Nothing writes between these two calls, so a stamp that differed would come from the asking
  // alone.
  ASSERT_TRUE(Fs().GetTimes(path, again));
  EXPECT_EQ(first.Size, 12u);
  EXPECT_NE(first.WriteStamp, 0u);
  EXPECT_EQ(again.WriteStamp, first.WriteStamp);
  WriteBytes(path, "longer than before");
  sys::FileTimes changed;
  ASSERT_TRUE(Fs().GetTimes(path, changed));
  EXPECT_EQ(changed.Size, 18u);
  // Not strictly greater: with a coarse file clock, two quick writes can get the same stamp, and
  // then only the size, 12 against 18, tells them apart.
  EXPECT_GE(changed.WriteStamp, first.WriteStamp);
}

// Why a file failed stays known through the calls that follow and succeed,
// until it is cleared.
TEST(SysFilesTest, LastErrorIsTheLastFailureUntilCleared) {
  TestDir dir("errors");
  const std::string present = dir.File("present");
  WriteBytes(present, "x");
  // A failure left by an earlier test in this process would otherwise still be reported.
  Fs().ClearLastError();
  EXPECT_EQ(Fs().LastError(), 0u);
  EXPECT_EQ(Fs().Open(dir.File("missing/file"), sys::AccessRead, FileSharing::ReadWrite,
                      FileCreation::OpenExisting),
            InvalidFile);
  const std::uint32_t code = Fs().LastError();
  EXPECT_NE(code, 0u);
  EXPECT_FALSE(Fs().ErrorText(code).empty());
  EXPECT_TRUE(Fs().Exists(present));
  sys::FileTimes times;
  EXPECT_TRUE(Fs().GetTimes(present, times));
  EXPECT_EQ(Fs().LastError(), code);
  Fs().ClearLastError();
  EXPECT_EQ(Fs().LastError(), 0u);
}

// FinalPath succeeds for a missing file as well, so true does not prove that the file exists.
TEST(SysFilesTest, FinalPathOfAPlainOrMissingFileIsThePathItself) {
  TestDir dir("final");
  const std::string plain = dir.File("plain"), missing = dir.File("missing");
  WriteBytes(plain, "x");
  std::string target;
  ASSERT_TRUE(Fs().FinalPath(plain, target));
  EXPECT_EQ(target, plain);
  // target still holds the plain path, so a call that left it alone would fail the next check.
  ASSERT_TRUE(Fs().FinalPath(missing, target));
  EXPECT_EQ(target, missing);
}

TEST(SysFilesTest, ReadOnlyStateRoundTrips) {
  TestDir dir("readonly");
  std::string path = dir.File("locked");
  WriteBytes(path, "x");
  EXPECT_FALSE(Fs().IsReadOnly(path));
  EXPECT_TRUE(Fs().SetReadOnly(path, true));
  EXPECT_TRUE(Fs().IsReadOnly(path));
  FileHandle file =
      Fs().Open(path, sys::AccessRead, FileSharing::ReadWrite, FileCreation::OpenExisting);
  // EXPECT and not ASSERT, so that the read-only state is lifted below even if this open fails.
  EXPECT_NE(file, InvalidFile);
  if (file != InvalidFile) {
    EXPECT_EQ(ReadAll(file), "x");
  }
  Fs().Close(file);
  // The state must not block its own removal.
  EXPECT_TRUE(Fs().SetReadOnly(path, false));
  EXPECT_FALSE(Fs().IsReadOnly(path));
  EXPECT_FALSE(Fs().SetReadOnly(dir.File("absent"), true));
}

// The test creates none of the folders it names, so the dots must be resolved from the spelling.
// In "missing/./more/../../name.vel" the first ".." cancels "more" and the second "missing".
TEST(SysFilesTest, FullPathOfRelativeNames) {
  std::string expected = (std::filesystem::current_path() / "name.vel").string();
  for (const char* spelling :
       {"name.vel", "./name.vel", "missing/../name.vel", "missing/./more/../../name.vel"}) {
    SCOPED_TRACE(spelling);
    std::string full;
    EXPECT_TRUE(Fs().FullPath(spelling, full));
    EXPECT_EQ(full, expected);
  }
  // A path that is already full comes back unchanged, so applying FullPath twice does no harm.
  std::string again;
  EXPECT_TRUE(Fs().FullPath(expected, again));
  EXPECT_EQ(again, expected);
  // An empty name is an error and does not mean the current folder.
  EXPECT_FALSE(Fs().FullPath("", again));
}

// Each opener states what it wants to do and what it lets others do. The second is admitted only
// if its access fits the first one's sharing and the first one's access fits its own.
struct SharingCase {
  const char* Name;
  unsigned FirstAccess;
  FileSharing FirstSharing;
  unsigned SecondAccess;
  FileSharing SecondSharing;
  bool Admitted;
};

// Both systems keep these rules among this program's own openers.
TEST(SysFilesTest, SharingRulesBetweenOpeners) {
  // Both directions count: in "writer shuts out a reader that denies writing" the first opener
  // allows reading, but the second does not allow the writing already under way.
  const std::vector<SharingCase> cases = {
      {"exclusive shuts out a reader", sys::AccessRead, FileSharing::None, sys::AccessRead,
       FileSharing::ReadWrite, false},
      {"output file shuts out a reader", sys::AccessWrite, FileSharing::None, sys::AccessRead,
       FileSharing::ReadWrite, false},
      {"document writer lets a sharing reader in", sys::AccessReadWrite, FileSharing::Read,
       sys::AccessRead, FileSharing::ReadWrite, true},
      {"document writer shuts out a second document writer", sys::AccessReadWrite,
       FileSharing::Read, sys::AccessReadWrite, FileSharing::Read, false},
      {"writer shuts out a reader that denies writing", sys::AccessReadWrite, FileSharing::Read,
       sys::AccessRead, FileSharing::Read, false},
      {"readers that deny writing share", sys::AccessRead, FileSharing::Read, sys::AccessRead,
       FileSharing::Read, true},
      {"reader that denies writing shuts out a writer", sys::AccessRead, FileSharing::Read,
       sys::AccessWrite, FileSharing::ReadWrite, false},
      {"full sharing admits a writer", sys::AccessRead, FileSharing::ReadWrite,
       sys::AccessReadWrite, FileSharing::ReadWrite, true},
      {"writer that denies reading shuts out a reader", sys::AccessWrite, FileSharing::Write,
       sys::AccessRead, FileSharing::ReadWrite, false},
      {"writers that share writing", sys::AccessWrite, FileSharing::Write, sys::AccessWrite,
       FileSharing::ReadWrite, true},
  };
  for (const SharingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TestDir dir("sharing");
    std::string path = dir.File("shared");
    WriteBytes(path, "content");
    FileHandle first = Fs().Open(path, c.FirstAccess, c.FirstSharing, FileCreation::OpenExisting);
    ASSERT_NE(first, InvalidFile);
    // The first handle is still open here, so its claim is in force.
    FileHandle second =
        Fs().Open(path, c.SecondAccess, c.SecondSharing, FileCreation::OpenExisting);
    EXPECT_EQ(second != InvalidFile, c.Admitted);
    if (second != InvalidFile) {
      EXPECT_TRUE(Fs().Close(second));
    }
    EXPECT_TRUE(Fs().Close(first));
    // Closing ends the claim.
    second = Fs().Open(path, c.SecondAccess, c.SecondSharing, FileCreation::OpenExisting);
    // This holds for the refused rows too, which shows that the first opener was the obstacle and
    // not the request itself.
    EXPECT_NE(second, InvalidFile);
    Fs().Close(second);
  }
}

// CreateAlways empties an existing file, so the claim must be checked before anything is cut; in
// the other order the open would fail and the content be lost all the same.
TEST(SysFilesTest, RefusedCreateAlwaysLeavesHeldFileWhole) {
  TestDir dir("held");
  std::string path = dir.File("held.vel");
  WriteBytes(path, "precious");
  FileHandle holder =
      Fs().Open(path, sys::AccessReadWrite, FileSharing::None, FileCreation::OpenExisting);
  ASSERT_NE(holder, InvalidFile);
  EXPECT_EQ(Fs().Open(path, sys::AccessWrite, FileSharing::None, FileCreation::CreateAlways),
            InvalidFile);
  // Read through the holder's own handle, since its exclusive claim keeps other openers out.
  EXPECT_EQ(ReadAll(holder), "precious");
  EXPECT_TRUE(Fs().Close(holder));
}

// With nothing installed, SetFiles(nullptr) returns the system's files and leaves them in use.
TEST(SysFilesTest, FilesIsTheSystemsUnlessReplaced) {
  EXPECT_EQ(&sys::Files(), &sys::SystemFiles());
  EXPECT_EQ(sys::SetFiles(nullptr), &sys::SystemFiles());
  EXPECT_EQ(&sys::Files(), &sys::SystemFiles());
}

// An empty variable still counts as set: GetEnv returns true and must overwrite "stale". Only the
// removed one gives false.
TEST(SysFilesServicesTest, GetEnvOfSetEmptyLongAndUnsetVariables) {
  const std::string name = "VEL_SYS_TEST_VARIABLE";
  for (const std::string& value : {std::string("set"), std::string(), std::string(5000, 'v')}) {
    // The length tells the rows apart better than a value that is empty or 5000 characters long.
    SCOPED_TRACE(value.size());
    SetVariable(name, &value);
    std::string got = "stale";
    EXPECT_TRUE(sys::GetEnv(name, got));
    EXPECT_EQ(got, value);
  }
  SetVariable(name, nullptr);
  std::string got;
  EXPECT_FALSE(sys::GetEnv(name, got));
}

// The second may turn between the two calls, so a difference of up to 2 is accepted either way.
TEST(SysFilesServicesTest, NowAgreesWithTheRuntimeClock) {
  std::time_t runtime = std::time(nullptr);
  std::uint32_t now = sys::Now();
  EXPECT_LE(static_cast<std::time_t>(now), runtime + 2);
  EXPECT_GE(static_cast<std::time_t>(now) + 2, runtime);
}

TEST(SysFilesServicesTest, RandomBytesDifferBetweenCalls) {
  std::string first(32, '\0'), second(32, '\0');
  ASSERT_TRUE(sys::RandomBytes(&first[0], first.size()));
  ASSERT_TRUE(sys::RandomBytes(&second[0], second.size()));
  // Two draws of 32 random bytes practically never match, so equality would mean a source that
  // repeats itself.
  EXPECT_NE(first, second);
  // The buffer started as zeros, so a call that claimed success without filling it shows here.
  EXPECT_NE(first, std::string(32, '\0'));
  // Asking for no bytes succeeds, even with a null buffer.
  EXPECT_TRUE(sys::RandomBytes(nullptr, 0));
}

struct CompareCase {
  const char* A;
  const char* B;
  int Sign;
};

// Characters decide, not numbers: "10" comes before "9" because "1" does. A word comes before its
// own extension, as "note" before "notes".
TEST(SysFilesServicesTest, CompareStringsSign) {
  const std::vector<CompareCase> cases = {
      {"", "", 0},           {"", "a", -1},           {"a", "", 1},
      {"apple", "apple", 0}, {"apple", "banana", -1}, {"banana", "apple", 1},
      {"note", "notes", -1}, {"notes", "note", 1},    {"10", "9", -1},
  };
  // Reduces a result of any size to its direction: 7 gives 1 - 0 and -7 gives 0 - 1.
  auto sign = [](int value) { return (value > 0) - (value < 0); };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " : " + c.B);
    EXPECT_EQ(sign(sys::CompareStrings(c.A, c.B)), c.Sign);
  }
  // Case-sensitive, and a total order: different strings never compare equal.
  EXPECT_NE(sys::CompareStrings("note", "Note"), 0);
  // Which of the two comes first is left open; swapping them must only reverse the answer.
  EXPECT_EQ(sign(sys::CompareStrings("note", "Note")), -sign(sys::CompareStrings("Note", "note")));
}
