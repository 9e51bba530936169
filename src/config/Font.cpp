/*
 * Keeps a font's description, converts it to and from the stored text, and computes the logical
 * height for a mapping mode. The description and the handle are separate states: Set releases the
 * handle before it describes the font anew, whereas Describe alone changes the description and
 * leaves the handle. Handles are given back through a function pointer, so no GDI call is needed
 * here.
 */
#include "config/Font.h"
#include "sys/Sys.h"

#include <cctype>
#include <climits>

void (*UFont::DeleteHandle)(HFONT__* handle) = nullptr;

namespace {

// Indexed by the style bits themselves: Bold is 1 and Italic is 2, so 3 selects "Bold Italic". The
// order must follow those values.
const char* const StyleNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};

// A decimal integer as the C library reads one: white space, a sign, the
// leading digits; no digits give 0. Out-of-range values are clamped.
std::int32_t LeadingInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops before the long long can overflow; one above INT32_MAX is enough for the clamping
    // below to see that the value is out of range.
    if (value > static_cast<long long>(INT32_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// The GDI's MulDiv: rounded to the nearest, halves away from zero; -1 when
// the result does not fit.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
  if (denominator == 0) return -1;
  // Widened first, as the product of two 32-bit values may need 64 bits.
  long long product = static_cast<long long>(number) * numerator;
  long long divisor = denominator;
  // Moves the sign into the product, so that rounding has only the product's sign to consider.
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  // Half the divisor is added away from zero before the truncating division. For 250 twips at 96
  // pixels per inch, 24000 + 720 over 1440 gives 17, where plain division would give 16.
  long long result =
      product >= 0 ? (product + divisor / 2) / divisor : (product - divisor / 2) / divisor;
  // INT32_MIN is refused too, so a caller can negate any result without overflow.
  if (result > INT32_MAX || result < -INT32_MAX) return -1;
  return static_cast<std::int32_t>(result);
}

}  // namespace

UFont::UFont(const std::string& faceName, std::int32_t size, std::uint32_t style) {
  Describe(faceName, size, style);
}

UFont::UFont(const std::string& faceName, std::int32_t size, const std::string& styleName) {
  Describe(faceName, size, StyleFromName(styleName));
}

UFont::UFont(const UFont& other) {
  Describe(other.Face, other.SizeTwips, other.StyleBits);
}

UFont& UFont::operator=(const UFont& other) {
  // Assigning a font to itself must not reach Set, which would release its handle.
  if (this != &other) Set(other.Face, other.SizeTwips, other.StyleBits);
  return *this;
}

UFont::~UFont() {
  ReleaseHandle();
}

void UFont::Set(const std::string& faceName, std::int32_t size, std::uint32_t style) {
  ReleaseHandle();
  Describe(faceName, size, style);
}

void UFont::Set(const std::string& faceName, std::int32_t size, const std::string& styleName) {
  Set(faceName, size, StyleFromName(styleName));
}

void UFont::ReleaseHandle() {
  // A handle that is not owned is merely forgotten. Ownership then returns to its default for the
  // next handle.
  if (FontHandle != nullptr && OwnsHandle && DeleteHandle != nullptr) DeleteHandle(FontHandle);
  FontHandle = nullptr;
  OwnsHandle = true;
}

void UFont::Describe(const std::string& faceName, std::int32_t size, std::uint32_t style) {
  // The face name is a zero-terminated name of at most 31 characters.
  Face = faceName.substr(0, faceName.find('\0')).substr(0, MaxFaceName);
  SizeTwips = size;
  StyleBits = style;
}

bool UFont::IsSet() const {
  return FontHandle != nullptr || (!Face.empty() && SizeTwips != 0);
}

std::string UFont::StyleName() const {
  // The mask drops strikeout and underline and keeps the index within the four names.
  return StyleNames[StyleBits & (Bold | Italic)];
}

std::uint32_t UFont::StyleFromName(const std::string& styleName) {
  for (std::uint32_t bits = 0; bits < 4; ++bits) {
    if (sys::EqualIgnoringCase(styleName, StyleNames[bits])) return bits;
  }
  return 0;
}

std::string UFont::ToText() const {
  if (Face.empty()) return std::string();
  // Arial at 240 twips in bold italic becomes "Arial,240,BI".
  std::string text = Face + "," + std::to_string(SizeTwips) + ",";
  const struct {
    std::uint32_t Bit;
    char Letter;
  } letters[] = {{Bold, 'B'}, {Italic, 'I'}, {Strikeout, 'S'}, {Underline, 'U'}};
  for (const auto& letter : letters) {
    if (StyleBits & letter.Bit) text += letter.Letter;
  }
  if ((StyleBits & (Bold | Italic | Strikeout | Underline)) == 0) text += 'R';
  return text;
}

bool UFont::FromText(const std::string& text) {
  Set(std::string(), 0, 0u);
  const std::size_t first = text.find(',');
  if (first == std::string::npos || first == 0) return false;
  Describe(text.substr(0, first), 0, 0);
  const std::size_t second = text.find(',', first + 1);
  // Both commas are required and the size between them may not be empty: "Arial,240" and
  // "Arial,,B" fail, with the face name already set.
  if (second == std::string::npos || second == first + 1) return false;
  // A size without digits reads as 0 and still parses, but the font then does not count as set.
  SizeTwips = LeadingInteger(text.substr(first + 1, second - first - 1));
  for (std::size_t i = second + 1; i < text.size(); ++i) {
    switch (text[i]) {
      case 'B':
        StyleBits |= Bold;
        break;
      case 'I':
        StyleBits |= Italic;
        break;
      case 'S':
        StyleBits |= Strikeout;
        break;
      case 'U':
        StyleBits |= Underline;
        break;
      // Unknown letters are skipped, among them R, which adds no bit.
      default:
        break;
    }
  }
  return true;
}

std::int32_t UFont::LogicalHeight(std::int32_t size, TMapping mapping, std::int32_t pixelsPerInch) {
  long long height;
  switch (mapping) {
    case TMapping::Pixels:
      // This case rounds, while the English modes below truncate: 240 twips at 96 pixels per inch
      // give -16, and 240 * 100 / 1440 in LoEnglish also gives -16, cut from 16.67.
      return -MulDiv(size, pixelsPerInch, 1440);
    case TMapping::LoEnglish:
      height = static_cast<long long>(size) * 100 / 1440;
      break;
    case TMapping::HiEnglish:
      height = static_cast<long long>(size) * 1000 / 1440;
      break;
    default:
      height = size;
      break;
  }
  // Only a size near the limits leaves the range; keep the sign flip defined.
  if (height > INT32_MAX) height = INT32_MAX;
  if (height < -INT32_MAX) height = -INT32_MAX;
  return static_cast<std::int32_t>(-height);
}
