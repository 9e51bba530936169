// Title order for systems without the Windows user collation: Windows-1252
// text compared the way the Windows word sort compares it. Letters decide
// first, regardless of accents and case; then accents (a base letter before
// its accented forms); then case (lower before upper); then the hyphens,
// apostrophes and control characters the word sort passes over; last the
// bytes, so that only equal strings compare equal.
#pragma once

#include <string>

namespace sys {

// <0, 0 or >0.
int CollateAnsi(const std::string& a, const std::string& b);

}  // namespace sys
