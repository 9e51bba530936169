/*
 * Runs the Page Setup dialog on a copy of the printer settings. EditPageSetup makes the record,
 * the constructor binds one control to each of its fields, and the record is stored back only when
 * the dialog ends with OK. The font buttons bypass the record and write to PrinterConfig directly,
 * so Cancel does not undo a font choice.
 */
#include "print/win32/PageSetupDlg.h"

#include <memory>

#include "config/UserConfig.h"
#include "config/win32/FontDialog.h"
#include "platform/Validator.h"
#include "platform/win32/Printer.h"
#include "resources/resource.h"

namespace {

constexpr unsigned ColumnsTextLimit = 9;

}  // namespace

TPageSetupDlg::TPageSetupDlg(TWindow* parent, TPageSetupDlgXfer& record, const TPrinter* printer)
    : TDialog(parent, IDD_PAGE_SETUP),
      Printer(printer),
      HeaderEdit(this, IDC_HEADER, MaxBorderTextLength),
      FooterEdit(this, IDC_FOOTER, MaxBorderTextLength),
      LeftEdit(this, IDC_MARGIN_LEFT, MinPrintDistance, MaxPrintDistance),
      TopEdit(this, IDC_MARGIN_TOP, MinPrintDistance, MaxPrintDistance),
      RightEdit(this, IDC_MARGIN_RIGHT, MinPrintDistance, MaxPrintDistance),
      BottomEdit(this, IDC_MARGIN_BOTTOM, MinPrintDistance, MaxPrintDistance),
      ColumnsEdit(this, IDC_COLUMNS, ColumnsTextLimit),
      GutterEdit(this, IDC_GUTTER, MinPrintDistance, MaxPrintDistance),
      TabEdit(this, IDC_PRINT_TAB, MinPrintDistance, MaxPrintDistance),
      OneNotePerPageBox(this, IDC_ONE_NOTE_PER_PAGE) {
  // The column count is a plain number, so it gets a range check of 1 to 12 in place of the
  // distance edits' twips validator.
  ColumnsEdit.SetValidator(std::make_unique<TRangeValidator>(MinPrintColumns, MaxPrintColumns));
  Bind(HeaderEdit, record.Header);
  Bind(FooterEdit, record.Footer);
  Bind(LeftEdit, record.MarginLeft);
  Bind(TopEdit, record.MarginTop);
  Bind(RightEdit, record.MarginRight);
  Bind(BottomEdit, record.MarginBottom);
  Bind(ColumnsEdit, record.Columns);
  Bind(GutterEdit, record.Gutter);
  Bind(TabEdit, record.PrintTabSize);
  Bind(OneNotePerPageBox, record.OneNotePerPage);
}

bool TPageSetupDlg::EvChildNotify(unsigned id, unsigned code, HWND control) {
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_TITLE_FONT:
        ChooseFont(PrinterConfig.TitleFont);
        return true;
      case IDC_TEXT_FONT:
        ChooseFont(PrinterConfig.TextFont);
        return true;
      case IDC_BORDER_FONT:
        ChooseFont(PrinterConfig.BorderFont);
        return true;
    }
  }
  // Everything but a click on the three font buttons goes to the base class.
  return TDialog::EvChildNotify(id, code, control);
}

void TPageSetupDlg::ChooseFont(UFont& font) {
  // With no printer, or one in an error state, the font dialog gets a null context. A context
  // created here belongs to this method and is deleted once the dialog has closed.
  HDC printerDc = Printer && !Printer->HasError() ? Printer->GetData().CreateDC() : nullptr;
  std::unique_ptr<UFont> chosen = ChooseFontDialog(Handle, printerDc, &font);
  if (printerDc) ::DeleteDC(printerDc);
  // Assigns into the existing object, so references to the configured font stay valid; a null
  // result leaves the font as it was.
  if (chosen) font = *chosen;
}

bool EditPageSetup(TWindow* owner, const TPrinter* printer) {
  // Has to outlive the dialog, whose controls are bound to its fields and whose result is read
  // from it after Execute.
  TPageSetupDlgXfer record = PageSetupFrom(PrinterConfig);
  TPageSetupDlg dialog(owner, record, printer);
  if (dialog.Execute() != IDOK) return false;
  ApplyPageSetup(PrinterConfig, record);
  return true;
}
