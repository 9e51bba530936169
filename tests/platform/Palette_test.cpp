/*
 * Checks the colour arithmetic and the choice of a colour scheme on plain values, with no window
 * needed. The contrast ratio and the dark-colour test are first held against known colours, then
 * used as measures for the dark palette, so a failure in the early tests makes the palette's
 * results meaningless. The scheme choice is a table over the user's mode, the Windows setting and
 * high contrast.
 */
#include "platform/Palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Palette, ContrastRatioFollowsTheWcagFormula) {
  struct Case {
    TColour First;
    TColour Second;
    double Ratio;
  };
  // Reference values from the WCAG 2 definition of relative luminance.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {255, 255, 255}, 21.0},
      {{255, 255, 255}, {0, 0, 0}, 21.0},        // the order does not matter
      {{119, 119, 119}, {255, 255, 255}, 4.48},  // #777 on white just fails AA
      {{118, 118, 118}, {255, 255, 255}, 4.54},  // #767676 just passes
      {{255, 0, 0}, {255, 255, 255}, 4.0},
      {{0, 0, 255}, {0, 0, 0}, 2.44},
      {{128, 128, 128}, {128, 128, 128}, 1.0},
  };
  for (const Case& c : cases) {
    // The tolerance has to stay this small: 4.48 and 4.54 lie on either side of the 4.5 limit, and
    // a loose one would blur them.
    EXPECT_NEAR(ContrastRatio(c.First, c.Second), c.Ratio, 0.01)
        << int(c.First.Red) << "," << int(c.First.Green) << "," << int(c.First.Blue);
  }
  // These are the two ends of the luminance range. The formula adds 0.05 to each, so white on
  // black gives 1.05 / 0.05 = 21.
  EXPECT_DOUBLE_EQ(RelativeLuminance({0, 0, 0}), 0.0);
  EXPECT_DOUBLE_EQ(RelativeLuminance({255, 255, 255}), 1.0);
}

TEST(Palette, DarkColoursAreThoseThatWhiteTextReadsBetterOn) {
  EXPECT_TRUE(IsDarkColour({0, 0, 0}));
  EXPECT_TRUE(IsDarkColour({30, 30, 30}));
  EXPECT_TRUE(IsDarkColour({0, 0, 128}));  // navy, a high-contrast face
  EXPECT_FALSE(IsDarkColour({240, 240, 240}));
  EXPECT_FALSE(IsDarkColour({255, 255, 0}));
  // Its luminance is about 0.53, so white text reaches only about 1.8 to 1 and black text about
  // 11.5 to 1.
  EXPECT_FALSE(IsDarkColour({192, 192, 192}));
}

TEST(Palette, HighContrastWinsThenTheUsersChoiceThenWindows) {
  struct Case {
    TColourMode Mode;
    bool AppsLight;
    bool HighContrast;
    TScheme Expected;
  };
  // The two rows with a fixed mode set the Windows setting against it, to show that the mode wins.
  // The last three pair high contrast with each mode in turn.
  const std::vector<Case> cases = {
      {TColourMode::FollowWindows, true, false, TScheme::Light},
      {TColourMode::FollowWindows, false, false, TScheme::Dark},
      {TColourMode::Light, false, false, TScheme::Light},
      {TColourMode::Dark, true, false, TScheme::Dark},
      {TColourMode::FollowWindows, false, true, TScheme::HighContrast},
      {TColourMode::Dark, false, true, TScheme::HighContrast},
      {TColourMode::Light, true, true, TScheme::HighContrast},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseScheme(c.Mode, c.AppsLight, c.HighContrast), c.Expected)
        << "mode " << int(c.Mode) << ", light " << c.AppsLight << ", high contrast "
        << c.HighContrast;
  }
}

TEST(Palette, DarkTextAndSelectionHaveTheContrastOfWcagAa) {
  const TPalette& dark = DarkPalette();
  struct Pair {
    const char* What;
    TColour Text;
    TColour Background;
  };
  const std::vector<Pair> pairs = {
      {"editor and list text", dark.WindowText, dark.Window},
      {"selected title", dark.SelectionText, dark.Selection},
      {"bar and dialog text", dark.FaceText, dark.Face},
      {"disabled text on a bar", dark.GreyText, dark.Face},
      {"disabled text in the editor", dark.GreyText, dark.Window},
      {"text on a button under the mouse", dark.FaceText, dark.Hot},
      {"text on a pressed button", dark.FaceText, dark.Pressed},
  };
  // Each pair is a text with a background it is drawn on, so changing one colour can break several
  // rows; grey text, for one, must be readable on both the bars and the editor.
  for (const Pair& pair : pairs)
    EXPECT_GE(ContrastRatio(pair.Text, pair.Background), TextContrast) << pair.What;
  for (TColour background : {dark.Window, dark.Face, dark.Selection, dark.Workspace})
    EXPECT_TRUE(IsDarkColour(background));
  // The selection and the bars stand out from the editor's background.
  EXPECT_GT(ContrastRatio(dark.Selection, dark.Window), 1.5);
  // Only a difference is required here, not a minimum contrast as for the selection.
  EXPECT_NE(dark.Face, dark.Window);
}
