// The view's tool and option commands: Autodial on the editor's selection,
// its setup, and the Editor Setup dialog with the settings it applies.
#include "config/EditSetup.h"
#include "config/UserConfig.h"
#include "dial/win32/AutodialDlg.h"
#include "dial/win32/AutodialSetupDlg.h"
#include "view/win32/EditSetupDlg.h"
#include "view/win32/VelView.h"

void TVelView::CmAutodial() {
  if (Current < 0) return;
  int start = 0;
  int end = 0;
  Editor->GetSelection(start, end);
  if (start == end) return;
  AutodialSelection(this, Editor->GetSelectedText(), AutodialConfig);
}

void TVelView::CmAutodialSetup() {
  EditAutodialSetup(this, AutodialConfig);
}

void TVelView::CmEditorSetup() {
  if (!RunEditorSetup(this, EditorConfig)) return;
  SetTabStops();
  SetPercent(EditorConfig.ListSize < 0 ? 0u : static_cast<unsigned>(EditorConfig.ListSize));
  SetStacked(EditorConfig.SplitVertical);
  const bool titleFont = AdoptPendingFont(EditorConfig.PendingTitleFont, EditorConfig.TitleFont);
  const bool textFont = AdoptPendingFont(EditorConfig.PendingTextFont, EditorConfig.TextFont);
  if (titleFont || textFont) {
    ApplyFonts();
    // The editor measures its tab stops in the font it has when they are set.
    SetTabStops();
  }
  // The bars and tool tips are the frame's.
  if (TWindow* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(CmBarSettingsChanged, 0), 0);
  Invalidate();
}
