// Stream buffers over bytes in memory: the inner records of a sealed file
// are read from the deciphered body where it lies, and written into one
// buffer that is then enciphered in place.
#pragma once

#include <cstdint>
#include <streambuf>

#include "files/Buffer.h"

// Reads `size` bytes held elsewhere, without copying them; they must
// outlive the buffer. Seeks within them.
class TUMemoryInBuf : public std::streambuf {
public:
  TUMemoryInBuf(const char* bytes, std::uint32_t size);

protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

// Appends what is written to a TBuffer, doubling its capacity as it
// fills (its own steps are made for note-sized growth). A buffer that
// cannot grow fails the stream.
class TUBufferOutBuf : public std::streambuf {
public:
  explicit TUBufferOutBuf(TBuffer& buffer) : Buffer(buffer) {}

protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int_type overflow(int_type c) override;

private:
  TBuffer& Buffer;
};
