#include "search/SearchString.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace {

TEST(ProcessEscapes, TurnsEscapesIntoCharacters) {
  const struct {
    std::string Text;
    std::string Kept;
    std::string Expected;
  } cases[] = {
      {"plain text", "", "plain text"},
      {"a\\tb", "", "a\tb"},
      {"\\b\\e\\f\\n\\r\\t", "", "\b\x1b\f\n\r\t"},
      {"\\r\\n", "", "\r\n"},
      {"\\x41\\x4a\\x4A\\x7e", "", "AJJ~"},
      {"\\xff\\x00", "", std::string("\xff\0", 2)},
      {"\\x4", "", "@4"},    // one digit: the at sign, then the digit as text
      {"\\x", "", "@"},      // no digit at all
      {"\\xg1", "", "@g1"},  // not hexadecimal
      {"\\x4g", "", "@4g"},  // the second one is not
      {"\\^M\\^j\\^[", "", "\r\n\x1b"},
      {"\\^_\\^@\\^1\\^\xe9", "", "\x1f@@@"},  // codes outside 1 to 31: at sign
      {"\\^", "", "^"},                        // at the end
      {"a\\", "", "a\\"},                      // a backslash at the end stays
      {"\\\\", "", "\\"},                      // a doubled backslash is one
      {"\\N\\T\\X41", "", "NTX41"},            // capitals are no escapes
      {"\\q\\%\\.", "", "q%."},
      {"100\\%", "%", "100\\%"},  // kept: the backslash stays with it
      {"\\%\\t%", "%", "\\%\t%"},
      {"\\\\%", "%", "\\%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Visible(TUSimpleSearchString::ProcessEscapes(c.Text, c.Kept)), Visible(c.Expected))
        << Visible(c.Text) << " keeping '" << c.Kept << "'";
}

TEST(SimpleSearchString, SearchesForTheEscapedText) {
  TUSimpleSearchString tab("a\\tb");
  EXPECT_EQ(tab.SearchText(), "a\tb");
  EXPECT_EQ(tab.Pattern(), "a\\tb");
  EXPECT_TRUE(tab.IsValid());
  EXPECT_TRUE(tab.Message().empty());
  EXPECT_EQ(tab.LastPosition(), -1);
  EXPECT_EQ(tab.Find("ab a\tb", 0, 0), 3);
  EXPECT_EQ(tab.LastMatch(), "a\tb");
  EXPECT_EQ(tab.LastPosition(), 3);

  EXPECT_EQ(TUSimpleSearchString("\\x41").Find("xAx", 0, 0), 1);
  EXPECT_EQ(TUSimpleSearchString("\\x4a").Find("xJx", 0, 0), 1);
  EXPECT_EQ(TUSimpleSearchString("\\x4").Find("x4 @4", 0, 0), 3);
  EXPECT_EQ(TUSimpleSearchString("\\r\\n").Find("one\r\ntwo", 0, 0), 3);
}

TEST(SimpleSearchString, Find) {
  enum : unsigned { Ic = SearchIgnoreCase, Back = SearchBackward, Word = SearchWholeWords };
  const struct {
    const char* Pattern;
    std::string Text;
    int Start;
    unsigned Flags;
    int Expected;
  } cases[] = {
      // Forwards: the first occurrence at or after the start.
      {"cat", "cat cat", 0, 0, 0},
      {"cat", "cat cat", 1, 0, 4},
      {"cat", "cat cat", 4, 0, 4},
      {"cat", "cat cat", 5, 0, -1},
      {"cat", "cat cat", 7, 0, -1},
      {"cat", "cat cat", 99, 0, -1},
      {"cat", "ca", 0, 0, -1},
      {"cat", "", 0, 0, -1},
      {"aa", "aaaa", 1, 0, 1},  // overlapping
      {"abab", "abaabab", 0, 0, 3},
      {"x", "abcx", 0, 0, 3},
      // Backwards: the last occurrence that ends at or before the start.
      {"cat", "cat cat", 7, Back, 4},
      {"cat", "cat cat", 6, Back, 0},
      {"cat", "cat cat", 4, Back, 0},
      {"cat", "cat cat", 3, Back, 0},
      {"cat", "cat cat", 2, Back, -1},
      {"cat", "cat cat", 0, Back, -1},
      {"cat", "cat cat", 99, Back, 4},
      {"aa", "aaaa", 4, Back, 2},
      {"aa", "aaaa", 3, Back, 1},
      {"x", "xabc", 4, Back, 0},
      // Ignoring case: A-Z only; codes 128-255 compare exactly.
      {"abc", "xx ABC", 0, Ic, 3},
      {"ABC", "xx abc", 0, Ic, 3},
      {"abc", "xx ABC", 0, 0, -1},
      {"ABC", "xx aBc", 6, Ic | Back, 3},
      {"\xe9t\xe9", "\xc9T\xc9 \xe9T\xe9", 0, Ic, 4},
      {"[a]", "{A}", 0, Ic, -1},  // brackets are not braces in another case
      {"@", "`", 0, Ic, -1},
      // Whole words: letters and digits join words, everything else parts them.
      {"cat", "concat cat", 0, Word, 7},
      {"cat", "cats", 0, Word, -1},
      {"cat", "cat", 0, Word, 0},
      {"cat", "cat2 cat_ (cat)", 0, Word, 5},  // an underscore parts words
      {"cat", "cat\xe9", 0, Word, 0},
      {"cat", "1cat cat1 cat", 0, Word, 10},
      {"CAT", "concat Cat", 0, Word | Ic, 7},
      // Forwards an occurrence that begins inside a rejected one still counts.
      {"a-a", "a-a-ab", 0, Word, 0},
      {"a a", "ba a a", 0, Word, 3},
      // Backwards, a rejected occurrence is the new start: only occurrences
      // lying wholly before it are tried.
      {"cat", "concat cat", 10, Word | Back, 7},
      {"cat", "cat concat", 10, Word | Back, 0},
      {"cat", "cat cats", 8, Word | Back, 0},
      {"cat", "cats", 4, Word | Back, -1},
      {"cat", "cat cat", 6, Word | Back, 0},  // the start cuts the second one short
      {"CAT", "cat concat", 10, Word | Back | Ic, 0},
      {"ab", "ab xab xab xab", 14, Word | Back, 0},  // several rejected in a row
      // An occurrence overlapping the rejected one is passed over with it...
      {"a a", "a a ab", 6, Word | Back, -1},
      {"A A", "a a aB", 6, Word | Back | Ic, -1},
      {"a-a", "a-a-ab", 6, Word | Back, -1},
      // ... and the search goes on before it.
      {"a a", "a a a ab", 8, Word | Back, 0},
      {"aa", "aa aaa", 6, Word | Back, 0},
  };
  for (const auto& c : cases) {
    TUSimpleSearchString search(c.Pattern);
    EXPECT_EQ(search.Find(c.Text, c.Start, c.Flags), c.Expected)
        << "'" << c.Pattern << "' in '" << c.Text << "' from " << c.Start << " flags " << c.Flags;
    EXPECT_EQ(search.LastPosition(), c.Expected) << c.Pattern << " in " << c.Text;
    if (c.Expected >= 0) {
      EXPECT_EQ(search.LastMatch(),
                c.Text.substr(static_cast<std::size_t>(c.Expected), search.SearchText().size()));
    }
  }
}

TEST(SimpleSearchString, LongTextsAndEveryByte) {
  // Beyond what a window shift can jump over in one step, and with every
  // byte value around the match.
  std::string text;
  for (int round = 0; round < 40; ++round)
    for (int code = 0; code < 256; ++code) text += static_cast<char>(code);
  const std::string word = "needle\x80\xff";
  text += word;
  for (int code = 255; code >= 0; --code) text += static_cast<char>(code);
  TUSimpleSearchString search("needle\\x80\\xff");
  const int at = static_cast<int>(40 * 256);
  EXPECT_EQ(search.Find(text, 0, 0), at);
  EXPECT_EQ(search.Find(text, 0, SearchIgnoreCase), at);
  EXPECT_EQ(search.Find(text, static_cast<int>(text.size()), SearchBackward), at);
  EXPECT_EQ(search.Find(text, at + 1, 0), -1);
  EXPECT_EQ(search.Find(text, at + 7, SearchBackward), -1);
}

TEST(SimpleSearchString, FailureKeepsTheLastMatch) {
  TUSimpleSearchString search("ab");
  ASSERT_EQ(search.Find("xAb", 0, SearchIgnoreCase), 1);
  EXPECT_EQ(search.Find("xAb", 0, 0), -1);
  EXPECT_EQ(search.LastPosition(), -1);
  EXPECT_EQ(search.LastMatch(), "Ab");
}

TEST(SimpleSearchString, IsMatch) {
  const struct {
    const char* Pattern;
    std::string Text;
    int Start;
    bool IgnoreCase;
    bool Expected;
  } cases[] = {
      {"cat", "cat", 0, false, true},
      {"cat", "CaT", 0, true, true},
      {"cat", "CaT", 0, false, false},
      {"cat", "a cat", 2, false, true},
      {"cat", "cats", 0, false, false},  // the whole text must be the match
      {"cat", "ca", 0, false, false},
      {"cat", "cat", 4, false, false},
      {"cat", "cat", -1, false, false},
      {"\\r\\n", "\r\n", 0, false, true},
      {"line\\r\\n", "line\r\n", 0, true, true},
  };
  for (const auto& c : cases) {
    TUSimpleSearchString search(c.Pattern);
    search.Find("cat", 0, 0);
    EXPECT_EQ(search.IsMatch(c.Text, c.Start, c.IgnoreCase), c.Expected)
        << c.Pattern << " on " << Visible(c.Text) << " from " << c.Start;
    EXPECT_EQ(search.LastMatch(),
              c.Expected ? c.Text.substr(static_cast<std::size_t>(c.Start)) : std::string());
  }
}

TEST(SimpleSearchString, EmptyPatternFindsNothing) {
  TUSimpleSearchString search("");
  EXPECT_TRUE(search.IsValid());
  EXPECT_EQ(search.Find("text", 0, 0), -1);
  EXPECT_EQ(search.Find("text", 4, SearchBackward), -1);
}

}  // namespace
