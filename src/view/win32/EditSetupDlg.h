// The Editor Setup dialog (resource 1005): autosave, backups, the title
// list's share and the split, the editor's tab size, the bars and the tool
// tips, and the two editor fonts.
#pragma once

#include "config/EditSetup.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"

class UDistanceValidator;

class TEditSetupDlg : public TDialog {
public:
  // The record fills the controls and, on OK, receives them; the font
  // buttons leave their choices in the pending fonts of `config`.
  TEditSetupDlg(TWindow* parent, TEditSetupDlgXfer& record, TEditorConfig& config);

protected:
  // The tab size travels as a measurement text in the default unit.
  void TransferData(TTransferDirection direction) override;
  // The font buttons.
  bool EvChildNotify(unsigned id, unsigned code, HWND control) override;

private:
  void ChooseFont(std::unique_ptr<UFont>& pending, const std::unique_ptr<UFont>& configured);

  TEditSetupDlgXfer& Record;
  TEditorConfig& Config;
  TCheckBox AutosaveBox;
  TEdit PeriodEdit;
  TCheckBox BackupsBox;
  TEdit ListSizeEdit;
  TEdit TabSizeEdit;
  TCheckBox VerticalBox;
  TCheckBox ToolBarBox;
  TCheckBox StatusBarBox;
  TCheckBox ToolTipsBox;
  UDistanceValidator* TabSizeValidator;  // owned by TabSizeEdit
};

// Runs the dialog on the editor settings: OK copies every field back and
// answers true, leaving chosen fonts pending for the caller to apply;
// Cancel changes nothing and drops fonts chosen meanwhile.
bool RunEditorSetup(TWindow* parent, TEditorConfig& config);
