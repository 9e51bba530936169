#include "files/Sealed.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "files/FileSink.h"
#include "files/LittleEndian.h"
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

int WriteSealed(std::ostream& out, const TSealKey& key, TBuffer& inner) {
  if (!key.HasKey() || inner.Length() > 0xFFFFFFFFu - sys::GcmTagSize) return StatusWriteError;

  unsigned char aad[AadSize];
  PutU16(aad, NativeFile::Magic);
  PutU16(aad + 2, NativeFile::Kind);
  PutU16(aad + 4, Version);
  PutRecordHeader(aad + HeaderSize, TypeParameters, ParametersSize);
  unsigned char* parameters = aad + HeaderSize + RecordHeaderSize;
  PutU16(parameters + KdfAt, KdfPbkdf2Sha256);
  PutU32(parameters + IterationsAt, key.Iterations());
  std::memcpy(parameters + SaltAt, key.Salt(), SaltSize);
  // A nonce used twice under one key would give the cipher away: never reuse one.
  if (!sys::RandomBytes(parameters + NonceAt, sys::GcmNonceSize)) return StatusWriteError;

  unsigned char tag[sys::GcmTagSize];
  if (!sys::SealAesGcm(key.Key(), parameters + NonceAt, aad, sizeof aad, inner.Data(),
                       inner.Length(), inner.Data(), tag))
    return StatusWriteError;

  unsigned char bodyHead[RecordHeaderSize];
  PutRecordHeader(bodyHead, TypeBody, static_cast<std::uint32_t>(inner.Length() + sys::GcmTagSize));
  unsigned char end[RecordHeaderSize];
  PutRecordHeader(end, NativeFile::TypeEnd, 0);
  if (!Write(out, aad, sizeof aad) || !Write(out, bodyHead, sizeof bodyHead) ||
      !Write(out, inner.Data(), inner.Length()) || !Write(out, tag, sizeof tag) ||
      !Write(out, end, sizeof end))
    return StatusWriteError;
  return StatusOk;
}

int TSealedReader::Read(std::istream& in) {
  Structured = Opened = TagRefused = false;
  Body.Clear();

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
  const std::int64_t left = BytesLeft(in);
  if (left < 0) return StatusReadError;
  if (length < sys::GcmTagSize || left != std::int64_t(length) + std::int64_t(RecordHeaderSize))
    return StatusDamaged;
  if (!Body.Resize(length)) return StatusReadError;
  if (!ReadBytes(in, Body.Data(), length)) return StatusDamaged;

  unsigned char end[RecordHeaderSize];
  if (!ReadBytes(in, end, sizeof end) || !IsRecordHeader(end, NativeFile::TypeEnd) ||
      GetU32(end + 4) != 0 || in.peek() != std::istream::traits_type::eof())
    return StatusDamaged;
  Structured = true;
  return StatusOk;
}

int TSealedReader::Open(const TSealKey& key) {
  if (Opened) return StatusOk;
  if (!Structured) return StatusDamaged;
  if (!key.HasKey()) return StatusBadPassword;
  const std::uint32_t size = Body.Length() - sys::GcmTagSize;
  switch (sys::OpenAesGcm(key.Key(), Params.Nonce, Aad, sizeof Aad, Body.Data(), size,
                          reinterpret_cast<const unsigned char*>(Body.At(size)), Body.Data())) {
    case sys::GcmOpened::Ok:
      Opened = true;
      return StatusOk;
    case sys::GcmOpened::TagMismatch:
      Structured = false;
      TagRefused = true;
      return StatusBadPassword;
    case sys::GcmOpened::Failed:
      break;
  }
  Structured = false;
  return StatusReadError;
}

int ReadSealed(std::istream& in, TUFileSink* sink, TSealedReader& reader, TSealKey& key) {
  int status = reader.Read(in);
  if (status != StatusOk) return status;
  std::string password;
  // An empty password is refused by every dialog that sets one.
  if (!sink || !sink->GetPassword(password) || password.empty()) {
    WipeString(password);
    return StatusBadPassword;
  }
  TSealKey fileKey;
  if (!fileKey.Derive(password, reader.Parameters())) {
    WipeString(password);
    return StatusReadError;
  }
  status = reader.Open(fileKey);
  if (status == StatusOk) {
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
