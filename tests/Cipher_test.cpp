/*
 * Checks the cipher against an entry enciphered by Info-ZIP and against itself. Helpers pick the
 * first entry out of the fixture and run a whole buffer through a fresh cipher, choosing the
 * schedule first, then starting with the password, then converting in place. The first test is the
 * one that compares with foreign output; the others cover round trips, byte against buffer calls,
 * the difference between the schedules, and null buffers.
 */
#include "files/Cipher.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "model/Crc32.h"

namespace {

// fixtures/zipcrypto.zip was made by Info-ZIP Zip 3.0, not by us:
//   printf 'Hello from a stored, encrypted entry.\n' > hello.txt
//   zip -0 -X -P secret zipcrypto.zip hello.txt
// Zip sets flag bit 3 (data descriptor) on encrypted entries even for a file
// named on the command line, so the check byte is the high byte of the time.
const char ZipPlaintext[] = "Hello from a stored, encrypted entry.\n";

// Zip stores numbers low byte first: bytes 34 12 give 0x1234. The casts keep bytes from 0x80 up
// from being sign-extended.
std::uint16_t Get16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Low half first: 50 4B 03 04 gives 0x4B50 and 0x0403, together 0x04034B50.
std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  return Get16(bytes, at) | static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}

struct ZipEntry {
  std::uint16_t Flags;
  std::uint16_t Time;
  std::uint32_t Crc;
  std::string Encrypted;  // the 12-byte encryption header, then the data
};

// Uses EXPECT because ASSERT needs a function returning void. The test relies on this header for
// CRC and size, although flag bit 3 allows them to follow the data instead.
ZipEntry FirstEntry(const std::string& zip) {
  EXPECT_GE(zip.size(), 30u);
  EXPECT_EQ(Get32(zip, 0), 0x04034B50u) << "local file header";
  EXPECT_EQ(Get16(zip, 8), 0) << "stored, not deflated";
  ZipEntry entry;
  entry.Flags = Get16(zip, 6);
  entry.Time = Get16(zip, 10);
  entry.Crc = Get32(zip, 14);
  const std::uint32_t size = Get32(zip, 18);
  // The name and the extra field lie between the 30 fixed bytes and the data; a 9-character name
  // without extra field puts the data at 39.
  const std::size_t dataAt = 30u + Get16(zip, 26) + Get16(zip, 28);
  EXPECT_LE(dataAt + size, zip.size());
  entry.Encrypted = zip.substr(dataAt, size);
  return entry;
}

// Takes bytes by value, since the cipher overwrites its buffer and callers compare with the
// original.
std::string Decipher(TCipher::TSchedule schedule, const std::string& password, std::string bytes) {
  TCipher cipher;
  cipher.SelectSchedule(schedule);
  cipher.StartCipher(password);
  EXPECT_TRUE(cipher.DecipherBuffer(bytes.data(), bytes.size()));
  return bytes;
}

std::string Encipher(TCipher::TSchedule schedule, const std::string& password, std::string bytes) {
  TCipher cipher;
  cipher.SelectSchedule(schedule);
  cipher.StartCipher(password);
  EXPECT_TRUE(cipher.EncipherBuffer(bytes.data(), bytes.size()));
  return bytes;
}

TEST(Cipher, DeciphersAnEntryThatInfoZipEnciphered) {
  const ZipEntry entry = FirstEntry(ReadBytes(Fixture("zipcrypto.zip")));
  ASSERT_TRUE(entry.Flags & 1) << "the entry is encrypted";
  // sizeof counts the closing zero, which the file lacks: 12 + 38 makes 50.
  ASSERT_EQ(entry.Encrypted.size(), 12 + sizeof ZipPlaintext - 1);

  const std::string plain = Decipher(TCipher::Standard, "secret", entry.Encrypted);
  const std::uint8_t check = (entry.Flags & 8) ? entry.Time >> 8 : entry.Crc >> 24;
  EXPECT_EQ(static_cast<std::uint8_t>(plain[11]), check);
  const std::string content = plain.substr(12);
  EXPECT_EQ(content, ZipPlaintext);
  EXPECT_EQ(Crc32(0, content.data(), content.size()), entry.Crc);

  // Compares the content, because a wrong password still matches the one check byte about once in
  // 256 times.
  EXPECT_NE(Decipher(TCipher::Standard, "Secret", entry.Encrypted).substr(12), ZipPlaintext);
  EXPECT_NE(Decipher(TCipher::Earlier, "secret", entry.Encrypted).substr(12), ZipPlaintext);
}

TEST(Cipher, RoundTripsEveryByteInBothSchedules) {
  std::string plain;
  // As 7 is odd, i * 7 takes all 256 byte values in each half; i >> 8 shifts the second half by
  // one, so index 0 holds 0 and index 256 holds 1.
  for (int i = 0; i < 512; ++i) plain += static_cast<char>(i * 7 + (i >> 8));
  for (TCipher::TSchedule schedule : {TCipher::Standard, TCipher::Earlier}) {
    SCOPED_TRACE(schedule == TCipher::Standard ? "standard" : "earlier");
    const std::string enciphered = Encipher(schedule, "pass word", plain);
    EXPECT_NE(enciphered, plain);
    EXPECT_EQ(Decipher(schedule, "pass word", enciphered), plain);
    // Starting again gives the same keystream: each note stands alone.
    EXPECT_EQ(Encipher(schedule, "pass word", plain), enciphered);
  }
}

TEST(Cipher, ByteOperationsMatchTheBufferOperations) {
  const std::string plain = "title and text";
  TCipher cipher;
  // No schedule is selected, so the comparison below also shows that a new cipher uses Standard.
  cipher.StartCipher("k");
  std::string byByte;
  for (char c : plain)
    byByte += static_cast<char>(cipher.EncipherByte(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(byByte, Encipher(TCipher::Standard, "k", plain));
  // The keystream has moved on by 14 bytes; starting again takes it back to the beginning.
  cipher.StartCipher("k");
  std::string back;
  for (char c : byByte)
    back += static_cast<char>(cipher.DecipherByte(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(back, plain);
}

TEST(Cipher, EarlierScheduleGivesAnotherKeystream) {
  // XOR with zero leaves the keystream itself to be compared.
  const std::string zeros(64, '\0');
  const std::string standard = Encipher(TCipher::Standard, "secret", zeros);
  const std::string earlier = Encipher(TCipher::Earlier, "secret", zeros);
  EXPECT_NE(standard, earlier);
  EXPECT_EQ(TCipher::ScheduleForLevel(1), TCipher::Earlier);
  EXPECT_EQ(TCipher::ScheduleForLevel(2), TCipher::Standard);
}

TEST(Cipher, NullBufferFails) {
  TCipher cipher;
  cipher.StartCipher("secret");
  EXPECT_FALSE(cipher.EncipherBuffer(nullptr, 4));
  EXPECT_FALSE(cipher.DecipherBuffer(nullptr, 4));
  // Null fails even when there is nothing to decipher.
  EXPECT_FALSE(cipher.DecipherBuffer(nullptr, 0));
}

}  // namespace
