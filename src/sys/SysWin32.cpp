#include "sys/Sys.h"

#include <windows.h>

#include <bcrypt.h>

#include <limits>
#include <vector>

#include "sys/Path.h"

namespace sys {

char PathSeparator() {
  return '\\';
}

bool GetEnv(const std::string& name, std::string& value) {
  std::vector<char> buffer(256);
  for (;;) {
    // An empty value also returns 0; only the error code tells it from absence.
    SetLastError(ERROR_SUCCESS);
    DWORD length =
        GetEnvironmentVariableA(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      if (GetLastError() != ERROR_SUCCESS) return false;
      value.clear();
      return true;
    }
    // Too small a buffer: the call gives the size it needs, counting the NUL.
    if (length < buffer.size()) {
      value.assign(buffer.data(), length);
      return true;
    }
    buffer.resize(length);
  }
}

std::uint32_t Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  constexpr std::uint64_t Epoch1970 = 116444736000000000ull;
  std::uint64_t ticks = (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  if (ticks < Epoch1970) return 0;
  std::uint64_t seconds = (ticks - Epoch1970) / 10000000ull;
  if (seconds > std::numeric_limits<std::uint32_t>::max())
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(seconds);
}

std::uint32_t TickCount() {
  return GetTickCount();
}

int CompareStrings(const std::string& a, const std::string& b) {
  // The locale may call distinct strings equal; falling back to the bytes keeps
  // the order total, so sorting and searching agree.
  int order = lstrcmpA(a.c_str(), b.c_str());
  return order != 0 ? order : a.compare(b);
}

bool RandomBytes(void* buffer, std::size_t size) {
  auto* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    ULONG piece = size > 0x10000000u ? 0x10000000u : static_cast<ULONG>(size);
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, out, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      return false;
    out += piece;
    size -= piece;
  }
  return true;
}

}  // namespace sys
