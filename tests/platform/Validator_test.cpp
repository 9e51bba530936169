/*
 * Checks the rules for text typed into dialog fields, using plain strings and no windows. A
 * validator judges a text in two ways: IsValidInput while it is being typed, and IsValid once it
 * is complete. The filter validator gives the same answer to both, while the range validator lets
 * unfinished or out-of-range numbers through until the final check. FirstInvalidField then applies
 * the validators to a list of fields and returns the control and message of the first one refused.
 */
#include "platform/Validator.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

TEST(FilterValidator, AcceptsOnlyTheAllowedCharacters) {
  const TFilterValidator prefix("0123456789 ,");
  struct Case {
    std::string text;
    bool valid;
  };
  // The set says which characters may occur, not how they are arranged, so an empty text and ",,,"
  // both pass. Signs and the tab fail simply because they are not in the set.
  const std::vector<Case> cases = {
      {"", true},
      {"0", true},
      {"9, 00 1", true},
      {",,,", true},
      {"12a", false},
      {"+49", false},
      {"1-2", false},
      {"\t", false},
      {std::string("1\0002", 3), false},  // an embedded null is never in the set
      {"\xe9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefix.IsValid(c.text), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(prefix.IsValidInput(c.text), c.valid) << '"' << c.text << '"';
  }
  EXPECT_FALSE(prefix.ErrorMessage().empty());
}

TEST(RangeValidator, AcceptsWholeNumbersWithinTheBoundsOnly) {
  const TRangeValidator period(1, 30);
  struct Case {
    std::string text;
    bool valid;
  };
  // Both bounds belong to the range. Spaces around the number, a plus sign and leading zeros are
  // accepted, but at least one digit is needed and nothing may interrupt the digits.
  const std::vector<Case> cases = {
      {"1", true},
      {"30", true},
      {"15", true},
      {" 7 ", true},
      {"+5", true},
      {"007", true},
      {"0", false},
      {"31", false},
      {"-1", false},
      {"", false},
      {"   ", false},
      {"-", false},
      {"+", false},
      {"1 2", false},
      {"5-", false},
      {"1.5", false},
      {"abc", false},
      {"3x", false},
      {"--3", false},
      {"99999999999999999999", false},  // does not fit: refused, not wrapped into range
  };
  for (const auto& c : cases) EXPECT_EQ(period.IsValid(c.text), c.valid) << '"' << c.text << '"';
}

TEST(RangeValidator, NegativeBoundsAndTheExtremesOfLong) {
  const TRangeValidator offset(-10, -2);
  EXPECT_TRUE(offset.IsValid("-10"));
  EXPECT_TRUE(offset.IsValid("-2"));
  EXPECT_FALSE(offset.IsValid("-11"));
  // The minus sign counts: 2 is outside -10 to -2 although -2 is its upper bound.
  EXPECT_FALSE(offset.IsValid("2"));

  // With the widest bounds, both extremes of long must be read without being taken for an
  // overflow.
  const TRangeValidator any(LONG_MIN, LONG_MAX);
  EXPECT_TRUE(any.IsValid(std::to_string(LONG_MIN)));
  EXPECT_TRUE(any.IsValid(std::to_string(LONG_MAX)));
}

TEST(RangeValidator, RefusesKeystrokesThatCannotBelongToANumber) {
  const TRangeValidator listSize(5, 95);
  EXPECT_TRUE(listSize.IsValidInput(""));
  EXPECT_TRUE(listSize.IsValidInput("-"));   // a sign is typed before the digits
  EXPECT_TRUE(listSize.IsValidInput("96"));  // out of range, but judged on OK
  // No further typing could turn this into a number, so it is refused at once, unlike "96" above.
  EXPECT_FALSE(listSize.IsValidInput("9a"));
  EXPECT_FALSE(listSize.IsValidInput("9.5"));
}

TEST(RangeValidator, MessageNamesTheBounds) {
  EXPECT_EQ(TRangeValidator(1, 30).ErrorMessage(), "Value is not in the range 1 to 30.");
  EXPECT_EQ(TRangeValidator(-5, 95).ErrorMessage(), "Value is not in the range -5 to 95.");
}

TEST(RangeValidator, ValueAndTextConvertBothWays) {
  EXPECT_EQ(TRangeValidator::Value(" 42"), 42);
  EXPECT_EQ(TRangeValidator::Value("-7"), -7);
  // The result tests as false when the text is not a number, which keeps a failure apart from a
  // valid 0.
  EXPECT_FALSE(TRangeValidator::Value("4 2"));
  EXPECT_FALSE(TRangeValidator::Value(""));
  // Each value is turned into text and read back. LONG_MIN matters because its magnitude does not
  // fit in a long.
  for (long value : {0L, 1L, -1L, 2880L, LONG_MAX, LONG_MIN}) {
    EXPECT_EQ(TRangeValidator::Value(TRangeValidator::Text(value)), value);
  }
}

TEST(FirstInvalidField, ReportsTheFirstRefusedFieldInControlOrder) {
  const TRangeValidator period(1, 30);
  const TRangeValidator listSize(5, 95);
  const TFilterValidator digits("0123456789");

  // With no fields there is nothing to refuse, and the result tests as false just as when all
  // fields pass.
  EXPECT_FALSE(FirstInvalidField({}));
  EXPECT_FALSE(FirstInvalidField({{103, &period, "10"}, {105, &listSize, "50"}}));

  // An entry holds the control's id, its validator and its text. 10 lies within 1 to 30, but 4 is
  // below 5, so the second control is reported.
  const auto second = FirstInvalidField({{103, &period, "10"}, {105, &listSize, "4"}});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->ControlId, 105);
  EXPECT_EQ(second->Message, "Value is not in the range 5 to 95.");

  // Both wrong: the earlier control gets the focus.
  const auto both = FirstInvalidField({{103, &period, "31"}, {105, &listSize, "96"}});
  ASSERT_TRUE(both);
  EXPECT_EQ(both->ControlId, 103);
  EXPECT_EQ(both->Message, "Value is not in the range 1 to 30.");

  // A field without a validator is never refused.
  const auto filtered = FirstInvalidField({{201, nullptr, "anything"}, {202, &digits, "12x"}});
  ASSERT_TRUE(filtered);
  // "anything" in control 201 passes unchecked; the x in "12x" is what the digits filter refuses.
  EXPECT_EQ(filtered->ControlId, 202);
  EXPECT_EQ(filtered->Message, digits.ErrorMessage());
}
