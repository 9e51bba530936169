#include "view/SplitLayout.h"

#include <gtest/gtest.h>

#include <ostream>

// Googletest finds this by argument-dependent lookup when a rectangle comparison fails, so it has
// to stay in the namespace of TSplitRect. Inside the unnamed namespace below it would not be
// found, and failures would print raw bytes.
static void PrintTo(const TSplitRect& rect, std::ostream* out) {
  *out << '(' << rect.Left << ',' << rect.Top << ")-(" << rect.Right << ',' << rect.Bottom << ')';
}

namespace {

// Returns a layout that is already computed, so BarRect and HitsBar can be used at once. The
// defaults give round numbers: 405 pixels at 50 % put the bar at 200 to 205.
TSplitLayout MakeLayout(int width, int height, bool stacked, unsigned percent = 50) {
  TSplitLayout layout;
  layout.SetStacked(stacked);
  layout.SetClientSize(width, height);
  layout.SetPercent(percent);
  layout.Layout();
  return layout;
}

// Clicks the bar at its middle, optionally moves, releases; answers the
// percentage the drag ended with.
int DragBar(TSplitLayout& layout, TSplitPoint press, TSplitPoint release) {
  // The checks here are EXPECT rather than ASSERT because a fatal assertion can only be used in a
  // function returning void.
  TSplitDrag drag;
  EXPECT_TRUE(layout.HitsBar(press));
  drag.Begin(layout);
  drag.MoveTo(press);
  drag.MoveTo(release);
  // A value that no case expects, so an End that fails without writing shows up in the caller's
  // comparison too.
  int percent = -1000;
  EXPECT_TRUE(drag.End(percent));
  return percent;
}

// Each row gives the client size and the three rectangles that must tile it along the split. At 99
// % of 395 the product is 391.05, so the first pane gets 391 pixels and the second the remaining
// 4.
TEST(SplitLayoutTest, DividesTheSpaceLeftAfterTheBar) {
  struct Case {
    int Width, Height;
    bool Stacked;
    unsigned Percent;
    TSplitRect First, Bar, Second;
  };
  const Case cases[] = {
      {300, 405, true, 50, {0, 0, 300, 200}, {0, 200, 300, 205}, {0, 205, 300, 405}},
      {405, 300, false, 50, {0, 0, 200, 300}, {200, 0, 205, 300}, {205, 0, 405, 300}},
      // 40 % of 395 is 158 after truncation; the second pane takes the rest.
      {100, 400, true, 40, {0, 0, 100, 158}, {0, 158, 100, 163}, {0, 163, 100, 400}},
      {400, 100, false, 99, {0, 0, 391, 100}, {391, 0, 396, 100}, {396, 0, 400, 100}},
      // Smaller than the bar: empty panes, never negative sizes.
      {3, 3, true, 50, {0, 0, 3, 0}, {0, 0, 3, 5}, {0, 5, 3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << 'x' << c.Height << " stacked " << c.Stacked << ' '
                                    << c.Percent << '%');
    TSplitLayout layout = MakeLayout(c.Width, c.Height, c.Stacked, c.Percent);
    const TSplitLayout::TPanes panes = layout.Layout();
    EXPECT_EQ(panes.First, c.First);
    EXPECT_EQ(layout.BarRect(), c.Bar);
    EXPECT_EQ(panes.Second, c.Second);
    // The extent is measured along the split: height when the panes are stacked, width when they
    // stand side by side.
    EXPECT_EQ(layout.GetExtent(0), c.Stacked ? c.First.Height() : c.First.Width());
  }
}

TEST(SplitLayoutTest, TheBarTakesTheThicknessOfTheResolution) {
  // 5 pixels at 100%, 8 at 150%: the panes share what the bar leaves.
  TSplitLayout layout = MakeLayout(300, 405, true);
  EXPECT_FALSE(layout.SetBarThickness(5));
  EXPECT_TRUE(layout.SetBarThickness(8));
  TSplitLayout::TPanes panes = layout.Layout();
  EXPECT_EQ(panes.First, (TSplitRect{0, 0, 300, 198}));
  EXPECT_EQ(layout.BarRect(), (TSplitRect{0, 198, 300, 206}));
  EXPECT_EQ(panes.Second, (TSplitRect{0, 206, 300, 405}));
  EXPECT_TRUE(layout.HitsBar({150, 205}));
  EXPECT_FALSE(layout.HitsBar({150, 206}));
  layout.SetStacked(false);
  EXPECT_EQ(layout.BarThickness(), 8);
  // Nothing thinner than a pixel.
  EXPECT_FALSE(layout.SetBarThickness(0));
  EXPECT_EQ(layout.BarThickness(), 8);
}

// 33 % of 400 is 132, and the second extent is 400 - 132 = 268. Taking it as a remainder means
// that truncation never loses a pixel between the panes.
TEST(SplitLayoutTest, SecondExtentIsTheRestOfTheAvailableSpace) {
  TSplitLayout layout = MakeLayout(300, 405, true, 33);
  EXPECT_EQ(layout.GetExtent(0), 132);
  EXPECT_EQ(layout.GetExtent(1), 268);
}

// The value 4000000000 does not fit a signed int, so a clamp that compared signed values would
// send it to the lower limit instead of 95. The drag variant takes a signed number because a drag
// can end below zero.
TEST(SplitLayoutTest, PercentIsClampedToTheLimits) {
  TSplitLayout layout;
  ASSERT_TRUE(layout.SetLimits(5, 95));
  struct Case {
    unsigned Given, Stored;
  } const cases[] = {{3, 5}, {0, 5}, {5, 5}, {60, 60}, {95, 95}, {96, 95}, {4000000000u, 95}};
  for (const Case& c : cases) {
    layout.SetPercent(c.Given);
    EXPECT_EQ(layout.GetPercent(), c.Stored) << c.Given;
  }
  EXPECT_TRUE(layout.SetDragPercent(-3));
  EXPECT_EQ(layout.GetPercent(), 5u);
}

// The first call returns false because a new layout already stands at 50.
TEST(SplitLayoutTest, SetPercentReportsOnlyAChange) {
  TSplitLayout layout;
  EXPECT_FALSE(layout.SetPercent(50u));
  EXPECT_TRUE(layout.SetPercent(40u));
  EXPECT_FALSE(layout.SetPercent(40u));
}

// The rejected pairs show the rule: the minimum is at least 1, the maximum at most 99, and the
// minimum strictly below the maximum. A refused pair leaves both earlier limits in place.
TEST(SplitLayoutTest, InvalidLimitsAreIgnored) {
  struct Case {
    unsigned Min, Max;
  } const cases[] = {{0, 50}, {60, 40}, {5, 100}, {50, 50}};
  for (const Case& c : cases) {
    TSplitLayout layout;
    ASSERT_TRUE(layout.SetLimits(10, 90));
    EXPECT_FALSE(layout.SetLimits(c.Min, c.Max)) << c.Min << '-' << c.Max;
    EXPECT_EQ(layout.GetMinPercent(), 10u);
    EXPECT_EQ(layout.GetMaxPercent(), 90u);
  }
}

// Limits apply when a percentage is set, not when the limits themselves change, so 97 survives a
// new maximum of 95 until the next SetPercent.
TEST(SplitLayoutTest, NewLimitsDoNotReclampThePercent) {
  TSplitLayout layout;
  layout.SetPercent(97u);
  ASSERT_TRUE(layout.SetLimits(5, 95));
  EXPECT_EQ(layout.GetPercent(), 97u);
}

TEST(SplitLayoutTest, ClientSizeChangesOnlyWhenDifferent) {
  TSplitLayout layout;
  EXPECT_TRUE(layout.SetClientSize(10, 20));
  EXPECT_FALSE(layout.SetClientSize(10, 20));
  EXPECT_TRUE(layout.SetClientSize(10, 21));
  EXPECT_FALSE(layout.SetStacked(true));
  EXPECT_TRUE(layout.SetStacked(false));
}

// Along the split the bar is half open: 200 hits and 205 does not. Across it the outermost pixel
// on either side is excluded, so a width of 300 accepts x from 1 to 298.
TEST(SplitLayoutTest, HitTestCoversTheBarInsideAOnePixelBorder) {
  const TSplitLayout stacked = MakeLayout(300, 405, true);
  struct Case {
    TSplitPoint Point;
    bool Hits;
  } const stackedCases[] = {
      {{150, 200}, true}, {{150, 204}, true}, {{150, 205}, false}, {{150, 199}, false},
      {{0, 202}, false},  {{1, 202}, true},   {{298, 202}, true},  {{299, 202}, false},
  };
  for (const Case& c : stackedCases)
    EXPECT_EQ(stacked.HitsBar(c.Point), c.Hits) << c.Point.X << ',' << c.Point.Y;

  const TSplitLayout sideBySide = MakeLayout(405, 300, false);
  const Case sideCases[] = {
      {{200, 150}, true}, {{204, 150}, true}, {{205, 150}, false},
      {{202, 0}, false},  {{202, 1}, true},   {{202, 299}, false},
  };
  for (const Case& c : sideCases)
    EXPECT_EQ(sideBySide.HitsBar(c.Point), c.Hits) << c.Point.X << ',' << c.Point.Y;
}

// The limits bound the bar's leading edge, hence 405 - 5 = 400 at the far end. The offset of -2
// turns a pointer in the middle of the bar into that edge: 202 becomes 200. The second Begin
// reuses the same drag object and must replace all of its state.
TEST(SplitDragTest, BeginsAtTheBarWithTheFarLimitOneBarShort) {
  const TSplitLayout layout = MakeLayout(300, 405, true);
  TSplitDrag drag;
  drag.Begin(layout);
  EXPECT_TRUE(drag.IsActive());
  EXPECT_EQ(drag.Bar(), (TSplitRect{0, 200, 300, 205}));
  EXPECT_EQ(drag.Limits(), (TSplitRect{0, 0, 300, 400}));
  EXPECT_EQ(drag.Offset().X, 0);
  EXPECT_EQ(drag.Offset().Y, -2);

  const TSplitLayout side = MakeLayout(405, 300, false);
  drag.Begin(side);
  EXPECT_EQ(drag.Bar(), (TSplitRect{200, 0, 205, 300}));
  EXPECT_EQ(drag.Limits(), (TSplitRect{0, 0, 400, 300}));
  EXPECT_EQ(drag.Offset().X, -2);
  EXPECT_EQ(drag.Offset().Y, 0);
}

// MoveTo returns whether the outline changed, which depends on the coordinate along the split
// alone. A pointer at 252 puts the bar at 252 - 2 = 250.
TEST(SplitDragTest, MovesOnlyAlongTheSplitAndReportsMovement) {
  const TSplitLayout layout = MakeLayout(300, 405, true);
  TSplitDrag drag;
  drag.Begin(layout);
  EXPECT_FALSE(drag.MoveTo({150, 202}));  // the press point: the outline stays
  EXPECT_FALSE(drag.MoveTo({10, 202}));   // sideways only
  EXPECT_TRUE(drag.MoveTo({10, 252}));
  EXPECT_EQ(drag.Bar(), (TSplitRect{0, 250, 300, 255}));
}

TEST(SplitDragTest, ClickAndReleaseMovesTheBarUp) {
  // The two-pixel nudge and the two truncating divisions: 200 -> 198 -> 49 %
  // of 400 -> 196.
  TSplitLayout layout = MakeLayout(300, 405, true);
  const int percent = DragBar(layout, {150, 202}, {150, 202});
  EXPECT_EQ(percent, 49);
  layout.SetDragPercent(percent);
  layout.Layout();
  EXPECT_EQ(layout.GetExtent(0), 196);

  TSplitLayout side = MakeLayout(405, 300, false);
  EXPECT_EQ(DragBar(side, {202, 150}, {202, 150}), 49);
}

// The outline is held within its limits while moving, and End then takes two more pixels off. That
// is how a bar at 0 gives -2: over 400 pixels the percentage truncates to 0, while over 100 pixels
// it is exactly -2.
TEST(SplitDragTest, DraggingPastTheEndsStopsAtTheEdges) {
  struct Case {
    bool Stacked;
    int Along;  // client extent along the split
    TSplitPoint Release;
    int BarStart;  // before the nudge
    int Percent;
  } const cases[] = {
      {true, 405, {150, -500}, 0, 0},     // -2 * 100 / 400 truncates to 0
      {true, 405, {150, 5000}, 400, 99},  // 398 * 100 / 400
      {false, 405, {-500, 150}, 0, 0},   {false, 405, {5000, 150}, 400, 99},
      {true, 105, {150, -500}, 0, -2},  // a small window: below zero
      {false, 105, {-500, 150}, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stacked " << c.Stacked << ' ' << c.Along << " to "
                                    << c.Release.X << ',' << c.Release.Y);
    TSplitLayout layout =
        c.Stacked ? MakeLayout(300, c.Along, true) : MakeLayout(c.Along, 300, false);
    TSplitDrag drag;
    drag.Begin(layout);
    drag.MoveTo(c.Release);
    EXPECT_EQ(c.Stacked ? drag.Bar().Top : drag.Bar().Left, c.BarStart);
    int percent = 0;
    ASSERT_TRUE(drag.End(percent));
    EXPECT_EQ(percent, c.Percent);
    layout.SetDragPercent(percent);
    // A drag to the near end lands on the layout's own minimum once stored, whether it reported 0
    // or -2.
    EXPECT_EQ(layout.GetPercent(), c.BarStart == 0 ? layout.GetMinPercent() : 99u);
  }
}

TEST(SplitDragTest, DraggingToTheTopGivesTheMinimum) {
  TSplitLayout layout = MakeLayout(300, 405, true);
  layout.SetLimits(5, 95);
  layout.SetDragPercent(DragBar(layout, {150, 202}, {150, 0}));
  EXPECT_EQ(layout.GetPercent(), 5u);
  // The press point is derived from the current first extent, because the earlier drag has changed
  // the percentage and a fixed 202 might miss the bar.
  layout.SetDragPercent(DragBar(layout, {150, layout.GetExtent(0) + 2}, {150, 9999}));
  EXPECT_EQ(layout.GetPercent(), 95u);
}

// After a cancel the drag ignores further moves, and End returns false without touching its
// argument, so 77 must survive.
TEST(SplitDragTest, CancelEndsWithoutAPercentage) {
  const TSplitLayout layout = MakeLayout(300, 405, true);
  TSplitDrag drag;
  drag.Begin(layout);
  drag.MoveTo({150, 300});
  drag.Cancel();
  EXPECT_FALSE(drag.IsActive());
  EXPECT_FALSE(drag.MoveTo({150, 100}));
  int percent = 77;
  EXPECT_FALSE(drag.End(percent));
  EXPECT_EQ(percent, 77);
}

// Heights 5 and 3 cover no space left and less than none. The outline stays at 0 however far the
// pointer goes, and End still finishes the drag although it has no result to give.
TEST(SplitDragTest, AWindowNoLargerThanTheBarGivesNoPercentage) {
  // The percentage would divide by the space left after the bar, which is none.
  for (int height : {5, 3}) {
    const TSplitLayout layout = MakeLayout(300, height, true);
    TSplitDrag drag;
    drag.Begin(layout);
    drag.MoveTo({150, 100});
    EXPECT_EQ(drag.Bar().Top, 0) << height;
    int percent = 0;
    EXPECT_FALSE(drag.End(percent)) << height;
    EXPECT_FALSE(drag.IsActive());
  }
}

}  // namespace
