/*
 * Looks texts up by number in a table built from strings.def, and fills their numbered places with
 * arguments.
 */
#include "resources/Strings.h"

#include <algorithm>
#include <iterator>

namespace {

struct TStringEntry {
  unsigned Id;
  const char* Text;
};

constexpr TStringEntry Table[] = {
#define VEL_STRING(id, symbol, text) {id, text},
#include "resources/strings.def"
#undef VEL_STRING
};

}  // namespace

std::string LoadText(unsigned id) {
  const auto entry = std::find_if(std::begin(Table), std::end(Table),
                                  [id](const TStringEntry& e) { return e.Id == id; });
  // An unknown id gives an empty text, not an error.
  if (entry == std::end(Table)) return std::string();
  return std::string(entry->Text).substr(0, 255);
}

std::string FormatText(unsigned id, const std::string& arg1, const std::string& arg2,
                       const std::string& arg3) {
  const std::string pattern = LoadText(id);
  const std::string* args[] = {&arg1, &arg2, &arg3};
  std::string result;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // "%2: %1" with "a" and "b" gives "b: a". Any other "%", even at the very end, is copied as it
    // is, and inserted arguments are not searched.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '3') {
      result += *args[pattern[i + 1] - '1'];
      ++i;
    } else {
      result += pattern[i];
    }
  }
  return result;
}
