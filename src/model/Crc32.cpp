#include "model/Crc32.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VEL_CRC_FOLDING 1
#include <immintrin.h>
#endif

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

#ifdef VEL_CRC_FOLDING
// Carry-less multiplication folds 64 bytes at a time into four 128-bit lanes,
// then reduces them to the 32-bit register (Barrett reduction). The constants
// are powers of x modulo the reflected polynomial. Takes the raw register and
// at least 64 bytes; consumes whole 16-byte blocks and answers the register.
#define VEL_FOLD_TARGET __attribute__((target("sse2,pclmul")))

VEL_FOLD_TARGET inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Moves a lane 128 (or 512) bits on and adds the next block.
VEL_FOLD_TARGET inline __m128i Fold(__m128i lane, __m128i k, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

VEL_FOLD_TARGET std::uint32_t FoldBlocks(std::uint32_t reg, const unsigned char*& p,
                                         std::size_t& size) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = Load(p + 16);
  __m128i x3 = Load(p + 32);
  __m128i x4 = Load(p + 48);
  p += 64;
  size -= 64;
  while (size >= 64) {
    x1 = Fold(x1, k1k2, Load(p));
    x2 = Fold(x2, k1k2, Load(p + 16));
    x3 = Fold(x3, k1k2, Load(p + 32));
    x4 = Fold(x4, k1k2, Load(p + 48));
    p += 64;
    size -= 64;
  }
  x1 = Fold(x1, k3k4, x2);
  x1 = Fold(x1, k3k4, x3);
  x1 = Fold(x1, k3k4, x4);
  while (size >= 16) {
    x1 = Fold(x1, k3k4, Load(p));
    p += 16;
    size -= 16;
  }

  // 128 to 64 bits, then Barrett reduction to 32.
  const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
  x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, mask);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5, 0x00), x2);
  x2 = _mm_and_si128(x1, mask);
  x2 = _mm_clmulepi64_si128(x2, poly, 0x10);
  x2 = _mm_and_si128(x2, mask);
  x2 = _mm_clmulepi64_si128(x2, poly, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

bool CanFold() {
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("pclmul");
  }();
  return supported;
}
#endif

}  // namespace

const std::uint32_t* Crc32ByteTable() {
  return Tables().Table[0];
}

std::uint32_t Crc32Byte(std::uint32_t reg, std::uint8_t byte) {
  return (reg >> 8) ^ Tables().Table[0][(reg ^ byte) & 0xFF];
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto& t = Tables().Table;
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint32_t reg = ~crc;
#ifdef VEL_CRC_FOLDING
  // Below a few blocks the set-up costs more than the tables.
  if (size >= 256 && CanFold()) reg = FoldBlocks(reg, p, size);
#endif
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
