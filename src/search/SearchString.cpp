/*
 * Finds a plain pattern in a text by moving a window over it with precomputed shifts. The
 * constructor turns the pattern's escapes into characters, makes a case-folded copy and fills a
 * skip table for each direction, with and without case. Find picks the table and the copy from its
 * flags and repeats the scan while the whole-word test rejects hits. A hit sets the last position
 * and the last match; the exact-match test compares directly, without the tables, and sets only
 * the last match.
 */
#include "search/SearchString.h"

#include "search/Characters.h"

using search::FoldCase;

namespace {

// Folds the text's side only; the wanted string must come in folded already.
template <bool Fold>
unsigned char Key(unsigned char c) {
  return Fold ? FoldCase(c) : c;
}

// Horspool's search: the character under the window's far end says how far
// the window may move, so most of the text is never looked at.
template <bool Fold, typename TSkips>
int Forward(const std::string& text, std::size_t start, const std::string& wanted,
            const TSkips& skips) {
  const std::size_t length = wanted.size();
  const std::size_t size = text.size();
  // Testing start first keeps size - start from wrapping. An empty wanted string has to stop here
  // because its tables were never filled.
  if (length == 0 || start > size || size - start < length) return -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* w = reinterpret_cast<const unsigned char*>(wanted.data());
  for (std::size_t i = start; i + length <= size;) {
    const unsigned shift = skips.Shift[t[i + length - 1]];
    if (shift != 0) {
      i += shift;
      continue;
    }
    // A shift of 0 has already proved the last character equal, so only those before it are
    // compared.
    std::size_t j = 0;
    while (j + 1 < length && Key<Fold>(t[i + j]) == w[j]) ++j;
    if (j + 1 == length) return static_cast<int>(i);
    i += skips.AfterCandidate;
  }
  return -1;
}

// The same from the right: the window's near end decides.
template <bool Fold, typename TSkips>
int Backward(const std::string& text, std::size_t end, const std::string& wanted,
             const TSkips& skips) {
  const std::size_t length = wanted.size();
  if (end > text.size()) end = text.size();
  if (length == 0 || end < length) return -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* w = reinterpret_cast<const unsigned char*>(wanted.data());
  for (std::size_t i = end - length;;) {
    unsigned shift = skips.Shift[t[i]];
    if (shift == 0) {
      std::size_t j = 1;
      while (j < length && Key<Fold>(t[i + j]) == w[j]) ++j;
      if (j == length) return static_cast<int>(i);
      shift = skips.AfterCandidate;
    }
    // i is unsigned: a shift larger than i would wrap, and it means no window is left.
    if (i < shift) return -1;
    i -= shift;
  }
}

// Sets the entries of the characters that compare equal to c (c in its
// folded form when folding).
template <typename TTable>
void SetFor(TTable& table, unsigned char c, bool fold, unsigned value) {
  table[c] = value;
  // The scan looks up shifts by the raw text byte, so a folded letter needs its small form entered
  // as well.
  if (fold && c >= 'A' && c <= 'Z') table[c + 'a' - 'A'] = value;
}

}  // namespace

TUSimpleSearchString::TUSimpleSearchString(const std::string& pattern)
    : PatternText(pattern), Wanted(ProcessEscapes(pattern)) {
  WantedFolded = Wanted;
  for (char& c : WantedFolded) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  const std::size_t length = Wanted.size();
  if (length == 0) return;
  for (int fold = 0; fold < 2; ++fold) {
    const std::string& wanted = fold ? WantedFolded : Wanted;
    auto at = [&wanted](std::size_t j) { return static_cast<unsigned char>(wanted[j]); };
    TSkips& forward = ForwardSkips[fold];
    forward.Shift.fill(static_cast<unsigned>(length));
    // Going left to right, a repeated character ends up with its rightmost place and so its
    // smallest shift; a larger one could jump over a match. For "aba", a gets 2 and b gets 1.
    for (std::size_t j = 0; j + 1 < length; ++j)
      SetFor(forward.Shift, at(j), fold, static_cast<unsigned>(length - 1 - j));
    // Read before the next line zeroes the entry: for "aba" it is 2, the distance to the earlier
    // a. A 0 here would keep the window from ever moving.
    forward.AfterCandidate = forward.Shift[at(length - 1)];
    SetFor(forward.Shift, at(length - 1), fold, 0);

    TSkips& backward = BackwardSkips[fold];
    backward.Shift.fill(static_cast<unsigned>(length));
    for (std::size_t j = length; j-- > 1;)
      SetFor(backward.Shift, at(j), fold, static_cast<unsigned>(j));
    backward.AfterCandidate = backward.Shift[at(0)];
    SetFor(backward.Shift, at(0), fold, 0);
  }
}

std::string TUSimpleSearchString::ProcessEscapes(const std::string& text, const std::string& kept) {
  std::string result;
  result.reserve(text.size());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] != '\\' || i + 1 == size) {
      result += text[i];
      continue;
    }
    const char escaped = text[++i];
    // Tested before the escapes, so a kept n leaves \n as two characters.
    if (kept.find(escaped) != std::string::npos) {
      result += '\\';
      result += escaped;
      continue;
    }
    switch (escaped) {
      case 'b':
        result += '\b';
        break;
      case 'e':
        result += '\x1b';
        break;
      case 'f':
        result += '\f';
        break;
      case 'n':
        result += '\n';
        break;
      case 'r':
        result += '\r';
        break;
      case 't':
        result += '\t';
        break;
      case 'x': {
        // Both digits are needed: \x41 gives A, but \x4g gives @4g, since i then still stands on
        // the x.
        const int high = i + 1 < size ? search::HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < size ? search::HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          result += '@';  // and what followed the x is read as text
        } else {
          result += static_cast<char>(high * 16 + low);
          i += 2;
        }
        break;
      }
      case '^':
        if (i + 1 == size) {
          result += '^';
        } else {
          result += search::ControlCharacter(static_cast<unsigned char>(text[++i]));
        }
        break;
      default:
        result += escaped;
    }
  }
  return result;
}

int TUSimpleSearchString::Find(const std::string& text, int start, unsigned flags) {
  LastPos = -1;
  const bool fold = (flags & SearchIgnoreCase) != 0;
  const std::string& wanted = fold ? WantedFolded : Wanted;
  int found = -1;
  if (flags & SearchBackward) {
    // Nothing ends before a negative start, while forwards it counts as 0.
    if (start < 0) return -1;
    const TSkips& skips = BackwardSkips[fold];
    std::size_t end = static_cast<std::size_t>(start);
    for (;;) {
      found = fold ? Backward<true>(text, end, wanted, skips)
                   : Backward<false>(text, end, wanted, skips);
      if (found < 0 || !(flags & SearchWholeWords) || IsWholeWord(text, found)) break;
      // Go on from the rejected occurrence: only those wholly before it count.
      end = static_cast<std::size_t>(found);
    }
  } else {
    const TSkips& skips = ForwardSkips[fold];
    std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
    for (;;) {
      found = fold ? Forward<true>(text, from, wanted, skips)
                   : Forward<false>(text, from, wanted, skips);
      if (found < 0 || !(flags & SearchWholeWords) || IsWholeWord(text, found)) break;
      // For the whole word "cat" in "concat cat", the hit at 3 is rejected for the n before it,
      // and the scan from 4 finds the one at 7.
      from = static_cast<std::size_t>(found) + 1;
    }
  }
  LastPos = found;
  // Copied from the text, so it has the text's own letter case even when case was ignored.
  if (found >= 0) LastMatchText.assign(text, static_cast<std::size_t>(found), Wanted.size());
  return found;
}

bool TUSimpleSearchString::IsMatch(const std::string& text, int start, bool ignoreCase) {
  LastMatchText.clear();
  if (start < 0 || static_cast<std::size_t>(start) > text.size()) return false;
  const std::size_t from = static_cast<std::size_t>(start);
  // The rest of the text must be exactly as long as the wanted string, so an empty one matches at
  // the very end of the text, although Find never finds it.
  if (text.size() - from != Wanted.size()) return false;
  for (std::size_t i = 0; i < Wanted.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[from + i]);
    const auto b = static_cast<unsigned char>(Wanted[i]);
    if (ignoreCase ? FoldCase(a) != FoldCase(b) : a != b) return false;
  }
  LastMatchText.assign(text, from, std::string::npos);
  return true;
}

bool TUSimpleSearchString::IsWholeWord(const std::string& text, std::size_t position) const {
  const std::size_t end = position + Wanted.size();
  // Only the two neighbours are examined, and either end of the text counts as a word border.
  if (position > 0 && search::IsWordCharacter(static_cast<unsigned char>(text[position - 1])))
    return false;
  return end >= text.size() || !search::IsWordCharacter(static_cast<unsigned char>(text[end]));
}
