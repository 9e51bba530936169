// The traditional ZIP encryption that enciphers the notes of an encrypted
// document, with the standard key schedule and the earlier one that old
// files were written with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TCipher {
public:
  enum TSchedule { Standard, Earlier };

  // Level 1 of the properties record is the earlier schedule; any other
  // encrypted level the standard one.
  static TSchedule ScheduleForLevel(std::uint8_t level) { return level == 1 ? Earlier : Standard; }

  void SelectSchedule(TSchedule schedule) { Schedule = schedule; }
  void StartCipher(const std::string& password);

  // The cipher as defined, one byte at a time.
  std::uint8_t EncipherByte(std::uint8_t plain);
  std::uint8_t DecipherByte(std::uint8_t cipher);
  // The same over a buffer, in place, with the keys held in registers
  // throughout; false for a null buffer.
  bool EncipherBuffer(void* buffer, std::size_t size);
  bool DecipherBuffer(void* buffer, std::size_t size);

  // Bytes to go through a cipher already started, as its EncipherBuffer or
  // DecipherBuffer would take them; the cipher's keys move on.
  struct TStream {
    TCipher* Cipher;
    void* Bytes;
    std::size_t Size;
  };
  // Several streams at once: each byte's key update waits on the one before,
  // so one stream leaves the processor mostly idle, while independent
  // streams (every note is its own) are interleaved. The result is what
  // each stream's buffer operation would give.
  static void EncipherStreams(TStream* streams, std::size_t count);
  static void DecipherStreams(TStream* streams, std::size_t count);

private:
  std::uint8_t KeyStreamByte() const;
  void UpdateKeys(std::uint8_t plain);
  // Streams that all have the given schedule.
  template <bool Encipher, TSchedule Schedule>
  static void Interleave(TStream* streams, std::size_t count);
  template <bool Encipher>
  static void RunStreams(TStream* streams, std::size_t count);

  std::uint32_t Keys[3] = {0, 0, 0};
  TSchedule Schedule = Standard;
};
