// Lengths of the page layout and the editor's tab size: whole twips (1440 to
// the inch, 20 to the point), read from and written as measurement texts
// with a unit suffix ("1.00in", "2.5cm", "72.pt").
#pragma once

#include <cstdint>
#include <string>

// Unit codes; 0 stands for the default unit wherever a unit is given.
enum TDistanceUnit : int {
  DefaultDistanceUnit = 0,
  TwipsUnit = 1,
  InchesUnit = 2,
  CentimetresUnit = 3,
  MillimetresUnit = 4,
  PointsUnit = 5,
};

class UDistance {
public:
  UDistance() = default;
  explicit UDistance(std::int32_t twips) : Twips(twips) {}
  std::int32_t Value() const { return Twips; }

  // A number with an optional unit word after it ("2.54 cm", "1\"", "12pts").
  // A word that names no unit means the default unit; text without a number
  // reads as 0. Values beyond the 32-bit range are held at its ends.
  static std::int32_t Parse(const std::string& text);
  // The value in the unit (0: the default unit) with the unit's decimals,
  // no sign and no zero before the point: ".50in", "360.tw".
  static std::string Format(std::int32_t twips, int unit = DefaultDistanceUnit);

  // The program-wide default unit: twips until the settings are loaded, then
  // the user's locale decides between centimetres and inches.
  static int GetDefaultUnit();
  // Answers the previous default unit.
  static int SetDefaultUnit(int unit);

private:
  std::int32_t Twips = 0;
};
