// Our title order against the system's own: wherever the Windows user
// collation tells two strings apart, ours puts them the same way round.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "sys/Collation.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so that results of different size count as equal when
// they point the same way: 7 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

TEST(CollationWin32, AgreesWithTheUserCollationWhereverItDecides) {
  // Starts at 1 because lstrcmpA ends a string at its first zero byte. The loop adds 2 * 255 = 510
  // words.
  std::vector<std::string> words;
  // Every character of the code page between two letters, alone and beside others.
  for (int c = 1; c < 256; ++c) {
    const std::string character(1, static_cast<char>(c));
    words.push_back("x" + character + "x");
    words.push_back("a" + character);
  }
  for (const char* word : {"apple",
                           "Apple",
                           "banana",
                           "Cherry",
                           "\xE9"
                           "clair",
                           "resume",
                           "R\xE9sum\xE9",
                           "resumes",
                           "resume ",
                           "co-op",
                           "coop",
                           "cop",
                           "Co-op",
                           "co'op",
                           "coop-",
                           "-coop",
                           "x--x",
                           "xx-",
                           "apple pie",
                           "applepie",
                           "ae",
                           "AE",
                           "\xE6",
                           "\xC6",
                           "ss",
                           "\xDF",
                           "tm",
                           "TM",
                           "tz",
                           "\x99",
                           "12",
                           "1a",
                           "1/4",
                           "x",
                           ""})
    words.push_back(word);

  int decided = 0;
  // Each pair is met in both orders, so a wrong sign shows up from either side.
  for (const std::string& a : words)
    for (const std::string& b : words) {
      const int system = Sign(lstrcmpA(a.c_str(), b.c_str()));
      // A tie for the system, such as a word against itself, says nothing about our order and is
      // left out of the count.
      if (system == 0) continue;
      ++decided;
      EXPECT_EQ(Sign(sys::CollateAnsi(a, b)), system) << Visible(a) << " : " << Visible(b);
    }
  // Guards against passing with hardly anything compared: 545 words make 545 * 545 = 297025 pairs,
  // and more than 200000 of them must have been decided.
  EXPECT_GT(decided, 200000);
}

}  // namespace
