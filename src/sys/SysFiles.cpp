#include "sys/SysFiles.h"

#include <atomic>

namespace sys {

namespace {
// Null while the operating system's implementation is in use.
std::atomic<FileSystem*> Installed{nullptr};
}  // namespace

FileSystem& Files() {
  FileSystem* files = Installed.load();
  return files ? *files : SystemFiles();
}

FileSystem* SetFiles(FileSystem* files) {
  FileSystem* previous = Installed.exchange(files);
  return previous ? previous : &SystemFiles();
}

}  // namespace sys
