/*
 * Shows the editor settings in a modal dialog that works on a copy of them. RunEditorSetup fills a
 * record from the configuration, the constructor binds each control to a field of it, and the
 * record is applied after OK. Fonts take another path: their buttons put the choice straight into
 * the configuration's pending fonts, so leaving without OK has to drop them.
 */
#include "app/win32/EditSetupDlg.h"

#include <memory>

#include "config/win32/FontDialog.h"
#include "platform/Validator.h"
#include "resources/resource.h"

TEditSetupDlg::TEditSetupDlg(TWindow* parent, TEditSetupDlgXfer& record, TEditorConfig& config)
    : TDialog(parent, IDD_EDITOR_SETUP),
      Config(config),
      AutosaveBox(this, IDC_SETUP_AUTOSAVE),
      PeriodEdit(this, IDC_SETUP_PERIOD, EditSetupNumberLength),
      BackupsBox(this, IDC_SETUP_BACKUPS),
      ListSizeEdit(this, IDC_SETUP_LIST_SIZE, EditSetupNumberLength),
      TabSizeEdit(this, IDC_SETUP_TAB_SIZE, MinEditTabSize, MaxEditTabSize),
      VerticalBox(this, IDC_SETUP_VERTICAL),
      ToolBarBox(this, IDC_SETUP_TOOLBAR),
      StatusBarBox(this, IDC_SETUP_STATUSBAR),
      ToolTipsBox(this, IDC_SETUP_TOOLTIPS) {
  // These two fields get their limits from a validator; the tab size takes its own in its
  // constructor.
  PeriodEdit.SetValidator(std::make_unique<TRangeValidator>(MinSavePeriod, MaxSavePeriod));
  ListSizeEdit.SetValidator(std::make_unique<TRangeValidator>(MinListSize, MaxListSize));
  // The controls write back into the caller's record on OK, so it has to outlive the dialog.
  Bind(AutosaveBox, record.Autosave);
  Bind(PeriodEdit, record.SavePeriod);
  Bind(BackupsBox, record.MakeBackups);
  Bind(ListSizeEdit, record.ListSize);
  Bind(TabSizeEdit, record.TabSize);
  Bind(VerticalBox, record.SplitVertical);
  Bind(ToolBarBox, record.ShowToolbar);
  Bind(StatusBarBox, record.ShowStatusbar);
  Bind(ToolTipsBox, record.ShowTooltips);
}

void TEditSetupDlg::ChooseFont(std::unique_ptr<UFont>& pending,
                               const std::unique_ptr<UFont>& configured) {
  SetPendingFont(pending, ChooseFontDialog(GetHandle(), nullptr, configured.get()));
}

bool TEditSetupDlg::EvChildNotify(unsigned id, unsigned code, HWND control) {
  // Notifications other than a click on a font button go on to the base class.
  if (code == BN_CLICKED && id == IDC_SETUP_TITLE_FONT) {
    ChooseFont(Config.PendingTitleFont, Config.TitleFont);
    return true;
  }
  if (code == BN_CLICKED && id == IDC_SETUP_TEXT_FONT) {
    ChooseFont(Config.PendingTextFont, Config.TextFont);
    return true;
  }
  return TDialog::EvChildNotify(id, code, control);
}

bool RunEditorSetup(TWindow* parent, TEditorConfig& config) {
  TEditSetupDlgXfer record = EditSetupFrom(config);
  TEditSetupDlg dialog(parent, record, config);
  // Every result but IDOK counts as Cancel; the record is then simply discarded, and the
  // configuration keeps its values.
  if (dialog.Execute() != IDOK) {
    DropPendingFonts(config);
    return false;
  }
  ApplyEditSetup(record, config);
  return true;
}
