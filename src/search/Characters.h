// Character rules shared by the two kinds of search string: the letters
// whose case is ignored, word characters, and the digits of escapes.
#pragma once

namespace search {

// Ignoring case touches the letters A-Z only; codes 128 to 255 stay exact.
inline unsigned char FoldCase(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Letters A-Z, a-z and digits; everything else separates words.
inline bool IsWordCharacter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The value of a hexadecimal digit, -1 for any other character.
inline int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The character "\^c" stands for: the control code of c's capital, and the
// at sign for a character that has none.
inline char ControlCharacter(unsigned char c) {
  const int code = FoldCase(c) - 64;
  return static_cast<char>(code >= 1 && code <= 31 ? code : 64);
}

}  // namespace search
