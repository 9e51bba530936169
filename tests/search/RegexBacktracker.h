// A second matcher for TURegex's compiled form that tries the ways one after
// another, as the textbook backtracking matcher does: greedy repetitions
// take all they can and give characters back one at a time. It is slow on
// purpose-built patterns, and that is why the real matcher does not work
// this way; the tests and the fuzz target use it as the reference for
// which match is the leftmost, greedy one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "search/SearchRegex.h"

class TRegexBacktracker {
public:
  // budget: the most steps to take; Exhausted tells when they ran out.
  TRegexBacktracker(const TURegex& regex, const std::string& text, long budget)
      : Program(regex.Compiled()), Text(text), Budget(budget) {}

  bool Exhausted() const { return Budget < 0; }

  bool Search(std::size_t start, std::size_t& position, std::size_t& length) {
    SearchStart = start;
    for (std::size_t at = start; at <= Text.size(); ++at) {
      if (at > start && Program[0] == TURegex::OpBeginning) break;
      const long end = Match(0, at);
      if (Exhausted()) return false;
      if (end >= 0) {
        position = at;
        length = static_cast<std::size_t>(end) - at;
        return true;
      }
    }
    return false;
  }

private:
  static std::size_t Size(std::uint8_t op) {
    return op == TURegex::OpCharacter ? 2 : op == TURegex::OpSet ? 17 : 1;
  }

  bool Accepts(std::size_t element, std::size_t at) const {
    if (at >= Text.size()) return false;
    const auto c = static_cast<unsigned char>(Text[at]);
    switch (Program[element]) {
      case TURegex::OpCharacter:
        return Program[element + 1] == c;
      case TURegex::OpAny:
        return c != '\n';
      case TURegex::OpSet:
        return c < 128 && (Program[element + 1 + c / 8] & (1 << (c % 8))) != 0;
    }
    return false;
  }

  // Where the match of the program from pc at `at` ends, or -1.
  long Match(std::size_t pc, std::size_t at) {
    if (--Budget < 0) return -1;
    const std::uint8_t op = Program[pc];
    switch (op) {
      case TURegex::OpEnd:
        return static_cast<long>(at);
      case TURegex::OpBeginning:
        return at == SearchStart ? Match(pc + 1, at) : -1;
      case TURegex::OpLineEnd:
        return at == Text.size() || Text[at] == '\n' ? Match(pc + 1, at) : -1;
      case TURegex::OpStar:
      case TURegex::OpPlus: {
        const std::size_t element = pc + 1;
        const std::size_t next = element + Size(Program[element]);
        std::size_t most = 0;
        while (Accepts(element, at + most)) ++most;
        const std::size_t least = op == TURegex::OpPlus ? 1 : 0;
        for (std::size_t taken = most + 1; taken-- > least;) {
          const long end = Match(next, at + taken);
          if (end >= 0 || Exhausted()) return end;
        }
        return -1;
      }
      case TURegex::OpOptional: {
        const std::size_t element = pc + 1;
        const std::size_t next = element + Size(Program[element]);
        if (Accepts(element, at)) {
          const long end = Match(next, at + 1);
          if (end >= 0 || Exhausted()) return end;
        }
        return Match(next, at);
      }
      default:
        return Accepts(pc, at) ? Match(pc + Size(op), at + 1) : -1;
    }
  }

  const std::uint8_t* Program;
  const std::string& Text;
  long Budget;
  std::size_t SearchStart = 0;
};
