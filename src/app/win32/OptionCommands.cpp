#include "app/win32/OptionCommands.h"

#include "app/win32/EditSetupDlg.h"
#include "config/EditSetup.h"
#include "config/UserConfig.h"
#include "dial/win32/AutodialDlg.h"
#include "dial/win32/AutodialSetupDlg.h"
#include "files/win32/FileOptionsDlg.h"
#include "platform/Command.h"
#include "print/win32/PageSetupDlg.h"
#include "resources/resource.h"
#include "view/NoteCommands.h"
#include "view/win32/VelView.h"

namespace {

// What the rules look at: the current view, if any.
struct TOptionState {
  TVelView* View = nullptr;
};

bool HasView(const TOptionState& state) {
  return state.View != nullptr;
}

// Dialling changes nothing, so a read-only note dials too.
bool CanDial(const TOptionState& state) {
  return state.View && CurrentWithSelection(state.View->CommandState(CM_AUTODIAL));
}

const TCommandRow<TOptionCommands, TOptionState> OptionRows[] = {
    // Page Setup needs no printer: without one its fonts are the screen's.
    {CM_OPTIONS_PAGE, &TOptionCommands::CmPageSetup},
    {CM_OPTIONS_FILE, &TOptionCommands::CmFileOptions, HasView},
    {CM_AUTODIAL, &TOptionCommands::CmAutodial, CanDial},
    {CM_OPTIONS_AUTODIAL, &TOptionCommands::CmAutodialSetup},
    {CM_OPTIONS_EDITOR, &TOptionCommands::CmEditorSetup},
};

}  // namespace

bool TOptionCommands::EvCommand(unsigned id) {
  const auto* row = FindCommand(OptionRows, id);
  if (!row) return false;
  // An accelerator can arrive while its menu item shows an old state, so
  // the rule is checked again; a refused command counts as handled.
  if (row->Allows(TOptionState{Context.View()})) row->Run(*this, id);
  return true;
}

bool TOptionCommands::EvCommandEnable(TCommandEnabler& enabler) {
  return EnableCommand(OptionRows, TOptionState{Context.View()}, enabler);
}

TWindow* TOptionCommands::Owner() const {
  if (TVelView* view = Context.View()) return view;
  return Context.MainWindow();
}

void TOptionCommands::CmPageSetup() {
  EditPageSetup(Owner(), Context.Printer());
}

void TOptionCommands::CmFileOptions() {
  TVelView* view = Context.View();
  if (!view) return;
  EditFileOptions(view, view->GetVelDocument());
  // The dialog may have changed the read-only state even when it failed.
  view->UpdateIndicators();
}

void TOptionCommands::CmEditorSetup() {
  if (!RunEditorSetup(Owner(), EditorConfig)) return;
  const bool titleFont = AdoptPendingFont(EditorConfig.PendingTitleFont, EditorConfig.TitleFont);
  const bool textFont = AdoptPendingFont(EditorConfig.PendingTextFont, EditorConfig.TextFont);
  TVelView* view = Context.View();
  if (view) view->ApplyEditorSettings(titleFont || textFont);
  Context.BarSettingsChanged();
  if (view) view->Invalidate();
}

void TOptionCommands::CmAutodialSetup() {
  EditAutodialSetup(Owner(), AutodialConfig);
}

void TOptionCommands::CmAutodial() {
  TVelView* view = Context.View();
  if (!view || view->GetCurrent() < 0) return;
  int start = 0;
  int end = 0;
  view->GetEditor().GetSelection(start, end);
  if (start == end) return;
  AutodialSelection(view, view->GetEditor().GetSelectedText(), AutodialConfig);
}
