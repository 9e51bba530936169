// A child window divided between two panes, one above the other or side by
// side, by a bar the user drags, five pixels thick at 96 dots per inch and
// as much thicker as the resolution is higher. The split is kept as a
// percentage, so the panes keep their proportion as the window is resized.
#pragma once

#include "platform/win32/Window.h"
#include "view/SplitLayout.h"

class TSplitWindow : public TWindow {
public:
  explicit TSplitWindow(TWindow* parent);
  // Deletes the panes it owns; the others are left to their owners.
  ~TSplitWindow() override;

  // Puts a window into pane 0 or 1 and creates it at once when the split
  // window exists. An owned window that the pane held is deleted. False when
  // the window cannot be created.
  bool SetPane(int index, TWindow* window, bool owned);
  TWindow* GetPane(int index) const { return Panes[index == 0 ? 0 : 1].Window; }

  unsigned GetPercent() const { return Layout.GetPercent(); }
  // Clamped to the limits; lays the panes out when it changes.
  void SetPercent(unsigned percent);
  // Ignored unless 0 < minimum < maximum < 100.
  void SetLimits(unsigned minimum, unsigned maximum) { Layout.SetLimits(minimum, maximum); }
  bool IsStacked() const { return Layout.IsStacked(); }
  // Answers the previous orientation.
  bool SetStacked(bool stacked);
  bool IsDragging() const { return Drag.IsActive(); }
  // Where the bar is now, in client coordinates.
  TSplitRect BarRect() const { return Layout.BarRect(); }

  // Called after the user has moved the bar, whether or not the split changed.
  virtual void SplitMoved() {}

protected:
  void SetupWindow() override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool EvSize(unsigned sizeType, int width, int height) override;
  bool EvPaint() override;
  bool EvEraseBkgnd(HDC dc) override;
  bool EvSetCursor(HWND window, unsigned hitTest, unsigned mouseMessage) override;
  void DpiChanged(unsigned dpi) override;
  void ColoursChanged() override { Invalidate(true); }
  bool EvLButtonDown(unsigned modKeys, POINT point) override;
  bool EvLButtonUp(unsigned modKeys, POINT point) override;
  bool EvLButtonDblClk(unsigned modKeys, POINT point) override;
  bool EvMouseMove(unsigned modKeys, POINT point) override;

private:
  struct TPane {
    TWindow* Window = nullptr;
    bool Owned = false;
  };

  void LayOut();
  void BeginDrag();
  void EndDrag(bool commit);
  // Draws or, drawn again, erases the outline that follows the mouse.
  void InvertBar(const TSplitRect& bar);
  void SetSizingCursor();

  TSplitLayout Layout;
  TSplitDrag Drag;
  TPane Panes[2];
};
