/*
 * Serves the same functions through Windows CNG. A sealing or an opening builds a GcmKey,
 * describes nonce, additional data and tag with AuthInfo, and passes the whole message in a single
 * call. Setup failures show as a null Handle, which is tested before the handle is used. Sizes go
 * through Fits before they are narrowed to ULONG.
 */
#include <windows.h>

#include <bcrypt.h>

#include <vector>

#include "sys/Crypto.h"

namespace sys {

namespace {

// From ntstatus.h, which the Win32 headers do not bring in.
constexpr NTSTATUS AuthTagMismatch = static_cast<NTSTATUS>(0xC000A002L);

// Owns one algorithm handle and closes it once, which is why it cannot be copied. A failed open
// leaves Handle null.
class Provider {
public:
  Provider(LPCWSTR algorithm, ULONG flags) {
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&Handle, algorithm, nullptr, flags)))
      Handle = nullptr;
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  ~Provider() {
    if (Handle) BCryptCloseAlgorithmProvider(Handle, 0);
  }

  BCRYPT_ALG_HANDLE Handle = nullptr;
};

// An AES-GCM key object in memory of our own, so that it can be wiped after
// CNG has let go of it.
class GcmKey {
public:
  explicit GcmKey(const AesKey& key) : Aes(BCRYPT_AES_ALGORITHM, 0) {
    if (!Aes.Handle) return;
    ULONG objectSize = 0;
    ULONG got = 0;
    // The chaining mode is set on the provider before the key is made, because the key takes its
    // mode from there. The object length then tells how much memory CNG needs for the key.
    if (!BCRYPT_SUCCESS(
            BCryptSetProperty(Aes.Handle, BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                              sizeof(BCRYPT_CHAIN_MODE_GCM), 0)) ||
        !BCRYPT_SUCCESS(BCryptGetProperty(Aes.Handle, BCRYPT_OBJECT_LENGTH,
                                          reinterpret_cast<PUCHAR>(&objectSize), sizeof objectSize,
                                          &got, 0)))
      return;
    // CNG works in this memory for as long as the key lives, so the vector must not be resized or
    // moved after this.
    Object.resize(objectSize);
    if (!BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(Aes.Handle, &Handle, Object.data(), objectSize,
                                                   const_cast<PUCHAR>(key.Bytes()),
                                                   ULONG(AesKey::Size), 0)))
      Handle = nullptr;
  }
  GcmKey(const GcmKey&) = delete;
  GcmKey& operator=(const GcmKey&) = delete;
  // The order matters: CNG lets go of the key, then its memory is wiped, and only after this body
  // do the members go, freeing Object and closing the provider in Aes.
  ~GcmKey() {
    if (Handle) BCryptDestroyKey(Handle);
    if (!Object.empty()) WipeBytes(Object.data(), Object.size());
  }

  BCRYPT_KEY_HANDLE Handle = nullptr;

private:
  Provider Aes;
  std::vector<UCHAR> Object;
};

// The result holds pointers, not copies, so nonce, additional data and tag must outlive the call
// that uses it. `tag` loses its const because the one field serves both ways: BCryptEncrypt writes
// the tag there, BCryptDecrypt reads the expected one.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO AuthInfo(const unsigned char* nonce, const void* aad,
                                               std::size_t aadSize, const unsigned char* tag) {
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  // Clears the structure and fills in its size and version, so it must come before the fields are
  // set.
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = const_cast<PUCHAR>(nonce);
  info.cbNonce = ULONG(GcmNonceSize);
  info.pbAuthData = aadSize > 0 ? static_cast<PUCHAR>(const_cast<void*>(aad)) : nullptr;
  info.cbAuthData = ULONG(aadSize);
  info.pbTag = const_cast<PUCHAR>(tag);
  info.cbTag = ULONG(GcmTagSize);
  return info;
}

// CNG counts in ULONG; our buffers live in a 32-bit address space.
bool Fits(std::size_t size) {
  return static_cast<std::uint64_t>(size) <= 0xFFFFFFFFull;
}

}  // namespace

void WipeBytes(void* bytes, std::size_t size) {
  if (size > 0) SecureZeroMemory(bytes, size);
}

bool Pbkdf2Sha256(const void* password, std::size_t passwordSize, const void* salt,
                  std::size_t saltSize, std::uint32_t iterations, void* key, std::size_t keySize) {
  if (iterations == 0 || !Fits(passwordSize) || !Fits(saltSize) || !Fits(keySize)) return false;
  // The flag makes this an HMAC provider, which PBKDF2 needs, rather than a plain hash.
  Provider hmac(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  // CNG wants a buffer even for an empty password.
  UCHAR none = 0;
  if (hmac.Handle &&
      BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(
          hmac.Handle, passwordSize > 0 ? static_cast<PUCHAR>(const_cast<void*>(password)) : &none,
          ULONG(passwordSize), saltSize > 0 ? static_cast<PUCHAR>(const_cast<void*>(salt)) : &none,
          ULONG(saltSize), iterations, static_cast<PUCHAR>(key), ULONG(keySize), 0)))
    return true;
  // A failed call may have left part of a key behind.
  WipeBytes(key, keySize);
  return false;
}

bool SealAesGcm(const AesKey& key, const unsigned char* nonce, const void* aad, std::size_t aadSize,
                const void* plain, std::size_t size, void* sealed, unsigned char* tag) {
  if (!Fits(size) || !Fits(aadSize)) return false;
  GcmKey gcm(key);
  if (!gcm.Handle) return false;
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = AuthInfo(nonce, aad, aadSize, tag);
  ULONG done = 0;
  // Gives CNG a real address for an empty message; the size passed is still 0, and the call yields
  // only the tag.
  UCHAR none = 0;
  const NTSTATUS status = BCryptEncrypt(
      gcm.Handle, size > 0 ? static_cast<PUCHAR>(const_cast<void*>(plain)) : &none, ULONG(size),
      &info, nullptr, 0, size > 0 ? static_cast<PUCHAR>(sealed) : &none, ULONG(size), &done, 0);
  // GCM adds no padding, so the ciphertext must be exactly as long as the text.
  return BCRYPT_SUCCESS(status) && done == size;
}

GcmOpened OpenAesGcm(const AesKey& key, const unsigned char* nonce, const void* aad,
                     std::size_t aadSize, const void* sealed, std::size_t size,
                     const unsigned char* tag, void* plain) {
  GcmOpened result = GcmOpened::Failed;
  if (Fits(size) && Fits(aadSize)) {
    GcmKey gcm(key);
    if (gcm.Handle) {
      BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = AuthInfo(nonce, aad, aadSize, tag);
      ULONG done = 0;
      UCHAR none = 0;
      const NTSTATUS status = BCryptDecrypt(
          gcm.Handle, size > 0 ? static_cast<PUCHAR>(const_cast<void*>(sealed)) : &none,
          ULONG(size), &info, nullptr, 0, size > 0 ? static_cast<PUCHAR>(plain) : &none,
          ULONG(size), &done, 0);
      // Only this status says that the message or its tag does not match; any other error stays
      // Failed, as do an oversized message and a key that could not be made.
      if (status == AuthTagMismatch)
        result = GcmOpened::TagMismatch;
      else if (BCRYPT_SUCCESS(status) && done == size)
        result = GcmOpened::Ok;
    }
  }
  // Outside the size and key checks on purpose of the contract: `plain` is zeroed even when
  // nothing was deciphered.
  if (result != GcmOpened::Ok) WipeBytes(plain, size);
  return result;
}

bool DeriveBesideReads() {
  return false;
}

// CNG takes a message in pieces with BCRYPT_AUTH_MODE_CHAIN_CALLS_FLAG, but
// Wine, where this build is tested, does not chain the calls: each piece
// would be a message of its own. A path we cannot test stays out of the
// product, so a message goes to CNG whole.
std::unique_ptr<GcmPieces> StartGcmPieces(bool, const AesKey&, const unsigned char*, const void*,
                                          std::size_t) {
  return nullptr;
}

}  // namespace sys
