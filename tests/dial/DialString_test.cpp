/*
 * Checks the string functions that lead from a selected text to the lines sent to a modem.
 * DialNumberFrom cuts the number out of the selection, IsDialableNumber tells whether it can be
 * dialled, BuildDialString adds the prefixes and blanks unwanted characters, and the command
 * functions add the AT codes and line ends. The filters for typed characters and the port and
 * speed lookups are tested too.
 */
#include "dial/DialString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DialString, KeepsDigitsCommasAndSpacesAndAddsThePrefixes) {
  struct Case {
    const char* Name;
    std::string Number;
    std::string Prefix;
    bool UsePrefix;
    std::string IntlPrefix;
    std::string Expected;
  };
  // In the first case the leading plus brings in "00" and still leaves its own space: "9", "00", "
  // 1", two spaces for " (", "23", two for ") ", then "456 78". The literal with \xe9 is split
  // because the escape would otherwise take the 2 as another hex digit.
  const Case cases[] = {
      // Every replaced character leaves its own space.
      {"international number with prefix", "+1 (23) 456-78", "9", true, "00", "900 1  23  456 78"},
      {"prefix not used", "+1 (23) 456-78", "9", false, "00", "00 1  23  456 78"},
      {"local number takes no international prefix", "555-1234", "9", true, "00", "9555 1234"},
      {"a plus sign inside the number is no country code", "12+34", "", true, "00", "12 34"},
      {"commas are the modem's pauses and stay", "0,,555", "9,", true, "00", "9,0,,555"},
      {"dots become spaces", "555.12.34", "", false, "00", "555 12 34"},
      {"empty prefix", "123", "", true, "00", "123"},
      {"empty number", "", "9", true, "00", "9"},
      {"number of a plus sign only", "+", "", false, "011", "011 "},
      {"international prefix with a pause", "+44 1", "", false, "00,", "00, 44 1"},
      // A selection may hold anything; none of it may reach the modem as a command.
      {"letters and a line break", "Bob:\r\n555", "", false, "00", "      555"},
      {"command characters", "1;ATH0", "", false, "00", "1    0"},
      {"characters above 127",
       "1\xe9"
       "2",
       "", false, "00", "1 2"},
      {"a hand-edited prefix is cleaned too", "1", "9-", true, "0+0", "9 1"},
      {"and so is the international prefix", "+1", "", false, "0-0", "0 0 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildDialString(c.Number, c.Prefix, c.UsePrefix, c.IntlPrefix), c.Expected) << c.Name;
  }
}

TEST(DialString, DialsAtMostThirtyEightCharactersOfTheSelection) {
  const std::string fifty = "01234567890123456789012345678901234567890123456789";
  EXPECT_EQ(DialNumberFrom(fifty), fifty.substr(0, 38));
  // Exactly 38 characters is the longest selection that comes back whole.
  EXPECT_EQ(DialNumberFrom(fifty.substr(0, 38)), fifty.substr(0, 38));
  EXPECT_EQ(DialNumberFrom("555 1234"), "555 1234");
  EXPECT_EQ(DialNumberFrom(""), "");
}

TEST(DialString, TheNumberIsOnTheSelectionsFirstLine) {
  struct Case {
    std::string Selection;
    std::string Number;
  };
  // Leading line breaks are skipped before the line is taken, and the limit of 38 applies after
  // that, as the last case shows.
  const Case cases[] = {
      // A whole line selected with its end: nothing unseen in the Number field.
      {"555-1234\r\n", "555-1234"},
      {"555-1234\r", "555-1234"},
      {"555-1234\n", "555-1234"},
      {"\r\n555-1234", "555-1234"},
      {"555-1234\r\nBob", "555-1234"},
      {"\r\n\r\n", ""},
      {"\r\n" + std::string(50, '1'), std::string(38, '1')},
  };
  for (const Case& c : cases) EXPECT_EQ(DialNumberFrom(c.Selection), c.Number) << c.Selection;
}

TEST(DialString, ANumberWithoutADigitHasNothingToDial) {
  for (const char* number : {"555", "+1", "(0) 1", "1"}) EXPECT_TRUE(IsDialableNumber(number));
  for (const char* number : {"", " ", "+", "( ) -", ",,"}) EXPECT_FALSE(IsDialableNumber(number));
}

TEST(DialString, ModemCommands) {
  EXPECT_EQ(InitCommand("&F E0"), "AT&F E0\r\n");
  EXPECT_EQ(DialCommand(false, "900 1  23  456 78"), "ATDT900 1  23  456 78\r\n");
  EXPECT_EQ(DialCommand(true, "555"), "ATDP555\r\n");
  EXPECT_EQ(HangUpCommand(), "+++ATH\r\n");
}

TEST(DialString, EditsAcceptTheirCharactersOnly) {
  for (char c : std::string("0123456789+(),. -")) EXPECT_TRUE(IsNumberCharacter(c)) << c;
  for (char c : std::string("aZ/#*;\t\r\n")) EXPECT_FALSE(IsNumberCharacter(c)) << int(c);
  // Tested apart from the loop because a std::string made from a literal ends at the first null
  // character.
  EXPECT_FALSE(IsNumberCharacter('\0'));

  for (char c : std::string("0123456789, ")) EXPECT_TRUE(IsPrefixCharacter(c)) << c;
  for (char c : std::string("+()-.aW*")) EXPECT_FALSE(IsPrefixCharacter(c)) << c;
  EXPECT_FALSE(IsPrefixCharacter('\0'));
}

TEST(DialString, PortsAndSpeedsOfTheSettings) {
  EXPECT_EQ(DialPortName(0), "COM1");
  EXPECT_EQ(DialPortName(3), "COM4");
  // The loop is bounded by DialSpeedCount, so this table needs an entry for each index below it.
  const std::uint32_t speeds[] = {300, 1200, 2400, 4800, 9600, 19200};
  for (int i = 0; i < DialSpeedCount; ++i) EXPECT_EQ(DialSpeed(i), speeds[i]) << i;
  // Out of the table only through a hand-edited setting: the nearest entry.
  EXPECT_EQ(DialSpeed(-1), 300u);
  EXPECT_EQ(DialSpeed(6), 19200u);
}

}  // namespace
