/*
 * Checks the validator that accepts a typed distance only within a range of twips, 1440 to the
 * inch. Texts are read and messages written in the program-wide default unit, so the fixture sets
 * inches before each test and restores the earlier unit afterwards.
 */
#include "print/DistanceValidator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "print/Distance.h"

namespace {

class DistanceValidatorTest : public ::testing::Test {
protected:
  // SetDefaultUnit returns the unit it replaces, so one call both saves the old one and sets
  // inches.
  void SetUp() override { Saved = UDistance::SetDefaultUnit(InchesUnit); }
  void TearDown() override { UDistance::SetDefaultUnit(Saved); }
  int Saved = 0;
};

}  // namespace

TEST_F(DistanceValidatorTest, AcceptsTextsWithinTheRangeInclusive) {
  // The limits are .25in and 4in. 10.16cm is exactly 4in and passes, while 10.17cm comes to about
  // 5766 twips and fails.
  const UDistanceValidator margin(360, 5760);
  const std::vector<std::pair<const char*, bool>> cases = {
      {"359tw", false}, {"360tw", true},   {".25in", true}, {"4in", true},     {"4.01in", false},
      {"", false},      {"margin", false}, {"1", true},     {"10.16cm", true}, {"10.17cm", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(margin.IsValid(c.first), c.second);
    // Input checking lets even the rejected texts through, so a half-typed distance is not
    // blocked.
    EXPECT_TRUE(margin.IsValidInput(c.first));
  }
  EXPECT_TRUE(margin.IsValid("2in"));
  EXPECT_EQ(margin.LastValue(), 2880);
}

TEST_F(DistanceValidatorTest, TheMessageGivesTheRangeInTheDefaultUnit) {
  EXPECT_EQ(UDistanceValidator(360, 5760).ErrorMessage(),
            "Invalid measurement\nThe acceptable range is:\n.25in to 4.00in");
  // The unit is looked up when the message is built: 360 twips are 0.635cm, written .6cm, and 2880
  // are 5.08cm, written 5.1cm.
  UDistance::SetDefaultUnit(CentimetresUnit);
  EXPECT_EQ(UDistanceValidator(360, 2880).ErrorMessage(),
            "Invalid measurement\nThe acceptable range is:\n.6cm to 5.1cm");
}

TEST_F(DistanceValidatorTest, TransferMovesTwipsBetweenTextAndField) {
  UDistanceValidator tab(360, 5760);
  std::string text = "garbage";
  std::int32_t field = 720;
  // Size only reports the four bytes of the field and leaves both text and field alone.
  EXPECT_EQ(tab.Transfer(text, field, UDistanceValidator::TTransfer::Size), 4u);
  EXPECT_EQ(text, "garbage");
  EXPECT_EQ(field, 720);

  EXPECT_EQ(tab.Transfer(text, field, UDistanceValidator::TTransfer::SetData), 4u);
  EXPECT_EQ(text, ".50in");

  text = "2.54 cm";
  EXPECT_EQ(tab.Transfer(text, field, UDistanceValidator::TTransfer::GetData), 4u);
  EXPECT_EQ(field, 1440);
  EXPECT_EQ(tab.LastValue(), 1440);
}
