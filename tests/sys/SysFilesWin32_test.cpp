/*
 * Checks the system-backed sys::FileSystem against Windows itself: sharing, attributes, times,
 * replacing and error codes. Each test makes its own TestDir, prepares files there with WriteBytes
 * or direct Win32 calls, acts through Fs() and compares the result with a Win32 constant or a
 * direct query. LastError is read straight after the call that failed, because a later failure
 * would overwrite it. The table-driven tests name their row through SCOPED_TRACE, so a failed
 * check tells which case it belongs to.
 */
#include "sys/SysFiles.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

using sys::FileCreation;
using sys::FileHandle;
using sys::FileSharing;
using sys::InvalidFile;

namespace {

sys::FileSystem& Fs() {
  return sys::SystemFiles();
}

// Converts Unix seconds to a FILETIME, which counts 100-nanosecond ticks from 1601. The added
// constant is the distance from 1601 to 1970 in those ticks. For 1000000000 the sum is
// 126444736000000000, split into its low and high 32 bits.
FILETIME FileTimeOf(std::uint32_t unixSeconds) {
  std::uint64_t ticks = std::uint64_t(unixSeconds) * 10000000ull + 116444736000000000ull;
  FILETIME time;
  time.dwLowDateTime = DWORD(ticks);
  time.dwHighDateTime = DWORD(ticks >> 32);
  return time;
}

// Inverse of FileTimeOf. The division drops any fraction of a second, and a time before 1970 would
// wrap, so the argument must not be older than that.
std::uint32_t SecondsOf(const FILETIME& time) {
  std::uint64_t ticks = (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return std::uint32_t((ticks - 116444736000000000ull) / 10000000ull);
}

}  // namespace

// Two opens of one file, the second tried while the first is still held.
struct ViolationCase {
  const char* Name;
  unsigned FirstAccess;
  FileSharing FirstSharing;
  unsigned SecondAccess;
  FileSharing SecondSharing;
  DWORD Error;  // 0: the second open succeeds
};

TEST(SysFilesWin32Test, SharingModesAreTheSystems) {
  const std::vector<ViolationCase> cases = {
      {"exclusive holder refuses a second open", sys::AccessReadWrite, FileSharing::None,
       sys::AccessRead, FileSharing::ReadWrite, ERROR_SHARING_VIOLATION},
      {"sharing reader refuses a writer", sys::AccessRead, FileSharing::Read, sys::AccessWrite,
       FileSharing::ReadWrite, ERROR_SHARING_VIOLATION},
      {"sharing reader admits a reader", sys::AccessRead, FileSharing::Read, sys::AccessRead,
       FileSharing::ReadWrite, 0},
  };
  for (const ViolationCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TestDir dir("violation");
    std::string path = dir.File("held");
    WriteBytes(path, "content");
    // This handle stays open until the end of the row; without it the second open would meet no
    // conflict.
    FileHandle first = Fs().Open(path, c.FirstAccess, c.FirstSharing, FileCreation::OpenExisting);
    ASSERT_NE(first, InvalidFile);
    FileHandle second =
        Fs().Open(path, c.SecondAccess, c.SecondSharing, FileCreation::OpenExisting);
    if (c.Error) {
      EXPECT_EQ(second, InvalidFile);
      // Has to come before Close(first), while the refused open is still the latest call.
      EXPECT_EQ(Fs().LastError(), c.Error);
    } else {
      EXPECT_NE(second, InvalidFile);
      Fs().Close(second);
    }
    EXPECT_TRUE(Fs().Close(first));
  }
}

// A FileHandle must be usable as a Win32 HANDLE after a plain cast, so code can pass it to API
// functions that FileSystem does not wrap. Here GetFileSizeEx has to find the five bytes of
// "12345" through it.
TEST(SysFilesWin32Test, HandleIsTheSystemsHandle) {
  TestDir dir("handle");
  std::string path = dir.File("sized");
  WriteBytes(path, "12345");
  FileHandle file =
      Fs().Open(path, sys::AccessRead, FileSharing::ReadWrite, FileCreation::OpenExisting);
  ASSERT_NE(file, InvalidFile);
  LARGE_INTEGER size;
  EXPECT_TRUE(GetFileSizeEx(reinterpret_cast<HANDLE>(file), &size));
  EXPECT_EQ(size.QuadPart, 5);
  EXPECT_TRUE(Fs().Close(file));
  // InvalidFile is accepted as an argument and reported as a failure.
  EXPECT_FALSE(Fs().Close(InvalidFile));
}

// The read-only attribute blocks opens for writing even though no other handle is open, so the
// expected code is access denied and not a sharing violation.
TEST(SysFilesWin32Test, ReadOnlyAttributeRefusesWriters) {
  TestDir dir("attribute");
  std::string path = dir.File("locked.vel");
  WriteBytes(path, "x");
  ASSERT_TRUE(Fs().SetReadOnly(path, true));
  EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);

  struct OpenCase {
    unsigned Access;
    FileCreation Creation;
    bool Opens;
  };
  const std::vector<OpenCase> cases = {
      {sys::AccessReadWrite, FileCreation::OpenExisting, false},
      {sys::AccessWrite, FileCreation::CreateAlways, false},
      {sys::AccessRead, FileCreation::OpenExisting, true},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.Access);
    FileHandle file = Fs().Open(path, c.Access, FileSharing::ReadWrite, c.Creation);
    EXPECT_EQ(file != InvalidFile, c.Opens);
    if (file != InvalidFile) {
      Fs().Close(file);
    } else {
      EXPECT_EQ(Fs().LastError(), DWORD(ERROR_ACCESS_DENIED));
    }
  }
  // The refused CreateAlways must not have emptied the file on its way to failing.
  EXPECT_EQ(ReadBytes(path), "x");

  // Clearing the attribute must make the same read-write open succeed that was refused above.
  ASSERT_TRUE(Fs().SetReadOnly(path, false));
  EXPECT_FALSE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);
  FileHandle writer =
      Fs().Open(path, sys::AccessReadWrite, FileSharing::Read, FileCreation::OpenExisting);
  EXPECT_NE(writer, InvalidFile);
  Fs().Close(writer);
}

TEST(SysFilesWin32Test, TimesAreWhatTheSystemRecorded) {
  TestDir dir("settimes");
  std::string path = dir.File("dated");
  WriteBytes(path, "x");
  // FILE_WRITE_ATTRIBUTES is enough for SetFileTime and does not ask for access to the content.
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME created = FileTimeOf(1000000000), written = FileTimeOf(1200000000);
  // The null pointer leaves the last access time as it is.
  EXPECT_TRUE(SetFileTime(file, &created, nullptr, &written));
  CloseHandle(file);

  sys::FileTimes times;
  ASSERT_TRUE(Fs().GetTimes(path, times));
  EXPECT_EQ(times.Modified, 1200000000u);
  // Windows keeps the creation time it is given; Wine on Linux cannot set a
  // birth time and reports one of its own, which must still come through as is.
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
  if (CompareFileTime(&data.ftCreationTime, &created) == 0) {
    EXPECT_EQ(times.Created, 1000000000u);
  } else {
    EXPECT_EQ(times.Created, SecondsOf(data.ftCreationTime));
  }
}

TEST(SysFilesWin32Test, ReplaceOverExistingFileKeepsTheNewOnesTimes) {
  TestDir dir("replace");
  std::string from = dir.File("doc.tmp"), to = dir.File("doc.vel");
  WriteBytes(to, "old document");
  WriteBytes(from, "new");
  HANDLE file = CreateFileA(from.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME written = FileTimeOf(1100000000);
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);

  ASSERT_EQ(Fs().Replace(from, to), sys::Replaced::Yes);
  EXPECT_FALSE(Fs().Exists(from));
  EXPECT_EQ(ReadBytes(to), "new");
  sys::FileTimes times;
  ASSERT_TRUE(Fs().GetTimes(to, times));
  EXPECT_EQ(times.Modified, 1100000000u);
}

struct ErrorCase {
  const char* Name;
  DWORD Error;
  // Returns true when the operation succeeded, so each row expects false. The lambdas capture
  // nothing, which lets them convert to this plain function pointer.
  bool (*Attempt)(const std::string& present, const std::string& other);
};

TEST(SysFilesWin32Test, FailuresCarryTheSystemsCode) {
  const std::vector<ErrorCase> cases = {
      {"open a missing file", ERROR_FILE_NOT_FOUND,
       [](const std::string& present, const std::string&) {
         // The folder exists and just the file is absent; a missing folder would give a path error
         // instead.
         return Fs().Open(present + ".absent", sys::AccessRead, FileSharing::ReadWrite,
                          FileCreation::OpenExisting) != InvalidFile;
       }},
      {"create a present file anew", ERROR_FILE_EXISTS,
       [](const std::string& present, const std::string&) {
         return Fs().Open(present, sys::AccessWrite, FileSharing::None, FileCreation::CreateNew) !=
                InvalidFile;
       }},
      {"rename onto a present file", ERROR_ALREADY_EXISTS,
       [](const std::string& present, const std::string& other) {
         return Fs().Rename(present, other);
       }},
      {"full path too long", ERROR_FILENAME_EXCED_RANGE,
       [](const std::string& present, const std::string&) {
         std::string full;
         // 300 extra characters exceed the classic Windows limit of 260 for a path.
         return Fs().FullPath(present + std::string(300, 'n'), full);
       }},
  };
  TestDir dir("errors");
  std::string present = dir.File("present"), other = dir.File("other");
  WriteBytes(present, "x");
  WriteBytes(other, "y");
  // The error is not cleared between rows. The four expected codes differ, so one left over from
  // the previous row cannot satisfy the next.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(c.Attempt(present, other));
    EXPECT_EQ(Fs().LastError(), c.Error);
  }
}

// System messages normally end in a line break. The text must come back without it and without a
// trailing space, so it can be placed inside a longer message.
TEST(SysFilesWin32Test, ErrorTextIsTheSystemsSentence) {
  std::string text = Fs().ErrorText(ERROR_FILE_NOT_FOUND);
  // Has to stop the test on an empty text, since back() below needs at least one character.
  ASSERT_FALSE(text.empty());
  char last = text.back();
  EXPECT_TRUE(last != '\r' && last != '\n' && last != ' ') << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  EXPECT_NE(text, Fs().ErrorText(ERROR_ACCESS_DENIED));
}
