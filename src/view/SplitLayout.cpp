#include "view/SplitLayout.h"

#include <algorithm>

bool TSplitLayout::SetPercent(unsigned percent) {
  // std::clamp needs the minimum not to exceed the maximum; the defaults and the test in SetLimits
  // see to that.
  percent = std::clamp(percent, MinPercent, MaxPercent);
  if (percent == Percent) return false;
  Percent = percent;
  return true;
}

bool TSplitLayout::SetDragPercent(int percent) {
  // Converted directly, a negative number would become a huge unsigned one and clamp to the
  // maximum instead of the minimum.
  return SetPercent(percent < 0 ? 0u : static_cast<unsigned>(percent));
}

bool TSplitLayout::SetLimits(unsigned minimum, unsigned maximum) {
  if (minimum == 0 || minimum >= maximum || maximum >= 100) return false;
  MinPercent = minimum;
  MaxPercent = maximum;
  return true;
}

bool TSplitLayout::SetStacked(bool stacked) {
  if (stacked == Stacked) return false;
  Stacked = stacked;
  return true;
}

bool TSplitLayout::SetBarThickness(int pixels) {
  if (pixels < 1 || (pixels == BarWidth && pixels == BarHeight)) return false;
  BarWidth = BarHeight = pixels;
  return true;
}

bool TSplitLayout::SetClientSize(int width, int height) {
  if (width == ClientWidth && height == ClientHeight) return false;
  ClientWidth = width;
  ClientHeight = height;
  return true;
}

TSplitLayout::TPanes TSplitLayout::Layout() {
  const int along = Stacked ? ClientHeight : ClientWidth;
  const int bar = BarThickness();
  // A window smaller than the bar gets empty panes rather than negative sizes.
  const int available = std::max(0, along - bar);
  // Widened before multiplying so that the product cannot overflow an int. At 50 percent, a height
  // of 200 with a bar of 5 leaves 195: the first pane gets 97, the second starts at 102 and gets
  // 98.
  const int first = static_cast<int>(static_cast<long long>(available) * Percent / 100);
  const int secondStart = first + bar;
  const int secondExtent = std::max(0, along - secondStart);
  Extents[0] = first;
  Extents[1] = available - first;

  TPanes panes;
  if (Stacked) {
    panes.First = {0, 0, ClientWidth, first};
    panes.Second = {0, secondStart, ClientWidth, secondStart + secondExtent};
  } else {
    panes.First = {0, 0, first, ClientHeight};
    panes.Second = {secondStart, 0, secondStart + secondExtent, ClientHeight};
  }
  return panes;
}

TSplitRect TSplitLayout::BarRect() const {
  if (Stacked) return {0, Extents[0], ClientWidth, Extents[0] + BarHeight};
  return {Extents[0], 0, Extents[0] + BarWidth, ClientHeight};
}

bool TSplitLayout::HitsBar(TSplitPoint point) const {
  // The one-pixel inset lasts only along the bar's length; the two edges across the split are
  // replaced by the bar's own below.
  TSplitRect bar{1, 1, ClientWidth - 1, ClientHeight - 1};
  if (Stacked) {
    bar.Top = Extents[0];
    bar.Bottom = Extents[0] + BarHeight;
  } else {
    bar.Left = Extents[0];
    bar.Right = Extents[0] + BarWidth;
  }
  return point.X >= bar.Left && point.X < bar.Right && point.Y >= bar.Top && point.Y < bar.Bottom;
}

void TSplitDrag::Begin(const TSplitLayout& layout) {
  const int width = layout.GetClientWidth();
  const int height = layout.GetClientHeight();
  const int bar = layout.BarThickness();
  const int first = layout.GetExtent(0);
  Stacked = layout.IsStacked();
  DragLimits = {0, 0, width, height};
  if (Stacked) {
    DragBar = {0, first, width, first + bar};
    DragOffset = {0, -(bar / 2)};
    // The limits apply to the bar's near edge, hence the subtraction: 200 high with a bar of 5
    // lets the top go no further than 195.
    DragLimits.Bottom -= bar;
    Available = height - bar;
  } else {
    DragBar = {first, 0, first + bar, height};
    DragOffset = {-(bar / 2), 0};
    DragLimits.Right -= bar;
    Available = width - bar;
  }
  Active = true;
}

bool TSplitDrag::MoveTo(TSplitPoint point) {
  if (!Active) return false;
  // Not std::clamp: in a window smaller than the bar the limits cross, and
  // the outline then simply stays at the near edge.
  const int x = std::max(DragLimits.Left, std::min(point.X + DragOffset.X, DragLimits.Right));
  const int y = std::max(DragLimits.Top, std::min(point.Y + DragOffset.Y, DragLimits.Bottom));
  if (Stacked) {
    if (y == DragBar.Top) return false;
    // Both edges shift by the same amount, so the outline keeps its thickness.
    DragBar.Bottom += y - DragBar.Top;
    DragBar.Top = y;
  } else {
    if (x == DragBar.Left) return false;
    DragBar.Right += x - DragBar.Left;
    DragBar.Left = x;
  }
  return true;
}

// Whoever has to erase the outline must copy Bar() first, because the nudged rectangle no longer
// matches the one drawn.
void TSplitDrag::Finish() {
  Active = false;
  DragBar.Left -= 2;
  DragBar.Right -= 2;
  DragBar.Top -= 2;
  DragBar.Bottom -= 2;
}

void TSplitDrag::Cancel() {
  if (Active) Finish();
}

bool TSplitDrag::End(int& percent) {
  if (!Active) return false;
  Finish();
  // The drag is already over here, even though no percentage results; the test also prevents a
  // division by zero.
  if (Available <= 0) return false;
  const int position = Stacked ? DragBar.Top : DragBar.Left;
  // In a window 205 high with a bar of 5, a top released at 102 is nudged to 100 and gives 50; one
  // released at 0 gives -1.
  percent = position * 100 / Available;
  return true;
}
