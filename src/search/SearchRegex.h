// Regular expressions for searching note texts, and the search string that
// uses them.
//
// Syntax:
//   ^        as the first character: matches only where the search starts;
//            elsewhere an ordinary character
//   $        as the last character: matches at the end of the text or just
//            before a line feed; elsewhere an ordinary character
//   .        any character but a line feed
//   [...]    one character of the set: ranges such as a-z, a "-" first or
//            last and a "]" first stand for themselves, [^...] is the
//            complement, escapes are allowed; a set holds codes 0-127 only,
//            so characters 128-255 are in no set
//   * + ?    zero or more, one or more, zero or one of what precedes;
//            greedy
//   \b \e \f \n \r \s \t   backspace, escape, form feed, line feed, carriage
//            return, space, tab; either case of the letter
//   \xH      up to three hexadecimal digits; \x without one is an x
//   \O       up to three octal digits
//            (digits are taken while the code stays below 256)
//   \^c      the control character of c, the at sign when c has none
//   \c       any other character stands for itself; a backslash at the end
//            for a backslash
//   other    itself, letter case included
//
// A pattern does not compile when it is empty, begins with a repetition,
// has a repetition after "^", "$" (escape them to repeat them) or another
// repetition, has a set without its "]" or a range whose ends are the
// wrong way round, or when its compiled form would exceed 128 bytes.
//
// The compiled form is a byte string, one entry per element:
//
//   element                        bytes
//   ^ (first character)              1
//   $ (last character)               1
//   .                                1
//   a character or an escape         2   the code, then the character
//   [...]                           17   the code, then one bit per code 0-127
//   * + ? after an element          +1   a code before the element's
//   the end of the expression        1
//
// so n ordinary characters take 2n + 1 bytes: the longest pattern of them
// that compiles has 63 characters, 64 with a "^" in front.
//
// Matching simulates all the ways the expression can go at once, one text
// character at a time, with the ways ordered as a backtracking matcher
// would try them: it finds the same leftmost, greedy match, in time that
// grows linearly with the text whatever the pattern.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "search/SearchString.h"

class TURegex {
public:
  static constexpr std::size_t MaxCompiled = 128;

  enum class TStatus { Ok, IllegalPattern, PatternTooLong };

  // The codes of the compiled form.
  enum : std::uint8_t {
    OpEnd = 0,
    OpBeginning = 1,  // ^
    OpLineEnd = 2,    // $
    OpCharacter = 3,
    OpAny = 4,
    OpSet = 5,
    OpStar = 6,
    OpPlus = 7,
    OpOptional = 8,
  };

  explicit TURegex(const std::string& pattern);

  TStatus Status() const { return CompileStatus; }
  // The compiled form; empty unless Status is Ok.
  const std::uint8_t* Compiled() const { return Program.data(); }
  std::size_t CompiledSize() const { return Size; }

  // The leftmost match that begins at or after start, the longest the
  // greedy repetitions give there; "^" matches at start only. False when
  // there is none, the expression did not compile or start is past the end.
  bool Search(const std::string& text, std::size_t start, std::size_t& position,
              std::size_t& length) const;

private:
  TStatus Compile(const std::string& pattern);

  std::array<std::uint8_t, MaxCompiled> Program{};
  std::size_t Size = 0;
  TStatus CompileStatus;
};

// A regular expression as a search string. It searches forwards and
// case-sensitively only: Find with any flag set finds nothing.
class TURegexSearchString : public TUSearchString {
public:
  explicit TURegexSearchString(const std::string& pattern);

  int Find(const std::string& text, int start, unsigned flags) override;
  // True for an invalid search string. Otherwise true when the leftmost
  // match from start begins there and reaches the end of the text; the case
  // is never ignored.
  bool IsMatch(const std::string& text, int start, bool ignoreCase) override;
  int LastPosition() const override { return LastPos; }
  const std::string& Pattern() const override { return PatternText; }

  TURegex::TStatus Status() const { return Expression.Status(); }

private:
  std::string PatternText;
  TURegex Expression;
  int LastPos = -1;
};
