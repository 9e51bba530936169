/*
 * Gives the program its environment, clocks, text order and random bytes on POSIX. The functions
 * share no state; a missing variable or a failed random request returns false. Random bytes come
 * from getrandom, with /dev/urandom read only where the kernel lacks that call.
 */
#include "sys/Sys.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "sys/Collation.h"
#include "sys/Path.h"

namespace sys {

char PathSeparator() {
  return '/';
}

bool GetEnv(const std::string& name, std::string& value) {
  const char* found = std::getenv(name.c_str());
  if (!found) return false;
  value = found;
  return true;
}

std::uint32_t Now() {
  std::time_t now = std::time(nullptr);
  if (now < 0) return 0;
  if (static_cast<std::uint64_t>(now) > std::numeric_limits<std::uint32_t>::max())
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(now);
}

// The cast keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms, about 49.7 days;
// unsigned subtraction of two readings still spans one wrap correctly.
std::uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                     static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

// Notes hold Windows-1252 text, which no POSIX locale describes: the order
// is our own likeness of the Windows user collation.
int CompareStrings(const std::string& a, const std::string& b) {
  return CollateAnsi(a, b);
}

namespace {

bool ReadUrandom(unsigned char* out, std::size_t size) {
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (size > 0) {
    ssize_t got = read(fd, out, size);
    if (got < 0 && errno == EINTR) continue;
    // Zero counts as failure too: retrying at end of file would loop forever.
    if (got <= 0) {
      close(fd);
      return false;
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  close(fd);
  return true;
}

}  // namespace

bool RandomBytes(void* buffer, std::size_t size) {
  auto* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    // Large requests come back in pieces; signals may interrupt.
    ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Both out and size have moved past what is already filled, so the fallback supplies just
      // the rest.
      if (errno == ENOSYS) return ReadUrandom(out, size);
      return false;
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace sys
