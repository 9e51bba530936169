/*
 * Lets callers address settings by a string-table identifier. Each such accessor resolves the
 * identifier to a name, then calls the overload that takes the name, which the concrete store
 * implements or the header narrows to 32 bits. Rectangles and fonts are layered on top as text, so
 * they pass through the string accessors and then a parser or formatter. A getter here writes its
 * output only once every step has succeeded, provided the store does the same.
 */
#include "config/ConfigKey.h"

#include <cctype>
#include <cstdint>

#include "resources/Strings.h"

namespace {

// The name an identifier stands for. An identifier missing from the table
// would otherwise address the key's unnamed value.
bool NameOf(unsigned nameId, std::string& name) {
  name = LoadText(nameId);
  // An empty text counts as no entry, and the callers' && then stops before the store is asked.
  return !name.empty();
}

// Reads one integer at pos and leaves pos just behind its last digit, so that repeated calls walk
// through the text.
bool ScanInt(const std::string& text, std::size_t& pos, std::int32_t& value) {
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
  long long number = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    number = number * 10 + (text[pos] - '0');
    // Testing after each digit keeps the long long from overflowing on a long run of digits. The
    // bound is one above INT32_MAX because the sign is applied later: -2147483648 has to get
    // through here.
    if (number > static_cast<long long>(INT32_MAX) + 1) return false;
  }
  if (negative) number = -number;
  // Turns away 2147483648 without a minus sign, which the loop let pass.
  if (number > INT32_MAX || number < INT32_MIN) return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

}  // namespace

bool ParseRect(const std::string& text, URect& rect) {
  std::int32_t numbers[4];
  std::size_t pos = 0;
  // The numbers are gathered aside so that a failure at the fourth leaves rect untouched. "1-2 3
  // 4" gives 1, -2, 3, 4, while "1,2,3,4" fails at the first comma.
  for (std::int32_t& number : numbers) {
    if (!ScanInt(text, pos, number)) return false;
  }
  rect = URect{numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

std::string FormatRect(const URect& rect) {
  return std::to_string(rect.Left) + " " + std::to_string(rect.Top) + " " +
         std::to_string(rect.Right) + " " + std::to_string(rect.Bottom);
}

bool TUConfigKey::SetString(const std::string& name, const std::string& value) {
  // The pointer carries no length, so a value with an embedded zero is passed on only up to that
  // zero.
  return SetString(name, value.c_str());
}

bool TUConfigKey::GetString(unsigned nameId, std::string& value) {
  std::string name;
  return NameOf(nameId, name) && GetString(name, value);
}

bool TUConfigKey::GetInt(unsigned nameId, std::int32_t& value) {
  std::string name;
  return NameOf(nameId, name) && GetInt(name, value);
}

bool TUConfigKey::GetInt(unsigned nameId, std::uint32_t& value) {
  std::string name;
  return NameOf(nameId, name) && GetInt(name, value);
}

bool TUConfigKey::GetInt(unsigned nameId, long& value) {
  std::string name;
  return NameOf(nameId, name) && GetInt(name, value);
}

bool TUConfigKey::GetInt(unsigned nameId, unsigned long& value) {
  std::string name;
  return NameOf(nameId, name) && GetInt(name, value);
}

bool TUConfigKey::SetInt(unsigned nameId, long value) {
  std::string name;
  return NameOf(nameId, name) && SetInt(name, value);
}

bool TUConfigKey::SetInt(unsigned nameId, unsigned long value) {
  std::string name;
  return NameOf(nameId, name) && SetInt(name, value);
}

bool TUConfigKey::GetBool(unsigned nameId, bool& value) {
  std::string name;
  return NameOf(nameId, name) && GetBool(name, value);
}

bool TUConfigKey::SetString(unsigned nameId, const std::string& value) {
  std::string name;
  return NameOf(nameId, name) && SetString(name, value.c_str());
}

bool TUConfigKey::SetString(unsigned nameId, const char* value) {
  std::string name;
  return NameOf(nameId, name) && SetString(name, value);
}

bool TUConfigKey::SetInt(unsigned nameId, std::int32_t value) {
  std::string name;
  return NameOf(nameId, name) && SetInt(name, value);
}

bool TUConfigKey::SetInt(unsigned nameId, std::uint32_t value) {
  std::string name;
  return NameOf(nameId, name) && SetInt(name, value);
}

bool TUConfigKey::SetBool(unsigned nameId, bool value) {
  std::string name;
  return NameOf(nameId, name) && SetBool(name, value);
}

bool TUConfigKey::GetRect(unsigned nameId, URect& rect) {
  std::string text;
  return GetString(nameId, text) && ParseRect(text, rect);
}

bool TUConfigKey::GetFont(unsigned nameId, UFont& font) {
  std::string text;
  if (!GetString(nameId, text)) return false;
  // Parsing goes into a temporary because FromText resets its object first and may leave a face
  // name behind when it fails.
  UFont parsed;
  if (!parsed.FromText(text)) return false;
  // Describe rather than assignment, since assignment would release the handle font holds.
  font.Describe(parsed.FaceName(), parsed.Size(), parsed.Style());
  return true;
}

bool TUConfigKey::SetRect(unsigned nameId, const URect& rect) {
  return SetString(nameId, FormatRect(rect));
}

bool TUConfigKey::SetFont(unsigned nameId, const UFont& font) {
  if (!font.IsSet()) return false;
  return SetString(nameId, font.ToText());
}
