/*
 * Gives tests throwaway folders, byte-exact file access and a file layer that hands calls on to
 * the system's unless a fault is set. While a FaultyFiles lives it is the installed layer, so code
 * that goes through sys meets the faults its public fields ask for. Opens for writing, deletes,
 * renames, replaces, links and copies pass through Change, which counts and logs them or throws,
 * before a fault or the real call. A fault that fires also switches LastError to FaultError until
 * ClearLastError.
 */
#include "TestSupport.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TestDir::TestDir(const std::string& name) {
  static std::atomic<int> serial{0};
  // Test cases may run as separate processes at the same time, each with a
  // number of its own.
  static const unsigned process = std::random_device{}();
  // The first folder for "save" in a process numbered 123 is test-tmp/save-123-1, the next one for
  // any name ends in -2.
  Root = "test-tmp/" + name + "-" + std::to_string(process) + "-" + std::to_string(++serial);
  std::error_code ignored;
  fs::remove_all(Root, ignored);
  // Without an error code this throws, so a test never starts without its folder.
  fs::create_directories(Root);
}

TestDir::~TestDir() {
  // Errors go here because a destructor must not throw; if the test has already removed the
  // folder, the iterator starts at its end and the loop is skipped.
  std::error_code ignored;
  // Files a test left read-only must not keep the folder alive.
  for (auto it = fs::recursive_directory_iterator(Root, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored))
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  fs::remove_all(Root, ignored);
}

std::string TestDir::File(const std::string& name) const {
  return Root + "/" + name;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // For an empty file this inserts nothing and marks the stream failed, but str() still gives the
  // empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string Fixture(const std::string& name) {
  return "fixtures/" + name;
}

std::string Visible(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, byte 0xE9 would otherwise come out as <-23> instead of <233>.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code >= 127)
      shown += "<" + std::to_string(code) + ">";
    else
      shown += c;
  }
  return shown;
}

std::string U16(std::uint16_t value) {
  // The braces make a string of exactly two chars, so zero bytes stay: 0x1234 gives 34 12, and 0
  // gives two zero bytes.
  return std::string{char(value & 0xFF), char(value >> 8)};
}

std::string U32(std::uint32_t value) {
  return U16(std::uint16_t(value & 0xFFFF)) + U16(std::uint16_t(value >> 16));
}

// Calls go on to the system's layer, not to Previous, so a nested object bypasses the outer one's
// faults. Objects must go in reverse order of creation for the right layer to come back.
FaultyFiles::FaultyFiles() : Real(sys::SystemFiles()), Previous(sys::SetFiles(this)) {}

FaultyFiles::~FaultyFiles() {
  sys::SetFiles(Previous);
}

sys::FileHandle FaultyFiles::Open(const std::string& path, unsigned access,
                                  sys::FileSharing sharing, sys::FileCreation creation) {
  if (!(access & sys::AccessWrite)) return Real.Open(path, access, sharing, creation);
  Change("create " + path);
  if (FailCreate) {
    Fault();
    return sys::InvalidFile;
  }
  const sys::FileHandle file = Real.Open(path, access, sharing, creation);
  // Kept so that Flush and Close, which get only a handle, can log the path.
  if (file != sys::InvalidFile) Writing[file] = path;
  return file;
}

bool FaultyFiles::Close(sys::FileHandle file) {
  const auto writing = Writing.find(file);
  if (writing != Writing.end()) {
    Log.push_back("close " + writing->second);
    // The system may give the same handle value to a later file.
    Writing.erase(writing);
  }
  return Real.Close(file);
}

bool FaultyFiles::Read(sys::FileHandle file, void* buffer, std::uint32_t size,
                       std::uint32_t& done) {
  if (++Reads == FailRead) {
    done = 0;
    return Fault();
  }
  return Real.Read(file, buffer, size, done);
}

bool FaultyFiles::Write(sys::FileHandle file, const void* buffer, std::uint32_t size,
                        std::uint32_t& done) {
  // Counts writes to all files together. With FailWrite 2 only the second fails, writing nothing;
  // the third goes through again.
  if (++Writes == FailWrite) {
    done = 0;
    return Fault();
  }
  return Real.Write(file, buffer, size, done);
}

std::int64_t FaultyFiles::Seek(sys::FileHandle file, std::int64_t offset, sys::SeekFrom from) {
  return Real.Seek(file, offset, from);
}

bool FaultyFiles::Flush(sys::FileHandle file) {
  ++Flushes;
  const auto writing = Writing.find(file);
  if (writing != Writing.end()) Log.push_back("flush " + writing->second);
  if (FailFlush) return Fault();
  return Real.Flush(file);
}

bool FaultyFiles::GetTimes(const std::string& path, sys::FileTimes& times) {
  return Real.GetTimes(path, times);
}
bool FaultyFiles::Exists(const std::string& path) {
  const auto unseen = std::find(Unseen.begin(), Unseen.end(), path);
  if (unseen != Unseen.end()) {
    // Each entry hides its path once; the spelling must match exactly.
    Unseen.erase(unseen);
    return false;
  }
  return Real.Exists(path);
}
bool FaultyFiles::IsReadOnly(const std::string& path) {
  return Real.IsReadOnly(path);
}
bool FaultyFiles::SetReadOnly(const std::string& path, bool readOnly) {
  return Real.SetReadOnly(path, readOnly);
}
bool FaultyFiles::Delete(const std::string& path) {
  Change("delete " + path);
  return Real.Delete(path);
}
bool FaultyFiles::Rename(const std::string& from, const std::string& to) {
  Change("rename " + from + " " + to);
  return Real.Rename(from, to);
}
sys::Replaced FaultyFiles::Replace(const std::string& from, const std::string& to) {
  Change("replace " + from + " " + to);
  if (FailReplace) {
    Fault();
    return sys::Replaced::No;
  }
  const sys::Replaced replaced = Real.Replace(from, to);
  // A real failure is passed on with the system's own reason; only a replacement that took place
  // is reported as not synced.
  if (replaced == sys::Replaced::No || !ReplaceNotSynced) return replaced;
  Fault();
  return sys::Replaced::NotSynced;
}
bool FaultyFiles::Link(const std::string& existing, const std::string& name) {
  Change("link " + existing + " " + name);
  // NoLinks leaves Copy working, so a caller can still fall back to it; FailBackup stops both.
  if (FailBackup || NoLinks) return Fault();
  return Real.Link(existing, name);
}
bool FaultyFiles::Copy(const std::string& from, const std::string& to) {
  Change("copy " + from + " " + to);
  if (FailBackup) return Fault();
  return Real.Copy(from, to);
}
bool FaultyFiles::FullPath(const std::string& path, std::string& full) {
  return Real.FullPath(path, full);
}
bool FaultyFiles::FinalPath(const std::string& path, std::string& target) {
  return Real.FinalPath(path, target);
}
void FaultyFiles::Change(const std::string& entry) {
  // With KillAt 3 the log ends with two entries while Changes is 3. Later changes, such as cleanup
  // during unwinding, go through.
  if (++Changes == KillAt) throw Killed();
  Log.push_back(entry);
}
bool FaultyFiles::Fault() {
  Faulted = true;
  return false;
}
std::uint32_t FaultyFiles::LastError() {
  return Faulted ? FaultError : Real.LastError();
}
void FaultyFiles::ClearLastError() {
  Faulted = false;
  Real.ClearLastError();
}
std::string FaultyFiles::ErrorText(std::uint32_t code) {
  return Real.ErrorText(code);
}

// `write` must return 0 on success and 6 on a write error, and be repeatable with the same number
// of writes.
void ExpectEveryWriteFailureReported(const std::function<int()>& write) {
  int writes = 0;
  {
    // The block uninstalls this layer before the loop installs its own.
    FaultyFiles files;
    ASSERT_EQ(write(), 0);
    writes = files.Writes;
    ASSERT_EQ(files.Flushes, 1) << "the writer must force its output to the disk";
  }
  ASSERT_GT(writes, 1) << "the document should need more than one write";
  for (int n = 1; n <= writes; ++n) {
    FaultyFiles files;
    files.FailWrite = n;
    EXPECT_EQ(write(), 6) << "write " << n << " of " << writes << " failed";
  }
  FaultyFiles files;
  files.FailFlush = true;
  EXPECT_EQ(write(), 6) << "the flush to the disk failed";
}
