// A file system holding one read-only file in memory, so a fuzz target can
// hand its input to the readers through the same file layer as a disk file.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "sys/SysFiles.h"

class TMemoryFiles : public sys::FileSystem {
public:
  explicit TMemoryFiles(std::string name) : Name(std::move(name)) {}

  // The bytes the file holds from now on; they must outlive the reads.
  void Serve(const std::uint8_t* data, std::size_t size) {
    Data = data;
    Size = static_cast<std::int64_t>(size);
    // Handles opened on the previous bytes stop working here, so no old position is applied to a
    // buffer of another length. LastHandle keeps counting, which keeps a stale handle from
    // matching a later one.
    Positions.clear();
  }

  sys::FileHandle Open(const std::string& path, unsigned access, sys::FileSharing,
                       sys::FileCreation creation) override {
    // The one file exists and is never created or emptied.
    if (path != Name || creation == sys::FileCreation::CreateNew ||
        creation == sys::FileCreation::CreateAlways || !(access & sys::AccessRead))
      return sys::InvalidFile;
    const sys::FileHandle handle = ++LastHandle;
    Positions[handle] = 0;
    return handle;
  }
  bool Close(sys::FileHandle file) override { return Positions.erase(file) == 1; }
  bool Read(sys::FileHandle file, void* buffer, std::uint32_t size, std::uint32_t& done) override {
    done = 0;
    auto it = Positions.find(file);
    if (it == Positions.end()) return false;
    if (it->second < Size) {
      const std::int64_t left = Size - it->second;
      done = static_cast<std::uint32_t>(left < size ? left : size);
      std::memcpy(buffer, Data + it->second, done);
      it->second += done;
    }
    return true;
  }
  bool Write(sys::FileHandle, const void*, std::uint32_t, std::uint32_t& done) override {
    done = 0;
    return false;
  }
  // As on disk, a position past the end is allowed; reads there find nothing.
  std::int64_t Seek(sys::FileHandle file, std::int64_t offset, sys::SeekFrom from) override {
    auto it = Positions.find(file);
    if (it == Positions.end()) return -1;
    const std::int64_t base = from == sys::SeekFrom::Begin ? 0
                              : from == sys::SeekFrom::End ? Size
                                                           : it->second;
    if (offset < -base) return -1;
    it->second = base + offset;
    return it->second;
  }
  bool Flush(sys::FileHandle file) override { return Positions.count(file) == 1; }
  bool GetTimes(const std::string& path, sys::FileTimes& times) override {
    times.Created = 1000000000;
    times.Modified = 1000000100;
    return path == Name;
  }
  bool Exists(const std::string& path) override { return path == Name; }
  bool IsReadOnly(const std::string& path) override { return path == Name; }
  bool SetReadOnly(const std::string&, bool) override { return false; }
  bool Delete(const std::string&) override { return false; }
  bool Rename(const std::string&, const std::string&) override { return false; }
  sys::Replaced Replace(const std::string&, const std::string&) override {
    return sys::Replaced::No;
  }
  bool Link(const std::string&, const std::string&) override { return false; }
  bool Copy(const std::string&, const std::string&) override { return false; }
  bool FullPath(const std::string& path, std::string& full) override {
    full = path;
    return true;
  }
  bool FinalPath(const std::string& path, std::string& target) override {
    target = path;
    return true;
  }
  std::uint32_t LastError() override { return 0; }
  void ClearLastError() override {}
  std::string ErrorText(std::uint32_t) override { return std::string(); }

private:
  std::string Name;
  const std::uint8_t* Data = nullptr;
  std::int64_t Size = 0;
  std::map<sys::FileHandle, std::int64_t> Positions;
  sys::FileHandle LastHandle = 0;
};
