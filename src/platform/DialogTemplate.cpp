#include "platform/DialogTemplate.h"

namespace {

// Words of the extended header: version, signature, help id (2), extended
// style (2), style (2), item count (word 8), x, y, width, height.
constexpr std::size_t StyleWord = 6;
constexpr std::size_t HeaderWords = 13;
constexpr std::uint32_t SetFontStyle = 0x40;   // DS_SETFONT
constexpr std::uint32_t FixedSysStyle = 0x08;  // DS_FIXEDSYS, with DS_SETFONT DS_SHELLFONT

// Past a menu or class field (none, an ordinal or a string) or a string,
// from word `at`; the size when the words end first.
std::size_t SkipField(const std::vector<std::uint16_t>& words, std::size_t at, bool ordinals) {
  if (at >= words.size()) return words.size();
  if (ordinals && words[at] == 0xFFFF) return at + 2;
  while (at < words.size() && words[at] != 0) ++at;
  return at < words.size() ? at + 1 : words.size();
}

}  // namespace

std::vector<std::uint16_t> WithDialogFont(const std::uint8_t* bytes, std::size_t size,
                                          const TDialogFont& font) {
  std::vector<std::uint16_t> words(size / 2);
  for (std::size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  if (words.size() < HeaderWords || words[0] != 1 || words[1] != 0xFFFF) return {};
  const std::uint32_t style =
      words[StyleWord] | (static_cast<std::uint32_t>(words[StyleWord + 1]) << 16);
  if (!(style & SetFontStyle)) return {};

  std::size_t at = SkipField(words, HeaderWords, true);  // menu
  at = SkipField(words, at, true);                       // window class
  at = SkipField(words, at, false);                      // title
  const std::size_t fontStart = at;
  at += 3;  // point size, weight, italic and character set
  if (at >= words.size()) return {};
  at = SkipField(words, at, false);  // face
  if (at > words.size()) return {};
  // The items start at the next double word.
  const std::size_t itemsStart = (at + 1) & ~static_cast<std::size_t>(1);
  const std::size_t itemCount = words[8];
  if (itemCount > 0 && itemsStart >= words.size()) return {};

  std::vector<std::uint16_t> result(words.begin(), words.begin() + fontStart);
  const std::uint32_t newStyle = style & ~FixedSysStyle;
  result[StyleWord] = static_cast<std::uint16_t>(newStyle & 0xFFFF);
  result[StyleWord + 1] = static_cast<std::uint16_t>(newStyle >> 16);
  result.push_back(static_cast<std::uint16_t>(font.Points));
  result.push_back(static_cast<std::uint16_t>(font.Weight));
  result.push_back(
      static_cast<std::uint16_t>((font.Italic ? 1 : 0) | ((font.Charset & 0xFF) << 8)));
  result.insert(result.end(), font.Face.begin(), font.Face.end());
  result.push_back(0);
  if (result.size() % 2) result.push_back(0);
  if (itemsStart < words.size())
    result.insert(result.end(), words.begin() + itemsStart, words.end());
  return result;
}
