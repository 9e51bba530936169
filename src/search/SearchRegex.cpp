/*
 * Compiles a regular expression into a small byte program and runs it over a text without
 * backtracking. TURegex::Compile writes one code per element, with a repetition's code in front of
 * the element it applies to, and ends with OpEnd. TMatcher follows all ways of matching at once,
 * one character at a time, in two state lists that swap roles. The list order decides which match
 * wins. TURegexSearchString puts this behind the interface the search commands use.
 */
#include "search/SearchRegex.h"

#include <cstring>

#include "search/Characters.h"

namespace {

using TProgram = std::array<std::uint8_t, TURegex::MaxCompiled>;

bool IsRepetition(unsigned char c) {
  return c == '*' || c == '+' || c == '?';
}

int OctalDigit(unsigned char c) {
  return c >= '0' && c <= '7' ? c - '0' : -1;
}

// Up to three digits of base (through digit), taken while the code stays
// below 256.
template <typename TDigit>
unsigned ReadCode(const std::string& pattern, std::size_t& i, unsigned base, unsigned code,
                  unsigned digits, TDigit digit) {
  // Stops before a digit that would pass 255. "\400" starts with code 4, the first 0 makes 32, and
  // the second would make 256, so the result is a space followed by a literal "0".
  while (digits < 3 && i < pattern.size()) {
    const int value = digit(static_cast<unsigned char>(pattern[i]));
    if (value < 0 || code * base + static_cast<unsigned>(value) > 255) break;
    code = code * base + static_cast<unsigned>(value);
    ++digits;
    ++i;
  }
  return code;
}

// The character of the escape whose backslash is at i; i moves past it.
unsigned char Escape(const std::string& pattern, std::size_t& i) {
  ++i;
  // A backslash that ends the pattern stands for itself.
  if (i == pattern.size()) return '\\';
  const auto c = static_cast<unsigned char>(pattern[i++]);
  switch (c) {
    case 'b':
    case 'B':
      return '\b';
    case 'e':
    case 'E':
      return 0x1b;
    case 'f':
    case 'F':
      return '\f';
    case 'n':
    case 'N':
      return '\n';
    case 'r':
    case 'R':
      return '\r';
    case 's':
    case 'S':
      return ' ';
    case 't':
    case 'T':
      return '\t';
    case 'x': {
      const std::size_t first = i;
      const unsigned code = ReadCode(pattern, i, 16, 0, 0, search::HexDigit);
      // "\x" with no hexadecimal digit after it is a plain "x".
      return i == first ? 'x' : static_cast<unsigned char>(code);
    }
    case '^':
      if (i == pattern.size()) return '^';
      return static_cast<unsigned char>(
          search::ControlCharacter(static_cast<unsigned char>(pattern[i++])));
    default:
      // The first octal digit is already read, so ReadCode starts with it: "\101" runs 1, 8, 65
      // and gives "A".
      if (OctalDigit(c) >= 0)
        return static_cast<unsigned char>(
            ReadCode(pattern, i, 8, static_cast<unsigned>(c - '0'), 1, OctalDigit));
      return c;
  }
}

unsigned char SetMember(const std::string& pattern, std::size_t& i) {
  // The caller makes sure that i is inside the pattern. Through the escape, "\]" can be a member
  // anywhere in a set.
  if (pattern[i] == '\\') return Escape(pattern, i);
  return static_cast<unsigned char>(pattern[i++]);
}

// The 128 bits of the set whose "[" is at i; i moves past its "]".
bool ReadSet(const std::string& pattern, std::size_t& i, std::uint8_t* bits) {
  const std::size_t size = pattern.size();
  std::memset(bits, 0, 16);
  ++i;
  const bool complement = i < size && pattern[i] == '^';
  if (complement) ++i;
  for (bool first = true;; first = false) {
    if (i == size) return false;
    // A "]" right after "[" or "[^" is a member, so "[]a]" holds "]" and "a". A set that never
    // closes is refused above.
    if (pattern[i] == ']' && !first) {
      ++i;
      break;
    }
    const unsigned low = SetMember(pattern, i);
    unsigned high = low;
    // A "-" just before the closing bracket is an ordinary member, as in "[a-]".
    if (i + 1 < size && pattern[i] == '-' && pattern[i + 1] != ']') {
      ++i;
      high = SetMember(pattern, i);
      if (high < low) return false;
    }
    // Codes from 128 on have no bit and are left out, even when a range reaches into them.
    for (unsigned c = low; c <= high && c < 128; ++c)
      bits[c / 8] = static_cast<std::uint8_t>(bits[c / 8] | (1u << (c % 8)));
  }
  // The complement covers codes 0 to 127 only, so "[^a]" accepts a line feed but no code above
  // 127.
  if (complement)
    for (int b = 0; b < 16; ++b) bits[b] = static_cast<std::uint8_t>(~bits[b]);
  return true;
}

std::size_t ElementSize(std::uint8_t op) {
  // A character is its code and one byte, a set its code and 16 bytes of bits.
  switch (op) {
    case TURegex::OpCharacter:
      return 2;
    case TURegex::OpSet:
      return 17;
    default:
      return 1;
  }
}

// One element with its repetition, as the matcher sees it.
struct TItem {
  std::uint8_t Repeat;  // 0, OpStar, OpPlus or OpOptional
  std::size_t Element;  // where the element's code is
  std::size_t Next;     // where the next item begins
};

TItem ItemAt(const TProgram& program, std::size_t pc) {
  const std::uint8_t op = program[pc];
  // For "a*" at 0 the program holds OpStar, OpCharacter, "a": the element is at 1 and the next
  // item at 3.
  if (op == TURegex::OpStar || op == TURegex::OpPlus || op == TURegex::OpOptional)
    return {op, pc + 1, pc + 1 + ElementSize(program[pc + 1])};
  return {0, pc, pc + ElementSize(op)};
}

bool Accepts(const TProgram& program, std::size_t element, unsigned char c) {
  switch (program[element]) {
    case TURegex::OpCharacter:
      return program[element + 1] == c;
    case TURegex::OpAny:
      return c != '\n';
    case TURegex::OpSet:
      return c < 128 && ((program[element + 1 + c / 8] >> (c % 8)) & 1) != 0;
    default:
      return false;
  }
}

// The simulation. A state is an item's position times two, plus one for a
// "+" that has matched once and now repeats like a "*". A list holds the
// states reached at one text position, best first: the order in which a
// backtracking matcher would try them. Adding a state that a list already
// holds changes nothing, since the one there came first and would win.
class TMatcher {
public:
  // Two states for each program position; as a list takes a state only once, it cannot overflow.
  static constexpr std::size_t MaxStates = 2 * TURegex::MaxCompiled;

  TMatcher(const TProgram& program, const std::string& text, std::size_t start)
      : Program(program), Text(text), SearchStart(start) {}

  bool Run(std::size_t& position, std::size_t& length);

private:
  struct TList {
    std::uint16_t States[MaxStates];
    std::size_t Starts[MaxStates];
    std::size_t Count = 0;
    std::size_t Generation = 0;
  };

  void Begin(TList& list) {
    list.Count = 0;
    // A fresh number makes all marks out of date at once, with no clearing. Counting begins at 1,
    // so the zeroed marks never look current.
    list.Generation = ++Generation;
  }
  // Adds state with everything reachable from it without reading a character.
  void Add(TList& list, std::size_t state, std::size_t start, std::size_t position);
  void Push(TList& list, std::size_t state, std::size_t start) {
    list.States[list.Count] = static_cast<std::uint16_t>(state);
    list.Starts[list.Count] = start;
    ++list.Count;
  }

  const TProgram& Program;
  const std::string& Text;
  std::size_t SearchStart;
  std::size_t Generation = 0;
  // The generation of the list that last took each state. One array serves both lists because only
  // the one begun last is being filled.
  std::size_t Marks[MaxStates] = {};
  TList Lists[2];
};

void TMatcher::Add(TList& list, std::size_t state, std::size_t start, std::size_t position) {
  if (Marks[state] == list.Generation) return;
  Marks[state] = list.Generation;
  const std::size_t pc = state / 2;
  const TItem item = ItemAt(Program, pc);
  switch (Program[pc]) {
    case TURegex::OpBeginning:
      // "^" holds where the search began, which need not be the start of the text or of a line.
      if (position == SearchStart) Add(list, item.Next * 2, start, position);
      break;
    case TURegex::OpLineEnd:
      if (position == Text.size() || Text[position] == '\n')
        Add(list, item.Next * 2, start, position);
      break;
    case TURegex::OpStar:
    case TURegex::OpOptional:
      // Taking the element comes before leaving it out: greedy.
      Push(list, state, start);
      Add(list, item.Next * 2, start, position);
      break;
    case TURegex::OpPlus:
      Push(list, state, start);
      // A fresh "+" has to read a character first; only the state that has matched once may go on
      // to the next item.
      if (state % 2) Add(list, item.Next * 2, start, position);
      break;
    default:  // the end, or an element that must read a character
      Push(list, state, start);
  }
}

bool TMatcher::Run(std::size_t& position, std::size_t& length) {
  const std::size_t size = Text.size();
  const bool anchored = Program[0] == TURegex::OpBeginning;
  // With nothing under way, the text can be skipped up to the next place
  // where the first character the expression needs stands.
  const TItem first = ItemAt(Program, 0);
  // "*" and "?" are excluded, since a match could begin without their character.
  const bool firstIsCharacter = Program[first.Element] == TURegex::OpCharacter &&
                                (first.Repeat == 0 || first.Repeat == TURegex::OpPlus);
  const char firstCharacter = static_cast<char>(Program[first.Element + 1]);

  TList* current = &Lists[0];
  TList* next = &Lists[1];
  Begin(*current);
  bool matched = false;
  for (std::size_t at = SearchStart;; ++at) {
    if (!matched && (!anchored || at == SearchStart)) {
      if (current->Count == 0 && firstIsCharacter && at < size) {
        const void* found = std::memchr(Text.data() + at, firstCharacter, size - at);
        if (found == nullptr) break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - Text.data());
      }
      // Added behind the states already under way, so an earlier start wins over a later one. Once
      // something has matched, no new start is tried.
      Add(*current, 0, at, at);
    }
    if (current->Count == 0) {
      if (matched || anchored || at >= size) break;
      // Needed although the list is empty: Add marks a state even when an assertion then fails.
      // For "$" on "ab" the start state is marked at 0, and without a new generation it would be
      // ignored at 2, where it holds.
      Begin(*current);
      continue;
    }
    Begin(*next);
    for (std::size_t k = 0; k < current->Count; ++k) {
      const std::size_t state = current->States[k];
      const std::size_t start = current->Starts[k];
      const std::size_t pc = state / 2;
      // States ahead of this one are preferred, have already moved on and may still replace the
      // result. "a*" on "aa" records length 0, then 1, then 2.
      if (Program[pc] == TURegex::OpEnd) {
        // The ways after this one would only give a worse match.
        matched = true;
        position = start;
        length = at - start;
        break;
      }
      // At the end of the text no element can read on, but a later state may be OpEnd, so the loop
      // continues.
      if (at == size) continue;
      const TItem item = ItemAt(Program, pc);
      if (!Accepts(Program, item.Element, static_cast<unsigned char>(Text[at]))) continue;
      switch (item.Repeat) {
        case TURegex::OpStar:
          Add(*next, state, start, at + 1);
          break;
        case TURegex::OpPlus:
          Add(*next, pc * 2 + 1, start, at + 1);
          break;
        default:
          Add(*next, item.Next * 2, start, at + 1);
      }
    }
    std::swap(current, next);
    if (at == size) break;
  }
  return matched;
}

}  // namespace

TURegex::TURegex(const std::string& pattern) : CompileStatus(Compile(pattern)) {
  // Compile may have stopped halfway, so the partial program is given length 0; Search goes by the
  // status.
  if (CompileStatus != TStatus::Ok) Size = 0;
}

TURegex::TStatus TURegex::Compile(const std::string& pattern) {
  const std::size_t size = pattern.size();
  if (size == 0) return TStatus::IllegalPattern;
  // What the last element was, for the rules on repetitions.
  enum class TLast { Nothing, Unrepeatable, Repeatable, Repetition };
  TLast last = TLast::Nothing;
  std::size_t element = 0;  // where the last element begins
  auto room = [this](std::size_t bytes) { return Size + bytes <= MaxCompiled; };

  std::size_t i = 0;
  if (pattern[0] == '^') {
    Program[Size++] = OpBeginning;
    last = TLast::Unrepeatable;
    i = 1;
  }
  while (i < size) {
    const auto c = static_cast<unsigned char>(pattern[i]);
    if (IsRepetition(c)) {
      // Refuses "*a", "a**" and "^*". A literal "$" or "^" cannot be repeated either, but the
      // escaped "\$*" can.
      if (last != TLast::Repeatable) return TStatus::IllegalPattern;
      if (!room(1)) return TStatus::PatternTooLong;
      // Shifts the element up to put the repetition in front. For "ab*" the element "b" starts at
      // 2; it moves to 3, OpStar takes 2, and the size grows from 4 to 5.
      std::memmove(&Program[element + 1], &Program[element], Size - element);
      Program[element] = c == '*' ? OpStar : c == '+' ? OpPlus : OpOptional;
      ++Size;
      last = TLast::Repetition;
      ++i;
      continue;
    }
    element = Size;
    last = TLast::Repeatable;
    // Only a "$" that ends the pattern means the line end; elsewhere it is a literal, as "^" is
    // after the first character.
    if (c == '$' && i + 1 == size) {
      if (!room(1)) return TStatus::PatternTooLong;
      Program[Size++] = OpLineEnd;
      ++i;
    } else if (c == '.') {
      if (!room(1)) return TStatus::PatternTooLong;
      Program[Size++] = OpAny;
      ++i;
    } else if (c == '[') {
      std::uint8_t bits[16];
      if (!ReadSet(pattern, i, bits)) return TStatus::IllegalPattern;
      if (!room(17)) return TStatus::PatternTooLong;
      Program[Size++] = OpSet;
      std::memcpy(&Program[Size], bits, sizeof bits);
      Size += sizeof bits;
    } else {
      const unsigned char literal = c == '\\' ? Escape(pattern, i) : pattern[i++];
      if (!room(2)) return TStatus::PatternTooLong;
      Program[Size++] = OpCharacter;
      Program[Size++] = literal;
      if (c == '^' || c == '$') last = TLast::Unrepeatable;
    }
  }
  if (!room(1)) return TStatus::PatternTooLong;
  // The matcher knows a match only by reaching this code, and ItemAt must not run past it.
  Program[Size++] = OpEnd;
  return TStatus::Ok;
}

bool TURegex::Search(const std::string& text, std::size_t start, std::size_t& position,
                     std::size_t& length) const {
  // A start equal to the size is allowed, so that an empty match at the end of the text can be
  // found.
  if (CompileStatus != TStatus::Ok || start > text.size()) return false;
  // The working state lives in a new matcher for each call, so the compiled expression never
  // changes.
  TMatcher matcher(Program, text, start);
  return matcher.Run(position, length);
}

TURegexSearchString::TURegexSearchString(const std::string& pattern)
    : PatternText(pattern), Expression(pattern) {
  Valid = Expression.Status() == TURegex::TStatus::Ok;
}

int TURegexSearchString::Find(const std::string& text, int start, unsigned flags) {
  // Cleared before the checks, so a failed call leaves no earlier match to be read.
  LastMatchText.clear();
  LastPos = -1;
  if (!Valid || flags != 0 || start < 0) return -1;
  std::size_t position = 0;
  std::size_t length = 0;
  if (!Expression.Search(text, static_cast<std::size_t>(start), position, length)) return -1;
  LastPos = static_cast<int>(position);
  LastMatchText.assign(text, position, length);
  return LastPos;
}

bool TURegexSearchString::IsMatch(const std::string& text, int start, bool) {
  LastMatchText.clear();
  if (!Valid) return true;
  if (start < 0) return false;
  const auto from = static_cast<std::size_t>(start);
  std::size_t position = 0;
  std::size_t length = 0;
  // Search may find a match further on or one that stops short, so both ends are compared: "a"
  // does not match "aa" as a whole.
  if (!Expression.Search(text, from, position, length) || position != from ||
      position + length != text.size())
    return false;
  LastMatchText.assign(text, from, length);
  return true;
}
