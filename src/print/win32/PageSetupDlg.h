// The Page Setup dialog (resource 1007): header and footer, margins,
// columns with their gutter, the print tab width, one note per page, and
// the three print fonts, chosen among the printer's fonts.
#pragma once

#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"
#include "print/PageSetup.h"
#include "print/win32/DistanceEdit.h"

class TPrinter;
class UFont;

class TPageSetupDlg : public TDialog {
public:
  // The record fills the controls and, on OK, receives them. The font
  // buttons offer the fonts of `printer`, or the screen's without one.
  TPageSetupDlg(TWindow* parent, TPageSetupDlgXfer& record, const TPrinter* printer);

protected:
  // The Help button stays disabled until the program has help to show.
  // The font buttons.
  bool EvChildNotify(unsigned id, unsigned code, HWND control) override;

private:
  // A font picked replaces the setting at once; Cancel does not undo it.
  void ChooseFont(UFont& font);

  const TPrinter* Printer;
  TEdit HeaderEdit;
  TEdit FooterEdit;
  UDistanceEdit LeftEdit;
  UDistanceEdit TopEdit;
  UDistanceEdit RightEdit;
  UDistanceEdit BottomEdit;
  TEdit ColumnsEdit;
  UDistanceEdit GutterEdit;
  UDistanceEdit TabEdit;
  TCheckBox OneNotePerPageBox;
};

// Runs Page Setup over the printer settings and stores them when the user
// confirms; true then. The settings go to the registry at the end of the
// run, as all settings do.
bool EditPageSetup(TWindow* owner, const TPrinter* printer);
