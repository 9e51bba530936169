// Little-endian integers in byte buffers and binary streams, as every binary
// note format stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>

namespace le {

inline std::uint16_t GetU16(const void* at) {
  const auto* bytes = static_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t GetU32(const void* at) {
  const auto* bytes = static_cast<const unsigned char*>(at);
  return GetU16(bytes) | static_cast<std::uint32_t>(GetU16(bytes + 2)) << 16;
}

inline void PutU16(void* at, std::uint16_t value) {
  auto* bytes = static_cast<unsigned char*>(at);
  bytes[0] = static_cast<unsigned char>(value & 0xFF);
  bytes[1] = static_cast<unsigned char>(value >> 8);
}

inline void PutU32(void* at, std::uint32_t value) {
  auto* bytes = static_cast<unsigned char*>(at);
  PutU16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
  PutU16(bytes + 2, static_cast<std::uint16_t>(value >> 16));
}

// False unless all `size` bytes were read.
inline bool ReadBytes(std::istream& in, void* bytes, std::size_t size) {
  if (size == 0) return !in.fail();
  in.read(static_cast<char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(in.gcount()) == size && !in.fail();
}

inline bool ReadU16(std::istream& in, std::uint16_t& value) {
  unsigned char bytes[2];
  if (!ReadBytes(in, bytes, sizeof bytes)) return false;
  value = GetU16(bytes);
  return true;
}

inline bool ReadU32(std::istream& in, std::uint32_t& value) {
  unsigned char bytes[4];
  if (!ReadBytes(in, bytes, sizeof bytes)) return false;
  value = GetU32(bytes);
  return true;
}

// Lengths come from the file and are never allocated: a skip past the end
// succeeds, and the next read fails there.
inline bool Skip(std::istream& in, std::uint32_t count) {
  if (count == 0) return true;
  in.seekg(static_cast<std::streamoff>(count), std::ios_base::cur);
  return !in.fail();
}

}  // namespace le
