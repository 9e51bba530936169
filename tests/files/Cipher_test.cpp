/*
 * Tests TCipher against three references: an archive enciphered by another program, the cipher's
 * own inverse, and its one-byte operations, which serve as the model for the whole-buffer and
 * multi-stream calls. The small zip reader at the top pulls the first entry out of the fixture,
 * and the Encipher and Decipher helpers run one fresh cipher over a copy of the bytes. A cipher's
 * keys move on with the bytes that pass through it, so a test has to start the cipher again before
 * it goes back to the first byte of a stream.
 */
#include "files/Cipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/Crc32.h"

namespace {

// fixtures/zipcrypto.zip was made by Info-ZIP Zip 3.0, not by us:
//   printf 'Hello from a stored, encrypted entry.\n' > hello.txt
//   zip -0 -X -P secret zipcrypto.zip hello.txt
// Zip sets flag bit 3 (data descriptor) on encrypted entries even for a file
// named on the command line, so the check byte is the high byte of the time.
const char ZipPlaintext[] = "Hello from a stored, encrypted entry.\n";

// The low byte comes first, so the bytes 50 4B give 0x4B50. The caller must make sure that at + 1
// lies inside the string.
std::uint16_t Get16(const std::string& bytes, std::size_t at) {
  // Without the casts to unsigned char a byte of 0x80 or more would be sign-extended where char is
  // signed, and would fill the upper bits with ones.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  // The upper half is widened to 32 unsigned bits before the shift, since a half of 0x8000 or more
  // would overflow an int. The bytes 50 4B 03 04 give 0x4B50 | 0x0403 << 16 = 0x04034B50.
  return Get16(bytes, at) | static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}

struct ZipEntry {
  std::uint16_t Flags;
  std::uint16_t Time;
  std::uint32_t Crc;
  std::string Encrypted;  // the 12-byte encryption header, then the data
};

ZipEntry FirstEntry(const std::string& zip) {
  // ASSERT macros return without a value, so a helper that returns an entry has to use EXPECT.
  EXPECT_GE(zip.size(), 30u);
  EXPECT_EQ(Get32(zip, 0), 0x04034B50u) << "local file header";
  EXPECT_EQ(Get16(zip, 8), 0) << "stored, not deflated";
  ZipEntry entry;
  entry.Flags = Get16(zip, 6);
  entry.Time = Get16(zip, 10);
  entry.Crc = Get32(zip, 14);
  const std::uint32_t size = Get32(zip, 18);
  // The fixed header takes 30 bytes, then come the name and the extra field, whose lengths stand
  // at 26 and 28. With the 9 characters of hello.txt and no extra field the data begin at 39.
  const std::size_t dataAt = 30u + Get16(zip, 26) + Get16(zip, 28);
  EXPECT_LE(dataAt + size, zip.size());
  entry.Encrypted = zip.substr(dataAt, size);
  return entry;
}

// The bytes come in by value and are changed in place in that copy, so the caller's string can be
// used again. A new cipher for each call means that the keystream starts at the password's
// beginning.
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
  // sizeof counts the terminating zero, hence the minus one: 12 header bytes and 38 characters of
  // text make 50.
  ASSERT_EQ(entry.Encrypted.size(), 12 + sizeof ZipPlaintext - 1);

  const std::string plain = Decipher(TCipher::Standard, "secret", entry.Encrypted);
  // The last of the 12 header bytes lets a reader test the password before it deciphers the body.
  // With bit 3 set a time of 0x6A1B gives 0x6A; without it the top byte of the CRC is used.
  const std::uint8_t check = (entry.Flags & 8) ? entry.Time >> 8 : entry.Crc >> 24;
  EXPECT_EQ(static_cast<std::uint8_t>(plain[11]), check);
  const std::string content = plain.substr(12);
  EXPECT_EQ(content, ZipPlaintext);
  EXPECT_EQ(Crc32(0, content.data(), content.size()), entry.Crc);

  // The header is cut off here too. If it stayed, the strings would differ in length alone and the
  // check would prove nothing about the password or the schedule.
  EXPECT_NE(Decipher(TCipher::Standard, "Secret", entry.Encrypted).substr(12), ZipPlaintext);
  EXPECT_NE(Decipher(TCipher::Earlier, "secret", entry.Encrypted).substr(12), ZipPlaintext);
}

TEST(Cipher, RoundTripsEveryByteInBothSchedules) {
  std::string plain;
  // As 7 is odd, i * 7 runs through all 256 byte values in each half. The shift adds 1 in the
  // second half so that it is no repeat of the first: i = 0 gives 0, i = 256 gives 1793, which is
  // 1 as a byte.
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
  // No schedule is selected, so the comparison with Standard below also pins down which one a new
  // cipher starts with.
  cipher.StartCipher("k");
  std::string byByte;
  for (char c : plain)
    byByte += static_cast<char>(cipher.EncipherByte(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(byByte, Encipher(TCipher::Standard, "k", plain));
  // Enciphering moved the keys on by 14 bytes. Starting again takes them back to where byByte
  // began; otherwise the keystream would not line up.
  cipher.StartCipher("k");
  std::string back;
  for (char c : byByte)
    back += static_cast<char>(cipher.DecipherByte(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(back, plain);
}

TEST(Cipher, EarlierScheduleGivesAnotherKeystream) {
  // A zero byte XORed with a keystream byte is that keystream byte, so zeros bring the two
  // keystreams themselves into the comparison.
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
  // Null fails even with nothing to do. An empty buffer with a real pointer is expected to
  // succeed, as the zero-length streams in the next test show.
  EXPECT_FALSE(cipher.DecipherBuffer(nullptr, 0));
}

// The fast paths (a whole buffer with the keys in registers, several
// streams interleaved) give exactly what the cipher gives one byte at a
// time: random notes and passwords, both schedules, both directions,
// streams of every length from empty up, and streams that continue a
// cipher already part-way through (the reader's check bytes, then the body).
TEST(Cipher, FastPathsMatchTheByteAtATimeCipher) {
  // A xorshift generator with a fixed seed, so a failing round comes back in the next run. The
  // seed must not be zero, because shifts and XORs of zero stay zero.
  std::uint32_t random = 2463534242u;
  auto next = [&random] {
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return random;
  };
  // Draws from the same sequence as next(), so adding or moving a call changes all the test data
  // that follow it.
  auto bytes = [&](std::size_t size) {
    std::string made(size, '\0');
    for (char& c : made) c = static_cast<char>(next());
    return made;
  };
  const std::size_t sizes[] = {0, 1, 2, 3, 7, 12, 100, 255, 4000, 4096, 9000};
  for (TCipher::TSchedule schedule : {TCipher::Standard, TCipher::Earlier}) {
    for (bool encipher : {true, false}) {
      SCOPED_TRACE(std::string(schedule == TCipher::Standard ? "standard" : "earlier") +
                   (encipher ? ", enciphering" : ", deciphering"));
      for (unsigned round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::size_t streams = 1 + next() % 11;
        // Each stream has three ciphers that start out equal: byByte gives the expected bytes,
        // whole takes the buffer in one call, and together takes part in the interleaved call.
        std::vector<TCipher> byByte(streams);
        std::vector<TCipher> whole(streams);
        std::vector<TCipher> together(streams);
        std::vector<std::string> expected;
        std::vector<std::string> wholeBytes;
        std::vector<std::string> togetherBytes;
        for (std::size_t i = 0; i < streams; ++i) {
          const std::string password = bytes(1 + next() % 20);
          const std::size_t lead = next() % 13;  // bytes through the cipher first
          // All three ciphers get the same lead of 0 to 12 bytes. What the bytes are does not
          // matter, only that the keys have left their starting state in the same way.
          for (TCipher* cipher : {&byByte[i], &whole[i], &together[i]}) {
            cipher->SelectSchedule(schedule);
            cipher->StartCipher(password);
            for (std::size_t b = 0; b < lead; ++b)
              cipher->DecipherByte(static_cast<std::uint8_t>(b));
          }
          // About half the streams take a listed length and the rest a random one below 5000. The
          // modulus 11 is the number of entries in sizes and has to change with it.
          const std::string input = bytes(next() % 2 ? sizes[next() % 11] : next() % 5000);
          std::string out = input;
          for (char& c : out) {
            const auto byte = static_cast<std::uint8_t>(c);
            c = static_cast<char>(encipher ? byByte[i].EncipherByte(byte)
                                           : byByte[i].DecipherByte(byte));
          }
          expected.push_back(out);
          wholeBytes.push_back(input);
          togetherBytes.push_back(input);
        }
        std::vector<TCipher::TStream> work;
        for (std::size_t i = 0; i < streams; ++i) {
          std::string& buffer = wholeBytes[i];
          // For an empty string &buffer[0] still points at its terminating zero, so a stream of
          // length 0 passes a pointer that is not null.
          EXPECT_TRUE(encipher ? whole[i].EncipherBuffer(&buffer[0], buffer.size())
                               : whole[i].DecipherBuffer(&buffer[0], buffer.size()));
          // The addresses are taken only now, when togetherBytes has stopped growing. A later
          // push_back could move the strings and leave the streams pointing at freed memory.
          work.push_back({&together[i], &togetherBytes[i][0], togetherBytes[i].size()});
        }
        if (encipher)
          TCipher::EncipherStreams(work.data(), work.size());
        else
          TCipher::DecipherStreams(work.data(), work.size());
        EXPECT_EQ(wholeBytes, expected);
        EXPECT_EQ(togetherBytes, expected);
        // Every cipher's keys moved on as the byte-at-a-time one's did.
        for (std::size_t i = 0; i < streams; ++i) {
          // Right output alone would not show whether a fast path stored its final keys. One more
          // byte through each cipher does, since it is enciphered with whatever keys were left
          // behind.
          const std::uint8_t probe = byByte[i].EncipherByte(0x5A);
          EXPECT_EQ(whole[i].EncipherByte(0x5A), probe) << "stream " << i;
          EXPECT_EQ(together[i].EncipherByte(0x5A), probe) << "stream " << i;
        }
      }
    }
  }
}

// Streams of both schedules in one call each keep their own.
TEST(Cipher, InterleavedStreamsKeepTheirOwnSchedules) {
  std::vector<TCipher> ciphers(6);
  std::vector<std::string> buffers;
  std::vector<TCipher::TStream> work;
  for (std::size_t i = 0; i < ciphers.size(); ++i) {
    // Streams 1 and 4 of the six get the earlier schedule, so both kinds stand side by side in one
    // call. The lengths grow from 300 to 550 in steps of 50, so the streams end at different
    // points.
    ciphers[i].SelectSchedule(i % 3 == 1 ? TCipher::Earlier : TCipher::Standard);
    ciphers[i].StartCipher("pw" + std::to_string(i));
    buffers.push_back(std::string(300 + 50 * i, char('a' + i)));
  }
  // A second loop, because the first one still adds to buffers and could move the strings whose
  // addresses are taken here.
  for (std::size_t i = 0; i < ciphers.size(); ++i)
    work.push_back({&ciphers[i], &buffers[i][0], buffers[i].size()});
  TCipher::EncipherStreams(work.data(), work.size());
  for (std::size_t i = 0; i < ciphers.size(); ++i) {
    const TCipher::TSchedule schedule = i % 3 == 1 ? TCipher::Earlier : TCipher::Standard;
    // The reference is the same text enciphered alone by a fresh cipher with the stream's own
    // schedule and password.
    EXPECT_EQ(buffers[i], Encipher(schedule, "pw" + std::to_string(i),
                                   std::string(300 + 50 * i, char('a' + i))))
        << i;
  }
}

}  // namespace
