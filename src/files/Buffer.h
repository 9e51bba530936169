// A growable byte buffer that never shrinks, reused across the notes of a
// file so that reading stops allocating once it has held the longest one.
#pragma once

#include <cstdint>

class TBuffer {
public:
  static constexpr std::uint32_t Step = 64;

  TBuffer() = default;
  TBuffer(const TBuffer&) = delete;
  TBuffer& operator=(const TBuffer&) = delete;
  ~TBuffer();

  void Clear() { Length_ = 0; }
  std::uint32_t Length() const { return Length_; }
  std::uint32_t Capacity() const { return Capacity_; }
  char* Data() { return Data_; }
  const char* Data() const { return Data_; }
  char* At(std::uint32_t offset) { return Data_ + offset; }

  // Raises the capacity in steps of 64 bytes until it holds `size`.
  bool Reserve(std::uint32_t size);
  // Sets the length, reserving first; the new bytes are undefined.
  bool Resize(std::uint32_t size);
  bool Append(const void* bytes, std::uint32_t size);

private:
  char* Data_ = nullptr;
  std::uint32_t Length_ = 0;
  std::uint32_t Capacity_ = 0;
};
