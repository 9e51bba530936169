#include "sys/Collation.h"

#include <cstdint>

namespace sys {

namespace {

// Accents, in the order the word sort ranks them after the plain letter.
enum TAccent : std::uint8_t {
  Plain,
  Acute,
  Grave,
  Circumflex,
  Diaeresis,
  Tilde,
  Ring,
  Stroke,
  Cedilla,
  Caron,
  OtherMark,
};

// Lower case (and uncased) before upper case before other forms (ª, ², ™).
enum TCase : std::uint8_t { Lower, Upper, Variant };

struct TElement {
  std::uint16_t Primary = 0;
  std::uint8_t Accent = Plain;
  std::uint8_t Case = Lower;
};

// What one byte weighs: one element, two for a ligature (æ is "ae"), or
// none for a character the first three levels pass over.
struct TWeights {
  TElement Elements[2];
  std::uint8_t Count = 0;
  std::uint8_t Skipped = 0;  // rank among the passed-over characters
};

class TTable {
public:
  TTable();
  const TWeights& operator[](char c) const { return Weights[static_cast<unsigned char>(c)]; }

private:
  void Symbol(unsigned char c) { Set(c, Next++, Plain, Lower); }
  void Set(unsigned char c, std::uint16_t primary, std::uint8_t accent, std::uint8_t letterCase) {
    Weights[c].Elements[0] = {primary, accent, letterCase};
    Weights[c].Count = 1;
  }
  void Letter(unsigned char c, char base, std::uint8_t accent, std::uint8_t letterCase) {
    Set(c, LetterWeight(base), accent, letterCase);
  }
  void Ligature(unsigned char c, const char* letters, std::uint8_t letterCase) {
    Weights[c].Elements[0] = {LetterWeight(letters[0]), Plain, letterCase};
    Weights[c].Elements[1] = {LetterWeight(letters[1]), Plain, letterCase};
    Weights[c].Count = 2;
  }
  std::uint16_t LetterWeight(char base) const {
    return static_cast<std::uint16_t>(FirstLetter + 2 * (base - 'a'));
  }

  TWeights Weights[256];
  std::uint16_t Next = 1;
  std::uint16_t FirstLetter = 0;
};

TTable::TTable() {
  // Passed over: control characters other than white space, then the
  // apostrophe and the dashes, so "co-op" files beside "coop". The soft
  // hyphen (0xAD) is not even that: only the bytes tell it from nothing.
  std::uint8_t rank = 1;
  for (unsigned c = 0x01; c < 0x20; ++c)
    if (c < 0x09 || c > 0x0D) Weights[c].Skipped = rank++;
  for (unsigned c : {0x7Fu, unsigned('\''), unsigned('-'), 0x96u, 0x97u})
    Weights[c].Skipped = rank++;

  // White space, punctuation and symbols, before the digits.
  static const unsigned char symbols[] = {
      ' ',  0xA0, '\t', '\n', '\v', '\f', '\r', '!',  '"',  '#',  '$',  '%',  '&',  '(',
      ')',  '*',  ',',  '.',  '/',  ':',  ';',  '?',  '@',  '[',  '\\', ']',  '^',  '_',
      '`',  '{',  '|',  '}',  '~',  0xA1, 0xA6, 0xA8, 0xAF, 0xB4, 0xB8, 0xBF, 0x98, 0x91,
      0x92, 0x82, 0x93, 0x94, 0x84, 0x8B, 0x9B, 0xA2, 0xA3, 0xA4, 0xA5, 0x80, '+',  '<',
      '=',  '>',  0xB1, 0xAB, 0xBB, 0xD7, 0xF7, 0xA7, 0xA9, 0xAC, 0xAE, 0xB0, 0xB5, 0xB6,
      0xB7, 0x85, 0x86, 0x87, 0x95, 0x89, 0x81, 0x8D, 0x8F, 0x90, 0x9D,
  };
  for (unsigned char c : symbols) Symbol(c);
  Weights[0x88] = Weights[static_cast<unsigned char>('^')];  // the modifier circumflex

  // Digits; the fractions come between 0 and 1, superscripts after their digit.
  static const unsigned char zeroToOne[] = {'0', 0xBC, 0xBD, 0xBE};
  for (unsigned char c : zeroToOne) Symbol(c);
  for (char digit = '1'; digit <= '9'; ++digit) Symbol(static_cast<unsigned char>(digit));
  Set(0xB9, Weights[static_cast<unsigned char>('1')].Elements[0].Primary, Plain, Variant);
  Set(0xB2, Weights[static_cast<unsigned char>('2')].Elements[0].Primary, Plain, Variant);
  Set(0xB3, Weights[static_cast<unsigned char>('3')].Elements[0].Primary, Plain, Variant);

  FirstLetter = Next;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    Letter(static_cast<unsigned char>(letter), letter, Plain, Lower);
    Letter(static_cast<unsigned char>(letter - 'a' + 'A'), letter, Plain, Upper);
  }
  // Letters stand two apart, leaving room for ™ between t and u.
  Next = static_cast<std::uint16_t>(FirstLetter + 2 * 26);

  // The accented letters of the code page: lower-case byte, upper-case
  // byte (0 for none), base letter, accent.
  struct TAccented {
    unsigned char Lower;
    unsigned char Upper;
    char Base;
    std::uint8_t Accent;
  };
  static const TAccented accented[] = {
      {0xE1, 0xC1, 'a', Acute},     {0xE0, 0xC0, 'a', Grave},      {0xE2, 0xC2, 'a', Circumflex},
      {0xE4, 0xC4, 'a', Diaeresis}, {0xE3, 0xC3, 'a', Tilde},      {0xE5, 0xC5, 'a', Ring},
      {0xE7, 0xC7, 'c', Cedilla},   {0xF0, 0xD0, 'd', OtherMark},  {0xE9, 0xC9, 'e', Acute},
      {0xE8, 0xC8, 'e', Grave},     {0xEA, 0xCA, 'e', Circumflex}, {0xEB, 0xCB, 'e', Diaeresis},
      {0xED, 0xCD, 'i', Acute},     {0xEC, 0xCC, 'i', Grave},      {0xEE, 0xCE, 'i', Circumflex},
      {0xEF, 0xCF, 'i', Diaeresis}, {0xF1, 0xD1, 'n', Tilde},      {0xF3, 0xD3, 'o', Acute},
      {0xF2, 0xD2, 'o', Grave},     {0xF4, 0xD4, 'o', Circumflex}, {0xF6, 0xD6, 'o', Diaeresis},
      {0xF5, 0xD5, 'o', Tilde},     {0xF8, 0xD8, 'o', Stroke},     {0x9A, 0x8A, 's', Caron},
      {0xFA, 0xDA, 'u', Acute},     {0xF9, 0xD9, 'u', Grave},      {0xFB, 0xDB, 'u', Circumflex},
      {0xFC, 0xDC, 'u', Diaeresis}, {0xFD, 0xDD, 'y', Acute},      {0xFF, 0x9F, 'y', Diaeresis},
      {0x9E, 0x8E, 'z', Caron},
  };
  for (const TAccented& letter : accented) {
    Letter(letter.Lower, letter.Base, letter.Accent, Lower);
    Letter(letter.Upper, letter.Base, letter.Accent, Upper);
  }
  // Forms of a letter that are neither accented nor upper case.
  Letter(0xAA, 'a', Plain, Variant);  // ª
  Letter(0xBA, 'o', Plain, Variant);  // º
  Letter(0x83, 'f', Plain, Variant);  // ƒ
  // Ligatures and the letters written as two.
  Ligature(0xE6, "ae", Lower);
  Ligature(0xC6, "ae", Upper);
  Ligature(0x9C, "oe", Lower);
  Ligature(0x8C, "oe", Upper);
  Ligature(0xDF, "ss", Lower);
  Ligature(0xFE, "th", Lower);
  Ligature(0xDE, "th", Upper);
  Set(0x99, static_cast<std::uint16_t>(LetterWeight('t') + 1), Plain, Lower);  // ™
}

const TTable& Table() {
  static const TTable table;
  return table;
}

// The elements of a string, in order, skipping the passed-over characters.
class TElements {
public:
  explicit TElements(const std::string& text) : Text(text) {}

  bool Next(TElement& element) {
    const TTable& table = Table();
    while (Index < Text.size()) {
      const TWeights& weights = table[Text[Index]];
      if (Part < weights.Count) {
        element = weights.Elements[Part++];
        return true;
      }
      ++Index;
      Part = 0;
    }
    return false;
  }

private:
  const std::string& Text;
  std::size_t Index = 0;
  std::uint8_t Part = 0;
};

int Level(const TElement& element, int level) {
  return level == 0 ? element.Primary : level == 1 ? element.Accent : element.Case;
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// The passed-over characters: a string without them first; otherwise one
// whose first such character stands later, then the lower-ranked one.
int CompareSkipped(const std::string& a, const std::string& b) {
  const TTable& table = Table();
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && table[a[i]].Skipped == 0) ++i;
    while (j < b.size() && table[b[j]].Skipped == 0) ++j;
    const bool moreA = i < a.size(), moreB = j < b.size();
    if (!moreA || !moreB) return int(moreA) - int(moreB);
    if (i != j) return i > j ? -1 : 1;
    const int rank = table[a[i]].Skipped - table[b[j]].Skipped;
    if (rank != 0) return Sign(rank);
    ++i;
    ++j;
  }
}

}  // namespace

int CollateAnsi(const std::string& a, const std::string& b) {
  for (int level = 0; level < 3; ++level) {
    TElements x(a), y(b);
    for (;;) {
      TElement ex, ey;
      const bool hasX = x.Next(ex), hasY = y.Next(ey);
      if (!hasX || !hasY) {
        if (hasX != hasY) return hasX ? 1 : -1;
        break;
      }
      const int order = Level(ex, level) - Level(ey, level);
      if (order != 0) return Sign(order);
    }
  }
  const int skipped = CompareSkipped(a, b);
  if (skipped != 0) return skipped;
  // Byte order (as unsigned characters) keeps the order total.
  return Sign(a.compare(b));
}

}  // namespace sys
