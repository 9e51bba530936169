/*
 * Lets standard streams read from and append to memory: the input is one get area set up front,
 * while the output has no put area, so each byte goes straight to the buffer.
 */
#include "files/MemoryStream.h"

TUMemoryInBuf::TUMemoryInBuf(const char* bytes, std::uint32_t size) {
  // The get area is only read from.
  char* first = const_cast<char*>(bytes);
  setg(first, first, first + size);
}

TUMemoryInBuf::pos_type TUMemoryInBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                               std::ios_base::openmode) {
  const off_type from = direction == std::ios_base::beg   ? 0
                        : direction == std::ios_base::cur ? gptr() - eback()
                                                          : egptr() - eback();
  // Compared this way, a huge offset cannot overflow the sum; with 10 bytes and the position at 4,
  // a relative offset may run from -4 to 6.
  if (offset < -from || offset > (egptr() - eback()) - from) return pos_type(off_type(-1));
  setg(eback(), eback() + from + offset, egptr());
  return pos_type(gptr() - eback());
}

TUMemoryInBuf::pos_type TUMemoryInBuf::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

std::streamsize TUBufferOutBuf::xsputn(const char* bytes, std::streamsize count) {
  if (count <= 0) return 0;
  const std::uint64_t needed = std::uint64_t(Buffer.Length()) + std::uint64_t(count);
  if (needed > 0xFFFFFFFFu) return 0;
  if (needed > Buffer.Capacity()) {
    const std::uint64_t doubled = 2 * std::uint64_t(Buffer.Capacity());
    // Capacity 100 with 150 needed gives 200; with 250 needed, or when doubling passes 32 bits,
    // exactly the need.
    const std::uint64_t capacity = doubled > needed && doubled <= 0xFFFFFFFFu ? doubled : needed;
    if (!Buffer.Reserve(static_cast<std::uint32_t>(capacity))) return 0;
  }
  if (!Buffer.Append(bytes, static_cast<std::uint32_t>(count))) return 0;
  return count;
}

TUBufferOutBuf::int_type TUBufferOutBuf::overflow(int_type c) {
  // There is no byte to store, and none held back to flush.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}
