/*
 * Converts between measurement texts and whole twips through one table of factors, rounding to the
 * nearest twip when reading and leaving out the sign when writing. A missing or unknown unit word
 * falls back on LocaleDistanceUnit, which is shared with the settings, so changing it changes how
 * the same bare number is read. If that setting holds no known code, both directions work in plain
 * twips.
 */
#include "print/Distance.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "config/UserConfig.h"

// LocaleDistanceUnit is used as an index into Units without translation, so a code that differed
// between the two enumerations would silently pick another unit's factor.
static_assert(int{TwipsUnit} == int{DistanceUnitTwips} &&
                  int{InchesUnit} == int{DistanceUnitInches} &&
                  int{CentimetresUnit} == int{DistanceUnitCentimetres},
              "the settings keep the default unit in the same codes");

namespace {

struct TUnitInfo {
  const char* Suffix;
  double TwipsPerUnit;
  double UnitsPerTwip;
  int Decimals;
};

// Indexed by unit code; 0 is never looked up.
const TUnitInfo Units[] = {
    {"", 1, 1, 0},
    {"tw", 1, 1, 0},
    {"in", 1440, 0.0006944444444444445, 2},
    {"cm", 566.9291338582677, 0.0017638888888888888, 1},
    {"mm", 56.69291338582677, 0.017638888888888888, 0},
    {"pt", 20, 0.05, 0},
};

bool IsKnownUnit(int unit) {
  return unit >= TwipsUnit && unit <= PointsUnit;
}

int Resolve(int unit) {
  return unit == DefaultDistanceUnit ? UDistance::GetDefaultUnit() : unit;
}

// The white space of the C library's isspace in the "C" locale.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int UnitOfWord(const std::string& word) {
  if (word == "in" || word == "\"") return InchesUnit;
  if (word == "cm") return CentimetresUnit;
  if (word == "mm") return MillimetresUnit;
  if (word == "pt" || word == "pts") return PointsUnit;
  if (word == "tw") return TwipsUnit;
  return UDistance::GetDefaultUnit();
}

}  // namespace

int UDistance::GetDefaultUnit() {
  return LocaleDistanceUnit;
}

int UDistance::SetDefaultUnit(int unit) {
  const int previous = LocaleDistanceUnit;
  LocaleDistanceUnit = unit;
  return previous;
}

std::int32_t UDistance::Parse(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const std::size_t numberStart = i;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
  const std::string number = text.substr(numberStart, i - numberStart);
  while (i < text.size() && IsBlank(text[i])) ++i;
  // The word ends at the next blank and the rest is ignored: "1 in wide" reads as one inch, 1440
  // twips.
  const std::size_t wordStart = i;
  while (i < text.size() && !IsBlank(text[i])) ++i;
  const int unit = UnitOfWord(text.substr(wordStart, i - wordStart));

  // strtod stops at the second point of "1.2.3" and reads "" and "." as 0.
  double value = std::strtod(number.c_str(), nullptr);
  if (IsKnownUnit(unit)) value *= Units[unit].TwipsPerUnit;
  // The cast below truncates, so half a twip is added first. "2.5cm" gives 1417.32, then 1417.82,
  // and ends as 1417.
  value = value >= 0 ? value + 0.5 : value - 0.5;
  // A long run of digits must not overflow the conversion.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

std::string UDistance::Format(std::int32_t twips, int unit) {
  unit = Resolve(unit);
  // Row 0 serves as the fallback for an unknown default unit: plain twips without a suffix.
  const TUnitInfo& info = IsKnownUnit(unit) ? Units[unit] : Units[0];
  const double magnitude = std::fabs(static_cast<double>(twips) * info.UnitsPerTwip);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*f", info.Decimals, magnitude);
  std::string text(digits);
  if (info.Decimals == 0) text += '.';
  // 720 twips in inches go from "0.50" to ".50in". Zero in twips goes from "0." to ".tw", which
  // Parse reads back as 0.
  if (text.compare(0, 2, "0.") == 0) text.erase(0, 1);
  return text + info.Suffix;
}
