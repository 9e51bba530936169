/*
 * Checks AES-GCM sealing and opening and PBKDF2 key derivation against known answers written as
 * hex strings. FromHex turns each field into bytes and SetKey loads a key, after which the tests
 * run the same GCM table through whole-message calls, calls that work in place, and calls that
 * take the message piece by piece. One row of that table is then altered a bit at a time to see
 * that opening refuses it and hands back only zeros. A new GCM row is picked up by the
 * whole-message and piecewise tests without further code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sys/Crypto.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Takes two digits per byte, so "0d18" gives 0x0d, 0x18, and "" gives an empty vector. Digits that
// are not hexadecimal make std::stoi throw if no digit can be read from the pair.
Bytes FromHex(const char* hex) {
  Bytes bytes;
  // hex[i] is tested first so that hex[i + 1] is never read past the terminator; a lone last digit
  // is dropped.
  for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2)
    bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

// Returns void because ASSERT_EQ leaves by a plain return. The size is checked before the copy, so
// a key of another length never reaches memcpy.
void SetKey(sys::AesKey& key, const Bytes& bytes) {
  ASSERT_EQ(bytes.size(), sys::AesKey::Size);
  std::memcpy(key.Bytes(), bytes.data(), bytes.size());
}

// All fields but Name are hex. An empty string stands for no bytes, and Sealed holds the
// ciphertext alone, with the tag kept apart.
struct TGcmVector {
  const char* Name;
  const char* Key;
  const char* Nonce;
  const char* Plain;
  const char* Aad;
  const char* Sealed;
  const char* Tag;
};

// NIST's AES-GCM vectors with 256-bit keys and 96-bit IVs: test cases 13 to
// 16 of the mode's submission to NIST (McGrew and Viega) and the first case
// of four groups of the CAVP file gcmEncryptExtIV256.rsp.
const TGcmVector GcmVectors[] = {
    {"GCM case 13: empty", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"GCM case 14: one block", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000", "",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"GCM case 15: four blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"GCM case 16: partial block and data",
     "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
     "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
    {"CAVP PTlen 0 AADlen 0", "b52c505a37d78eda5dd34f20c22540ea1b58963cf8e5bf8ffa85f9f2492505b4",
     "516c33929df5a3284ff463d7", "", "", "", "bdc1ac884d332457a1d2664f168c76f0"},
    {"CAVP PTlen 128 AADlen 0", "31bdadd96698c204aa9ce1448ea94ae1fb4a9a0b3c9d773b51bb1822666b8f22",
     "0d18e06c7c725ac9e362e1ce", "2db5168e932556f8089a0622981d017d", "",
     "fa4362189661d163fcd6a56d8bf0405a", "d636ac1bbedd5cc3ee727dc2ab4a9489"},
    {"CAVP PTlen 0 AADlen 128", "78dc4e0aaf52d935c3c01eea57428f00ca1fd475f5da86a49c8dd73d68c8e223",
     "d79cf22d504cc793c3fb6c8a", "", "b96baa8c1c75a671bfb2d08d06be5f36", "",
     "3e5d486aa2e30b22e040b85723a06e76"},
    {"CAVP PTlen 128 AADlen 128",
     "92e11dcdaa866f5ce790fd24501f92509aacf4cb8b1339d50c9c1240935dd08b", "ac93a1a6145299bde902f21a",
     "2d71bcfa914e4ac045b2aa60955fad24", "1e0889016f67601c8ebea4943bc23ad6",
     "8995ae2e6df3dbf96fac7b7137bae67f", "eca5aa77d51d4a0a14d9c51e1da474ab"},
};

// Each row is sealed, opened, and then put through both again in a single buffer.
TEST(Crypto, AesGcmGivesThePublishedVectors) {
  for (const TGcmVector& v : GcmVectors) {
    SCOPED_TRACE(v.Name);
    sys::AesKey key;
    SetKey(key, FromHex(v.Key));
    const Bytes nonce = FromHex(v.Nonce), plain = FromHex(v.Plain), aad = FromHex(v.Aad),
                sealed = FromHex(v.Sealed), tag = FromHex(v.Tag);

    // GCM ciphertext is as long as its plaintext, so the text's size serves for the output too. It
    // is 0 in the rows without text, where data() may be null.
    Bytes out(plain.size());
    unsigned char outTag[sys::GcmTagSize];
    ASSERT_TRUE(sys::SealAesGcm(key, nonce.data(), aad.data(), aad.size(), plain.data(),
                                plain.size(), out.data(), outTag));
    EXPECT_EQ(out, sealed);
    EXPECT_EQ(Bytes(outTag, outTag + sizeof outTag), tag);

    Bytes back(sealed.size());
    EXPECT_EQ(sys::OpenAesGcm(key, nonce.data(), aad.data(), aad.size(), sealed.data(),
                              sealed.size(), tag.data(), back.data()),
              sys::GcmOpened::Ok);
    EXPECT_EQ(back, plain);

    // The sealed format enciphers and deciphers in place.
    Bytes inPlace = plain;
    ASSERT_TRUE(sys::SealAesGcm(key, nonce.data(), aad.data(), aad.size(), inPlace.data(),
                                inPlace.size(), inPlace.data(), outTag));
    EXPECT_EQ(inPlace, sealed);
    // Opens what the seal just left in the buffer, so this step depends on the one before it.
    EXPECT_EQ(sys::OpenAesGcm(key, nonce.data(), aad.data(), aad.size(), inPlace.data(),
                              inPlace.size(), tag.data(), inPlace.data()),
              sys::GcmOpened::Ok);
    EXPECT_EQ(inPlace, plain);
  }
}

// Pieces of every size the sealed format may hand over, down to single
// bytes and empty pieces, give the whole message's ciphertext and tag.
TEST(Crypto, AesGcmInPiecesGivesTheWholeMessagesResult) {
  {
    // A trial start, made only to learn whether pieces are supported: the key is left unset
    // because nothing is enciphered. Once past it, a null result counts as a failure, not as a
    // reason to skip.
    sys::AesKey key;
    if (!sys::StartGcmPieces(true, key, Bytes(12).data(), nullptr, 0))
      GTEST_SKIP() << "this system takes a message only whole";
  }
  // Sizes below, at and above the 16-byte AES block. Pieces of 13 and 17 drift across block
  // borders: 60 bytes in pieces of 17 go as 17, 17, 17 and 9. With 64 even the longest text in the
  // table goes in one piece.
  const std::size_t splits[] = {1, 13, 16, 17, 64};
  for (const TGcmVector& v : GcmVectors) {
    for (std::size_t split : splits) {
      SCOPED_TRACE(std::string(v.Name) + ", pieces of " + std::to_string(split));
      sys::AesKey key;
      SetKey(key, FromHex(v.Key));
      const Bytes nonce = FromHex(v.Nonce), plain = FromHex(v.Plain), aad = FromHex(v.Aad),
                  sealed = FromHex(v.Sealed), tag = FromHex(v.Tag);
      for (bool seal : {true, false}) {
        // The additional data is given whole at the start; only the text is split.
        auto pieces = sys::StartGcmPieces(seal, key, nonce.data(), aad.data(), aad.size());
        ASSERT_TRUE(pieces);
        Bytes data = seal ? plain : sealed;
        // An empty piece ahead of the text must succeed and leave the result as it would be
        // without it. For rows without text it is the only piece.
        ASSERT_TRUE(pieces->Next(data.data(), 0, data.data()));
        for (std::size_t at = 0; at < data.size(); at += split) {
          // The last piece takes what is left, so the loop never runs past the buffer.
          const std::size_t size = std::min(split, data.size() - at);
          ASSERT_TRUE(pieces->Next(data.data() + at, size, data.data() + at));
        }
        // End writes the tag when sealing and reads the expected one when opening, so the buffer
        // starts out blank in one case and filled in the other. Either way it must hold the row's
        // tag afterwards.
        Bytes endTag = seal ? Bytes(sys::GcmTagSize) : tag;
        ASSERT_EQ(pieces->End(endTag.data()), sys::GcmOpened::Ok);
        EXPECT_EQ(data, seal ? sealed : plain);
        EXPECT_EQ(endTag, tag);
      }
      // A tag one bit off is refused at the end of the pieces.
      auto pieces = sys::StartGcmPieces(false, key, nonce.data(), aad.data(), aad.size());
      ASSERT_TRUE(pieces);
      Bytes data = sealed;
      for (std::size_t at = 0; at < data.size(); at += split)
        ASSERT_TRUE(
            pieces->Next(data.data() + at, std::min(split, data.size() - at), data.data() + at));
      Bytes wrong = tag;
      // Key, nonce, data and ciphertext are all right here, so the mismatch can come only from the
      // tag. Index 15 is its last byte, which a comparison cut short would miss.
      wrong[15] ^= 0x01;
      EXPECT_EQ(pieces->End(wrong.data()), sys::GcmOpened::TagMismatch);
    }
  }
}

TEST(Crypto, AnythingChangedFailsTheTagAndGivesNoText) {
  // This row has 60 bytes of ciphertext and 20 of additional data, so the indices 59 and 19 below
  // are the last byte of each. Choosing a shorter row would put them out of range.
  const TGcmVector& v = GcmVectors[3];  // text and additional data
  const Bytes nonce = FromHex(v.Nonce), aad = FromHex(v.Aad), sealed = FromHex(v.Sealed),
              tag = FromHex(v.Tag);
  struct TChange {
    const char* Name;
    std::size_t KeyByte, NonceByte, AadByte, SealedByte, TagByte;  // ~0: unchanged
  };
  // The largest std::size_t, which no index into these buffers can reach.
  constexpr std::size_t No = ~std::size_t(0);
  const TChange changes[] = {
      {"key", 31, No, No, No, No},           {"nonce", No, 0, No, No, No},
      {"data", No, No, 19, No, No},          {"ciphertext", No, No, No, 59, No},
      {"first tag byte", No, No, No, No, 0}, {"last tag byte", No, No, No, No, 15},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.Name);
    // Fresh copies in every round, so that exactly one bit differs from the valid message each
    // time.
    Bytes keyBytes = FromHex(v.Key), n = nonce, a = aad, s = sealed, t = tag;
    if (change.KeyByte != No) keyBytes[change.KeyByte] ^= 0x01;
    if (change.NonceByte != No) n[change.NonceByte] ^= 0x80;
    if (change.AadByte != No) a[change.AadByte] ^= 0x01;
    if (change.SealedByte != No) s[change.SealedByte] ^= 0x01;
    if (change.TagByte != No) t[change.TagByte] ^= 0x01;
    sys::AesKey key;
    SetKey(key, keyBytes);
    // Filled with 0xEE beforehand so that the zeros expected below prove the call cleared the
    // buffer, which a zeroed one could not show.
    Bytes plain(s.size(), 0xEE);
    EXPECT_EQ(sys::OpenAesGcm(key, n.data(), a.data(), a.size(), s.data(), s.size(), t.data(),
                              plain.data()),
              sys::GcmOpened::TagMismatch);
    EXPECT_EQ(plain, Bytes(s.size(), 0));
  }

  // Data left out is as much a change as data altered.
  sys::AesKey key;
  SetKey(key, FromHex(v.Key));
  Bytes plain(sealed.size());
  EXPECT_EQ(sys::OpenAesGcm(key, nonce.data(), nullptr, 0, sealed.data(), sealed.size(), tag.data(),
                            plain.data()),
            sys::GcmOpened::TagMismatch);
}

// The length of Key also sets how many bytes are asked for. Both rows have 128 digits, so 64
// bytes, which is two 32-byte SHA-256 outputs and makes the derivation go beyond its first block.
struct TPbkdf2Vector {
  const char* Password;
  const char* Salt;
  std::uint32_t Iterations;
  const char* Key;
};

// The PBKDF2-HMAC-SHA256 vectors of RFC 7914, section 11.
const TPbkdf2Vector Pbkdf2Vectors[] = {
    {"passwd", "salt", 1,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    {"Password", "NaCl", 80000,
     "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
     "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
};

TEST(Crypto, Pbkdf2GivesTheRfcVectors) {
  for (const TPbkdf2Vector& v : Pbkdf2Vectors) {
    SCOPED_TRACE(v.Password);
    const Bytes expected = FromHex(v.Key);
    Bytes key(expected.size());
    // strlen leaves out the terminating zero, which is not part of the password or salt.
    ASSERT_TRUE(sys::Pbkdf2Sha256(v.Password, std::strlen(v.Password), v.Salt, std::strlen(v.Salt),
                                  v.Iterations, key.data(), key.size()));
    EXPECT_EQ(key, expected);
  }
}

}  // namespace
