/*
 * Checks how TTextLayout measures, wraps and draws text, using a device with fixed character
 * widths so that each expected position can be worked out by hand. Each test selects a paragraph
 * style, passes a rectangle or width to the layout, and compares the result with what the device
 * recorded. PrintText returns the text position where it stopped and moves the rectangle's top
 * below the lines it laid out, so calls can be chained. A style must be selected before text is
 * fitted or printed, as it decides the line height and the character widths.
 */
#include "print/TextLayout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixedPrintDevice.h"
#include "config/Font.h"

namespace {

// Ten-pixel characters in lines of 20 on the fixed device; tab stops every 40.
class TextLayoutTest : public ::testing::Test {
protected:
  // Title has 25 above and 12 below it, while Text has no space of its own, so a gap between the
  // two can only come from Title.
  TextLayoutTest()
      : TitleFont("Title", 240, UFont::Bold),
        TextFont("Text", 200, 0u),
        Title("Title", TitleFont, URect{0, 25, 0, 12}, Device),
        Text("Text", TextFont, URect{0, 0, 0, 0}, Device),
        Layout(Device) {
    Layout.SetTabWidth(40);
    Layout.SetAreaTop(AreaTop);
  }

  // A column `chars` characters wide and `lines` lines high at the area top.
  URect Column(int chars, int lines = 50) const {
    return URect{100, AreaTop, 100 + chars * 10, AreaTop + lines * 20};
  }

  static constexpr std::int32_t AreaTop = 100;
  // Members are constructed in this order. The styles and the layout take Device in their
  // constructors, so it has to stay ahead of them, and each font ahead of its style.
  TFixedPrintDevice Device;
  UFont TitleFont;
  UFont TextFont;
  TUParaStyle Title;
  TUParaStyle Text;
  TTextLayout Layout;
};

// Fits is the number of characters from the start of Text expected within Width, with Bias set as
// the device's ExtentBias.
struct FitCase {
  const char* Text;
  std::int32_t Width;
  std::int32_t Bias;
  std::size_t Fits;
};

struct BreakCase {
  const char* Name;
  std::string Text;
  int Chars;  // column width in characters
  std::vector<std::string> Lines;
  std::vector<std::int32_t> Tops;  // of each line, from the column top; empty: one line each
};

}  // namespace

TEST_F(TextLayoutTest, FitTextFindsTheLongestRunThatFits) {
  // In "a\tb" the letter ends at 10, the tab at 40 and the b at 50, so a width of 49 loses only
  // the b. With a bias of 2, eight characters take 8 * 12 = 96 and a ninth would need 108; with -2
  // all twelve take 96.
  const std::vector<FitCase> cases = {
      {"abcdefghijkl", 100, 0, 10},
      {"abcdefghijkl", 105, 0, 10},
      {"abc", 100, 0, 3},
      {"\tabc", 70, 0, 4},  // the tab reaches 40, the letters 70
      {"a\tb", 50, 0, 3},
      {"a\tb", 49, 0, 2},
      {"abcdefghijkl", 100, 2, 8},    // the device measures wider than the cache: shrink
      {"abcdefghijkl", 100, -2, 12},  // narrower: extend
      {"abc", 5, 0, 0},
      {"", 100, 0, 0},
  };
  Layout.SelectStyle(&Text);
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " in " + std::to_string(c.Width));
    Device.ExtentBias = c.Bias;
    const std::string text = c.Text;
    EXPECT_EQ(Layout.FitText(c.Width, text, 0, text.size()), c.Fits);
  }
}

TEST_F(TextLayoutTest, FitTextNeedsFewDeviceMeasurementsPerLine) {
  Layout.SelectStyle(&Text);
  const std::string text(2000, 'x');
  // Reset after SelectStyle, so that only the measurements of the FitText call count.
  Device.Measurements = 0;
  EXPECT_EQ(Layout.FitText(650, text, 0, text.size()), 65u);
  // 65 of the 2000 characters fit, so a search that measured character by character would far
  // exceed this bound.
  EXPECT_LE(Device.Measurements, 3);
}

TEST_F(TextLayoutTest, PrintTextBreaksLinesAtWhiteSpace) {
  // Twice the 100 of a ten-character column: FitText alone would give 0 here, yet PrintText must
  // still advance by one character per line.
  Device.Widths['W'] = 200;
  const std::vector<BreakCase> cases = {
      {"a single character", "a", 10, {"a"}, {}},
      {"a last line of one character", "abc\r\nd", 10, {"abc", "d"}, {}},
      {"words wrap", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}, {}},
      {"a long word is broken", "abcdefghij", 4, {"abcd", "efgh", "ij"}, {}},
      {"blanks after a wrap are skipped", "aaaa   bbbb", 5, {"aaaa ", "bbbb"}, {}},
      {"blanks at a paragraph start stay", "  ab\r\n  cd", 10, {"  ab", "  cd"}, {}},
      {"a soft break adds no blank line", "ab\r\r\ncd", 10, {"ab", "cd"}, {0, 20}},
      {"two hard breaks give one blank line", "ab\r\n\r\ncd", 10, {"ab", "cd"}, {0, 40}},
      {"an empty first paragraph", "\r\nab", 10, {"ab"}, {20}},
      {"a lone line feed is a character", "ab\ncd", 10, {"ab\ncd"}, {}},
      {"a lone line feed is white space", "ab\ncd", 3, {"ab", "cd"}, {}},
      {"accented letters are no break points", "ab \xe9\xe9", 3, {"ab", "\xe9\xe9"}, {}},
      {"accented letters are kept whole", "a\xe9\xe9\xe9\xe9", 3, {"a\xe9\xe9", "\xe9\xe9"}, {}},
      {"a character wider than the column", "WW", 10, {"W", "W"}, {}},
      {"a wide character after a narrow one", "aW b", 10, {"a", "W", "b"}, {}},
      {"trailing breaks are consumed", "ab\r\n", 10, {"ab"}, {}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Device.Drawn.clear();
    Layout.SelectStyle(&Text);
    URect rect = Column(c.Chars);
    // The result is a position in the text, not a count of drawn characters, so skipped blanks and
    // trailing breaks are included.
    EXPECT_EQ(Layout.PrintText(rect, c.Text, 0, c.Text.size()), c.Text.size());
    EXPECT_EQ(Device.Texts(), c.Lines);
    // Bounded by both sizes, so a wrong number of lines fails the check above instead of reading
    // past the end of Tops.
    for (std::size_t i = 0; i < Device.Drawn.size() && i < c.Tops.size(); ++i)
      EXPECT_EQ(Device.Drawn[i].Y - AreaTop, c.Tops[i]) << "line " << i;
    if (c.Tops.empty()) {
      for (std::size_t i = 0; i < Device.Drawn.size(); ++i)
        EXPECT_EQ(Device.Drawn[i].Y - AreaTop, static_cast<std::int32_t>(20 * i));
    }
  }
}

TEST_F(TextLayoutTest, PrintTextStopsAtTheBottomAndResumesThere) {
  Layout.SelectStyle(&Text);
  const std::string text = "one two three four five six";
  URect rect = Column(5, 2);
  // "one two" needs 70 and the column has 50, so each word gets its own line. The blank after
  // "two" is consumed too, which makes stop 8, the start of "three".
  const std::size_t stop = Layout.PrintText(rect, text, 0, text.size());
  EXPECT_EQ(Device.Texts(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(text.substr(stop), "three four five six");
  EXPECT_EQ(rect.Top, AreaTop + 40);

  Device.Drawn.clear();
  // The first call moved rect.Top to the bottom, so going on needs a fresh rectangle, as on a new
  // page.
  rect = Column(5, 10);
  EXPECT_EQ(Layout.PrintText(rect, text, stop, text.size()), text.size());
  EXPECT_EQ(Device.Texts(), (std::vector<std::string>{"three", "four", "five", "six"}));
}

TEST_F(TextLayoutTest, PrintTextDrawsTheFirstLineEvenWithoutRoom) {
  Layout.SelectStyle(&Text);
  URect rect = Column(10, 0);
  const std::string text = "first\r\nsecond";
  // Five letters plus the two characters of the line break. Drawing one line even at zero height
  // guarantees progress to a caller that loops until the text ends.
  EXPECT_EQ(Layout.PrintText(rect, text, 0, text.size()), 7u);
  EXPECT_EQ(Device.Texts(), std::vector<std::string>{"first"});
}

TEST_F(TextLayoutTest, PrintTextExpandsTabsFromTheRectangleEdge) {
  Layout.SelectStyle(&Text);
  URect rect = Column(10);
  const std::string text = "\tab";
  Layout.PrintText(rect, text, 0, text.size());
  ASSERT_EQ(Device.Drawn.size(), 1u);
  // The line is drawn in one piece from the left edge at 100, with the tab stops counted from
  // there too.
  EXPECT_TRUE(Device.Drawn[0].Tabbed);
  EXPECT_EQ(Device.Drawn[0].X, 100);
  EXPECT_EQ(Device.Drawn[0].TabOrigin, 100);
}

TEST_F(TextLayoutTest, LinesOutsideTheVisibleRegionAreLaidOutButNotDrawn) {
  Layout.SelectStyle(&Text);
  // Only the band from 120 to 140 is visible, which is the second line. The top must still advance
  // by all three lines, or the position would depend on what is visible.
  Device.Visible = URect{0, AreaTop + 20, 1000, AreaTop + 40};
  URect rect = Column(5);
  const std::string text = "one two three";
  EXPECT_EQ(Layout.PrintText(rect, text, 0, text.size()), text.size());
  EXPECT_EQ(Device.Texts(), std::vector<std::string>{"two"});
  EXPECT_EQ(rect.Top, AreaTop + 60);
}

TEST_F(TextLayoutTest, PrintTextOfAnEmptyRangeDoesNothing) {
  Layout.SelectStyle(&Text);
  URect rect = Column(5);
  const std::string text = "abc";
  EXPECT_EQ(Layout.PrintText(rect, text, 2, 2), 2u);
  // A start beyond the end is returned unchanged.
  EXPECT_EQ(Layout.PrintText(rect, text, 3, 1), 3u);
  EXPECT_EQ(Layout.PrintText(rect, text, 1, 99), 3u);  // an end past the text
  EXPECT_EQ(Device.Texts(), std::vector<std::string>{"bc"});
}

TEST_F(TextLayoutTest, EnterStyleSpacesParagraphsOfDifferentStyles) {
  struct Case {
    const char* Name;
    TUParaStyle* Before;
    TUParaStyle* Entered;
    std::int32_t Top;
    std::int32_t Bottom;
    bool Fits;
    std::int32_t NewTop;
  };
  // Space is added only when the style changes and the rectangle is below the area top: 300 + 25 =
  // 325 before a title, 300 + 12 = 312 after one. A title line is 24 high, and 325 to 348 counted
  // inclusively is exactly 24, so 347 is one short.
  const std::vector<Case> cases = {
      {"a title after a title: no gap", &Title, &Title, 300, 1000, true, 300},
      {"a title after a text: its space before", &Text, &Title, 300, 1000, true, 325},
      {"a text after its title: the title's space after", &Title, &Text, 300, 1000, true, 312},
      {"a first title", nullptr, &Title, 300, 1000, true, 325},
      {"at the top of the area: no space", &Text, &Title, AreaTop, 1000, true, AreaTop},
      {"no line left after the space", &Text, &Title, 300, 347, false, 325},
      {"exactly one line left", &Text, &Title, 300, 348, true, 325},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Sets the style being left, without any spacing; null stands for no earlier paragraph.
    Layout.SelectStyle(c.Before);
    URect rect{100, c.Top, 500, c.Bottom};
    EXPECT_EQ(Layout.EnterStyle(*c.Entered, rect), c.Fits);
    EXPECT_EQ(rect.Top, c.NewTop);
    EXPECT_EQ(Layout.CurrentStyle(), c.Entered);
  }
}

TEST_F(TextLayoutTest, SelectStyleSelectsItsFontOnTheDevice) {
  Layout.SelectStyle(&Title);
  URect rect = Column(20);
  const std::string text = "bold";
  Layout.PrintText(rect, text, 0, text.size());
  // Null deselects the style, and text printed afterwards must no longer carry the title's font.
  Layout.SelectStyle(nullptr);
  Layout.PrintText(rect, text, 0, text.size());
  ASSERT_EQ(Device.Drawn.size(), 2u);
  EXPECT_EQ(Device.Drawn[0].Face, "Title");
  EXPECT_EQ(Device.Drawn[1].Face, "");
  EXPECT_EQ(Title.LineHeight(), 24);
  EXPECT_EQ(Title.CharWidth('x'), 12);
}
