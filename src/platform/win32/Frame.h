// Frames: TFrameWindow is a top-level window with a menu, accelerators, an
// icon and one client window that fills it, in the program's colours and at
// the resolution of the monitor it is on; TDecoratedFrame adds bars along
// its top and bottom edges and shows the hint of the highlighted menu item in
// its status bar.
#pragma once

#include "platform/win32/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TStatusBar;

class TFrameWindow : public TWindow {
public:
  // The client is not owned (a view belongs to its document).
  TFrameWindow(TWindow* parent, const char* title, TWindow* client = nullptr);
  ~TFrameWindow() override;

  // Menu and accelerators from the module's resources; false when missing.
  bool AssignMenu(int resourceId);
  HMENU GetMenu() const { return Menu; }
  bool SetAcceleratorTable(int resourceId);
  // A table made at run time; the caller keeps and finally destroys it.
  void SetAcceleratorTable(HACCEL table) { Accelerators = table; }
  HACCEL GetAcceleratorTable() const { return Accelerators; }
  // Large and small icon from one icon resource.
  bool SetIcon(int resourceId);

  // None once the client object is gone (deleted while still the client).
  TWindow* GetClientWindow() const override;
  // Makes the window the client (created now if the frame exists) and lays
  // out; null clears it. The previous client is hidden, not deleted.
  // Answers the previous client.
  TWindow* SetClientWindow(TWindow* client);

  // Accelerators of this frame.
  bool PreProcessMsg(MSG& message) override;
  // Places the client (and in derived frames the bars).
  virtual void Layout();

protected:
  void SetupWindow() override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool EvSize(unsigned sizeType, int width, int height) override;
  bool EvSetFocus(HWND lostFocus) override;
  // What the client and the bars leave, in the face colour.
  bool EvEraseBkgnd(HDC dc) override;
  // The icons of the new resolution, then the base's move and a layout.
  bool EvDpiChanged(unsigned dpi, const RECT& suggested) override;
  // The client's rectangle inside the frame's client area.
  virtual RECT ClientArea();

private:
  // The icons at the sizes of the frame's resolution.
  bool LoadIcons();
  TWindow* Client;
  HMENU Menu = nullptr;
  bool MenuAttached = false;
  HACCEL Accelerators = nullptr;
  int IconId = 0;
  HICON BigIcon = nullptr;
  HICON SmallIcon = nullptr;
  // The focus to give back when the frame is activated again.
  HWND SavedFocus = nullptr;
};

class TDecoratedFrame : public TFrameWindow {
public:
  enum TLocation { Top, Bottom };
  // Gives the full string-table text of a command ("hint\ntooltip").
  using THintLoader = std::function<std::string(unsigned id)>;

  TDecoratedFrame(TWindow* parent, const char* title, TWindow* client = nullptr,
                  bool trackMenuSelection = false);
  ~TDecoratedFrame() override;

  // Takes ownership of a bar (a child of this frame) and inserts it.
  template <class TBar>
  TBar* Insert(std::unique_ptr<TBar> bar, TLocation location) {
    TBar* raw = bar.get();
    Adopt(std::unique_ptr<TWindow>(bar.release()));
    Insert(*raw, location);
    return raw;
  }
  // Puts a bar (already owned) into the layout at the edge, after the bars
  // already there, and shows it. A bar keeps its own height.
  void Insert(TWindow& bar, TLocation location);
  // Takes the bar out of the layout and hides it; it stays owned.
  bool Remove(TWindow& bar);
  bool IsInserted(const TWindow& bar) const;
  void Layout() override;
  // Lets the inserted bars update (tool-bar buttons, mode indicators).
  bool IdleAction(long idleCount) override;

  // The first status bar among the inserted bars, or none.
  TStatusBar* GetStatusBar() const;

  // Command texts come from the module's string table unless a loader is set.
  void SetHintLoader(THintLoader loader) { HintLoader = std::move(loader); }
  std::string GetCommandText(unsigned id) const;
  // The text up to "\n", and the text after it.
  static std::string HintPart(const std::string& text);
  static std::string TooltipPart(const std::string& text);
  // Shows the hint of a command in the status bar, keeping the text it
  // replaces; RestoreHint puts that text back.
  void ShowHint(unsigned id);
  void ShowHintText(const std::string& text);
  void RestoreHint();

protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool EvMenuSelect(unsigned item, unsigned flags, HMENU menu) override;
  RECT ClientArea() override;

private:
  void PlaceBars();
  void Adopt(std::unique_ptr<TWindow> bar);
  // Drops bars whose objects were deleted while inserted.
  void ForgetDeletedBars();
  struct TBarSlot {
    TWindow* Bar;
    TLocation Location;
  };
  std::vector<std::unique_ptr<TWindow>> OwnedBars;
  std::vector<TBarSlot> Bars;
  bool TrackMenuSelection;
  THintLoader HintLoader;
  bool HintShown = false;
  std::string SavedStatusText;
  // A bar that changes its height while it is placed lays the frame out again.
  bool LayingOut = false;
  bool LayoutAgain = false;
};
