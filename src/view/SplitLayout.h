// The arithmetic of a window split into two panes by a draggable bar: where
// the panes go, where the bar is, what a mouse press hits and where a drag
// leaves the split. The window side only moves windows and paints.
#pragma once

struct TSplitPoint {
  int X = 0;
  int Y = 0;
};

// Left and top inclusive, right and bottom exclusive, as Win32 rectangles.
struct TSplitRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TSplitRect& other) const {
    return Left == other.Left && Top == other.Top && Right == other.Right && Bottom == other.Bottom;
  }
  bool operator!=(const TSplitRect& other) const { return !(*this == other); }
};

class TSplitLayout {
public:
  // The two panes' rectangles and extents after Layout.
  struct TPanes {
    TSplitRect First;
    TSplitRect Second;
  };

  unsigned GetPercent() const { return Percent; }
  // Clamped to the limits; true when the stored value changed, so that the
  // caller lays the panes out again.
  bool SetPercent(unsigned percent);
  // As SetPercent, for the result of a drag: a negative value counts as
  // below the minimum.
  bool SetDragPercent(int percent);
  unsigned GetMinPercent() const { return MinPercent; }
  unsigned GetMaxPercent() const { return MaxPercent; }
  // Ignored unless 0 < minimum < maximum < 100; the current percentage is
  // left as it is either way. True when stored.
  bool SetLimits(unsigned minimum, unsigned maximum);

  bool IsStacked() const { return Stacked; }
  // True when the orientation changed.
  bool SetStacked(bool stacked);

  int GetClientWidth() const { return ClientWidth; }
  int GetClientHeight() const { return ClientHeight; }
  // True when the size differs from the stored one.
  bool SetClientSize(int width, int height);

  // The bar's thickness across the split.
  int BarThickness() const { return Stacked ? BarHeight : BarWidth; }
  // Five pixels at 96 dots per inch; the window gives the thickness of its
  // resolution. True when it changed; values below one pixel are ignored.
  bool SetBarThickness(int pixels);
  int GetExtent(int pane) const { return Extents[pane == 0 ? 0 : 1]; }

  // Divides the client area and remembers the two extents.
  TPanes Layout();
  // Where the bar is painted: the whole client breadth at the first extent.
  TSplitRect BarRect() const;
  // The bar within the client area shrunk by one pixel on every side.
  bool HitsBar(TSplitPoint point) const;

private:
  unsigned Percent = 50;
  unsigned MinPercent = 1;
  unsigned MaxPercent = 99;
  int Extents[2] = {0, 0};
  int ClientWidth = 0;
  int ClientHeight = 0;
  int BarWidth = 5;
  int BarHeight = 5;
  bool Stacked = true;
};

// A drag of the bar in progress: the outline the user moves and where it may
// go. The bar follows the mouse with the pointer held at its middle.
class TSplitDrag {
public:
  // Starts at the bar's current place; the far limit keeps the whole bar inside.
  void Begin(const TSplitLayout& layout);
  // Moves the outline for the mouse at point; true when it moved, so that the
  // caller erases the old outline and draws the new one.
  bool MoveTo(TSplitPoint point);
  // Ends the drag and gives the percentage the outline's position stands
  // for. The outline is first nudged two pixels up and left, as the bar has
  // always done, so the percentage is negative when it ends at the window's
  // edge. False, and no percentage, when the window is no larger than the bar.
  bool End(int& percent);

  bool IsActive() const { return Active; }
  // Ends without a percentage, for a lost capture or a double-click.
  void Cancel();

  const TSplitRect& Bar() const { return DragBar; }
  const TSplitRect& Limits() const { return DragLimits; }
  const TSplitPoint& Offset() const { return DragOffset; }

private:
  void Finish();

  bool Active = false;
  bool Stacked = true;
  int Available = 0;  // the client extent along the split less the bar
  TSplitRect DragLimits;
  TSplitRect DragBar;
  TSplitPoint DragOffset;
};
