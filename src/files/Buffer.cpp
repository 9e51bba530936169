/*
 * Holds one heap block that grows by realloc in whole steps. Resize and Append go through Reserve
 * first, so a refused size or failed allocation leaves the bytes, length and capacity as they
 * were.
 */
#include "files/Buffer.h"

#include <cstdlib>
#include <cstring>

TBuffer::~TBuffer() {
  std::free(Data_);
}

bool TBuffer::Reserve(std::uint32_t size) {
  if (size <= Capacity_) return true;
  std::uint64_t capacity = Capacity_;
  while (capacity < size) capacity += Step;
  // Rounding can pass 32 bits: 0xFFFFFFF0 becomes 0x100000000 and is refused.
  if (capacity > 0xFFFFFFFFu) return false;
  char* data = static_cast<char*>(std::realloc(Data_, static_cast<std::size_t>(capacity)));
  if (!data) return false;
  Data_ = data;
  Capacity_ = static_cast<std::uint32_t>(capacity);
  return true;
}

bool TBuffer::Resize(std::uint32_t size) {
  if (!Reserve(size)) return false;
  Length_ = size;
  return true;
}

bool TBuffer::Append(const void* bytes, std::uint32_t size) {
  if (size == 0) return true;
  if (size > 0xFFFFFFFFu - Length_ || !Reserve(Length_ + size)) return false;
  std::memcpy(Data_ + Length_, bytes, size);
  Length_ += size;
  return true;
}
