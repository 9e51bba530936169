/*
 * Runs AES-256-GCM and PBKDF2 through OpenSSL's EVP calls. Whole messages and messages in pieces
 * share one path: StartGcm keys a context and feeds it the additional data, Run passes the text
 * through, and a final call makes or checks the tag. The order is fixed, since GCM takes its
 * additional data before any text. The context carries the state between these steps, and its
 * smart pointer frees it on every way out.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "sys/Crypto.h"

namespace sys {

namespace {

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// The EVP calls count in int; large buffers go through in pieces.
constexpr std::size_t Piece = 1u << 30;

Context StartGcm(bool encrypt, const AesKey& key, const unsigned char* nonce, const void* aad,
                 std::size_t aadSize) {
  Context context(EVP_CIPHER_CTX_new());
  if (!context) return nullptr;
  // The cipher goes in first without key or nonce, so that the nonce length is settled before the
  // nonce is read. The last call passes -1 to keep the direction the first one set.
  if (EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr,
                        encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(GcmNonceSize), nullptr) != 1 ||
      EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.Bytes(), nonce, -1) != 1)
    return nullptr;
  const auto* data = static_cast<const unsigned char*>(aad);
  for (std::size_t done = 0; done < aadSize;) {
    const int count = int(aadSize - done < Piece ? aadSize - done : Piece);
    int taken = 0;
    // A null output is what marks the input as additional data: it enters the tag but yields no
    // text.
    if (EVP_CipherUpdate(context.get(), nullptr, &taken, data + done, count) != 1) return nullptr;
    done += std::size_t(count);
  }
  return context;
}

bool Run(EVP_CIPHER_CTX* context, const void* input, std::size_t size, void* output) {
  const auto* in = static_cast<const unsigned char*>(input);
  auto* out = static_cast<unsigned char*>(output);
  for (std::size_t done = 0; done < size;) {
    // A size of 2^31 + 5 goes through as 2^30, 2^30 and 5 bytes, each of which fits an int.
    const int count = int(size - done < Piece ? size - done : Piece);
    int written = 0;
    // GCM works as a stream cipher, so each call writes as many bytes as it takes. One offset
    // therefore serves both buffers, and any other count is a failure.
    if (EVP_CipherUpdate(context, out + done, &written, in + done, count) != 1 || written != count)
      return false;
    done += std::size_t(count);
  }
  return true;
}

class EvpPieces : public GcmPieces {
public:
  EvpPieces(Context context, bool seal) : Evp(std::move(context)), Sealing(seal) {}

  bool Next(const void* in, std::size_t size, void* out) override {
    return Run(Evp.get(), in, size, out);
  }

  GcmOpened End(unsigned char* tag) override {
    // GCM holds no bytes back for the final call, so `rest` stays unused and a nonzero restSize
    // means failure.
    unsigned char rest[16];
    int restSize = 0;
    if (Sealing)
      return EVP_CipherFinal_ex(Evp.get(), rest, &restSize) == 1 && restSize == 0 &&
                     EVP_CIPHER_CTX_ctrl(Evp.get(), EVP_CTRL_GCM_GET_TAG, int(GcmTagSize), tag) == 1
                 ? GcmOpened::Ok
                 : GcmOpened::Failed;
    // The expected tag has to be in the context before the final call, which does the comparing.
    if (EVP_CIPHER_CTX_ctrl(Evp.get(), EVP_CTRL_GCM_SET_TAG, int(GcmTagSize), tag) != 1)
      return GcmOpened::Failed;
    return EVP_CipherFinal_ex(Evp.get(), rest, &restSize) == 1 && restSize == 0
               ? GcmOpened::Ok
               : GcmOpened::TagMismatch;
  }

private:
  Context Evp;
  bool Sealing;
};

}  // namespace

void WipeBytes(void* bytes, std::size_t size) {
  if (size > 0) OPENSSL_cleanse(bytes, size);
}

bool Pbkdf2Sha256(const void* password, std::size_t passwordSize, const void* salt,
                  std::size_t saltSize, std::uint32_t iterations, void* key, std::size_t keySize) {
  // OpenSSL takes these counts as int. A refusal here comes before anything is written to `key`.
  if (iterations == 0 || iterations > INT_MAX || passwordSize > INT_MAX || saltSize > INT_MAX ||
      keySize > INT_MAX)
    return false;
  if (PKCS5_PBKDF2_HMAC(static_cast<const char*>(password), int(passwordSize),
                        static_cast<const unsigned char*>(salt), int(saltSize), int(iterations),
                        EVP_sha256(), int(keySize), static_cast<unsigned char*>(key)) == 1)
    return true;
  WipeBytes(key, keySize);
  return false;
}

bool SealAesGcm(const AesKey& key, const unsigned char* nonce, const void* aad, std::size_t aadSize,
                const void* plain, std::size_t size, void* sealed, unsigned char* tag) {
  Context context = StartGcm(true, key, nonce, aad, aadSize);
  unsigned char rest[16];
  int restSize = 0;
  return context && Run(context.get(), plain, size, sealed) &&
         EVP_CipherFinal_ex(context.get(), rest, &restSize) == 1 && restSize == 0 &&
         EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(GcmTagSize), tag) == 1;
}

GcmOpened OpenAesGcm(const AesKey& key, const unsigned char* nonce, const void* aad,
                     std::size_t aadSize, const void* sealed, std::size_t size,
                     const unsigned char* tag, void* plain) {
  Context context = StartGcm(false, key, nonce, aad, aadSize);
  // Stays Failed when the context, the deciphering or the setting of the tag fails; TagMismatch
  // comes only from the final call.
  GcmOpened result = GcmOpened::Failed;
  // The tag is checked only at the end, over what was deciphered.
  if (context && Run(context.get(), sealed, size, plain) &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(GcmTagSize),
                          const_cast<unsigned char*>(tag)) == 1) {
    unsigned char rest[16];
    int restSize = 0;
    result = EVP_CipherFinal_ex(context.get(), rest, &restSize) == 1 && restSize == 0
                 ? GcmOpened::Ok
                 : GcmOpened::TagMismatch;
  }
  // When `plain` is `sealed` itself this wipes the ciphertext too, so the caller cannot try again
  // from the same buffer.
  if (result != GcmOpened::Ok) WipeBytes(plain, size);
  return result;
}

bool DeriveBesideReads() {
  return true;
}

std::unique_ptr<GcmPieces> StartGcmPieces(bool seal, const AesKey& key, const unsigned char* nonce,
                                          const void* aad, std::size_t aadSize) {
  Context context = StartGcm(seal, key, nonce, aad, aadSize);
  if (!context) return nullptr;
  return std::make_unique<EvpPieces>(std::move(context), seal);
}

}  // namespace sys
