// The system's cryptography, for the sealed document format: AES-256-GCM,
// PBKDF2-HMAC-SHA256 and a way to wipe secrets. Windows gives it through
// CNG, Linux through OpenSSL's libcrypto; we never implement a primitive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sys {

constexpr std::size_t GcmNonceSize = 12;
constexpr std::size_t GcmTagSize = 16;

// Overwrites `size` bytes with zeros in a way the compiler may not drop.
void WipeBytes(void* bytes, std::size_t size);

// A 256-bit AES key, wiped when it is dropped or replaced.
class AesKey {
public:
  static constexpr std::size_t Size = 32;

  AesKey() = default;
  AesKey(const AesKey&) = delete;
  AesKey& operator=(const AesKey&) = delete;
  ~AesKey() { Wipe(); }

  unsigned char* Bytes() { return Key; }
  const unsigned char* Bytes() const { return Key; }
  void Wipe() { WipeBytes(Key, Size); }

private:
  unsigned char Key[Size] = {};
};

// Derives `keySize` bytes from a password and a salt by PBKDF2 with
// HMAC-SHA256; false when the system cannot (`key` then holds no secret).
bool Pbkdf2Sha256(const void* password, std::size_t passwordSize, const void* salt,
                  std::size_t saltSize, std::uint32_t iterations, void* key, std::size_t keySize);

// AES-256-GCM with a 12-byte nonce and a 16-byte tag over the ciphertext and
// the additional data `aad`. `sealed` receives `size` bytes and may be
// `plain` itself. False when the system cannot encrypt.
bool SealAesGcm(const AesKey& key, const unsigned char* nonce, const void* aad, std::size_t aadSize,
                const void* plain, std::size_t size, void* sealed, unsigned char* tag);

enum class GcmOpened { Ok, TagMismatch, Failed };

// The reverse of SealAesGcm; `plain` may be `sealed` itself. Unless the tag
// verifies, `plain` is zeroed, so unauthenticated text never escapes.
GcmOpened OpenAesGcm(const AesKey& key, const unsigned char* nonce, const void* aad,
                     std::size_t aadSize, const void* sealed, std::size_t size,
                     const unsigned char* tag, void* plain);

// Whether a key derivation on a thread of its own, beside file reads on
// the calling thread, finishes sooner than one after them: on Linux it
// hides the reads. The Windows build, measured under Wine, derives some
// 40 ms (8 %) slower beside a read than alone, more than the read takes.
bool DeriveBesideReads();

// One AES-256-GCM message taken in pieces, in order: the same ciphertext
// and tag as SealAesGcm and OpenAesGcm give for the whole, but the caller
// can work on one piece while the system works on the next. Nothing an
// opening gives back is authentic until End says the tag verifies.
class GcmPieces {
public:
  virtual ~GcmPieces() = default;
  // The next `size` bytes of the message into `out`, which may be `in`.
  virtual bool Next(const void* in, std::size_t size, void* out) = 0;
  // After the last piece: a sealing's tag into `tag`, or whether an
  // opening's message has the tag `tag`.
  virtual GcmOpened End(unsigned char* tag) = 0;
};

// A sealing (`seal`) or an opening in pieces, or null where the system
// takes a message only whole; the caller then uses SealAesGcm or OpenAesGcm.
std::unique_ptr<GcmPieces> StartGcmPieces(bool seal, const AesKey& key, const unsigned char* nonce,
                                          const void* aad, std::size_t aadSize);

}  // namespace sys
