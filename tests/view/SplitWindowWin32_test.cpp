// The split window: its two panes, the bar dragged with the mouse or
// clicked, a drag cancelled by the lost capture, the raised bar, the split
// kept when minimised, and the panes it owns.
#include "view/win32/SplitWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "WindowHelpers.h"

namespace {

// A split window with two plain panes that counts the moves of its bar.
class CountingSplit : public TSplitWindow {
public:
  using TSplitWindow::TSplitWindow;
  // Counts the notifications, so that a test can tell one completed move from none or from
  // several.
  void SplitMoved() override { ++Moves; }
  int Moves = 0;
};

// Builds a frame with a 300 by 405 split window in it, whose bar starts at 200 once both panes are
// set. Tests add their own panes and send mouse messages straight to the split window.
class SplitWindowTest : public testing::Test {
protected:
  void SetUp() override {
    // This has to precede the creation of the frame, which would otherwise create the split window
    // before its size is set below.
    Split.SetCreateWithParent(false);
    Frame.Attr.Style = WS_OVERLAPPEDWINDOW;
    Frame.Attr.X = Frame.Attr.Y = 0;
    Frame.Attr.W = Frame.Attr.H = 600;
    ASSERT_TRUE(Frame.Create());
    Split.Attr.X = Split.Attr.Y = 0;
    Split.Attr.W = 300;
    Split.Attr.H = 405;
    ASSERT_TRUE(Split.Create());
    // The pixel positions in the tests rest on this height: 405 less the five-pixel bar leaves 400
    // to divide.
    ASSERT_EQ(Split.GetClientRect().bottom, 405);
  }
  void TearDown() override {
    Frame.Destroy();
    PumpMessages();
  }

  // The message goes directly to the split window whoever holds the capture. On release the button
  // flag is left out, since Windows reports the button as already up.
  void Mouse(UINT message, int x, int y) {
    Split.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }

  TWindow Frame{nullptr, "Split test"};
  // Created by the test at its size, not by the frame at none.
  CountingSplit Split{&Frame};
};

// With one pane missing there is nothing to divide, so a new percentage must not resize the pane
// that is there.
TEST_F(SplitWindowTest, NothingIsLaidOutWithOnePane) {
  TWindow* first = new TWindow(&Split);
  ASSERT_TRUE(Split.SetPane(0, first, true));
  const RECT before = first->GetWindowRect();
  Split.SetPercent(30);
  const RECT after = first->GetWindowRect();
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// A click without movement still shifts the bar: 200 - 2 = 198, which is 49 % of 400 after
// truncation, and 49 % of 400 is 196. The capture must be held between press and release and given
// back afterwards.
TEST_F(SplitWindowTest, ClickAndReleaseOnTheBarMovesItUp) {
  ASSERT_TRUE(Split.SetPane(0, new TWindow(&Split), true));
  ASSERT_TRUE(Split.SetPane(1, new TWindow(&Split), true));
  ASSERT_EQ(Split.BarRect().Top, 200);
  Mouse(WM_LBUTTONDOWN, 150, 202);
  EXPECT_TRUE(Split.IsDragging());
  EXPECT_EQ(GetCapture(), Split.GetHandle());
  Mouse(WM_LBUTTONUP, 150, 202);
  EXPECT_FALSE(Split.IsDragging());
  EXPECT_EQ(Split.GetPercent(), 49u);
  EXPECT_EQ(Split.BarRect().Top, 196);
  EXPECT_EQ(Split.Moves, 1);
  EXPECT_NE(GetCapture(), Split.GetHandle());
}

// The pointer at 102 puts the outline at 100. End subtracts two and truncates 24.5 to 24, so the
// first pane ends at 24 * 400 / 100 = 96. The move is reported once, on release.
TEST_F(SplitWindowTest, DraggingMovesThePanes) {
  TWindow* first = new TWindow(&Split);
  ASSERT_TRUE(Split.SetPane(0, first, true));
  ASSERT_TRUE(Split.SetPane(1, new TWindow(&Split), true));
  Mouse(WM_LBUTTONDOWN, 150, 202);
  Mouse(WM_MOUSEMOVE, 150, 102);  // outline at 100
  Mouse(WM_LBUTTONUP, 150, 102);  // 98 * 100 / 400
  EXPECT_EQ(Split.GetPercent(), 24u);
  const RECT pane = RectIn(first->GetHandle(), Split.GetHandle());
  EXPECT_EQ(pane.bottom, 96);
  EXPECT_EQ(Split.Moves, 1);
}

TEST_F(SplitWindowTest, LosingTheCaptureCancelsTheDrag) {
  ASSERT_TRUE(Split.SetPane(0, new TWindow(&Split), true));
  ASSERT_TRUE(Split.SetPane(1, new TWindow(&Split), true));
  Mouse(WM_LBUTTONDOWN, 150, 202);
  Mouse(WM_MOUSEMOVE, 150, 300);
  // Windows sends WM_CAPTURECHANGED to the window that loses the capture, and this is what cancels
  // the drag. The move and release that follow still reach the split window and must find no drag
  // to continue.
  SetCapture(Frame.GetHandle());
  Mouse(WM_MOUSEMOVE, 150, 320);
  Mouse(WM_LBUTTONUP, 150, 320);
  ReleaseCapture();
  EXPECT_FALSE(Split.IsDragging());
  EXPECT_EQ(Split.GetPercent(), 50u);
  EXPECT_EQ(Split.Moves, 0);
}

TEST_F(SplitWindowTest, APressOffTheBarStartsNoDrag) {
  ASSERT_TRUE(Split.SetPane(0, new TWindow(&Split), true));
  ASSERT_TRUE(Split.SetPane(1, new TWindow(&Split), true));
  Mouse(WM_LBUTTONDOWN, 0, 202);  // the one-pixel border
  EXPECT_FALSE(Split.IsDragging());
  Mouse(WM_LBUTTONUP, 0, 202);
  EXPECT_EQ(Split.Moves, 0);
}

// Needs a visible window, since the pixels are read back from its device context. UpdateWindow
// paints the pending area at once instead of waiting for the message loop.
TEST_F(SplitWindowTest, PaintsTheBarRaised) {
  ASSERT_TRUE(Split.SetPane(0, new TWindow(&Split), true));
  ASSERT_TRUE(Split.SetPane(1, new TWindow(&Split), true));
  Frame.Show(SW_SHOWNOACTIVATE);
  Split.UpdateWindow();
  HDC dc = GetDC(Split.GetHandle());
  struct Case {
    int X, Y, Colour;
  } const cases[] = {
      {150, 200, COLOR_BTNHIGHLIGHT},  // top edge
      {150, 204, COLOR_BTNSHADOW},     // bottom edge
      {0, 202, COLOR_BTNHIGHLIGHT},    // left edge
      {299, 202, COLOR_BTNSHADOW},     // right edge
      {150, 202, COLOR_BTNFACE},       // the face inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPixel(dc, c.X, c.Y), GetSysColor(c.Colour)) << c.X << ',' << c.Y;
  ReleaseDC(Split.GetHandle(), dc);
}

// A minimised window reports a client size of zero. Laying out for that size would collapse the
// bar to the top, so the old layout has to stay.
TEST_F(SplitWindowTest, MinimisingKeepsTheSplit) {
  ASSERT_TRUE(Split.SetPane(0, new TWindow(&Split), true));
  ASSERT_TRUE(Split.SetPane(1, new TWindow(&Split), true));
  Split.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_EQ(Split.BarRect().Top, 200);
  EXPECT_EQ(Split.GetPercent(), 50u);
}

// The flag given to SetPane decides who deletes the pane. Replacing an owned pane destroys its
// window, while one passed with false keeps both its window and its parent.
TEST_F(SplitWindowTest, ReplacingPanesDeletesOnlyOwnedWindows) {
  TWindow* owned = new TWindow(&Split);
  ASSERT_TRUE(Split.SetPane(0, owned, true));
  HWND ownedHandle = owned->GetHandle();
  TWindow kept(&Split);
  ASSERT_TRUE(Split.SetPane(1, &kept, false));
  ASSERT_TRUE(Split.SetPane(0, new TWindow(&Split), true));
  EXPECT_FALSE(IsWindow(ownedHandle));
  TWindow* other = new TWindow(&Split);
  ASSERT_TRUE(Split.SetPane(1, other, true));
  EXPECT_TRUE(IsWindow(kept.GetHandle()));
  EXPECT_EQ(GetParent(kept.GetHandle()), Split.GetHandle());
  Split.SetPane(1, nullptr, false);  // the pane lets go of `other`, which it owned
  // This pane lives on the stack, so its window is destroyed here while the split window is still
  // its parent.
  kept.Destroy();
}

}  // namespace
