#include "platform/DialogTemplate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TWords = std::vector<std::uint16_t>;

void Append(TWords& words, const std::u16string& text) {
  words.insert(words.end(), text.begin(), text.end());
  words.push_back(0);
}

// An extended template as a resource compiler writes it: the header, the
// menu and class fields given, a title, the font when the style says so,
// then one item at the next double word.
struct TTemplate {
  std::uint32_t Style = 0x80C800C8;  // WS_POPUP | WS_CAPTION | DS_SHELLFONT | DS_MODALFRAME
  TWords Menu{0};
  TWords Class{0};
  std::u16string Title = u"Editor Setup";
  std::uint16_t Points = 8;
  std::u16string Face = u"MS Shell Dlg";
  TWords Item{0, 0, 0, 0, 0, 0, 7, 7, 50, 14, 1, 0, 0xFFFF, 0x0080, u'O', u'K', 0, 0};

  TWords Words() const {
    const auto low = static_cast<std::uint16_t>(Style & 0xFFFF);
    const auto high = static_cast<std::uint16_t>(Style >> 16);
    // Version, signature, help id, extended style, style, one item, x, y,
    // width, height.
    TWords words{1, 0xFFFF, 0, 0, 0, 0, low, high, 1, 0, 0, 244, 146};
    words.insert(words.end(), Menu.begin(), Menu.end());
    words.insert(words.end(), Class.begin(), Class.end());
    Append(words, Title);
    if (Style & 0x40) {
      words.insert(words.end(), {Points, 400, 0x0100});
      Append(words, Face);
    }
    if (words.size() % 2) words.push_back(0);
    words.insert(words.end(), Item.begin(), Item.end());
    return words;
  }
  static std::vector<std::uint8_t> Bytes(const TWords& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t word : words) {
      bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
  }
};

const TDialogFont SegoeUi{9, 400, false, 1, u"Segoe UI"};

TWords Rewritten(const TWords& words) {
  const std::vector<std::uint8_t> bytes = TTemplate::Bytes(words);
  return WithDialogFont(bytes.data(), bytes.size(), SegoeUi);
}

}  // namespace

TEST(DialogTemplate, TheFontIsReplacedAndTheItemsFollowAligned) {
  struct Case {
    const char* Name;
    TWords Menu;
    TWords Class;
    std::u16string Title;
  };
  const std::vector<Case> cases = {
      {"plain", {0}, {0}, u"Editor Setup"},
      {"menu by number", {0xFFFF, 100}, {0}, u"Find"},
      {"class by name", {0}, {u'V', u'e', u'l', 0}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTemplate dialog;
    dialog.Menu = c.Menu;
    dialog.Class = c.Class;
    dialog.Title = c.Title;
    TTemplate expected = dialog;
    expected.Style &= ~0x08u;  // DS_SETFONT stays, DS_FIXEDSYS goes
    expected.Points = 9;
    expected.Face = SegoeUi.Face;
    const TWords got = Rewritten(dialog.Words());
    EXPECT_EQ(got, expected.Words());
    EXPECT_EQ(got.size() % 2, 0u) << "the items start on a double word";
  }
}

TEST(DialogTemplate, WhatIsNoExtendedTemplateWithAFontIsLeftAlone) {
  TTemplate noFont;
  noFont.Style &= ~0x48u;
  TWords old{0x80C8, 0x80C8, 0, 0, 1, 0, 0, 0, 244, 146, 0, 0, 0};  // DLGTEMPLATE: no signature
  const TWords whole = TTemplate().Words();
  const TWords cut(whole.begin(), whole.begin() + 20);  // ends inside the title
  for (const TWords& words : {noFont.Words(), old, cut, TWords{}}) {
    const std::vector<std::uint8_t> bytes = TTemplate::Bytes(words);
    EXPECT_TRUE(WithDialogFont(bytes.data(), bytes.size(), SegoeUi).empty()) << words.size();
  }
}
