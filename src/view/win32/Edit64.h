// The note editor: a multi-line edit whose lines wrap at the window's edge,
// that takes at most 63999 typed characters and opens a popup menu on the
// right mouse button.
#pragma once

#include "platform/win32/Controls.h"
#include "platform/win32/Dpi.h"

class TEdit64 : public TEdit {
public:
  // The most characters the user can type; longer texts set by the program
  // are shown whole.
  static constexpr unsigned MaxTypedChars = 63999;

  TEdit64(TWindow* parent, int id);
  ~TEdit64() override;

  // The editor takes the menu, destroying the one it had; null for none.
  void SetPopupMenu(HMENU menu);
  HMENU GetPopupMenu() const { return PopupMenu; }

  // Clears the whole text as a selection cleared, so that Undo brings it back.
  void ClearAll();

  // The editor's own commands: undo, cut, copy, paste, clear the selection
  // and clear all; they reach it while it has the focus.
  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;

protected:
  // A font given to the editor is shown at the editor's resolution.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void DpiChanged(unsigned dpi) override;
  void ColoursChanged() override;
  bool EvRButtonDown(unsigned modKeys, POINT point) override;
  // Ctrl+A adds a note; some edit controls would also select all on it.
  bool EvKeyDown(unsigned key, unsigned flags) override;
  // A character that no longer fits is dropped here: some edit controls
  // mark themselves modified even for a character they refuse at the limit.
  bool EvChar(unsigned key, unsigned flags) override;

private:
  void TrackPopup(POINT screenPoint);
  // Shows the font and fits the margins to it.
  void ShowFont(HFONT font, bool redraw);

  HMENU PopupMenu = nullptr;
  TScaledFont Font;
};
