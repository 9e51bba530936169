#include "files/FileStream.h"

#include <cstring>
#include <ios>

namespace {

sys::FileSharing SharingFor(std::uint16_t mode) {
  if (!(mode & ModeWrite)) return sys::FileSharing::ReadWrite;
  std::uint16_t field = mode & ModeShareMask;
  if (field < 0x0600) field = ShareRead;
  switch (field) {
    case ShareExclusive:
      return sys::FileSharing::None;
    case ShareRead:
      return sys::FileSharing::Read;
    case ShareWrite:
      return sys::FileSharing::Write;
    default:
      return sys::FileSharing::ReadWrite;
  }
}

sys::FileCreation CreationFor(std::uint16_t mode) {
  if (!(mode & ModeWrite)) return sys::FileCreation::OpenExisting;
  const bool truncate = (mode & ModeTruncate) || !(mode & (ModeRead | ModeAtEnd | ModeAppend));
  sys::FileCreation creation = sys::FileCreation::OpenAlways;
  if (truncate) creation = sys::FileCreation::CreateAlways;
  if (mode & ModeNoReplace) creation = sys::FileCreation::CreateNew;
  if (mode & ModeNoCreate) creation = sys::FileCreation::OpenExisting;
  return creation;
}

}  // namespace

bool OpenFile(const std::string& name, std::uint16_t mode, TUOpenedFile& opened) {
  unsigned access = 0;
  if (mode & ModeRead) access |= sys::AccessRead;
  if (mode & ModeWrite) access |= sys::AccessWrite;
  if (!access) return false;

  sys::FileSystem& files = sys::Files();
  const sys::FileHandle handle = files.Open(name, access, SharingFor(mode), CreationFor(mode));
  if (handle == sys::InvalidFile) return false;
  const bool atEnd = mode & (ModeAtEnd | ModeAppend);
  const std::int64_t position =
      files.Seek(handle, 0, atEnd ? sys::SeekFrom::End : sys::SeekFrom::Begin);
  if (position < 0) {
    files.Close(handle);
    return false;
  }
  opened.Handle = handle;
  opened.Position = position;
  return true;
}

TUFileBuf::TUFileBuf(sys::FileHandle handle, std::uint16_t mode, std::int64_t position)
    : File(handle), OpenMode(mode), FilePosition(position), Area(PutBack + DataSize) {
  if (Text() && (mode & ModeRead)) RawOffset.resize(DataSize + 1);
  char* area = Area.data();
  setg(area, area + PutBack, area + PutBack);
  setp(nullptr, nullptr);
}

TUFileBuf::~TUFileBuf() = default;

bool TUFileBuf::WriteRaw(const char* bytes, std::uint32_t count) {
  while (count) {
    std::uint32_t done = 0;
    if (!sys::Files().Write(File, bytes, count, done) || done == 0) return false;
    FilePosition += done;
    bytes += done;
    count -= done;
  }
  return true;
}

bool TUFileBuf::FlushPut() {
  if (!pbase()) return true;
  const char* begin = pbase();
  const char* end = pptr();
  setp(nullptr, nullptr);
  if (!Text()) return WriteRaw(begin, static_cast<std::uint32_t>(end - begin));

  // Each line feed goes out as carriage return and line feed.
  Translated.resize(2 * static_cast<std::size_t>(end - begin));
  char* translated = Translated.data();
  std::uint32_t length = 0;
  for (const char* p = begin; p < end; ++p) {
    if (*p == '\n') translated[length++] = '\r';
    translated[length++] = *p;
  }
  return WriteRaw(translated, length);
}

std::int64_t TUFileBuf::UnreadRawBytes() const {
  const char* base = Area.data() + PutBack;
  if (gptr() >= egptr()) return 0;
  if (!Text()) return egptr() - gptr();
  // Characters put back in front of the data area count one byte each.
  if (gptr() < base) return RawCount + (base - gptr());
  return RawCount - RawOffset[gptr() - base];
}

void TUFileBuf::GiveBackUnread() {
  const std::int64_t unread = UnreadRawBytes();
  char* area = Area.data();
  setg(area, area + PutBack, area + PutBack);
  RawCount = 0;
  if (unread == 0) return;
  const std::int64_t position = sys::Files().Seek(File, -unread, sys::SeekFrom::Current);
  FilePosition = position;
}

int TUFileBuf::sync() {
  if (!FlushPut()) return -1;
  GiveBackUnread();
  return FilePosition < 0 ? -1 : 0;
}

TUFileBuf::int_type TUFileBuf::underflow() {
  if (!(OpenMode & ModeRead)) return traits_type::eof();
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!FlushPut()) return traits_type::eof();

  // Keep the last few characters for putting back.
  std::size_t keep = static_cast<std::size_t>(gptr() - eback());
  if (keep > PutBack) keep = PutBack;
  char* area = Area.data();
  std::memmove(area + PutBack - keep, gptr() - keep, keep);
  char* data = area + PutBack;

  std::uint32_t length = 0;
  while (length == 0) {
    std::uint32_t done = 0;
    const bool readOk = sys::Files().Read(File, data, DataSize, done);
    if (!readOk || done == 0) {
      setg(area + PutBack - keep, data, data);
      RawCount = 0;
      // A failed read must not pass for the end of the file: the stream
      // turns this into its bad state, which the readers report.
      if (!readOk) throw std::ios_base::failure("file read failed");
      return traits_type::eof();
    }
    FilePosition += done;
    RawCount = done;
    if (!Text()) {
      length = done;
      break;
    }
    // Every carriage return goes, wherever it stands; a block of nothing
    // but carriage returns leaves nothing and the next block is read.
    for (std::uint32_t i = 0; i < done; ++i) {
      if (data[i] == '\r') continue;
      RawOffset[length] = static_cast<std::uint16_t>(i);
      data[length++] = data[i];
    }
  }
  setg(area + PutBack - keep, data, data + length);
  return traits_type::to_int_type(*gptr());
}

std::streamsize TUFileBuf::xsgetn(char* bytes, std::streamsize count) {
  if (Text() || !(OpenMode & ModeRead) || count < DataSize)
    return std::streambuf::xsgetn(bytes, count);
  std::streamsize got = egptr() - gptr();
  if (got > count) got = count;
  std::memcpy(bytes, gptr(), static_cast<std::size_t>(got));
  gbump(static_cast<int>(got));
  if (got == count) return got;
  if (!FlushPut()) return got;

  // The get area is used up: what comes now comes from the file.
  char* area = Area.data();
  setg(area, area + PutBack, area + PutBack);
  RawCount = 0;
  while (got < count) {
    const std::streamsize left = count - got;
    const std::uint32_t want = left < DataSize ? static_cast<std::uint32_t>(left) : DataSize;
    std::uint32_t done = 0;
    // As in underflow: a failed read must not pass for the end of the file.
    if (!sys::Files().Read(File, bytes + got, want, done))
      throw std::ios_base::failure("file read failed");
    if (done == 0) break;
    FilePosition += done;
    got += done;
  }
  // The last bytes read can be put back, as after any read.
  const std::size_t keep = got < PutBack ? static_cast<std::size_t>(got) : PutBack;
  std::memcpy(area + PutBack - keep, bytes + got - keep, keep);
  setg(area + PutBack - keep, area + PutBack, area + PutBack);
  return got;
}

std::streamsize TUFileBuf::xsputn(const char* bytes, std::streamsize count) {
  if (Text() || !(OpenMode & ModeWrite) || count < DataSize)
    return std::streambuf::xsputn(bytes, count);
  // Bytes pending in the area are topped up to a whole area first, so that
  // a file written from its start goes out in whole areas: a file system
  // writes and flushes blocks it is given whole much faster than blocks
  // split between two writes.
  std::streamsize put = 0;
  if (pbase() && pptr() > pbase()) {
    put = epptr() - pptr();
    std::memcpy(pptr(), bytes, static_cast<std::size_t>(put));
    pbump(static_cast<int>(put));
  }
  // What is pending goes first, and unread input is given back.
  if (sync() != 0) return 0;
  while (count - put >= DataSize) {
    if (!WriteRaw(bytes + put, DataSize)) return put;
    put += DataSize;
  }
  // The rest waits in the area for what comes after it.
  return put + std::streambuf::xsputn(bytes + put, count - put);
}

TUFileBuf::int_type TUFileBuf::overflow(int_type c) {
  if (!(OpenMode & ModeWrite)) return traits_type::eof();
  if (sync() != 0) return traits_type::eof();
  setp(Area.data() + PutBack, Area.data() + PutBack + DataSize);
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

TUFileBuf::pos_type TUFileBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                       std::ios_base::openmode) {
  const pos_type failed = pos_type(off_type(-1));
  if (!FlushPut()) return failed;
  sys::SeekFrom from = sys::SeekFrom::Begin;
  std::int64_t move = offset;
  if (direction == std::ios_base::cur) {
    from = sys::SeekFrom::Current;
    move -= UnreadRawBytes();
  } else if (direction == std::ios_base::end) {
    from = sys::SeekFrom::End;
  }
  char* area = Area.data();
  setg(area, area + PutBack, area + PutBack);
  RawCount = 0;
  FilePosition = sys::Files().Seek(File, move, from);
  return FilePosition < 0 ? failed : pos_type(off_type(FilePosition));
}

TUFileBuf::pos_type TUFileBuf::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

TUStream::TUStream(const TUOpenedFile& opened, std::uint16_t mode)
    : FileBuf(opened.Handle, mode, opened.Position) {}

TUStream::~TUStream() {
  sys::Files().Close(FileBuf.Handle());
}

TUInStream::TUInStream(const TUOpenedFile& opened, std::uint16_t mode)
    : TUStream(opened, mode), std::istream(&FileBuf) {}

TUOutStream::TUOutStream(const TUOpenedFile& opened, std::uint16_t mode)
    : TUStream(opened, mode), std::ostream(&FileBuf) {}

TUOutStream::~TUOutStream() {
  FileBuf.pubsync();
}

bool TUOutStream::Commit() {
  flush();
  if (fail()) return false;
  if (!sys::Files().Flush(FileBuf.Handle())) {
    setstate(std::ios_base::badbit);
    return false;
  }
  return true;
}

std::unique_ptr<TUInStream> OpenInput(const std::string& name, bool text, bool& readOnly) {
  const std::uint16_t binary = text ? 0 : ModeBinary;
  readOnly = false;
  TUOpenedFile opened;
  std::uint16_t mode = ModeRead | ModeWrite | ModeNoCreate | ShareRead | binary;
  if (!OpenFile(name, mode, opened)) {
    mode = ModeRead | ShareReadWrite | binary;
    if (!OpenFile(name, mode, opened)) return nullptr;
    readOnly = true;
  }
  return std::make_unique<TUInStream>(opened, mode);
}

std::unique_ptr<TUOutStream> OpenOutput(const std::string& name, bool text, bool createNew) {
  const std::uint16_t mode = ModeWrite | ModeTruncate | ShareExclusive | (text ? 0 : ModeBinary) |
                             (createNew ? ModeNoReplace : 0);
  TUOpenedFile opened;
  if (!OpenFile(name, mode, opened)) return nullptr;
  return std::make_unique<TUOutStream>(opened, mode);
}
