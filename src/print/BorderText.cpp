/*
 * Cuts a header or footer template at the first "&l", "&c" and "&r", then replaces the codes left
 * in each part by their values. Splitting does not depend on the page, so one split can serve a
 * whole printout while expansion runs again for each page number.
 */
#include "print/BorderText.h"

namespace {

constexpr std::size_t None = std::string::npos;

// [from, to) of the setting, or from to the end when to lies before from.
std::string Slice(const std::string& text, std::size_t from, std::size_t to) {
  if (from > text.size()) return std::string();
  if (to == None || to < from) return text.substr(from);
  return text.substr(from, to - from);
}

}  // namespace

TBorderParts SplitBorderText(const std::string& setting) {
  const std::size_t left = setting.find("&l");
  const std::size_t centre = setting.find("&c");
  const std::size_t right = setting.find("&r");
  TBorderParts parts;
  // Without "&c" the left part ends at "&r". In "Name&rPage &p" left is None and right is 4, so
  // Left becomes "Name" and Right "Page &p". A setting with none of the three codes goes whole
  // into Left.
  parts.Left = Slice(setting, left == None ? 0 : left + 2, centre != None ? centre : right);
  if (centre != None) parts.Centre = Slice(setting, centre + 2, right);
  if (right != None) parts.Right = Slice(setting, right + 2, None);
  return parts;
}

std::string ExpandBorderText(const std::string& part, int page, const TBorderFields& fields) {
  std::string text;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] != '&') {
      text += part[i];
      continue;
    }
    if (++i == part.size()) break;
    switch (part[i]) {
      case 'd':
        text += fields.ShortDate;
        break;
      case 'D':
        text += fields.LongDate;
        break;
      case 't':
        text += fields.Time;
        break;
      case 'f':
        text += fields.Title;
        break;
      case 'F':
        text += fields.Path.empty() ? fields.Title : fields.Path;
        break;
      case 'T':
        text += fields.DocTitle;
        break;
      case 'p':
        text += std::to_string(page);
        break;
      default:
        text += part[i];
    }
  }
  return text;
}
