#include "sys/SysFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace sys {

namespace {

// Errors are kept per thread at the point of failure, so that cleanup calls
// made afterwards (a close after a refused lock) cannot overwrite them.
thread_local int LastErrorCode = 0;

bool Fail() {
  LastErrorCode = errno;
  return false;
}

bool Fail(int code) {
  LastErrorCode = code;
  return false;
}

// POSIX has no sharing modes, and no mandatory locks: any program that does not
// ask may read and write a file we hold. Among openers that do ask (every
// instance of this program), the Windows rule is kept with open-file-description
// locks on bytes far beyond any real data: a holder declares what it does and
// what it denies by shared locks on four bytes, then checks that no other holder
// declared the opposite. Two simultaneous conflicting openers may both be
// refused, never both admitted. Where the file system has no such locks, files
// open unshared, as before.
constexpr off_t LockBase = off_t(1) << 62;
enum LockByte { UsesRead, UsesWrite, DeniesRead, DeniesWrite };

bool LockRange(int fd, short type, int cmd, LockByte byte, flock& lock) {
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = LockBase + byte;
  lock.l_len = 1;
  return fcntl(fd, cmd, &lock) == 0;
}

enum class LockResult { Admitted, Refused, Unsupported };

LockResult TakeSharingLocks(int fd, bool reads, bool writes, bool othersRead, bool othersWrite) {
  struct Claim {
    bool Holds;
    LockByte Declared;
    LockByte MustBeFree;
  };
  const Claim claims[] = {
      {reads, UsesRead, DeniesRead},
      {writes, UsesWrite, DeniesWrite},
      {!othersRead, DeniesRead, UsesRead},
      {!othersWrite, DeniesWrite, UsesWrite},
  };
  flock lock{};
  for (const Claim& claim : claims) {
    if (claim.Holds && !LockRange(fd, F_RDLCK, F_OFD_SETLK, claim.Declared, lock))
      return errno == EAGAIN || errno == EACCES ? LockResult::Refused : LockResult::Unsupported;
  }
  for (const Claim& claim : claims) {
    if (!claim.Holds) continue;
    // Our own locks never conflict with a query through the same description.
    if (!LockRange(fd, F_WRLCK, F_OFD_GETLK, claim.MustBeFree, lock))
      return LockResult::Unsupported;
    if (lock.l_type != F_UNLCK) return LockResult::Refused;
  }
  return LockResult::Admitted;
}

void DropSharingLocks(int fd) {
  flock lock{};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = LockBase;
  lock.l_len = DeniesWrite + 1;
  fcntl(fd, F_OFD_SETLK, &lock);
}

std::uint32_t ClampSeconds(long long seconds) {
  if (seconds < 0) return 0;
  if (static_cast<unsigned long long>(seconds) > std::numeric_limits<std::uint32_t>::max())
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(seconds);
}

// Nanoseconds since 1970, for telling two versions of a file apart.
std::uint64_t Stamp(long long seconds, long long nanoseconds) {
  return static_cast<std::uint64_t>(seconds) * 1000000000u +
         static_cast<std::uint64_t>(nanoseconds);
}

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail();
  bool synced = fsync(fd) == 0;
  if (!synced) Fail();
  close(fd);
  return synced;
}

// strerror_r comes in two flavours; these pick the text from either.
[[maybe_unused]] const char* ErrorString(int result, const char* buffer) {
  return result == 0 ? buffer : "";
}
[[maybe_unused]] const char* ErrorString(const char* result, const char*) {
  return result;
}

class PosixFiles final : public FileSystem {
public:
  FileHandle Open(const std::string& path, unsigned access, FileSharing sharing,
                  FileCreation creation) override {
    bool reads = access & AccessRead, writes = access & AccessWrite;
    if (!reads && !writes) {
      Fail(EINVAL);
      return InvalidFile;
    }
    // A writer opens for reading as well: shared locks need a readable descriptor.
    int flags = (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    switch (creation) {
      case FileCreation::OpenExisting:
        break;
      case FileCreation::CreateNew:
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
        break;
      // Emptied only once the sharing check admits us, not under another holder.
      case FileCreation::CreateAlways:
        flags |= O_CREAT;
        break;
      case FileCreation::OpenAlways:
        flags |= O_CREAT;
        break;
    }
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0 && writes && !reads && errno == EACCES)
      fd = open(path.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0666);
    if (fd < 0) {
      Fail();
      return InvalidFile;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) return Abandon(fd, errno);
    if (S_ISDIR(status.st_mode)) return Abandon(fd, EISDIR);

    bool othersRead = sharing == FileSharing::Read || sharing == FileSharing::ReadWrite;
    bool othersWrite = sharing == FileSharing::Write || sharing == FileSharing::ReadWrite;
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY) {
      LockResult sharingLocks = TakeSharingLocks(fd, reads, writes, othersRead, othersWrite);
      if (sharingLocks == LockResult::Refused) return Abandon(fd, EBUSY);
      if (sharingLocks == LockResult::Unsupported) DropSharingLocks(fd);
    }

    if (creation == FileCreation::CreateAlways && status.st_size != 0 && ftruncate(fd, 0) != 0)
      return Abandon(fd, errno);
    return fd;
  }

  bool Close(FileHandle file) override {
    // Linux frees the descriptor even when close reports EINTR.
    if (close(static_cast<int>(file)) != 0 && errno != EINTR) return Fail();
    return true;
  }

  bool Read(FileHandle file, void* buffer, std::uint32_t size, std::uint32_t& done) override {
    done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < size) {
      ssize_t got = read(static_cast<int>(file), out + done, size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Fail();
      if (got == 0) break;
      done += static_cast<std::uint32_t>(got);
    }
    return true;
  }

  bool Write(FileHandle file, const void* buffer, std::uint32_t size,
             std::uint32_t& done) override {
    done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < size) {
      ssize_t put = write(static_cast<int>(file), in + done, size - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return Fail();
      if (put == 0) return Fail(EIO);
      done += static_cast<std::uint32_t>(put);
    }
    return true;
  }

  std::int64_t Seek(FileHandle file, std::int64_t offset, SeekFrom from) override {
    int whence = from == SeekFrom::Begin     ? SEEK_SET
                 : from == SeekFrom::Current ? SEEK_CUR
                                             : SEEK_END;
    off_t position = lseek(static_cast<int>(file), static_cast<off_t>(offset), whence);
    if (position < 0) {
      Fail();
      return -1;
    }
    return position;
  }

  bool Flush(FileHandle file) override { return fsync(static_cast<int>(file)) == 0 || Fail(); }

  // The birth time where the file system records one (statx); otherwise the
  // modification time, which is at least never earlier than the true creation.
  bool GetTimes(const std::string& path, FileTimes& times) override {
    struct statx status {};
    if (statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BTIME | STATX_MTIME | STATX_SIZE,
              &status) == 0) {
      times.Modified = ClampSeconds(status.stx_mtime.tv_sec);
      times.Created =
          (status.stx_mask & STATX_BTIME) ? ClampSeconds(status.stx_btime.tv_sec) : times.Modified;
      times.Size = status.stx_size;
      times.WriteStamp = Stamp(status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec);
      return true;
    }
    if (errno != ENOSYS) return Fail();
    struct stat plain {};
    if (stat(path.c_str(), &plain) != 0) return Fail();
    times.Modified = ClampSeconds(plain.st_mtime);
    times.Created = times.Modified;
    times.Size = static_cast<std::uint64_t>(plain.st_size);
    times.WriteStamp = Stamp(plain.st_mtim.tv_sec, plain.st_mtim.tv_nsec);
    return true;
  }

  // lstat: a link that leads nowhere still takes the name.
  bool Exists(const std::string& path) override {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 || Fail();
  }

  // Read-only means the owner may not write; the super-user is not held back
  // by it, so callers must not count on an open for writing to fail.
  bool IsReadOnly(const std::string& path) override {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return Fail();
    return (status.st_mode & S_IWUSR) == 0;
  }

  bool SetReadOnly(const std::string& path, bool readOnly) override {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return Fail();
    mode_t mode = status.st_mode & 07777;
    mode = readOnly ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    return chmod(path.c_str(), mode) == 0 || Fail();
  }

  bool Delete(const std::string& path) override { return unlink(path.c_str()) == 0 || Fail(); }

  // renameat2 with RENAME_NOREPLACE refuses an existing target in one step;
  // where the file system lacks it, a hard link (which also refuses one)
  // followed by removing the old name does the same for files.
  bool Rename(const std::string& from, const std::string& to) override {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Fail();
    if (link(from.c_str(), to.c_str()) != 0) return Fail();
    if (unlink(from.c_str()) != 0) {
      int code = errno;
      unlink(to.c_str());
      return Fail(code);
    }
    return true;
  }

  // rename(2) swaps the name atomically; syncing the folders puts the swap on
  // the disk before we report it. A new file would have the default mode of
  // new files: it takes the one of the file it replaces instead, so that a
  // private file stays private.
  Replaced Replace(const std::string& from, const std::string& to) override {
    struct stat target {};
    if (stat(to.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
        chmod(from.c_str(), target.st_mode & 07777) != 0) {
      Fail();
      return Replaced::No;
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
      Fail();
      return Replaced::No;
    }
    std::string toFolder = FolderOf(to), fromFolder = FolderOf(from);
    const bool synced = SyncFolder(toFolder) && (fromFolder == toFolder || SyncFolder(fromFolder));
    return synced ? Replaced::Yes : Replaced::NotSynced;
  }

  bool Link(const std::string& existing, const std::string& name) override {
    return link(existing.c_str(), name.c_str()) == 0 || Fail();
  }

  // The copy takes the mode of the file it copies, so that a private file's
  // backup stays private.
  bool Copy(const std::string& from, const std::string& to) override {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Fail();
    struct stat status {};
    if (fstat(in, &status) != 0) {
      int code = errno;
      close(in);
      return Fail(code);
    }
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   status.st_mode & 07777);
    if (out < 0) {
      int code = errno;
      close(in);
      return Fail(code);
    }
    const int code = CopyContents(in, out);
    close(out);
    close(in);
    if (code != 0) {
      unlink(to.c_str());
      return Fail(code);
    }
    return true;
  }

  // Like the Windows call, the path need not exist: "." and ".." are taken
  // apart by their spelling; then the folder, when it exists, is resolved to
  // its real name so that two spellings of one file compare equal.
  bool FullPath(const std::string& path, std::string& full) override {
    if (path.empty()) return Fail(ENOENT);
    std::string absolute = path;
    if (path[0] != '/') {
      std::vector<char> folder(PATH_MAX);
      if (!getcwd(folder.data(), folder.size())) return Fail();
      absolute = std::string(folder.data()) + "/" + path;
    }
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= absolute.size()) {
      std::string::size_type end = absolute.find('/', start);
      if (end == std::string::npos) end = absolute.size();
      std::string part = absolute.substr(start, end - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
    if (parts.empty()) {
      full = "/";
      return true;
    }
    std::string folder;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) folder += "/" + parts[i];
    if (char* real = realpath(folder.empty() ? "/" : folder.c_str(), nullptr)) {
      folder = real;
      std::free(real);
      if (folder == "/") folder.clear();
    }
    std::string result = folder + "/" + parts.back();
    if (result.size() >= PATH_MAX) return Fail(ENAMETOOLONG);
    full = result;
    return true;
  }

  bool FinalPath(const std::string& path, std::string& target) override {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return Fail();
      target = path;
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      target = path;
      return true;
    }
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return Fail();
    target = real;
    std::free(real);
    return true;
  }

  std::uint32_t LastError() override { return static_cast<std::uint32_t>(LastErrorCode); }
  void ClearLastError() override { LastErrorCode = 0; }

  std::string ErrorText(std::uint32_t code) override {
    char buffer[256] = "";
    return ErrorString(strerror_r(static_cast<int>(code), buffer, sizeof buffer), buffer);
  }

private:
  // 0, or the error that stopped the copy; the copy is flushed to the disk.
  static int CopyContents(int in, int out) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      ssize_t got = read(in, buffer.data(), buffer.size());
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      for (ssize_t put = 0; put < got;) {
        ssize_t wrote = write(out, buffer.data() + put, static_cast<std::size_t>(got - put));
        if (wrote < 0 && errno != EINTR) return errno;
        if (wrote == 0) return EIO;
        if (wrote > 0) put += wrote;
      }
    }
    return fsync(out) == 0 ? 0 : errno;
  }

  FileHandle Abandon(int fd, int code) {
    close(fd);
    Fail(code);
    return InvalidFile;
  }
};

}  // namespace

FileSystem& SystemFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace sys
