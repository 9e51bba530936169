// CRC-32 with the reflected polynomial 0xEDB88320, as in zlib and ZIP.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues a CRC over `size` more bytes; start with 0.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);

// One step of the raw register update, without the pre- and post-complement:
// the form the ZIP cipher's key schedule uses.
std::uint32_t Crc32Byte(std::uint32_t reg, std::uint8_t byte);

// The 256 entries behind Crc32Byte, for loops that step registers themselves:
// Crc32Byte(reg, byte) is (reg >> 8) ^ table[(reg ^ byte) & 0xFF].
const std::uint32_t* Crc32ByteTable();
