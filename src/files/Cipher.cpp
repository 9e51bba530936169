#include "files/Cipher.h"

#include <array>
#include <utility>

#include "model/Crc32.h"

namespace {

constexpr std::uint32_t InitialKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
constexpr std::uint32_t Multiplier = 134775813u;

// Streams interleaved at most. Each byte costs a chain of about thirty
// cycles of steps that wait on each other, while the processor could run
// several such steps at once: eight chains keep it busy (measured on x86-64
// and on i686, where the keys no longer fit the registers but the spills
// cost less than the waiting).
constexpr int Lanes = 8;

// One stream in a lane: its keys, and the bytes still to go.
struct TLane {
  std::uint32_t K0, K1, K2;
  unsigned char* Bytes;
  std::size_t Left;
};

// The next `count` bytes of each of L lanes, a byte of each in turn, with
// the keys in locals and the table lookups inline.
template <bool Encipher, TCipher::TSchedule Schedule, int L>
void RunLanes(TLane* lanes, std::size_t count, const std::uint32_t* table) {
  std::uint32_t k0[L], k1[L], k2[L];
  unsigned char* bytes[L];
  for (int l = 0; l < L; ++l) {
    k0[l] = lanes[l].K0;
    k1[l] = lanes[l].K1;
    k2[l] = lanes[l].K2;
    bytes[l] = lanes[l].Bytes;
  }
  for (std::size_t i = 0; i < count; ++i) {
#pragma GCC unroll 8
    for (int l = 0; l < L; ++l) {
      const std::uint32_t temp = (k2[l] | 2u) & 0xFFFFu;
      const std::uint32_t key = ((temp * (temp ^ 1u)) >> 8) & 0xFFu;
      const std::uint32_t in = bytes[l][i];
      const std::uint32_t out = in ^ key;
      bytes[l][i] = static_cast<unsigned char>(out);
      const std::uint32_t plain = Encipher ? in : out;
      k0[l] = (k0[l] >> 8) ^ table[(k0[l] ^ plain) & 0xFFu];
      // The earlier schedule added the second key's own low byte here.
      const std::uint32_t added = (Schedule == TCipher::Earlier ? k1[l] : k0[l]) & 0xFFu;
      k1[l] = (k1[l] + added) * Multiplier + 1u;
      k2[l] = (k2[l] >> 8) ^ table[(k2[l] ^ (k1[l] >> 24)) & 0xFFu];
    }
  }
  for (int l = 0; l < L; ++l) {
    lanes[l].K0 = k0[l];
    lanes[l].K1 = k1[l];
    lanes[l].K2 = k2[l];
    lanes[l].Bytes += count;
    lanes[l].Left -= count;
  }
}

using TRunner = void (*)(TLane*, std::size_t, const std::uint32_t*);

// RunLanes for 1 to N lanes, by the number of lanes less one.
template <bool Encipher, TCipher::TSchedule Schedule, std::size_t... Less>
constexpr std::array<TRunner, sizeof...(Less)> Runners(std::index_sequence<Less...>) {
  return {{&RunLanes<Encipher, Schedule, int(Less) + 1>...}};
}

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
  TStream stream{this, buffer, size};
  EncipherStreams(&stream, 1);
  return true;
}

bool TCipher::DecipherBuffer(void* buffer, std::size_t size) {
  if (!buffer) return false;
  TStream stream{this, buffer, size};
  DecipherStreams(&stream, 1);
  return true;
}

template <bool Encipher, TCipher::TSchedule Schedule>
void TCipher::Interleave(TStream* streams, std::size_t count) {
  const std::uint32_t* table = Crc32ByteTable();
  TLane lanes[Lanes];
  TCipher* owners[Lanes];
  int active = 0;
  std::size_t next = 0;
  auto finish = [&](int l) {
    owners[l]->Keys[0] = lanes[l].K0;
    owners[l]->Keys[1] = lanes[l].K1;
    owners[l]->Keys[2] = lanes[l].K2;
  };
  for (;;) {
    // Every free lane takes the next stream with bytes to go.
    for (; active < Lanes && next < count; ++next) {
      TStream& stream = streams[next];
      if (!stream.Bytes || !stream.Size) continue;
      const std::uint32_t* keys = stream.Cipher->Keys;
      lanes[active] = {keys[0], keys[1], keys[2], static_cast<unsigned char*>(stream.Bytes),
                       stream.Size};
      owners[active++] = stream.Cipher;
    }
    if (active == 0) return;
    std::size_t step = lanes[0].Left;
    for (int l = 1; l < active; ++l)
      if (lanes[l].Left < step) step = lanes[l].Left;
    // Once the streams run out, the last ones still go on together.
    static constexpr auto runners = Runners<Encipher, Schedule>(std::make_index_sequence<Lanes>());
    runners[active - 1](lanes, step, table);
    // A lane whose stream is done takes over the last active lane's.
    for (int l = active - 1; l >= 0; --l) {
      if (lanes[l].Left) continue;
      finish(l);
      --active;
      lanes[l] = lanes[active];
      owners[l] = owners[active];
    }
  }
}

template <bool Encipher>
void TCipher::RunStreams(TStream* streams, std::size_t count) {
  // Runs of streams with one schedule go together.
  std::size_t start = 0;
  while (start < count) {
    const TSchedule schedule = streams[start].Cipher->Schedule;
    std::size_t end = start + 1;
    while (end < count && streams[end].Cipher->Schedule == schedule) ++end;
    if (schedule == Earlier)
      Interleave<Encipher, Earlier>(streams + start, end - start);
    else
      Interleave<Encipher, Standard>(streams + start, end - start);
    start = end;
  }
}

void TCipher::EncipherStreams(TStream* streams, std::size_t count) {
  RunStreams<true>(streams, count);
}

void TCipher::DecipherStreams(TStream* streams, std::size_t count) {
  RunStreams<false>(streams, count);
}
