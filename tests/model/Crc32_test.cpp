#include "model/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Bit by bit, straight from the polynomial: nothing shared with the tables.
std::uint32_t ReferenceRegister(std::uint32_t reg, std::uint8_t byte) {
  reg ^= byte;
  for (int bit = 0; bit < 8; ++bit) reg = (reg & 1u) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
  return reg;
}

std::uint32_t ReferenceCrc(const unsigned char* data, std::size_t size) {
  std::uint32_t reg = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) reg = ReferenceRegister(reg, data[i]);
  return ~reg;
}

std::vector<unsigned char> PseudoRandomBytes(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  std::uint32_t state = 0x12345678u;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(state >> 24);
  }
  return bytes;
}

std::uint32_t CrcOf(const std::string& text) {
  return Crc32(0, text.data(), text.size());
}

}  // namespace

TEST(Crc32, PublishedCheckValues) {
  struct Case {
    std::string text;
    std::uint32_t crc;
  };
  const std::vector<Case> cases = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const auto& c : cases) EXPECT_EQ(CrcOf(c.text), c.crc) << '"' << c.text << '"';
}

// Lengths below, at and around multiples of 8, from every starting alignment,
// so that the eight-byte steps and the byte tail are both checked.
TEST(Crc32, MatchesBytewiseReferenceForEveryLengthAndAlignment) {
  const std::vector<unsigned char> bytes = PseudoRandomBytes(300);
  for (std::size_t offset = 0; offset < 8; ++offset)
    for (std::size_t size = 0; size + offset <= 80; ++size)
      EXPECT_EQ(Crc32(0, bytes.data() + offset, size), ReferenceCrc(bytes.data() + offset, size))
          << "offset " << offset << ", size " << size;
  for (std::size_t size : {255u, 256u, 257u, 292u})
    EXPECT_EQ(Crc32(0, bytes.data(), size), ReferenceCrc(bytes.data(), size)) << size;
}

// Long buffers take the block-folding path where the processor has one: every
// length from its threshold through several 64-byte rounds and 16-byte tails,
// from every alignment, and continued from a non-zero CRC.
TEST(Crc32, LongBuffersMatchTheReferenceAtEveryLengthAndAlignment) {
  const std::vector<unsigned char> bytes = PseudoRandomBytes(1200);
  for (std::size_t offset = 0; offset < 16; offset += 3)
    for (std::size_t size = 240; size + offset <= 1200; ++size) {
      const unsigned char* start = bytes.data() + offset;
      ASSERT_EQ(Crc32(0, start, size), ReferenceCrc(start, size))
          << "offset " << offset << ", size " << size;
    }
  const std::uint32_t head = Crc32(0, bytes.data(), 7);
  EXPECT_EQ(Crc32(head, bytes.data() + 7, 1000), ReferenceCrc(bytes.data(), 1007));
}

TEST(Crc32, ContinuingOverPiecesEqualsOnePass) {
  const std::vector<unsigned char> bytes = PseudoRandomBytes(100);
  const std::uint32_t whole = ReferenceCrc(bytes.data(), bytes.size());
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    const std::uint32_t first = Crc32(0, bytes.data(), split);
    EXPECT_EQ(Crc32(first, bytes.data() + split, bytes.size() - split), whole) << split;
  }
}

// The cipher's key schedule feeds raw register steps, without complements.
TEST(Crc32, ByteStepIsTheRawRegisterUpdate) {
  for (std::uint32_t reg : {0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0x23456789u})
    for (unsigned byte = 0; byte < 256; ++byte)
      ASSERT_EQ(Crc32Byte(reg, static_cast<std::uint8_t>(byte)),
                ReferenceRegister(reg, static_cast<std::uint8_t>(byte)))
          << std::hex << reg << ' ' << byte;
}
