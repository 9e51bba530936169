/*
 * Checks the conversion between distance texts and whole twips, in both directions and for each
 * unit. Parse and Format share a program-wide default unit: Parse uses it when the text has no
 * unit word it knows, and Format when asked for DefaultDistanceUnit. Format keeps only a few
 * decimals, so a distance written and read back is merely close to its start.
 */
#include "print/Distance.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Keeps the program-wide default unit as each test found it.
class DistanceTest : public ::testing::Test {
protected:
  // The default unit is only read here, so a test that depends on it has to set it itself.
  void SetUp() override { Saved = UDistance::GetDefaultUnit(); }
  void TearDown() override { UDistance::SetDefaultUnit(Saved); }
  int Saved = 0;
};

struct ParseCase {
  const char* Text;
  int DefaultUnit;
  std::int32_t Twips;
};

struct FormatCase {
  std::int32_t Twips;
  int Unit;
  const char* Text;
};

}  // namespace

TEST_F(DistanceTest, ParseReadsTheNumberAndTheUnitWord) {
  // A unit word that is not recognised counts as none, so 1IN is read as one centimetre, 567
  // twips. In 1.2.3in the number ends at the second point but the unit is still found: 1.2 * 1440
  // = 1728. Too large a number stops at INT32_MAX instead of wrapping.
  const std::vector<ParseCase> cases = {
      {"1", InchesUnit, 1440},
      {"1", CentimetresUnit, 567},
      {"1", TwipsUnit, 1},
      {"2.54cm", InchesUnit, 1440},
      {"2.54 cm", InchesUnit, 1440},
      {"  2.54   cm and more words", InchesUnit, 1440},
      {"1IN", CentimetresUnit, 567},  // unit words are case-sensitive
      {"1\"", CentimetresUnit, 1440},
      {"1in", CentimetresUnit, 1440},
      {"12pts", InchesUnit, 240},
      {"12pt", InchesUnit, 240},
      {"100 tw", InchesUnit, 100},
      {"0.3mm", InchesUnit, 17},
      {".5in", CentimetresUnit, 720},
      {"", InchesUnit, 0},
      {"letters", InchesUnit, 0},
      {"-1in", InchesUnit, 0},  // the sign is not part of the number
      {"1.2.3in", TwipsUnit, 1728},
      {".", InchesUnit, 0},
      {"0.5tw", InchesUnit, 1},  // halves round away from zero
      {"0.49tw", InchesUnit, 0},
      {"99999999999in", InchesUnit, INT32_MAX},
      {"4in", InchesUnit, 5760},
      {"\t3\ncm", InchesUnit, 1701},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.Text);
    UDistance::SetDefaultUnit(c.DefaultUnit);
    EXPECT_EQ(UDistance::Parse(c.Text), c.Twips);
  }
}

TEST_F(DistanceTest, FormatWritesTheUnitsDecimalsWithoutSignOrLeadingZero) {
  // Set to something other than inches so that the DefaultDistanceUnit row can show the default
  // was used.
  UDistance::SetDefaultUnit(CentimetresUnit);
  // The point is written even when no decimals follow, and a zero before it is left out, so zero
  // millimetres become .mm. A unit number outside the known ones gives plain twips without a unit
  // word.
  const std::vector<FormatCase> cases = {
      {1440, InchesUnit, "1.00in"},
      {720, InchesUnit, ".50in"},
      {360, CentimetresUnit, ".6cm"},
      {1440, CentimetresUnit, "2.5cm"},
      {5760, CentimetresUnit, "10.2cm"},
      {1440, PointsUnit, "72.pt"},
      {360, TwipsUnit, "360.tw"},
      {0, InchesUnit, ".00in"},
      {72, InchesUnit, ".05in"},
      {-1440, InchesUnit, "1.00in"},
      {0, MillimetresUnit, ".mm"},
      {1440, MillimetresUnit, "25.mm"},
      {1440, 9, "1440."},
      {1440, DefaultDistanceUnit, "2.5cm"},
      {360, InchesUnit, ".25in"},
      {5760, InchesUnit, "4.00in"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Twips) + " in unit " + std::to_string(c.Unit));
    EXPECT_EQ(UDistance::Format(c.Twips, c.Unit), c.Text);
  }
}

TEST_F(DistanceTest, FormattedDistancesReadBackCloseToTheirValue) {
  // This relies on the units from twips to points having consecutive numbers, with the steps below
  // in the same order.
  for (int unit = TwipsUnit; unit <= PointsUnit; ++unit) {
    UDistance::SetDefaultUnit(unit);
    for (std::int32_t twips : {360, 720, 1440, 2880, 5760}) {
      SCOPED_TRACE(UDistance::Format(twips, unit));
      // Within half of the unit's last written digit, in twips.
      const double steps[] = {0, 1, 14.4, 56.7, 56.7, 20};
      // The extra 1 allows for rounding to whole twips. For example 360 twips are written .6cm and
      // read back as 340, which is 20 off and within 56.7 / 2 + 1.
      EXPECT_NEAR(UDistance::Parse(UDistance::Format(twips, unit)), twips, steps[unit] / 2 + 1);
    }
  }
}

TEST_F(DistanceTest, SetDefaultUnitAnswersThePreviousOne) {
  // Gives the next call a known previous unit, whatever an earlier test left.
  UDistance::SetDefaultUnit(InchesUnit);
  EXPECT_EQ(UDistance::SetDefaultUnit(CentimetresUnit), InchesUnit);
  EXPECT_EQ(UDistance::GetDefaultUnit(), CentimetresUnit);
  EXPECT_EQ(UDistance(720).Value(), 720);
  EXPECT_EQ(UDistance().Value(), 0);
}
