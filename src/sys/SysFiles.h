// The file system as the portable code sees it: handles with access,
// sharing and creation rules, plain reads and writes, and the few path
// operations the document files need. One implementation talks to Win32,
// one to POSIX; tests may install their own to fail at a chosen step.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

using FileHandle = std::intptr_t;
constexpr FileHandle InvalidFile = -1;

enum FileAccess : unsigned { AccessRead = 1, AccessWrite = 2, AccessReadWrite = 3 };

// What other openers of the same file may do while we hold it.
enum class FileSharing { None, Read, Write, ReadWrite };

enum class FileCreation {
  OpenExisting,  // fail when absent
  CreateNew,     // fail when present
  CreateAlways,  // create, or empty an existing file
  OpenAlways,    // open, or create when absent
};

enum class SeekFrom { Begin, Current, End };

struct FileTimes {
  std::uint32_t Created = 0;  // seconds since 1970-01-01 UTC
  std::uint32_t Modified = 0;
  // What tells whether someone changed the file: its size and its last-write
  // time at the file system's own resolution, for comparing only.
  std::uint64_t Size = 0;
  std::uint64_t WriteStamp = 0;
};

// What became of a replacement.
enum class Replaced {
  No,         // `from` has not taken the place of `to`; both are as they were
  Yes,        // done, and on the disk
  NotSynced,  // done, but the system could not confirm that it is on the disk
};

class FileSystem {
public:
  virtual ~FileSystem() = default;

  // InvalidFile on failure; LastError() then tells why. CreateNew never
  // follows a symbolic link: a name that exists in any form fails it.
  virtual FileHandle Open(const std::string& path, unsigned access, FileSharing sharing,
                          FileCreation creation) = 0;
  virtual bool Close(FileHandle file) = 0;
  // Reads up to `size` bytes; `done` is 0 at end of file.
  virtual bool Read(FileHandle file, void* buffer, std::uint32_t size, std::uint32_t& done) = 0;
  virtual bool Write(FileHandle file, const void* buffer, std::uint32_t size,
                     std::uint32_t& done) = 0;
  // The new position from the start of the file, or -1.
  virtual std::int64_t Seek(FileHandle file, std::int64_t offset, SeekFrom from) = 0;
  // Forces written data to the disk.
  virtual bool Flush(FileHandle file) = 0;

  virtual bool GetTimes(const std::string& path, FileTimes& times) = 0;
  // A file, a directory or a symbolic link of that name, even one that leads nowhere.
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsReadOnly(const std::string& path) = 0;
  virtual bool SetReadOnly(const std::string& path, bool readOnly) = 0;
  virtual bool Delete(const std::string& path) = 0;
  // Fails when `to` exists.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Puts `from` in the place of `to` in one step, replacing it when it
  // exists, and does not return before the move is on the disk. The new
  // file keeps the permissions the one it replaces had.
  virtual Replaced Replace(const std::string& from, const std::string& to) = 0;
  // Gives the file `existing` a second name, `name` (a hard link): both
  // then name the one file. Fails when `name` exists in any form, or the
  // file system has no such links.
  virtual bool Link(const std::string& existing, const std::string& name) = 0;
  // Copies `from` into a new file `to`, which must not exist, flushed to
  // the disk before it returns; a failed copy leaves no `to`.
  virtual bool Copy(const std::string& from, const std::string& to) = 0;
  // Like Replace, and the file `to` held before becomes `backup`, in place
  // of any older backup. `to` holds a whole file at every moment: the
  // backup is a second name of the old file (a copy where the file system
  // has no links), made before `from` takes the name in one step. The
  // backup is a courtesy: when it cannot be made the replacement still
  // happens. No only when `from` has not taken the place of `to`; `from`
  // then still exists and `to` is as it was. Written once, over the calls
  // above, for every file system.
  Replaced ReplaceWithBackup(const std::string& from, const std::string& to,
                             const std::string& backup);
  // Absolute form of a path; false when it cannot be formed.
  virtual bool FullPath(const std::string& path, std::string& full) = 0;
  // The file a path names once symbolic links are followed: the path itself
  // when it is no link or names nothing yet; false for a link that leads nowhere.
  virtual bool FinalPath(const std::string& path, std::string& target) = 0;

  // The system's error code of the last failed call of this file system on
  // this thread (0 when none failed since ClearLastError), and its text.
  virtual std::uint32_t LastError() = 0;
  virtual void ClearLastError() = 0;
  virtual std::string ErrorText(std::uint32_t code) = 0;
};

// The file system in use: the operating system's unless a test installed another.
FileSystem& Files();
// Installs `files` (null: the operating system's again); returns the previous one.
FileSystem* SetFiles(FileSystem* files);
// The operating system's own implementation.
FileSystem& SystemFiles();

}  // namespace sys
