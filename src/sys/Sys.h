// Operating-system services other than files, for the portable code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sys {

// The value of an environment variable; false when it is not set.
bool GetEnv(const std::string& name, std::string& value);

// Seconds since 1970-01-01 UTC.
std::uint32_t Now();

// Milliseconds since some fixed moment, wrapping at 2^32.
std::uint32_t TickCount();

// The user's locale-aware, case-sensitive comparison: <0, 0 or >0.
int CompareStrings(const std::string& a, const std::string& b);

// Equal but for the letter case of ASCII letters, as file names and style
// names are compared.
inline bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
  }
  return true;
}

// Fills `buffer` from the system's cryptographic random source; false when
// that source cannot be read.
bool RandomBytes(void* buffer, std::size_t size);

}  // namespace sys
