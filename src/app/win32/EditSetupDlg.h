// The Editor Setup dialog (resource 1005): autosave, backups, the title
// list's share and the split, the editor's tab size, the bars and the tool
// tips, and the two editor fonts.
#pragma once

#include "config/EditSetup.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"
#include "print/win32/DistanceEdit.h"

class TEditSetupDlg : public TDialog {
public:
  // The record fills the controls and, on OK, receives them; the font
  // buttons leave their choices in the pending fonts of `config`.
  TEditSetupDlg(TWindow* parent, TEditSetupDlgXfer& record, TEditorConfig& config);

protected:
  // The font buttons.
  bool EvChildNotify(unsigned id, unsigned code, HWND control) override;

private:
  // Each run of the chooser starts from the font in use, not from a choice
  // still waiting for OK; the new choice replaces that one.
  void ChooseFont(std::unique_ptr<UFont>& pending, const std::unique_ptr<UFont>& configured);

  TEditorConfig& Config;
  TCheckBox AutosaveBox;
  TEdit PeriodEdit;
  TCheckBox BackupsBox;
  TEdit ListSizeEdit;
  UDistanceEdit TabSizeEdit;  // a measurement in the default unit
  TCheckBox VerticalBox;
  TCheckBox ToolBarBox;
  TCheckBox StatusBarBox;
  TCheckBox ToolTipsBox;
};

// Runs the dialog on the editor settings: OK copies every field back and
// answers true, leaving chosen fonts pending for the caller to apply;
// Cancel changes nothing and drops fonts chosen meanwhile.
bool RunEditorSetup(TWindow* parent, TEditorConfig& config);
