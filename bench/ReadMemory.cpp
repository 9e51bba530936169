// Peak memory of reading one native file, in a process that has done
// nothing else: the growth of the peak resident set over the read, beside
// the file's size.
//
//   vel_readmem PATH
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"
#include "sys/SysFiles.h"

namespace {

// Kilobytes on Linux.
long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vel_readmem PATH\n");
    return 2;
  }
  const std::string path = argv[1];
  sys::FileSystem& files = sys::Files();
  const sys::FileHandle handle = files.Open(path, sys::AccessRead, sys::FileSharing::ReadWrite,
                                            sys::FileCreation::OpenExisting);
  if (handle == sys::InvalidFile) {
    std::fprintf(stderr, "vel_readmem: cannot open %s\n", path.c_str());
    return 1;
  }
  const double fileSize = double(files.Seek(handle, 0, sys::SeekFrom::End));
  files.Close(handle);

  const long before = PeakResidentKb();
  TNoteArray notes;
  TVelFile file(&notes);
  const int status = ReadNotes(file, path);
  const long after = PeakResidentKb();
  if (status != StatusOk) {
    std::fprintf(stderr, "vel_readmem: reading %s: %s\n", path.c_str(), StatusMeaning(status));
    return 1;
  }

  const double growth = double(after - before) * 1024.0;
  const double ratio = growth / fileSize;
  std::printf(
      "  Peak memory while reading %u notes: %.1f MB more for a file of %.1f MB,"
      " %.2f times its size (%s)\n",
      notes.Count(), growth / 1e6, fileSize / 1e6, ratio,
      ratio <= 2.0 ? "ok: at most twice" : "MISSED: more than twice");
  return 0;
}
