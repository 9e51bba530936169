/*
 * These tests pin down the regular expression dialect of the search: which patterns compile, how
 * large they become, and which match is chosen. TURegex compiles and searches, and
 * TURegexSearchString wraps it with a Find that remembers the last position and match. Tables of
 * patterns, texts and expected results cover the syntax, and long inputs check that the time stays
 * bounded. The last test compares TURegex with a backtracking matcher over a small alphabet, so a
 * change to the matching rules has to agree with both.
 */
#include "search/SearchRegex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegexBacktracker.h"
#include "TestSupport.h"

namespace {

using TStatus = TURegex::TStatus;

// Start and Position are zero-based offsets into Text. For a miss, Match must be empty, as Find
// clears the last match.
struct TMatchCase {
  std::string Pattern;
  std::string Text;
  int Start;
  int Position;  // -1: no match
  std::string Match;
};

// Each case gets a fresh search object, so no result carries over. A pattern that does not compile
// ends the whole table, since ASSERT returns from this helper.
void ExpectMatches(const std::vector<TMatchCase>& cases) {
  for (const TMatchCase& c : cases) {
    TURegexSearchString search(c.Pattern);
    ASSERT_TRUE(search.IsValid()) << Visible(c.Pattern);
    // The start is an offset into the same text, not a cut: "abc" in "xxabcxx" is found at 2 from
    // 0, but from 3 its first letter is already behind and the result is -1.
    EXPECT_EQ(search.Find(c.Text, c.Start, 0), c.Position)
        << Visible(c.Pattern) << " in " << Visible(c.Text) << " from " << c.Start;
    EXPECT_EQ(search.LastPosition(), c.Position) << Visible(c.Pattern);
    EXPECT_EQ(Visible(search.LastMatch()), Visible(c.Match))
        << Visible(c.Pattern) << " in " << Visible(c.Text) << " from " << c.Start;
  }
}

// The leftmost match wins over a longer one further right, and at that place repetitions take as
// much as the rest allows. So "a*" on "baaa" gives the empty match at 0, while "a*ab" on "aaab"
// gives back one a and matches everything. The dot stops at a line feed but a complement set does
// not, and no set holds a code above 127.
TEST(SearchRegex, CharactersSetsAndRepetitions) {
  ExpectMatches({
      {"abc", "xxabcxx", 0, 2, "abc"},
      {"abc", "xxabcxx", 3, -1, ""},
      {"abc", "xxABCxx", 0, -1, ""},  // letter case counts
      {"a.c", "a\nc abc", 0, 4, "abc"},
      {".", "\r\n", 0, 0, "\r"},  // a carriage return is any character
      {".", "\n\n", 0, -1, ""},
      {"\xe9t\xe9", "\xc9t\xc9 \xe9t\xe9", 0, 4, "\xe9t\xe9"},
      // Repetitions are greedy and give back what the rest needs.
      {"a*", "baaa", 0, 0, ""},  // the leftmost match is the empty one before b
      {"a*", "aaab", 0, 0, "aaa"},
      {"a+", "baaa", 0, 1, "aaa"},
      {"ab?c", "ac abc", 0, 0, "ac"},
      {"ab?c", "abbc abc", 0, 5, "abc"},
      {"a*ab", "aaab", 0, 0, "aaab"},
      {"a+a", "aaaa", 0, 0, "aaaa"},
      {"a?a?a?aaa", "aaa", 0, 0, "aaa"},
      {"x*y*z", "xxyyyz", 0, 0, "xxyyyz"},
      {".*c", "abcabc\nabc", 0, 0, "abcabc"},
      {".*", "ab\ncd", 0, 0, "ab"},
      {".*", "ab\ncd", 2, 2, ""},
      {"b*", "ab", 2, 2, ""},  // at the very end
      {"x*", "", 0, 0, ""},
      {"x", "ab", 3, -1, ""},  // a start past the end
      // Sets.
      {"[a-c]+", "xxbcaz", 0, 2, "bca"},
      {"[^a-c]+", "abcxyz", 0, 3, "xyz"},
      {"[-a]+", "b-a-b", 0, 1, "-a-"},
      {"[a-]+", "b-a-b", 0, 1, "-a-"},
      {"[]a]+", "b]a]", 0, 1, "]a]"},
      {"[^]]", "]]x", 0, 2, "x"},
      {"[a-a]", "ba", 0, 1, "a"},
      {"[--/]+", "a-./b", 0, 1, "-./"},
      {"[\\t\\n]", "ab\tc", 0, 2, "\t"},
      {"[\\x41-\\x43]+", "xABCD", 0, 1, "ABC"},
      {"[\\]]", "a]", 0, 1, "]"},
      {"[^a]", "a\n", 0, 1, "\n"},  // a complement holds the line feed
      {"[^a]",
       "\xe9"
       "a",
       0, -1, ""},  // and no code above 127
      {"[\xe9]", "\xe9", 0, -1, ""},
      {"[.*]+", "a*.b", 0, 1, "*."},
  });
}

// Numeric escapes read digits while the code stays within 255. For "\x4142", 41 is 65, and taking
// the next 4 would give 1044, so the result is "A" followed by the text "42". Likewise octal
// "\777" stops at 77, which is 63, a question mark, and leaves a 7. A character produced by an
// escape is literal, even if it is a dollar or a caret, and can be repeated.
TEST(SearchRegex, Escapes) {
  ExpectMatches({
      {"\\s", "a b", 0, 1, " "},
      {"\\S\\T\\N", "x \t\n", 0, 1, " \t\n"},
      {"\\b\\e\\f\\r\\t\\n", "-\b\x1b\f\r\t\n", 0, 1, "\b\x1b\f\r\t\n"},
      {"\\x41", "xA", 0, 1, "A"},
      {"\\x041", "xA", 0, 1, "A"},       // three digits
      {"\\x4142", "xA42", 0, 1, "A42"},  // digits stop before the code passes 255
      {"\\xfF", "x\xff", 0, 1, "\xff"},
      {"\\x", "ax", 0, 1, "x"},       // no digit: an x
      {"\\X41", "X41", 0, 0, "X41"},  // only a small x
      {"\\101", "xA", 0, 1, "A"},     // octal
      {"\\1011", "A1", 0, 0, "A1"},
      {"\\777", "?7", 0, 0, "?7"},
      {"\\0", std::string("a\0", 2), 0, 1, std::string("\0", 1)},
      {"\\18",
       "\x01"
       "8",
       0, 0,
       "\x01"
       "8"},
      {"\\^A\\^m", "-\x01\r", 0, 1, "\x01\r"},
      {"\\^1", "@", 0, 0, "@"},
      {"a\\^", "a^", 0, 0, "a^"},
      {"\\.\\*\\[\\\\", "a.*[\\", 0, 1, ".*[\\"},
      {"a\\", "a\\", 0, 0, "a\\"},  // a backslash at the end is one
      {"\\q", "q", 0, 0, "q"},
      {"\\$*x", "$$x", 0, 0, "$$x"},  // an escaped dollar repeats
      {"\\x5e+", "^^", 0, 0, "^^"},
  });
}

// A caret is an anchor at the pattern's start and a dollar at its end; elsewhere both are plain
// characters. So in "$$" the first is a character and the second the anchor. The caret ties the
// match to the start offset of the search, not to a line start, whereas the dollar accepts the end
// of the text or the place before a line feed and consumes nothing.
TEST(SearchRegex, Anchors) {
  ExpectMatches({
      {"^ab", "xx ab", 3, 3, "ab"},
      {"^ab", "xx ab", 0, -1, ""},  // not at every line start
      {"^ab", "ab ab", 1, -1, ""},  // only where the search starts
      {"^ab", "x\nab", 0, -1, ""},
      {"^", "abc", 1, 1, ""},
      {"^a*", "aab", 0, 0, "aa"},
      {"ab$", "ab\ncd ab", 0, 0, "ab"},  // before a line feed
      {"ab$", "abcd ab", 0, 5, "ab"},    // at the end
      {"ab$", "ab\r\nx", 0, -1, ""},     // the carriage return stands between
      {"ab\\r$", "ab\r\nx", 0, 0, "ab\r"},
      {"$", "ab", 0, 2, ""},
      {"$", "a\nb", 0, 1, ""},
      {"$", "a\nb", 2, 3, ""},
      {"^$", "", 0, 0, ""},
      {"^$", "\nx", 0, 0, ""},
      {"^.*$", "one\ntwo", 4, 4, "two"},
      {"a^b", "a^b", 0, 0, "a^b"},  // elsewhere they are characters
      {"a$b", "xa$b", 0, 1, "a$b"},
      {"$$", "a$", 0, 1, "$"},
      {"^^", "^^", 0, 0, "^"},
  });
}

// A repetition needs a single item in front of it, which rules out the pattern's start, an anchor
// and another repetition. A closing bracket directly after "[" or "[^" is a member of the set, so
// "[]" and "[^]" count as unclosed, and so does a set whose closing bracket is escaped.
TEST(SearchRegex, CompileErrors) {
  const struct {
    std::string Pattern;
    TStatus Expected;
  } cases[] = {
      {"", TStatus::IllegalPattern},
      {"*a", TStatus::IllegalPattern},
      {"+a", TStatus::IllegalPattern},
      {"?a", TStatus::IllegalPattern},
      {"^*a", TStatus::IllegalPattern},
      {"^+", TStatus::IllegalPattern},
      {"^?", TStatus::IllegalPattern},
      {"a**", TStatus::IllegalPattern},
      {"a*+", TStatus::IllegalPattern},
      {"a+?", TStatus::IllegalPattern},
      {"a??", TStatus::IllegalPattern},
      {"a$*", TStatus::IllegalPattern},
      {"a^+b", TStatus::IllegalPattern},
      {"[abc", TStatus::IllegalPattern},
      {"[", TStatus::IllegalPattern},
      {"[]", TStatus::IllegalPattern},
      {"[^]", TStatus::IllegalPattern},
      {"[a\\]", TStatus::IllegalPattern},
      {"[z-a]", TStatus::IllegalPattern},
      {"a", TStatus::Ok},
      {"^", TStatus::Ok},
      {"$", TStatus::Ok},
      {"^$", TStatus::Ok},
      {"\\*", TStatus::Ok},
      {"\\$*", TStatus::Ok},
      {".*", TStatus::Ok},
      {"[*]*", TStatus::Ok},
      {"a*b+c?", TStatus::Ok},
  };
  for (const auto& c : cases) {
    TURegex regex(c.Pattern);
    EXPECT_EQ(regex.Status(), c.Expected) << Visible(c.Pattern);
    TURegexSearchString search(c.Pattern);
    EXPECT_EQ(search.IsValid(), c.Expected == TStatus::Ok) << Visible(c.Pattern);
    // The pattern is kept as given even if it does not compile.
    EXPECT_EQ(search.Pattern(), c.Pattern);
  }
}

// The expected sizes add up from one byte for the whole pattern, two for a character, one for a
// dot, an anchor or a repetition, and 17 for a set. So "^a*$" takes 1+1+2+1+1 = 6, and seven sets
// with "abcd" take 1+119+8 = 128, the largest size allowed. One more character makes 130 and is
// refused.
TEST(SearchRegex, CompiledFormHasAtMost128Bytes) {
  const std::string set = "[a-z]";
  auto repeat = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const struct {
    std::string Pattern;
    std::size_t Size;  // 0: too long
  } cases[] = {
      {"a", 3},
      {".", 2},
      {"^a*$", 6},
      {"[a-z]+", 19},
      {"\\x41\\t", 5},
      {repeat("a", 63), 127},
      {repeat("a", 64), 0},
      {"^" + repeat("a", 63), 128},
      {"^" + repeat("a", 64), 0},
      {"^" + repeat("a", 62) + "$", 127},
      {"^" + repeat("a", 63) + "$", 0},
      {repeat(set, 7) + "abcd", 128},
      {repeat(set, 7) + "abcde", 0},
      {repeat("a*", 42) + ".", 128},
      {repeat("a*", 42) + "..", 0},
      {repeat(".", 126) + "*", 128},  // the repetition's byte is the last
      {repeat(".", 127) + "*", 0},
      {repeat("\\x41", 63), 127},
      {repeat("\\x41", 64), 0},
  };
  for (const auto& c : cases) {
    TURegex regex(c.Pattern);
    if (c.Size == 0) {
      EXPECT_EQ(regex.Status(), TStatus::PatternTooLong) << c.Pattern;
      // A refused pattern leaves no partly compiled form behind.
      EXPECT_EQ(regex.CompiledSize(), 0u);
    } else {
      EXPECT_EQ(regex.Status(), TStatus::Ok) << c.Pattern;
      EXPECT_EQ(regex.CompiledSize(), c.Size) << c.Pattern;
    }
  }
  // Long but matching the same as its short form.
  TURegexSearchString longest(repeat("a", 62) + "b");
  // The leading x forces a start at 1, so nearly the full compiled length is run from a place
  // other than the first.
  EXPECT_EQ(longest.Find("x" + repeat("a", 62) + "b", 0, 0), 1);
}

// These patterns make a plain backtracking matcher try a huge number of ways to divide the text.
// There is no time limit in the test: a slow matcher shows by the test run hanging.
TEST(SearchRegex, PathologicalPatternsAnswerAtOnce) {
  const std::string as(64000, 'a');
  TURegexSearchString nested("a*a*a*a*a*a*b");
  // Without a b, each way to share the 64000 letters among six stars would fail in turn.
  EXPECT_EQ(nested.Find(as, 0, 0), -1);
  EXPECT_EQ(nested.Find(as + "b", 0, 0), 0);
  EXPECT_EQ(nested.LastMatch().size(), as.size() + 1);

  // Twenty optional letters and twenty required ones against twenty letters: each optional one
  // must end up empty, and a greedy backtracker would get there after about a million
  // combinations.
  std::string optional;
  for (int i = 0; i < 20; ++i) optional += "a?";
  TURegexSearchString giveBack(optional + std::string(20, 'a'));
  EXPECT_EQ(giveBack.Find(std::string(20, 'a'), 0, 0), 0);
  EXPECT_EQ(giveBack.LastMatch(), std::string(20, 'a'));
  // One letter short of the required twenty, so no division can succeed.
  EXPECT_EQ(giveBack.Find(std::string(19, 'a'), 0, 0), -1);

  TURegexSearchString dots(".*.*.*.*=.*x");
  EXPECT_EQ(dots.Find(std::string(64000, '='), 0, 0), -1);
  TURegexSearchString plus("a+a+a+a+a+c");
  EXPECT_EQ(plus.Find(as, 0, 0), -1);
}

// Regular expressions support none of the flags: a set flag gives no match, even where the plain
// search would succeed. This fits the dialog, which disables the matching options when the regular
// expression box is checked.
TEST(SearchRegex, FlagsFindNothing) {
  TURegexSearchString search("cat");
  for (const unsigned flags : {SearchIgnoreCase, SearchBackward, SearchWholeWords}) {
    EXPECT_EQ(search.Find("cat cat", 0, flags), -1) << flags;
    EXPECT_EQ(search.LastPosition(), -1);
    EXPECT_EQ(search.LastMatch(), "");
  }
  EXPECT_EQ(search.Find("cat cat", 0, 0), 0);
  EXPECT_EQ(search.Find("CAT", 0, 0), -1);
  EXPECT_EQ(search.LastMatch(), "");  // emptied by every Find
}

TEST(SearchRegex, InvalidFindsNothingAndMatchesEverything) {
  TURegexSearchString invalid("*x");
  ASSERT_FALSE(invalid.IsValid());
  EXPECT_EQ(invalid.Status(), TStatus::IllegalPattern);
  EXPECT_EQ(invalid.Find("*x", 0, 0), -1);
  // An invalid pattern accepts any text here although Find rejects everything, so callers have to
  // check IsValid first.
  EXPECT_TRUE(invalid.IsMatch("anything", 0, false));
  EXPECT_EQ(invalid.LastMatch(), "");
}

// A match counts if the one Find would choose begins at the start offset and reaches the text's
// end. No other match is tried: "a?" on "aa" takes one letter, stops at 1 of 2, and fails.
TEST(SearchRegex, IsMatch) {
  const struct {
    const char* Pattern;
    std::string Text;
    int Start;
    bool Expected;
  } cases[] = {
      {"a*", "aa", 0, true},
      {"a?", "aa", 0, false},  // the greedy match stops short of the end
      {"b", "ab", 0, false},   // the leftmost match is not at the start
      {"b", "ab", 1, true},
      {"^ab", "xab", 1, true},
      {"line\\r\\n", "line\r\n", 0, true},
      {"\\r\\n", "\r\n", 0, true},
      {"a$", "a", 0, true},
      {"cat", "CAT", 0, false},  // ignoring case does not apply
      {"x*", "", 0, true},
      {"x", "x", 2, false},
  };
  for (const auto& c : cases) {
    TURegexSearchString search(c.Pattern);
    // The last argument asks to ignore case and has no effect for regular expressions, as "cat" on
    // "CAT" shows.
    EXPECT_EQ(search.IsMatch(c.Text, c.Start, true), c.Expected)
        << c.Pattern << " on " << Visible(c.Text);
    // On success the match is the rest of the text from the start; on failure it is emptied.
    EXPECT_EQ(search.LastMatch(),
              c.Expected ? c.Text.substr(static_cast<std::size_t>(c.Start)) : std::string());
  }
}

// Every pattern of up to four pieces of a small alphabet against every text
// of up to four characters, from every start: the simulation must choose
// the match that backtracking finds.
TEST(SearchRegex, ChoosesTheMatchBacktrackingFinds) {
  // "[^a]" is added as one piece, so sets appear complete; the other pieces combine freely,
  // including into patterns that do not compile.
  const std::vector<std::string> pieces = {"a", "b", ".", "*", "+", "?", "$", "^", "[^a]"};
  const std::vector<char> letters = {'a', 'b', '\n'};
  std::vector<std::string> texts = {""};
  // Each round appends every letter to the texts of the round before, giving 1+3+9+27+81 = 121
  // texts.
  for (std::size_t from = 0; texts.back().size() < 4;) {
    const std::size_t to = texts.size();
    // The bound is taken before the loop and the texts are reached by index, because push_back
    // grows and may move the vector being read.
    for (std::size_t i = from; i < to; ++i)
      for (const char letter : letters) texts.push_back(texts[i] + letter);
    from = to;
  }
  std::vector<std::string> patterns = {""};
  // The same growth with nine pieces gives 1+9+81+729+6561 = 7381 patterns. Rounds are counted
  // here because a piece can be longer than one character.
  for (std::size_t from = 0, length = 0; length < 4; ++length) {
    const std::size_t to = patterns.size();
    for (std::size_t i = from; i < to; ++i)
      for (const std::string& piece : pieces) patterns.push_back(patterns[i] + piece);
    from = to;
  }

  int compared = 0;
  for (const std::string& pattern : patterns) {
    const TURegex regex(pattern);
    if (regex.Status() != TStatus::Ok) continue;
    for (const std::string& text : texts) {
      // Includes the start at the text's end, where an empty match is still possible.
      for (std::size_t start = 0; start <= text.size(); ++start) {
        std::size_t position = 0, length = 0;
        const bool found = regex.Search(text, start, position, length);
        TRegexBacktracker reference(regex, text, 100000);
        std::size_t wantPosition = 0, wantLength = 0;
        const bool want = reference.Search(start, wantPosition, wantLength);
        // Checked before the comparison: a reference that gave up would prove nothing.
        ASSERT_FALSE(reference.Exhausted());
        ASSERT_EQ(found, want) << Visible(pattern) << " in " << Visible(text) << " from " << start;
        if (found) {
          ASSERT_EQ(position, wantPosition) << Visible(pattern) << " in " << Visible(text);
          ASSERT_EQ(length, wantLength) << Visible(pattern) << " in " << Visible(text);
        }
        ++compared;
      }
    }
  }
  // Guards against a test that passes by skipping nearly all patterns. Each compiled pattern adds
  // 547 comparisons, so at least 183 patterns have to compile.
  EXPECT_GT(compared, 100000);
}

}  // namespace
