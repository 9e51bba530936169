// A rectangle of 32-bit coordinates: a screen rectangle or four margins.
#pragma once

#include <cstdint>

struct URect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  friend bool operator==(const URect& a, const URect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
  friend bool operator!=(const URect& a, const URect& b) { return !(a == b); }
};
