#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sys/Collation.h"

namespace {

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// Each list is in the order the titles must show; Windows-1252 bytes.
const std::vector<std::vector<std::string>> Orders = {
    {"apple", "Apple", "banana", "Cherry",
     "\xE9"
     "clair"},
    // Letters first, then accents, then case; a longer word after all forms of a shorter one.
    {"resume", "Resume", "resum\xE9", "r\xE9sume", "r\xE9sum\xE9", "R\xE9sum\xE9", "resume ",
     "resumes"},
    {"e", "E", "\xE9", "\xC9", "\xE8", "\xEA", "\xEB", "f"},
    {"o", "\xF3", "\xF2", "\xF4", "\xF6", "\xF5", "\xF8", "p"},
    {"n", "N", "\xF1", "\xD1", "o"},
    {"s", "S", "\x9A", "\x8A", "t"},
    {"y", "Y", "\xFD", "\xDD", "\xFF", "\x9F", "z", "Z", "\x9E", "\x8E"},
    // White space and punctuation before symbols, symbols before digits, digits before letters.
    {" x", "!x",   "(x", "@x",   "_x", "~x", "\xBFx", "\x80x", "+x", "=x", "\xA9x",
     "0",  "\xBD", "1",  "\xB9", "12", "1a", "2",     "\xB2",  "9",  "a1"},
    {"apple", "Apple", "apple pie", "applepie", "banana"},
    // Ligatures weigh as their two letters.
    {"ad", "ae", "Ae", "AE", "af", "oe", "OE", "of", "sr", "ss", "st", "tg", "th", "ti"},
    // ™ is a letter of its own after t.
    {"tm", "TM", "tz", "\x99", "u"},
    // Hyphens and apostrophes count only between words that are otherwise the same,
    // the later one first.
    {"coop", "coop-", "co'op", "co-op", "c-oop", "-coop", "Coop", "Co-op", "cop"},
    {"xx", "xx-", "x'x", "x-x", "x--x", "-xx", "xy"},
};

TEST(Collation, PutsTitlesInTheOrderOfTheWindowsWordSort) {
  for (const std::vector<std::string>& expected : Orders) {
    std::vector<std::string> sorted = expected;
    std::reverse(sorted.begin(), sorted.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
      return sys::CollateAnsi(a, b) < 0;
    });
    EXPECT_EQ(sorted, expected);
  }
}

TEST(Collation, LigaturesAndTheirLettersStayApartOnlyByTheirBytes) {
  struct Case {
    std::string Ligature;
    std::string Letters;
  };
  const Case cases[] = {
      {"\xE6", "ae"}, {"\xC6", "AE"}, {"\x9C", "oe"}, {"\x8C", "OE"},
      {"\xDF", "ss"}, {"\xFE", "th"}, {"\xDE", "TH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Letters);
    // Just after the two letters and before the next word.
    EXPECT_EQ(Sign(sys::CollateAnsi(c.Ligature + "x", c.Letters + "x")),
              Sign(c.Ligature.compare(c.Letters)));
    EXPECT_LT(sys::CollateAnsi(c.Ligature + "x", c.Letters + "y"), 0);
    EXPECT_GT(sys::CollateAnsi(c.Ligature + "x", c.Letters + "w"), 0);
  }
}

// Every pair of one-character words, and words of two: only a string
// compares equal to itself, and the order is antisymmetric and transitive.
TEST(Collation, IsATotalOrder) {
  std::vector<std::string> words;
  for (int c = 1; c < 256; ++c) words.push_back("x" + std::string(1, char(c)) + "x");
  for (const char* word : {"xx", "xaax", "xAax", "x", ""}) words.push_back(word);
  for (const std::string& a : words)
    for (const std::string& b : words) {
      const int ab = Sign(sys::CollateAnsi(a, b));
      ASSERT_EQ(ab == 0, a == b) << a << " : " << b;
      ASSERT_EQ(ab, -Sign(sys::CollateAnsi(b, a))) << a << " : " << b;
    }
  std::vector<std::string> sorted = words;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return sys::CollateAnsi(a, b) < 0; });
  for (std::size_t i = 0; i < sorted.size(); ++i)
    for (std::size_t j = i + 1; j < sorted.size(); ++j)
      ASSERT_LT(sys::CollateAnsi(sorted[i], sorted[j]), 0) << sorted[i] << " : " << sorted[j];
}

}  // namespace
