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

// Fills `buffer` from the system's cryptographic random source; false when
// that source cannot be read.
bool RandomBytes(void* buffer, std::size_t size);

}  // namespace sys
