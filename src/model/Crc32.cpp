#include "model/Crc32.h"

namespace {

// Slicing-by-8 tables: Table[k][b] is the CRC of byte b followed by k zero bytes.
struct CrcTables {
  std::uint32_t Table[8][256];

  CrcTables() {
    for (std::uint32_t b = 0; b < 256; ++b) {
      std::uint32_t reg = b;
      for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1u)));
      Table[0][b] = reg;
    }
    for (std::uint32_t b = 0; b < 256; ++b)
      for (int k = 1; k < 8; ++k)
        Table[k][b] = (Table[k - 1][b] >> 8) ^ Table[0][Table[k - 1][b] & 0xFF];
  }
};

const CrcTables& Tables() {
  static const CrcTables tables;
  return tables;
}

std::uint32_t LoadLittleEndian(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

}  // namespace

std::uint32_t Crc32Byte(std::uint32_t reg, std::uint8_t byte) {
  return (reg >> 8) ^ Tables().Table[0][(reg ^ byte) & 0xFF];
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto& t = Tables().Table;
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint32_t reg = ~crc;
  while (size >= 8) {
    const std::uint32_t low = LoadLittleEndian(p) ^ reg;
    const std::uint32_t high = LoadLittleEndian(p + 4);
    reg = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^
          t[0][high >> 24];
    p += 8;
    size -= 8;
  }
  while (size--) reg = (reg >> 8) ^ t[0][(reg ^ *p++) & 0xFF];
  return ~reg;
}
