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

  std::uint8_t EncipherByte(std::uint8_t plain);
  std::uint8_t DecipherByte(std::uint8_t cipher);
  bool EncipherBuffer(void* buffer, std::size_t size);
  bool DecipherBuffer(void* buffer, std::size_t size);

private:
  std::uint8_t KeyStreamByte() const;
  void UpdateKeys(std::uint8_t plain);

  std::uint32_t Keys[3] = {0, 0, 0};
  TSchedule Schedule = Standard;
};
