// The sealed native file (version 6): the records a plain version-5 file
// holds after its header, enciphered and authenticated as one AES-256-GCM
// body under a key derived from the password. The file is:
//
//   header     magic, kind 1, version 6
//   1010       seal parameters, 34 bytes: KDF 1 (PBKDF2-HMAC-SHA256),
//              iteration count, 16-byte salt, 12-byte nonce
//   1011       the ciphertext of the inner records, then the 16-byte tag
//   end record
//
// The header and the whole 1010 record are the additional authenticated
// data, so no parameter can be changed unnoticed. The reader refuses
// iteration counts outside 100000 to 10000000 before it derives anything,
// so that no file can make it spin for hours.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

#include "files/Buffer.h"
#include "sys/Crypto.h"

class TUFileSink;

namespace SealedFile {
constexpr std::uint16_t Version = 6;
constexpr std::uint16_t TypeParameters = 1010;
constexpr std::uint16_t TypeBody = 1011;
constexpr std::uint16_t KdfPbkdf2Sha256 = 1;
constexpr std::uint32_t ParametersSize = 34;
constexpr std::size_t SaltSize = 16;
constexpr std::size_t HeaderSize = 6;
constexpr std::size_t RecordHeaderSize = 8;
// The header and the parameter record: what the tag covers besides the body.
constexpr std::size_t AadSize = HeaderSize + RecordHeaderSize + ParametersSize;
}  // namespace SealedFile

// The key derivation's iteration counts: what writers use and what readers
// accept.
struct TSealIterations {
  std::uint32_t Write;
  std::uint32_t Lowest;
  std::uint32_t Highest;
};
constexpr TSealIterations StandardSealIterations{600000, 100000, 10000000};

const TSealIterations& SealIterations();
// Tests and the fuzzer make sealed files cheap to write and to open through
// this; the program never calls it.
void SetSealIterationsForTesting(const TSealIterations& iterations);

struct TSealParameters {
  std::uint16_t Kdf = SealedFile::KdfPbkdf2Sha256;
  std::uint32_t Iterations = 0;
  unsigned char Salt[SealedFile::SaltSize] = {};
  unsigned char Nonce[sys::GcmNonceSize] = {};
};

// The key of a sealed document with the salt and iteration count it was
// derived with. A document keeps one for its lifetime, so that saves and
// autosaves do not pay for the derivation again; the password itself is
// never kept here. The key is wiped when the holder is cleared or dropped.
class TSealKey {
public:
  TSealKey() = default;
  TSealKey(const TSealKey&) = delete;
  TSealKey& operator=(const TSealKey&) = delete;
  // Takes the other's key, which is wiped there.
  TSealKey(TSealKey&& other) noexcept { *this = std::move(other); }
  TSealKey& operator=(TSealKey&& other) noexcept;
  // A second holder of the same key, salt and count: for a write that takes
  // the key with it, or a snapshot that may put it back. Never implicit.
  TSealKey Copy() const;

  // For a password set or changed: a fresh salt, the writers' iteration
  // count and the key derived from them. False, with no key held, when the
  // random source or the derivation fails.
  bool SetPassword(const std::string& password);
  // The key a file's parameters give with `password`, for opening it.
  bool Derive(const std::string& password, const TSealParameters& parameters);
  void Clear();

  bool HasKey() const { return Keyed; }
  std::uint32_t Iterations() const { return IterationCount; }
  const unsigned char* Salt() const { return SaltBytes; }
  const sys::AesKey& Key() const { return DerivedKey; }

private:
  bool DeriveKey(const std::string& password);

  sys::AesKey DerivedKey;
  unsigned char SaltBytes[SealedFile::SaltSize] = {};
  std::uint32_t IterationCount = 0;
  bool Keyed = false;
};

// Whether the 8 bytes are the header of a seal parameter record, as a
// sealed file has it right after the file header.
bool IsSealParametersHeader(const unsigned char* bytes);

// Writes a whole sealed file to `out` from the inner records and a key, with
// a fresh nonce. `inner` is enciphered in place and holds the ciphertext
// afterwards. 0, or 6 when the key is missing, the system's random source
// or cipher fails or a write fails; the caller flushes `out`.
int WriteSealed(std::ostream& out, const TSealKey& key, TBuffer& inner);

// Writes the inner records to the stream it is given; a status.
using TInnerWriter = std::function<int(std::ostream& inner)>;

// The same file, with the inner records written by `writeInner`, which
// must write exactly `innerSize` bytes. Where the system takes the cipher
// in pieces, each piece is enciphered and written while `writeInner`
// writes the next, and the records are never held whole. `writeInner`'s
// status when it fails, else as above.
int WriteSealed(std::ostream& out, const TSealKey& key, std::uint32_t innerSize,
                const TInnerWriter& writeInner);

// Reads the inner records from the stream it is given; a status.
using TInnerReader = std::function<int(std::istream& inner)>;

// A sealed file read in two steps, so that the password is asked only for
// a file whose structure is sound.
class TSealedReader {
public:
  // Checks the file's structure from its first byte to its last: the
  // header, the parameters (KDF, iteration count), the records in their
  // order and nothing after the end record. The body is not read: `in` is
  // left at its first byte, for ReadBody. 0; 3 for any fault.
  int ReadStructure(std::istream& in);
  // The body's bytes, after ReadStructure: 0; 3 when the file ends early,
  // 5 when the body cannot be held in memory.
  int ReadBody(std::istream& in);
  // Both.
  int Read(std::istream& in);
  const TSealParameters& Parameters() const { return Params; }
  // Checks the tag with `key` and deciphers the body in place: 0; 9 when
  // the tag does not verify, 5 when the system cannot decipher; after a
  // failure nothing of the body is left.
  int Open(const TSealKey& key);
  // As Open, while `readInner` reads the inner records: where the system
  // takes the cipher in pieces, it reads each piece as soon as it is
  // deciphered, before the tag is checked, so whatever it makes of them
  // must stay unused unless Authentic() afterwards. 9 or 5 as Open, over
  // whatever `readInner` gave; else `readInner`'s status.
  int Open(const TSealKey& key, const TInnerReader& readInner);
  // The inner records, once Open succeeded; nothing before.
  const char* Inner() const { return Opened ? Body.Data() : nullptr; }
  std::uint32_t InnerSize() const { return Opened ? Body.Length() - sys::GcmTagSize : 0; }
  // The tag verified: the inner records are the writer's.
  bool Authentic() const { return Opened; }
  // Open found a tag that does not verify: a wrong password, or a changed file.
  bool Refused() const { return TagRefused; }

private:
  int Opening(sys::GcmOpened result);
  int OpenInPieces(sys::GcmPieces& pieces, const TInnerReader& readInner);

  unsigned char Aad[SealedFile::AadSize] = {};
  TSealParameters Params;
  TBuffer Body;  // ciphertext and tag, then the inner records
  std::uint32_t BodySize = 0;
  bool Structured = false;
  bool Loaded = false;
  bool Opened = false;
  bool TagRefused = false;
};

// The whole read of a sealed file: its structure, then the password from
// `sink` (none or empty: 9), the body and the key, derived beside the
// body's read where the system gains by that (sys::DeriveBesideReads), and
// the tag; with `readInner`, the inner records go to it as Open describes.
// On success `key` is the key to write the document with again: the file's
// own when the file has the writers' iteration count, else one with a
// fresh salt at that count. The password is wiped before this returns.
int ReadSealed(std::istream& in, TUFileSink* sink, TSealedReader& reader, TSealKey& key,
               const TInnerReader& readInner = nullptr);
