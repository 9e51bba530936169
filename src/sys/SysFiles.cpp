#include "sys/SysFiles.h"

#include <atomic>

#include "sys/Sys.h"

namespace sys {

namespace {
// Null while the operating system's implementation is in use.
std::atomic<FileSystem*> Installed{nullptr};
}  // namespace

Replaced FileSystem::ReplaceWithBackup(const std::string& from, const std::string& to,
                                       const std::string& backup) {
  // A backup named like the document would be the document itself.
  if (!EqualIgnoringCase(backup, to) && Exists(to)) {
    // Windows keeps a read-only file from being removed; POSIX does not,
    // and must not be asked to change the mode of what a link points at.
    if (!Delete(backup) && Exists(backup) && IsReadOnly(backup) && SetReadOnly(backup, false))
      Delete(backup);
    if (!Link(to, backup)) Copy(to, backup);
  }
  // What failed of the backup is no reason of the replacement's.
  ClearLastError();
  return Replace(from, to);
}

FileSystem& Files() {
  FileSystem* files = Installed.load();
  return files ? *files : SystemFiles();
}

FileSystem* SetFiles(FileSystem* files) {
  FileSystem* previous = Installed.exchange(files);
  return previous ? previous : &SystemFiles();
}

}  // namespace sys
