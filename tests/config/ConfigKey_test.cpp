/*
 * Checks how typed settings (numbers, flags, text, rectangles and fonts) travel through a key and
 * back, using a key that keeps its values in memory. Tests that need a key create their own store
 * and open a key on it, where a second argument of true means read-only. A value is addressed by a
 * string table identifier or directly by name, and both forms must reach the same entry. Reads
 * report success as a bool and fill the caller's variable only on success, so outputs are often
 * preloaded with recognisable values.
 */
#include "config/ConfigKey.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/MemoryKey.h"
#include "resources/Strings.h"

namespace {

// An identifier that the string table does not hold.
constexpr unsigned MissingId = 11999;

// Rect counts only when Reads is true. Failing rows leave it empty, because the caller's own
// rectangle is then the expected result.
struct RectCase {
  const char* Text;
  bool Reads;
  URect Rect;
};

}  // namespace

TEST(ConfigKeyTest, ParseRectHasScanSemantics) {
  // The rows follow scanf-style reading of four integers: any white space separates them and
  // whatever follows the fourth is ignored. A comma does not separate, a sign must touch its
  // digits, and 2147483648, one above INT32_MAX, is refused instead of wrapping.
  const std::vector<RectCase> cases = {
      {"50 50 500 450", true, {50, 50, 500, 450}},
      {"-10 0 +20 30", true, {-10, 0, 20, 30}},
      {"  1\t2\n3   4", true, {1, 2, 3, 4}},
      {"1 2 3 4 5", true, {1, 2, 3, 4}},
      {"1 2 3 4xyz", true, {1, 2, 3, 4}},
      {"1 2 3 -2147483648", true, {1, 2, 3, INT32_MIN}},
      {"50 50 500", false, {}},
      {"1,2,3,4", false, {}},
      {"1 2 x 4", false, {}},
      {"1 2 3 2147483648", false, {}},
      {"", false, {}},
      {"- 1 2 3 4", false, {}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // The start values expose a partial write: after "1 2 x 4" the rectangle must still be 7 8 9
    // 10, not 1 2 9 10.
    URect rect{7, 8, 9, 10};
    EXPECT_EQ(ParseRect(c.Text, rect), c.Reads);
    // The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(rect, c.Reads ? c.Rect : (URect{7, 8, 9, 10}));
  }
}

TEST(ConfigKeyTest, FormatRectWritesSingleSpaces) {
  EXPECT_EQ(FormatRect({50, 50, 500, 450}), "50 50 500 450");
  EXPECT_EQ(FormatRect({-1, 0, INT32_MIN, INT32_MAX}), "-1 0 -2147483648 2147483647");
}

TEST(ConfigKeyTest, ByIdentifierUsesTheStringTableName) {
  TUMemoryStore store;
  TUMemoryKey key(store, false);
  EXPECT_TRUE(key.SetInt(IDS_KEY_LIST_SIZE, 33));
  EXPECT_TRUE(key.SetString(IDS_KEY_HEADER, std::string("&t")));
  EXPECT_TRUE(key.SetString(IDS_KEY_FOOTER, "&p"));
  EXPECT_TRUE(key.SetBool(IDS_KEY_AUTOSAVE, true));
  // Too large for a signed 32-bit number, so this value needs the unsigned overload.
  EXPECT_TRUE(key.SetInt(IDS_KEY_GUTTER, 4000000000u));

  std::int32_t number = 0;
  // Reading by literal name what was written by identifier proves that the identifier resolves to
  // that name.
  EXPECT_TRUE(key.GetInt("List-Size", number));
  EXPECT_EQ(number, 33);
  std::string text;
  EXPECT_TRUE(key.GetString("Header", text));
  EXPECT_EQ(text, "&t");
  EXPECT_TRUE(key.GetString(IDS_KEY_FOOTER, text));
  EXPECT_EQ(text, "&p");
  bool flag = false;
  EXPECT_TRUE(key.GetBool(IDS_KEY_AUTOSAVE, flag));
  EXPECT_TRUE(flag);
  std::uint32_t unsignedNumber = 0;
  EXPECT_TRUE(key.GetInt(IDS_KEY_GUTTER, unsignedNumber));
  EXPECT_EQ(unsignedNumber, 4000000000u);
  // The same 32 bits through the signed overload.
  EXPECT_TRUE(key.GetInt(IDS_KEY_GUTTER, number));
  // 4000000000 - 4294967296 = -294967296.
  EXPECT_EQ(number, static_cast<std::int32_t>(4000000000u));
}

// The width of long depends on the platform, so these overloads must give the same 32-bit results
// whether long has 32 or 64 bits.
TEST(ConfigKeyTest, LongOverloadsKeep32Bits) {
  TUMemoryStore store;
  TUMemoryKey key(store, false);
  EXPECT_TRUE(key.SetInt("Signed", -7L));
  EXPECT_TRUE(key.SetInt(IDS_KEY_COLUMNS, 4000000000UL));
  long signedValue = 0;
  EXPECT_TRUE(key.GetInt("Signed", signedValue));
  EXPECT_EQ(signedValue, -7L);
  unsigned long unsignedValue = 0;
  EXPECT_TRUE(key.GetInt("Signed", unsignedValue));
  // The 32 stored bits of -7 read as 4294967289. With a 64-bit long they must not be sign-extended
  // into the upper half.
  EXPECT_EQ(unsignedValue, 0xFFFFFFF9UL);
  EXPECT_TRUE(key.GetInt(IDS_KEY_COLUMNS, unsignedValue));
  EXPECT_EQ(unsignedValue, 4000000000UL);
  EXPECT_TRUE(key.GetInt(IDS_KEY_COLUMNS, signedValue));
  // Even a long that could hold 4000000000 gets the signed 32-bit reading, -294967296.
  EXPECT_EQ(signedValue, static_cast<std::int32_t>(4000000000u));

  key.SetString("Text", "12");
  signedValue = 3;
  // Text is not converted to a number, even when it consists of digits, and the variable keeps its
  // 3.
  EXPECT_FALSE(key.GetInt("Text", signedValue));
  EXPECT_EQ(signedValue, 3);
  EXPECT_FALSE(key.GetInt(MissingId, unsignedValue));
  EXPECT_FALSE(key.SetInt(MissingId, 1L));
}

TEST(ConfigKeyTest, MissingIdentifierNeitherReadsNorWrites) {
  ASSERT_EQ(LoadText(MissingId), "");
  TUMemoryStore store;
  TUMemoryKey key(store, false);
  // A missing identifier loads as empty text, which is also the name of the unnamed value. Filling
  // that value first shows whether a failed lookup falls through to it.
  ASSERT_TRUE(key.SetString("", "unnamed value"));
  ASSERT_TRUE(key.SetInt("", 5));

  std::string text = "kept";
  EXPECT_FALSE(key.GetString(MissingId, text));
  EXPECT_EQ(text, "kept");
  std::int32_t number = 1;
  EXPECT_FALSE(key.GetInt(MissingId, number));
  EXPECT_EQ(number, 1);
  EXPECT_FALSE(key.SetInt(MissingId, 9));
  EXPECT_FALSE(key.SetString(MissingId, "x"));
  EXPECT_FALSE(key.SetBool(MissingId, true));
  EXPECT_FALSE(key.SetRect(MissingId, URect{1, 2, 3, 4}));
  // Still 5, so none of the refused writes above landed in the unnamed value.
  ASSERT_TRUE(key.GetInt("", number));
  EXPECT_EQ(number, 5);
}

TEST(ConfigKeyTest, GetRectLeavesRectangleOnBadText) {
  const std::vector<RectCase> cases = {
      {"10 20 300 400", true, {10, 20, 300, 400}},
      {"50 50 500", false, {}},
      {"wide", false, {}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TUMemoryStore store;
    TUMemoryKey key(store, false);
    key.SetString(IDS_KEY_SIZE, c.Text);
    URect rect{50, 50, 500, 450};
    EXPECT_EQ(key.GetRect(IDS_KEY_SIZE, rect), c.Reads);
    EXPECT_EQ(rect, c.Reads ? c.Rect : (URect{50, 50, 500, 450}));
  }

  // Two more failures on a fresh store: first the value does not exist, then it exists but holds a
  // number instead of text.
  TUMemoryStore store;
  TUMemoryKey key(store, false);
  URect rect{1, 1, 1, 1};
  EXPECT_FALSE(key.GetRect(IDS_KEY_SIZE, rect));
  key.SetInt(IDS_KEY_SIZE, 5);
  EXPECT_FALSE(key.GetRect(IDS_KEY_SIZE, rect));
  EXPECT_EQ(rect, (URect{1, 1, 1, 1}));
}

TEST(ConfigKeyTest, SetRectRoundTrips) {
  TUMemoryStore store;
  TUMemoryKey key(store, false);
  ASSERT_TRUE(key.SetRect(IDS_KEY_MARGINS, URect{-5, 0, 1440, INT32_MAX}));
  std::string text;
  ASSERT_TRUE(key.GetString(IDS_KEY_MARGINS, text));
  EXPECT_EQ(text, "-5 0 1440 2147483647");
  URect rect;
  ASSERT_TRUE(key.GetRect(IDS_KEY_MARGINS, rect));
  EXPECT_EQ(rect, (URect{-5, 0, 1440, INT32_MAX}));
}

TEST(ConfigKeyTest, GetFontCopiesOnlyAParsedFont) {
  // A font is stored as face, size and style letters. The failing rows lack the size, the face and
  // the size in turn, and the caller's font must then survive whole, with its empty style written
  // as R.
  const struct {
    const char* Stored;
    bool Reads;
    const char* Result;  // the caller's font afterwards
  } cases[] = {
      {"Arial,240,B", true, "Arial,240,B"},
      {"Courier New,180,IU", true, "Courier New,180,IU"},
      {"Arial", false, "Times New Roman,200,R"},
      {",200,B", false, "Times New Roman,200,R"},
      {"Arial,,B", false, "Times New Roman,200,R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    TUMemoryStore store;
    TUMemoryKey key(store, false);
    key.SetString(IDS_KEY_PRINT_TEXT_FONT, c.Stored);
    UFont font("Times New Roman", 200, 0u);
    EXPECT_EQ(key.GetFont(IDS_KEY_PRINT_TEXT_FONT, font), c.Reads);
    EXPECT_EQ(font.ToText(), c.Result);
  }
}

TEST(ConfigKeyTest, SetFontSkipsAFontThatIsNotSet) {
  TUMemoryStore store;
  TUMemoryKey key(store, false);
  key.SetString(IDS_KEY_EDIT_TEXT_FONT, "Courier,200,R");

  // A font counts as not set when it is default-constructed, has size 0 or has an empty face.
  // Saving one must fail and leave the stored text alone.
  const UFont unset[] = {UFont(), UFont("Arial", 0, UFont::Bold), UFont("", 200, 0u)};
  for (const UFont& font : unset) {
    SCOPED_TRACE(font.ToText());
    EXPECT_FALSE(key.SetFont(IDS_KEY_EDIT_TEXT_FONT, font));
    std::string stored;
    ASSERT_TRUE(key.GetString(IDS_KEY_EDIT_TEXT_FONT, stored));
    EXPECT_EQ(stored, "Courier,200,R");
  }

  EXPECT_TRUE(key.SetFont(IDS_KEY_EDIT_TEXT_FONT, UFont("Arial", 240, UFont::Bold)));
  std::string stored;
  ASSERT_TRUE(key.GetString(IDS_KEY_EDIT_TEXT_FONT, stored));
  EXPECT_EQ(stored, "Arial,240,B");
}

TEST(MemoryKeyTest, FollowsTheRegistryRules) {
  TUMemoryStore store;
  {
    // Opening read-only must not create the store, while opening for writing does.
    TUMemoryKey missing(store, true);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.SetInt("n", 1));
    EXPECT_FALSE(store.Exists);
  }
  {
    TUMemoryKey writable(store, false);
    EXPECT_TRUE(writable.IsValid());
    EXPECT_TRUE(store.Exists);
    writable.SetString("Text", "a string");
    writable.SetInt("Number", 2);
    // These two lengths straddle the limit for reading text back: 255 characters are returned, 256
    // are not.
    writable.SetString("Long", std::string(256, 'x'));
    writable.SetString("Longest", std::string(255, 'y'));
  }
  // The writing key is gone by now, so whatever this one reads comes from the store.
  TUMemoryKey reader(store, true);
  ASSERT_TRUE(reader.IsValid());
  EXPECT_FALSE(reader.SetInt("Number", 3));

  std::int32_t number = 0;
  EXPECT_FALSE(reader.GetInt("Text", number));
  // Names match regardless of case.
  EXPECT_TRUE(reader.GetInt("NUMBER", number));
  EXPECT_EQ(number, 2);
  bool flag = false;
  // The stored 2 reads as true, so a flag need not be exactly 1.
  EXPECT_TRUE(reader.GetBool("Number", flag));
  EXPECT_TRUE(flag);
  std::string text = "kept";
  EXPECT_FALSE(reader.GetString("Number", text));
  EXPECT_FALSE(reader.GetString("Long", text));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(reader.GetString("longest", text));
  EXPECT_EQ(text, std::string(255, 'y'));
}
