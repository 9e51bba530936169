#include "files/Sealed.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <istream>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <streambuf>
#include <system_error>
#include <thread>

#include "files/FileSink.h"
#include "files/LittleEndian.h"
#include "files/MemoryStream.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "sys/Sys.h"

namespace {

using namespace le;
using namespace SealedFile;

TSealIterations Current = StandardSealIterations;

// Offsets in the parameter record's body.
constexpr std::size_t KdfAt = 0;
constexpr std::size_t IterationsAt = 2;
constexpr std::size_t SaltAt = 6;
constexpr std::size_t NonceAt = 22;
static_assert(NonceAt + sys::GcmNonceSize == ParametersSize, "the parameter record's layout");

void PutRecordHeader(unsigned char* bytes, std::uint16_t type, std::uint32_t length) {
  PutU16(bytes, NativeFile::RecordTag);
  PutU16(bytes + 2, type);
  PutU32(bytes + 4, length);
}

bool IsRecordHeader(const unsigned char* bytes, std::uint16_t type) {
  return GetU16(bytes) == NativeFile::RecordTag && GetU16(bytes + 2) == type;
}

bool Write(std::ostream& out, const void* bytes, std::size_t size) {
  if (size > 0) out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

void WipeString(std::string& text) {
  if (!text.empty()) sys::WipeBytes(&text[0], text.size());
  text.clear();
}

// Bytes from the read position to the end of the stream; -1 when unknown.
std::int64_t BytesLeft(std::istream& in) {
  const std::istream::pos_type here = in.tellg();
  if (here == std::istream::pos_type(-1)) return -1;
  in.seekg(0, std::ios_base::end);
  const std::istream::pos_type end = in.tellg();
  in.seekg(here);
  if (end == std::istream::pos_type(-1) || !in) return -1;
  return static_cast<std::int64_t>(end - here);
}

// Where the system takes the cipher in pieces, how much of the body it
// takes at a time: small, so that the reader or writer of the records
// beside it waits little for the first piece; large, so that handing a
// piece over costs next to nothing.
constexpr std::uint32_t PieceSize = 256 * 1024;

// Runs `work` on a thread of its own while this thread runs `mine`, and
// returns once both are done. False, with neither run, when the system
// cannot start a thread.
template <class Work, class Mine>
bool RunBeside(Work& work, Mine& mine) {
  std::thread thread;
  try {
    thread = std::thread([&work] { work(); });
  } catch (const std::system_error&) {
    return false;
  }
  struct TJoin {
    std::thread& Thread;
    ~TJoin() { Thread.join(); }
  } join{thread};
  mine();
  return true;
}

// How far the body is deciphered: shared by the thread that deciphers it,
// piece by piece, and the reader of the inner records trailing behind.
class TDeciphered {
public:
  void Advance(std::uint32_t ready) {
    {
      std::lock_guard<std::mutex> lock(Lock);
      Ready = ready;
    }
    Changed.notify_all();
  }
  // No more will be deciphered: the last piece was, or the cipher failed.
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(Lock);
      Done = true;
    }
    Changed.notify_all();
  }
  // Waits until the first `count` bytes are deciphered or no more will be;
  // how many are.
  std::uint32_t WaitFor(std::uint32_t count) {
    std::unique_lock<std::mutex> lock(Lock);
    Changed.wait(lock, [&] { return Ready >= count || Done; });
    return Ready;
  }

private:
  std::mutex Lock;
  std::condition_variable Changed;
  std::uint32_t Ready = 0;
  bool Done = false;
};

// The inner records as far as they are deciphered. A read past that waits
// for the next piece, so that no byte is seen before it is deciphered.
// Seeks within the records, as TUMemoryInBuf does.
class TTrailingInBuf : public std::streambuf {
public:
  TTrailingInBuf(char* bytes, std::uint32_t size, TDeciphered& deciphered)
      : Size(size), Deciphered(deciphered) {
    setg(bytes, bytes, bytes);
  }

protected:
  int_type underflow() override {
    const std::uint32_t at = static_cast<std::uint32_t>(gptr() - eback());
    if (at >= Size) return traits_type::eof();
    const std::uint32_t ready = Deciphered.WaitFor(at + 1);
    if (ready <= at) return traits_type::eof();
    setg(eback(), gptr(), eback() + ready);
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode) override {
    const off_type from = direction == std::ios_base::beg   ? 0
                          : direction == std::ios_base::cur ? gptr() - eback()
                                                            : off_type(Size);
    const off_type to = from + offset;
    if (to < 0 || to > off_type(Size)) return pos_type(off_type(-1));
    std::uint32_t ready = static_cast<std::uint32_t>(egptr() - eback());
    if (to > off_type(ready)) {
      ready = Deciphered.WaitFor(static_cast<std::uint32_t>(to));
      if (to > off_type(ready)) return pos_type(off_type(-1));
    }
    setg(eback(), eback() + to, eback() + ready);
    return pos_type(to);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }

private:
  std::uint32_t Size;
  TDeciphered& Deciphered;
};

// Pieces of the inner records in a ring of a few slots, on their way from
// the writer of the records, through the thread that enciphers them, back
// to this thread, which writes them out in order. The records, the cipher
// and the writes to the file thus run side by side, and the file is
// written by one thread only.
class TSealQueue {
public:
  static constexpr unsigned Slots = 4;

  TSealQueue(std::ostream& out, sys::GcmPieces& pieces) : Out(out), Pieces(pieces) {}

  bool Allocate() {
    for (auto& slot : Bytes) {
      slot.reset(new (std::nothrow) char[PieceSize]);
      if (!slot) return false;
    }
    return true;
  }
  char* Slot(unsigned piece) { return Bytes[piece % Slots].get(); }

  // The writer's side: hands the next piece over, `size` bytes in its slot,
  // and writes out the pieces enciphered since; then, for the last piece,
  // waits until every piece is written, else until the slot after it is
  // free. False once a write or the cipher has failed.
  bool HandOver(std::uint32_t size, bool last) {
    std::unique_lock<std::mutex> lock(Lock);
    Sizes[Given % Slots] = size;
    ++Given;
    Changed.notify_all();
    for (;;) {
      while (Written < Enciphered && !Failed) {
        const unsigned piece = Written;
        lock.unlock();
        const bool written = Write(Out, Slot(piece), Sizes[piece % Slots]);
        lock.lock();
        ++Written;
        if (!written) {
          Failed = true;
          Changed.notify_all();
        }
      }
      if (Failed || (last ? Written == Given : Given - Written < Slots)) break;
      Changed.wait(lock, [&] { return Enciphered > Written || Failed; });
    }
    return !Failed;
  }
  // Nothing more comes: the last piece was handed over, or the writer failed.
  void Close() {
    {
      std::lock_guard<std::mutex> lock(Lock);
      Closed = true;
    }
    Changed.notify_all();
  }
  bool HasFailed() {
    std::lock_guard<std::mutex> lock(Lock);
    return Failed;
  }

  // The enciphering thread: every piece as it is handed over, until Close.
  void Encipher() {
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
      Changed.wait(lock, [&] { return Enciphered < Given || Closed || Failed; });
      if (Failed || Enciphered == Given) return;
      const unsigned piece = Enciphered;
      lock.unlock();
      const bool done = Pieces.Next(Slot(piece), Sizes[piece % Slots], Slot(piece));
      lock.lock();
      ++Enciphered;
      if (!done) Failed = true;
      Changed.notify_all();
    }
  }

private:
  std::ostream& Out;
  sys::GcmPieces& Pieces;
  std::unique_ptr<char[]> Bytes[Slots];
  std::uint32_t Sizes[Slots] = {};
  std::mutex Lock;
  std::condition_variable Changed;
  // Pieces counted from the first: handed over >= enciphered >= written.
  unsigned Given = 0;
  unsigned Enciphered = 0;
  unsigned Written = 0;
  bool Closed = false;
  bool Failed = false;
};

// The inner records written into the queue's slots, a piece at a time. No
// more than `limit` bytes are taken: the body's length is in the file
// before them.
class TSealingOutBuf : public std::streambuf {
public:
  TSealingOutBuf(TSealQueue& queue, std::uint32_t limit) : Queue(queue), Limit(limit) {
    setp(Queue.Slot(0), Queue.Slot(0) + PieceSize);
  }
  // Hands the last piece over and waits until all are written: false when
  // anything failed or was refused.
  bool Finish() { return !Broken && HandOver(true); }
  std::uint64_t Total() const { return Taken; }

protected:
  int_type overflow(int_type c) override {
    if (Broken || !HandOver(false)) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

private:
  bool HandOver(bool last) {
    const auto size = static_cast<std::uint32_t>(pptr() - pbase());
    Taken += size;
    if (Taken > Limit || !Queue.HandOver(size, last)) {
      Broken = true;
      setp(nullptr, nullptr);
      return false;
    }
    ++Piece;
    setp(Queue.Slot(Piece), Queue.Slot(Piece) + PieceSize);
    return true;
  }

  TSealQueue& Queue;
  std::uint64_t Limit;
  std::uint64_t Taken = 0;
  unsigned Piece = 0;
  bool Broken = false;
};

}  // namespace

const TSealIterations& SealIterations() {
  return Current;
}

void SetSealIterationsForTesting(const TSealIterations& iterations) {
  Current = iterations;
}

TSealKey& TSealKey::operator=(TSealKey&& other) noexcept {
  if (this != &other) {
    std::memcpy(DerivedKey.Bytes(), other.DerivedKey.Bytes(), sys::AesKey::Size);
    std::memcpy(SaltBytes, other.SaltBytes, sizeof SaltBytes);
    IterationCount = other.IterationCount;
    Keyed = other.Keyed;
    other.Clear();
  }
  return *this;
}

TSealKey TSealKey::Copy() const {
  TSealKey copy;
  std::memcpy(copy.DerivedKey.Bytes(), DerivedKey.Bytes(), sys::AesKey::Size);
  std::memcpy(copy.SaltBytes, SaltBytes, sizeof SaltBytes);
  copy.IterationCount = IterationCount;
  copy.Keyed = Keyed;
  return copy;
}

bool TSealKey::SetPassword(const std::string& password) {
  Clear();
  if (!sys::RandomBytes(SaltBytes, sizeof SaltBytes)) return false;
  IterationCount = SealIterations().Write;
  return DeriveKey(password);
}

bool TSealKey::Derive(const std::string& password, const TSealParameters& parameters) {
  Clear();
  if (parameters.Kdf != KdfPbkdf2Sha256) return false;
  std::memcpy(SaltBytes, parameters.Salt, sizeof SaltBytes);
  IterationCount = parameters.Iterations;
  return DeriveKey(password);
}

bool TSealKey::DeriveKey(const std::string& password) {
  Keyed = sys::Pbkdf2Sha256(password.data(), password.size(), SaltBytes, sizeof SaltBytes,
                            IterationCount, DerivedKey.Bytes(), sys::AesKey::Size);
  if (!Keyed) Clear();
  return Keyed;
}

void TSealKey::Clear() {
  DerivedKey.Wipe();
  std::memset(SaltBytes, 0, sizeof SaltBytes);
  IterationCount = 0;
  Keyed = false;
}

bool IsSealParametersHeader(const unsigned char* bytes) {
  return IsRecordHeader(bytes, TypeParameters) && GetU32(bytes + 4) == ParametersSize;
}

namespace {

// The header and the parameter record, with a fresh nonce: the additional
// data of the tag. False when the random source fails.
bool MakeAad(unsigned char* aad, const TSealKey& key) {
  PutU16(aad, NativeFile::Magic);
  PutU16(aad + 2, NativeFile::Kind);
  PutU16(aad + 4, Version);
  PutRecordHeader(aad + HeaderSize, TypeParameters, ParametersSize);
  unsigned char* parameters = aad + HeaderSize + RecordHeaderSize;
  PutU16(parameters + KdfAt, KdfPbkdf2Sha256);
  PutU32(parameters + IterationsAt, key.Iterations());
  std::memcpy(parameters + SaltAt, key.Salt(), SaltSize);
  // A nonce used twice under one key would give the cipher away: never reuse one.
  return sys::RandomBytes(parameters + NonceAt, sys::GcmNonceSize);
}

const unsigned char* NonceOf(const unsigned char* aad) {
  return aad + HeaderSize + RecordHeaderSize + NonceAt;
}

// Everything before the ciphertext: the additional data and the body's
// record header.
bool WriteHead(std::ostream& out, const unsigned char* aad, std::uint32_t innerSize) {
  unsigned char bodyHead[RecordHeaderSize];
  PutRecordHeader(bodyHead, TypeBody, static_cast<std::uint32_t>(innerSize + sys::GcmTagSize));
  return Write(out, aad, AadSize) && Write(out, bodyHead, sizeof bodyHead);
}

// Everything after the ciphertext.
bool WriteTail(std::ostream& out, const unsigned char* tag) {
  unsigned char end[RecordHeaderSize];
  PutRecordHeader(end, NativeFile::TypeEnd, 0);
  return Write(out, tag, sys::GcmTagSize) && Write(out, end, sizeof end);
}

// The inner records sealed whole, in place, and written after the head.
int WriteBodyWhole(std::ostream& out, const TSealKey& key, const unsigned char* aad,
                   TBuffer& inner) {
  unsigned char tag[sys::GcmTagSize];
  if (!sys::SealAesGcm(key.Key(), NonceOf(aad), aad, AadSize, inner.Data(), inner.Length(),
                       inner.Data(), tag) ||
      !Write(out, inner.Data(), inner.Length()) || !WriteTail(out, tag))
    return StatusWriteError;
  return StatusOk;
}

}  // namespace

int WriteSealed(std::ostream& out, const TSealKey& key, TBuffer& inner) {
  if (!key.HasKey() || inner.Length() > 0xFFFFFFFFu - sys::GcmTagSize) return StatusWriteError;
  unsigned char aad[AadSize];
  if (!MakeAad(aad, key) || !WriteHead(out, aad, inner.Length())) return StatusWriteError;
  return WriteBodyWhole(out, key, aad, inner);
}

int WriteSealed(std::ostream& out, const TSealKey& key, std::uint32_t innerSize,
                const TInnerWriter& writeInner) {
  if (!key.HasKey() || innerSize > 0xFFFFFFFFu - sys::GcmTagSize) return StatusWriteError;
  unsigned char aad[AadSize];
  if (!MakeAad(aad, key) || !WriteHead(out, aad, innerSize)) return StatusWriteError;

  std::unique_ptr<sys::GcmPieces> pieces =
      sys::StartGcmPieces(true, key.Key(), NonceOf(aad), aad, AadSize);
  if (pieces) {
    TSealQueue queue(out, *pieces);
    int status = StatusOk;
    bool whole = false;
    auto encipher = [&] { queue.Encipher(); };
    auto write = [&] {
      TSealingOutBuf pieceBuf(queue, innerSize);
      std::ostream innerOut(&pieceBuf);
      try {
        status = writeInner(innerOut);
        whole =
            status == StatusOk && innerOut && pieceBuf.Finish() && pieceBuf.Total() == innerSize;
      } catch (...) {
        queue.Close();
        throw;
      }
      queue.Close();
    };
    if (queue.Allocate() && RunBeside(encipher, write)) {
      if (status != StatusOk) return status;
      unsigned char tag[sys::GcmTagSize];
      if (!whole || queue.HasFailed() || pieces->End(tag) != sys::GcmOpened::Ok ||
          !WriteTail(out, tag))
        return StatusWriteError;
      return StatusOk;
    }
  }
  // The records whole in memory, then sealed at once.
  TBuffer inner;
  if (!inner.Reserve(innerSize)) return StatusWriteError;
  TUBufferOutBuf innerBuf(inner);
  std::ostream innerOut(&innerBuf);
  const int status = writeInner(innerOut);
  if (status != StatusOk) return status;
  if (!innerOut || inner.Length() != innerSize) return StatusWriteError;
  return WriteBodyWhole(out, key, aad, inner);
}

int TSealedReader::ReadStructure(std::istream& in) {
  Structured = Loaded = Opened = TagRefused = false;
  Body.Clear();
  BodySize = 0;

  if (!ReadBytes(in, Aad, sizeof Aad)) return StatusDamaged;
  if (GetU16(Aad) != NativeFile::Magic || GetU16(Aad + 2) != NativeFile::Kind ||
      GetU16(Aad + 4) != Version)
    return StatusDamaged;
  const unsigned char* record = Aad + HeaderSize;
  if (!IsRecordHeader(record, TypeParameters) || GetU32(record + 4) != ParametersSize)
    return StatusDamaged;
  const unsigned char* parameters = record + RecordHeaderSize;
  Params.Kdf = GetU16(parameters + KdfAt);
  Params.Iterations = GetU32(parameters + IterationsAt);
  std::memcpy(Params.Salt, parameters + SaltAt, SaltSize);
  std::memcpy(Params.Nonce, parameters + NonceAt, sys::GcmNonceSize);
  if (Params.Kdf != KdfPbkdf2Sha256 || Params.Iterations < SealIterations().Lowest ||
      Params.Iterations > SealIterations().Highest)
    return StatusDamaged;

  unsigned char bodyHead[RecordHeaderSize];
  if (!ReadBytes(in, bodyHead, sizeof bodyHead) || !IsRecordHeader(bodyHead, TypeBody))
    return StatusDamaged;
  const std::uint32_t length = GetU32(bodyHead + 4);
  // The length comes from the file: only what the file really holds is
  // allocated, and exactly the body and the end record must follow.
  const std::istream::pos_type bodyAt = in.tellg();
  const std::int64_t left = BytesLeft(in);
  if (left < 0 || bodyAt == std::istream::pos_type(-1)) return StatusReadError;
  if (length < sys::GcmTagSize || left != std::int64_t(length) + std::int64_t(RecordHeaderSize))
    return StatusDamaged;

  // The end record, then back to the body for ReadBody.
  in.seekg(static_cast<std::streamoff>(length), std::ios_base::cur);
  unsigned char end[RecordHeaderSize];
  if (!in || !ReadBytes(in, end, sizeof end) || !IsRecordHeader(end, NativeFile::TypeEnd) ||
      GetU32(end + 4) != 0 || in.peek() != std::istream::traits_type::eof())
    return StatusDamaged;
  in.clear();
  in.seekg(bodyAt);
  if (!in) return StatusReadError;
  BodySize = length;
  Structured = true;
  return StatusOk;
}

int TSealedReader::ReadBody(std::istream& in) {
  if (!Structured) return StatusDamaged;
  if (Loaded) return StatusOk;
  if (!Body.Resize(BodySize)) return StatusReadError;
  // The file was changed since ReadStructure looked at it.
  if (!ReadBytes(in, Body.Data(), BodySize)) return StatusDamaged;
  Loaded = true;
  return StatusOk;
}

int TSealedReader::Read(std::istream& in) {
  const int status = ReadStructure(in);
  return status != StatusOk ? status : ReadBody(in);
}

int TSealedReader::Opening(sys::GcmOpened result) {
  if (result == sys::GcmOpened::Ok) {
    Opened = true;
    return StatusOk;
  }
  // Nothing deciphered without a verified tag stays behind.
  sys::WipeBytes(Body.Data(), Body.Length());
  Structured = Loaded = false;
  TagRefused = result == sys::GcmOpened::TagMismatch;
  return TagRefused ? StatusBadPassword : StatusReadError;
}

int TSealedReader::Open(const TSealKey& key) {
  if (Opened) return StatusOk;
  if (!Loaded) return StatusDamaged;
  if (!key.HasKey()) return StatusBadPassword;
  const std::uint32_t size = Body.Length() - sys::GcmTagSize;
  return Opening(sys::OpenAesGcm(key.Key(), Params.Nonce, Aad, sizeof Aad, Body.Data(), size,
                                 reinterpret_cast<const unsigned char*>(Body.At(size)),
                                 Body.Data()));
}

int TSealedReader::OpenInPieces(sys::GcmPieces& pieces, const TInnerReader& readInner) {
  const std::uint32_t size = Body.Length() - sys::GcmTagSize;
  char* bytes = Body.Data();
  TDeciphered deciphered;
  sys::GcmOpened result = sys::GcmOpened::Failed;
  auto decipher = [&] {
    std::uint32_t done = 0;
    while (done < size) {
      const std::uint32_t piece = std::min(PieceSize, size - done);
      if (!pieces.Next(bytes + done, piece, bytes + done)) break;
      done += piece;
      deciphered.Advance(done);
    }
    if (done == size) result = pieces.End(reinterpret_cast<unsigned char*>(bytes + size));
    deciphered.Finish();
  };
  int status = StatusOk;
  auto read = [&] {
    TTrailingInBuf inner(bytes, size, deciphered);
    std::istream innerIn(&inner);
    status = readInner(innerIn);
  };
  // Without a thread of its own, the body is deciphered first.
  if (!RunBeside(decipher, read)) {
    decipher();
    read();
  }
  const int opened = Opening(result);
  return opened != StatusOk ? opened : status;
}

int TSealedReader::Open(const TSealKey& key, const TInnerReader& readInner) {
  if (!Opened && Loaded && key.HasKey()) {
    std::unique_ptr<sys::GcmPieces> pieces =
        sys::StartGcmPieces(false, key.Key(), Params.Nonce, Aad, sizeof Aad);
    if (pieces) return OpenInPieces(*pieces, readInner);
  }
  const int status = Open(key);
  if (status != StatusOk) return status;
  TUMemoryInBuf inner(Inner(), InnerSize());
  std::istream innerIn(&inner);
  return readInner(innerIn);
}

int ReadSealed(std::istream& in, TUFileSink* sink, TSealedReader& reader, TSealKey& key,
               const TInnerReader& readInner) {
  int status = reader.ReadStructure(in);
  if (status != StatusOk) return status;
  std::string password;
  // An empty password is refused by every dialog that sets one.
  if (!sink || !sink->GetPassword(password) || password.empty()) {
    WipeString(password);
    return StatusBadPassword;
  }
  // The derivation takes far longer than reading the body, and needs none
  // of it: where that saves time, the body is read meanwhile.
  TSealKey fileKey;
  bool derived = false;
  auto derive = [&] { derived = fileKey.Derive(password, reader.Parameters()); };
  auto read = [&] { status = reader.ReadBody(in); };
  if (!sys::DeriveBesideReads() || !RunBeside(derive, read)) {
    derive();
    read();
  }
  if (status == StatusOk && !derived) status = StatusReadError;
  if (status == StatusOk)
    status = readInner ? reader.Open(fileKey, readInner) : reader.Open(fileKey);
  if (reader.Authentic()) {
    // The next save then uses the writers' count, and the password need not
    // be kept until then.
    if (fileKey.Iterations() != SealIterations().Write) {
      TSealKey upgraded;
      if (upgraded.SetPassword(password)) fileKey = std::move(upgraded);
    }
    key = std::move(fileKey);
  }
  WipeString(password);
  return status;
}
