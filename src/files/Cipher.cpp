#include "files/Cipher.h"

#include "model/Crc32.h"

namespace {

constexpr std::uint32_t InitialKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
constexpr std::uint32_t Multiplier = 134775813u;

}  // namespace

void TCipher::StartCipher(const std::string& password) {
  for (int i = 0; i < 3; ++i) Keys[i] = InitialKeys[i];
  for (char c : password) UpdateKeys(static_cast<std::uint8_t>(c));
}

std::uint8_t TCipher::KeyStreamByte() const {
  const std::uint32_t temp = (Keys[2] | 2u) & 0xFFFFu;
  return static_cast<std::uint8_t>((temp * (temp ^ 1u)) >> 8);
}

void TCipher::UpdateKeys(std::uint8_t plain) {
  Keys[0] = Crc32Byte(Keys[0], plain);
  // The earlier schedule added the second key's own low byte here.
  const std::uint32_t added = (Schedule == Earlier ? Keys[1] : Keys[0]) & 0xFFu;
  Keys[1] = (Keys[1] + added) * Multiplier + 1u;
  Keys[2] = Crc32Byte(Keys[2], static_cast<std::uint8_t>(Keys[1] >> 24));
}

std::uint8_t TCipher::EncipherByte(std::uint8_t plain) {
  const std::uint8_t key = KeyStreamByte();
  UpdateKeys(plain);
  return static_cast<std::uint8_t>(plain ^ key);
}

std::uint8_t TCipher::DecipherByte(std::uint8_t cipher) {
  const std::uint8_t plain = static_cast<std::uint8_t>(cipher ^ KeyStreamByte());
  UpdateKeys(plain);
  return plain;
}

bool TCipher::EncipherBuffer(void* buffer, std::size_t size) {
  if (!buffer) return false;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = EncipherByte(bytes[i]);
  return true;
}

bool TCipher::DecipherBuffer(void* buffer, std::size_t size) {
  if (!buffer) return false;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = DecipherByte(bytes[i]);
  return true;
}
