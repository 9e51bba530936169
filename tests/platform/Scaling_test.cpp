#include "platform/Scaling.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

std::ostream& operator<<(std::ostream& out, const TScreenRect& rect) {
  return out << rect.Left << ' ' << rect.Top << ' ' << rect.Right << ' ' << rect.Bottom;
}

TEST(Scaling, LengthsRoundToTheNearestPixel) {
  struct Case {
    int Value;
    unsigned From;
    unsigned To;
    int Expected;
  };
  const std::vector<Case> cases = {
      {5, 96, 96, 5},    {5, 96, 144, 8},   {5, 96, 120, 6},
      {5, 96, 192, 10},  {3, 96, 144, 5},    // 4.5 rounds up
      {8, 144, 96, 5},   {-3, 96, 144, -5},  // halves away from zero on both sides
      {-7, 96, 120, -9}, {0, 96, 240, 0},   {450, 96, 168, 788},
      {7, 0, 144, 7},  // no resolution leaves the length as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleBetween(c.Value, c.From, c.To), c.Expected)
        << c.Value << " from " << c.From << " to " << c.To;
  }
  EXPECT_EQ(ScaleToDpi(16, 144), 24);
  EXPECT_EQ(ScaleFromDpi(24, 144), 16);
}

TEST(Scaling, PicturesAreDrawnForTheCommonScalesAndMadeSmallerBetween) {
  struct Case {
    unsigned Dpi;
    int Size;
    int Drawn;
  };
  const std::vector<Case> cases = {
      {96, 16, 16},  {120, 20, 20}, {144, 24, 24}, {168, 28, 32},  // 175%: the 32 made smaller
      {192, 32, 32}, {216, 36, 40}, {240, 40, 40}, {288, 48, 40},  // beyond 250%: the largest
      {72, 12, 16},  {0, 16, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureSizeFor(c.Dpi), c.Size) << c.Dpi;
    EXPECT_EQ(DrawnPictureSizeFor(PictureSizeFor(c.Dpi)), c.Drawn) << c.Dpi;
  }
}

TEST(Scaling, TheFirstWindowTakesTwoThirdsOfTheWorkAreaInItsMiddle) {
  EXPECT_EQ(FirstWindowRect({0, 0, 1280, 800}), (TScreenRect{213, 133, 1066, 666}));
  // A task bar at the top and a second monitor to the left.
  const TScreenRect window = FirstWindowRect({-1920, 48, 0, 1080});
  EXPECT_EQ(window.Width(), 1280);
  EXPECT_EQ(window.Height(), 688);
  EXPECT_EQ(window.Left + window.Right, -1920);
  EXPECT_EQ(window.Top + window.Bottom, 48 + 1080);
}

class StoredPlacement : public ::testing::Test {
protected:
  // A 1920x1080 monitor at 100% and to its right a 3840x2160 one at 150%.
  const std::vector<TMonitor> Monitors = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96},
      {{1920, 0, 5760, 2160}, {1920, 0, 5760, 2100}, 144},
  };
};

TEST_F(StoredPlacement, ARectangleIsScaledByTheMonitorItComesBackOn) {
  struct Case {
    TScreenRect Stored;
    TScreenRect Screen;
  };
  const std::vector<Case> cases = {
      {{100, 80, 740, 560}, {100, 80, 740, 560}},  // on the first monitor as stored
      // 1.5 times larger only on the second, where it would lie at 2100,150.
      {{1400, 100, 1800, 400}, {2100, 150, 2700, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredToScreen(c.Stored, Monitors), c.Screen) << c.Stored;
    EXPECT_EQ(ScreenToStored(c.Screen, Monitors), c.Stored) << c.Screen;
  }
}

TEST_F(StoredPlacement, NoRectangleOrOneOffEveryMonitorLeavesThePlacingToTheCaller) {
  for (const TScreenRect& stored :
       {TScreenRect{}, TScreenRect{300, 300, 300, 500}, TScreenRect{5000, 3000, 5400, 3400},
        TScreenRect{-900, 100, -100, 600}}) {
    EXPECT_TRUE(StoredToScreen(stored, Monitors).IsEmpty()) << stored;
  }
  EXPECT_TRUE(StoredToScreen({100, 80, 740, 560}, {}).IsEmpty());
}

TEST_F(StoredPlacement, AWindowMovedBackAndForthKeepsItsSize) {
  // Whatever the rounding, a second round trip changes nothing.
  for (const TScreenRect& screen :
       {TScreenRect{1921, 1, 2852, 734}, TScreenRect{1933, 17, 2999, 1001}}) {
    const TScreenRect once = StoredToScreen(ScreenToStored(screen, Monitors), Monitors);
    EXPECT_LE(std::abs(once.Width() - screen.Width()), 2) << screen;
    EXPECT_EQ(StoredToScreen(ScreenToStored(once, Monitors), Monitors), once) << screen;
  }
  // Off every monitor, a window is stored at the first monitor's resolution.
  EXPECT_EQ(ScreenToStored({-300, 0, -100, 100}, Monitors), (TScreenRect{-300, 0, -100, 100}));
}
