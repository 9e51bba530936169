#include "sys/SysFiles.h"

#include <windows.h>

#include <limits>
#include <string>

namespace sys {

namespace {

// FILETIME counts 100 ns from 1601; seconds from 1970 fit 32 bits until 2106.
std::uint32_t UnixSeconds(const FILETIME& time) {
  constexpr std::uint64_t Epoch1970 = 116444736000000000ull;
  std::uint64_t ticks = (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  if (ticks < Epoch1970) return 0;
  std::uint64_t seconds = (ticks - Epoch1970) / 10000000ull;
  if (seconds > std::numeric_limits<std::uint32_t>::max())
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(seconds);
}

HANDLE ToHandle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

// Kept at the point of failure, as the POSIX side does: the calls of other
// parts of the program on this thread must not overwrite why a file failed.
thread_local DWORD LastErrorCode = 0;

bool Fail() {
  LastErrorCode = GetLastError();
  return false;
}

bool Fail(DWORD code) {
  LastErrorCode = code;
  return false;
}

// The last-write time to the file system's resolution.
std::uint64_t Stamp(const FILETIME& time) {
  return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

class Win32Files final : public FileSystem {
public:
  FileHandle Open(const std::string& path, unsigned access, FileSharing sharing,
                  FileCreation creation) override {
    DWORD desired = 0;
    if (access & AccessRead) desired |= GENERIC_READ;
    if (access & AccessWrite) desired |= GENERIC_WRITE;
    if (desired == 0) {
      Fail(ERROR_INVALID_PARAMETER);
      return InvalidFile;
    }
    DWORD share = 0;
    if (sharing == FileSharing::Read || sharing == FileSharing::ReadWrite) share |= FILE_SHARE_READ;
    if (sharing == FileSharing::Write || sharing == FileSharing::ReadWrite)
      share |= FILE_SHARE_WRITE;
    DWORD disposition = OPEN_EXISTING;
    switch (creation) {
      case FileCreation::OpenExisting:
        disposition = OPEN_EXISTING;
        break;
      case FileCreation::CreateNew:
        disposition = CREATE_NEW;
        break;
      case FileCreation::CreateAlways:
        disposition = CREATE_ALWAYS;
        break;
      case FileCreation::OpenAlways:
        disposition = OPEN_ALWAYS;
        break;
    }
    // Windows refuses writers of a read-only file by itself; Wine run by the
    // super-user does not, and the read-only fallback of documents needs it.
    DWORD attributes = GetFileAttributesA(path.c_str());
    if ((desired & GENERIC_WRITE) && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) && creation != FileCreation::CreateNew) {
      Fail(ERROR_ACCESS_DENIED);
      return InvalidFile;
    }
    HANDLE file = CreateFileA(path.c_str(), desired, share, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      Fail();
      return InvalidFile;
    }
    return reinterpret_cast<FileHandle>(file);
  }

  bool Close(FileHandle file) override {
    // The invalid value is also the current process's pseudo handle, which
    // CloseHandle would accept.
    if (file == InvalidFile) return Fail(ERROR_INVALID_HANDLE);
    return CloseHandle(ToHandle(file)) != 0 || Fail();
  }

  bool Read(FileHandle file, void* buffer, std::uint32_t size, std::uint32_t& done) override {
    DWORD got = 0;
    BOOL ok = ReadFile(ToHandle(file), buffer, size, &got, nullptr);
    done = got;
    return ok != 0 || Fail();
  }

  bool Write(FileHandle file, const void* buffer, std::uint32_t size,
             std::uint32_t& done) override {
    DWORD put = 0;
    BOOL ok = WriteFile(ToHandle(file), buffer, size, &put, nullptr);
    done = put;
    return ok != 0 || Fail();
  }

  std::int64_t Seek(FileHandle file, std::int64_t offset, SeekFrom from) override {
    DWORD method = from == SeekFrom::Begin     ? FILE_BEGIN
                   : from == SeekFrom::Current ? FILE_CURRENT
                                               : FILE_END;
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(ToHandle(file), distance, &position, method)) {
      Fail();
      return -1;
    }
    return position.QuadPart;
  }

  bool Flush(FileHandle file) override { return FlushFileBuffers(ToHandle(file)) != 0 || Fail(); }

  bool GetTimes(const std::string& path, FileTimes& times) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return Fail();
    times.Created = UnixSeconds(data.ftCreationTime);
    times.Modified = UnixSeconds(data.ftLastWriteTime);
    times.Size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    times.WriteStamp = Stamp(data.ftLastWriteTime);
    return true;
  }

  // The attributes of a symbolic link are its own, so one that leads nowhere exists.
  bool Exists(const std::string& path) override {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES || Fail();
  }

  bool IsReadOnly(const std::string& path) override {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Fail();
    return attributes & FILE_ATTRIBUTE_READONLY;
  }

  bool SetReadOnly(const std::string& path, bool readOnly) override {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Fail();
    attributes = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                          : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    // A file with no other attribute must say so with the normal one.
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesA(path.c_str(), attributes) != 0 || Fail();
  }

  bool Delete(const std::string& path) override { return DeleteFileA(path.c_str()) != 0 || Fail(); }

  bool Rename(const std::string& from, const std::string& to) override {
    return MoveFileA(from.c_str(), to.c_str()) != 0 || Fail();
  }

  // Write-through makes the move and its flush one call: it is either done
  // and on the disk, or not done. The new file takes the attributes of the
  // one it replaces that say how it is kept (hidden, say), as the system's
  // own replacement does.
  Replaced Replace(const std::string& from, const std::string& to) override {
    constexpr DWORD Kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD old = GetFileAttributesA(to.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & Kept)) {
      const DWORD attributes = GetFileAttributesA(from.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(from.c_str(),
                           (attributes & ~DWORD(FILE_ATTRIBUTE_NORMAL)) | (old & Kept));
    }
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return Replaced::Yes;
    Fail();
    return Replaced::No;
  }

  bool Link(const std::string& existing, const std::string& name) override {
    return CreateHardLinkA(name.c_str(), existing.c_str(), nullptr) != 0 || Fail();
  }

  // The system's copy keeps the attributes; a copy that cannot be opened
  // again to be flushed (a read-only one) is left to the system's cache.
  bool Copy(const std::string& from, const std::string& to) override {
    if (!CopyFileA(from.c_str(), to.c_str(), TRUE)) return Fail();
    HANDLE copy = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE) return true;
    const bool flushed = FlushFileBuffers(copy);
    const DWORD error = flushed ? 0 : GetLastError();
    CloseHandle(copy);
    if (flushed) return true;
    DeleteFileA(to.c_str());
    return Fail(error);
  }

  bool FullPath(const std::string& path, std::string& full) override {
    char buffer[MAX_PATH];
    // Too small a buffer makes the call return the size it needs instead.
    DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    if (length == 0) return Fail();
    if (length >= MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE);
    full.assign(buffer, length);
    return true;
  }

  // Only a reparse point can lead elsewhere; the system then names the file
  // it leads to, in the \\?\ form that is taken apart here.
  bool FinalPath(const std::string& path, std::string& target) override {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      target = path;
      return true;
    }
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail();
    char buffer[MAX_PATH + 8];
    const DWORD length = GetFinalPathNameByHandleA(file, buffer, sizeof buffer,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= sizeof buffer) {
      Fail(length == 0 ? GetLastError() : DWORD(ERROR_FILENAME_EXCED_RANGE));
      CloseHandle(file);
      return false;
    }
    CloseHandle(file);
    std::string name(buffer, length);
    if (name.compare(0, 8, "\\\\?\\UNC\\") == 0)
      name = "\\" + name.substr(7);
    else if (name.compare(0, 4, "\\\\?\\") == 0)
      name = name.substr(4);
    target = name;
    return true;
  }

  std::uint32_t LastError() override { return LastErrorCode; }
  void ClearLastError() override { LastErrorCode = 0; }

  std::string ErrorText(std::uint32_t code) override {
    char buffer[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, buffer, sizeof buffer, nullptr);
    // The system's texts end in a line break, which a message box would show.
    while (length > 0 &&
           (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' || buffer[length - 1] == ' '))
      --length;
    if (length == 0) return "Error " + std::to_string(code);
    return std::string(buffer, length);
  }
};

}  // namespace

FileSystem& SystemFiles() {
  static Win32Files files;
  return files;
}

}  // namespace sys
