// Helpers shared by the unit tests: scratch folders, whole-file access,
// fixtures, little-endian pieces of file images and a file layer that fails
// on demand.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sys/SysFiles.h"

// A fresh, empty folder below the test program's working folder, removed
// with everything in it when the object goes.
class TestDir {
public:
  explicit TestDir(const std::string& name);
  ~TestDir();
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  const std::string& Path() const { return Root; }
  // A path inside the folder.
  std::string File(const std::string& name) const;

private:
  std::string Root;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The fixture's path (tests run in the build folder that holds fixtures/).
std::string Fixture(const std::string& name);

// Text readable in a failure message: bytes outside printable ASCII as <NN>,
// their decimal codes.
std::string Visible(const std::string& text);

// Little-endian pieces for building file images in tests.
std::string U16(std::uint16_t value);
std::string U32(std::uint32_t value);

// The system's file layer with faults on demand: the Nth write (counting
// from 1), every flush, opens for writing, the backup of a replacement or
// the replacement itself can be made to fail, or the replacement be done
// without its flush. A fault that fires reports FaultError as the system's
// reason. Installs itself for the lifetime of the object and logs what
// changes files, in order. It can also kill the program at a chosen
// change, to show what a crash there leaves on the disk.
class FaultyFiles : public sys::FileSystem {
public:
  FaultyFiles();
  ~FaultyFiles() override;
  FaultyFiles(const FaultyFiles&) = delete;
  FaultyFiles& operator=(const FaultyFiles&) = delete;

  int FailWrite = 0;  // 0: none
  int FailRead = 0;   // 0: none
  bool FailFlush = false;
  bool FailCreate = false;        // opens that write
  bool FailBackup = false;        // Link and Copy fail: no backup can be made
  bool NoLinks = false;           // Link fails, as on a file system without hard links
  bool FailReplace = false;       // Replace leaves both files alone
  bool ReplaceNotSynced = false;  // it replaces, then reports the flush failed
  // The Nth change (an open that writes, a delete, link, copy, rename or
  // replace; counting from 1) never happens: Killed is thrown instead, as
  // if the program were killed just before it. 0: none.
  int KillAt = 0;
  struct Killed {};
  int Changes = 0;  // changes seen so far
  std::uint32_t FaultError = 0;
  // Paths that Exists does not see the first time it is asked, as if they
  // appeared just after it looked.
  std::vector<std::string> Unseen;
  int Writes = 0;  // writes seen so far
  int Reads = 0;
  int Flushes = 0;
  // "create <path>", "flush <path>", "close <path>" for files opened to
  // write; "delete <path>", "rename <from> <to>", "replace <from> <to>",
  // "link <existing> <name>", "copy <from> <to>" (also the failed ones).
  std::vector<std::string> Log;

  sys::FileHandle Open(const std::string& path, unsigned access, sys::FileSharing sharing,
                       sys::FileCreation creation) override;
  bool Close(sys::FileHandle file) override;
  bool Read(sys::FileHandle file, void* buffer, std::uint32_t size, std::uint32_t& done) override;
  bool Write(sys::FileHandle file, const void* buffer, std::uint32_t size,
             std::uint32_t& done) override;
  std::int64_t Seek(sys::FileHandle file, std::int64_t offset, sys::SeekFrom from) override;
  bool Flush(sys::FileHandle file) override;
  bool GetTimes(const std::string& path, sys::FileTimes& times) override;
  bool Exists(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override;
  bool SetReadOnly(const std::string& path, bool readOnly) override;
  bool Delete(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  sys::Replaced Replace(const std::string& from, const std::string& to) override;
  bool Link(const std::string& existing, const std::string& name) override;
  bool Copy(const std::string& from, const std::string& to) override;
  bool FullPath(const std::string& path, std::string& full) override;
  bool FinalPath(const std::string& path, std::string& target) override;
  std::uint32_t LastError() override;
  void ClearLastError() override;
  std::string ErrorText(std::uint32_t code) override;

private:
  // A fault fires: the system's reason becomes FaultError.
  bool Fault();
  // Logs a change and counts it; throws Killed at KillAt.
  void Change(const std::string& entry);

  sys::FileSystem& Real;
  sys::FileSystem* Previous;
  std::map<sys::FileHandle, std::string> Writing;  // handles opened to write, by path
  bool Faulted = false;                            // since the last ClearLastError
};

// Runs `write` (a writer on a document that needs several system writes)
// once cleanly to count its writes, then fails each of them in turn and the
// final flush: every failure must come back as a write error, never success.
void ExpectEveryWriteFailureReported(const std::function<int()>& write);
