// Buffered streams over the system's file handles. Every document file is
// read and written through them: 64 KiB transfers, line-end translation in
// text mode, and the open rules that give the read-only fallback.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "sys/SysFiles.h"

// Open mode flags.
enum : std::uint16_t {
  ModeRead = 0x0001,
  ModeWrite = 0x0002,
  ModeAtEnd = 0x0004,
  ModeAppend = 0x0008,
  ModeTruncate = 0x0010,
  ModeNoCreate = 0x0020,
  ModeNoReplace = 0x0040,
  ModeBinary = 0x0080,
  ModeShareMask = 0x0E00,
  ShareExclusive = 0x0800,
  ShareRead = 0x0A00,
  ShareWrite = 0x0C00,
  ShareReadWrite = 0x0E00,
};

struct TUOpenedFile {
  sys::FileHandle Handle = sys::InvalidFile;
  std::int64_t Position = 0;
};

// Opens `name` by the rules of an open mode; false on failure.
bool OpenFile(const std::string& name, std::uint16_t mode, TUOpenedFile& opened);

class TUFileBuf : public std::streambuf {
public:
  static constexpr int PutBack = 4;
  // Each system read or write moves this much; a call into the system costs
  // far more than the bytes it moves.
  static constexpr int DataSize = 64 * 1024;

  TUFileBuf(sys::FileHandle handle, std::uint16_t mode, std::int64_t position);
  TUFileBuf(const TUFileBuf&) = delete;
  TUFileBuf& operator=(const TUFileBuf&) = delete;
  ~TUFileBuf() override;

  sys::FileHandle Handle() const { return File; }
  std::uint16_t Mode() const { return OpenMode; }
  // After the last system read, write or seek; -1 after a failed seek.
  std::int64_t Position() const { return FilePosition; }

protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  // Binary transfers of a transfer size or more go between the file and the
  // caller's bytes directly, a transfer size per system call: a sealed body
  // of megabytes would otherwise be copied once more on its way.
  std::streamsize xsgetn(char* bytes, std::streamsize count) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  int sync() override;

private:
  bool Text() const { return !(OpenMode & ModeBinary); }
  bool WriteRaw(const char* bytes, std::uint32_t count);
  bool FlushPut();
  // Bytes of the file behind the input not yet taken, carriage returns included.
  std::int64_t UnreadRawBytes() const;
  void GiveBackUnread();

  sys::FileHandle File;
  std::uint16_t OpenMode;
  std::int64_t FilePosition;
  // Made with the object, so there is never an unbuffered mode.
  std::vector<char> Area;
  // Text mode: where each byte of the get area stood among the bytes read,
  // so that giving back unread input moves the file position exactly.
  static_assert(DataSize <= 0x10000, "raw offsets are 16 bits");
  std::vector<std::uint16_t> RawOffset;
  std::uint32_t RawCount = 0;
  // Text mode: pending output with each line feed made a pair, for one write.
  std::vector<char> Translated;
};

// Owns an opened handle and the buffer over it; the handle is closed with the stream.
class TUStream {
public:
  TUStream(const TUOpenedFile& opened, std::uint16_t mode);
  TUStream(const TUStream&) = delete;
  TUStream& operator=(const TUStream&) = delete;
  virtual ~TUStream();

  TUFileBuf& Buf() { return FileBuf; }

protected:
  TUFileBuf FileBuf;
};

class TUInStream : public TUStream, public std::istream {
public:
  TUInStream(const TUOpenedFile& opened, std::uint16_t mode);
};

class TUOutStream : public TUStream, public std::ostream {
public:
  TUOutStream(const TUOpenedFile& opened, std::uint16_t mode);
  ~TUOutStream() override;
  // Writes out what is buffered and forces it to the disk; false on any failure.
  bool Commit();
};

// Opens a file for reading: for reading and writing with other writers shut
// out, else for reading only, which `readOnly` then reports. Null on failure.
std::unique_ptr<TUInStream> OpenInput(const std::string& name, bool text, bool& readOnly);

// Creates or empties a file for writing, shutting out every other opener.
// With `createNew` only a file that does not exist yet, under any form.
std::unique_ptr<TUOutStream> OpenOutput(const std::string& name, bool text, bool createNew = false);
