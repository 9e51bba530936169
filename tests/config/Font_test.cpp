/*
 * Checks the font description through its public calls: parsing and writing the comma text,
 * cutting long face names, mapping style names to bits and turning a size into a logical height.
 * Most tests walk a table, with SCOPED_TRACE naming the failing row. The tests share no state,
 * since each one builds its own fonts.
 */
#include "config/Font.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  const char* Text;
  bool Parses;
  const char* Face;
  std::int32_t Size;
  std::uint32_t Style;
  const char* WrittenBack;  // the text form after a successful parse
};

}  // namespace

TEST(FontTest, FromTextReadsTheTextForm) {
  // Only upper-case B, I, S and U set bits, in whatever order they come, and other characters are
  // skipped. "USIB" therefore gives 15 and is written back in the fixed order BISU. Size takes
  // leading digits, so "240pt" is 240 and "abc" is 0, but an empty size or a missing second comma
  // fails.
  const std::vector<ParseCase> cases = {
      {"Arial,240,B", true, "Arial", 240, UFont::Bold, "Arial,240,B"},
      {"Times New Roman,200,R", true, "Times New Roman", 200, 0, "Times New Roman,200,R"},
      {"Arial,200,R", true, "Arial", 200, 0, "Arial,200,R"},
      {"Arial,200,", true, "Arial", 200, 0, "Arial,200,R"},
      {"Arial,200,xyz", true, "Arial", 200, 0, "Arial,200,R"},
      {"Arial,200,bius", true, "Arial", 200, 0, "Arial,200,R"},
      {"Arial,200,USIB", true, "Arial", 200, 15, "Arial,200,BISU"},
      {"Arial,200,RB", true, "Arial", 200, UFont::Bold, "Arial,200,B"},
      {"Arial,200,I U", true, "Arial", 200, UFont::Italic | UFont::Underline, "Arial,200,IU"},
      {"Courier,160,B,I", true, "Courier", 160, UFont::Bold | UFont::Italic, "Courier,160,BI"},
      {"Arial,240pt,B", true, "Arial", 240, UFont::Bold, "Arial,240,B"},
      {"Arial,abc,B", true, "Arial", 0, UFont::Bold, ""},
      {",200,B", false, "", 0, 0, ""},
      {"Arial", false, "", 0, 0, ""},
      {"Arial,,B", false, "", 0, 0, ""},
      {"Arial,200", false, "", 0, 0, ""},
      {"", false, "", 0, 0, ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Starts with non-zero values in every field, so anything a parse leaves behind shows up.
    UFont font("Old Face", 999, UFont::Underline);
    EXPECT_EQ(font.FromText(c.Text), c.Parses);
    if (!c.Parses) {
      // A failed parse resets size and style; only the name may be left.
      EXPECT_EQ(font.Size(), 0);
      EXPECT_EQ(font.Style(), 0u);
      continue;
    }
    EXPECT_EQ(font.FaceName(), c.Face);
    EXPECT_EQ(font.Size(), c.Size);
    EXPECT_EQ(font.Style(), c.Style);
    // "Arial,abc,B" parses yet yields a font that is not set; its WrittenBack is not compared.
    if (c.Size == 0) {
      EXPECT_FALSE(font.IsSet());
    } else {
      EXPECT_EQ(font.ToText(), c.WrittenBack);
    }
  }
}

TEST(FontTest, FaceNamesAreCutTo31Characters) {
  const std::string forty(40, 'F');
  UFont parsed;
  // Parsing, the constructor and Set are checked separately, as each takes a name on its own path.
  ASSERT_TRUE(parsed.FromText(forty + ",200,R"));
  EXPECT_EQ(parsed.FaceName(), std::string(31, 'F'));

  UFont built(forty, 200, 0u);
  EXPECT_EQ(built.FaceName(), std::string(31, 'F'));
  // 32 is the shortest length that has to be cut.
  built.Set(std::string(32, 'G'), 100, "Bold");
  EXPECT_EQ(built.FaceName(), std::string(31, 'G'));
  EXPECT_EQ(built.ToText(), std::string(31, 'G') + ",100,B");
}

TEST(FontTest, TextFormOfFontsWithoutFaceIsEmpty) {
  EXPECT_EQ(UFont().ToText(), "");
  EXPECT_EQ(UFont("", 240, UFont::Bold).ToText(), "");
}

TEST(FontTest, IsSetNeedsFaceAndSize) {
  // A negative size still counts as set; only 0 or an empty face does not.
  struct Case {
    const char* Face;
    std::int32_t Size;
    bool Set;
  } cases[] = {
      {"Arial", 240, true}, {"Arial", -240, true}, {"Arial", 0, false},
      {"", 240, false},     {"", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Face) + "," + std::to_string(c.Size));
    EXPECT_EQ(UFont(c.Face, c.Size, 0u).IsSet(), c.Set);
  }
  EXPECT_FALSE(UFont().IsSet());
}

TEST(FontTest, StyleNames) {
  // The whole name must match apart from letter case, so a doubled or trailing blank gives 0, the
  // same answer as "Regular".
  const struct {
    const char* Name;
    std::uint32_t Bits;
  } lookups[] = {
      {"Regular", 0}, {"Bold", 1},  {"Italic", 2}, {"Bold Italic", 3},  {"bold italic", 3},
      {"BOLD", 1},    {"Heavy", 0}, {"", 0},       {"Bold  Italic", 0}, {"Bold Italic ", 0},
  };
  for (const auto& lookup : lookups) {
    SCOPED_TRACE(lookup.Name);
    EXPECT_EQ(UFont::StyleFromName(lookup.Name), lookup.Bits);
    EXPECT_EQ(UFont("Arial", 200, lookup.Name).Style(), lookup.Bits);
  }

  const char* const names[] = {"Regular", "Bold", "Italic", "Bold Italic"};
  // The low two bits pick the name: 13 is 1101 in binary, 13 & 3 is 1, hence "Bold".
  for (std::uint32_t bits = 0; bits < 16; ++bits) {
    SCOPED_TRACE(bits);
    // Strikeout and underline have no name of their own.
    EXPECT_EQ(UFont("Arial", 200, bits).StyleName(), names[bits & 3]);
  }
}

TEST(FontTest, CopiesTakeTheDescription) {
  const UFont original("Arial", 240, UFont::Bold | UFont::Underline);
  const UFont copy(original);
  EXPECT_EQ(copy.FaceName(), "Arial");
  EXPECT_EQ(copy.Size(), 240);
  EXPECT_EQ(copy.Style(), UFont::Bold | UFont::Underline);
  EXPECT_EQ(copy.Handle(), nullptr);

  // Differs from the original in face, size and style, so the text proves that all three were
  // replaced.
  UFont assigned("Courier", 100, 0u);
  assigned = original;
  EXPECT_EQ(assigned.ToText(), "Arial,240,BU");
}

TEST(FontTest, LogicalHeightFollowsTheMappingMode) {
  using M = UFont::TMapping;
  // Sizes are twips, 1440 to the inch, and the sign is flipped. Pixels gives 240 * 96 / 1440 = 16,
  // rounded to nearest. LoEnglish counts hundredths of an inch, 240 / 14.4 = 16.67, cut to 16;
  // HiEnglish counts thousandths, 166.67, cut to 166. The row with 0 pixels per inch shows that
  // HiEnglish does not depend on it.
  const struct {
    std::int32_t Size;
    M Mapping;
    std::int32_t PixelsPerInch;
    std::int32_t Height;
  } cases[] = {
      {240, M::Pixels, 96, -16},     {200, M::Pixels, 96, -13},     // 13.33 rounds down
      {210, M::Pixels, 96, -14},                                    // 14.0
      {225, M::Pixels, 96, -15},                                    // 15.0
      {195, M::Pixels, 96, -13},                                    // 13.0
      {12, M::Pixels, 300, -3},                                     // 2.5 rounds away from 0
      {240, M::Pixels, 300, -50},    {200, M::Pixels, 300, -42},    // 41.67
      {240, M::LoEnglish, 96, -16},  {200, M::LoEnglish, 96, -13},  // 13.9 truncates
      {240, M::HiEnglish, 96, -166}, {200, M::HiEnglish, 0, -138}, {240, M::Other, 96, -240},
      {-240, M::Other, 96, 240},     {0, M::Pixels, 96, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size) + " twips, mapping " +
                 std::to_string(static_cast<int>(c.Mapping)) + ", " +
                 std::to_string(c.PixelsPerInch) + " ppi");
    EXPECT_EQ(UFont::LogicalHeight(c.Size, c.Mapping, c.PixelsPerInch), c.Height);
  }
}
