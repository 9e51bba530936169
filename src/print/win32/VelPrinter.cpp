/*
 * Supplies the Print dialog and the progress window that the base printer asks for. On OK the
 * dialog stores its range in PrinterConfig, which TVelPrintout reads when it is set up.
 */
#include "print/win32/VelPrinter.h"

#include <commdlg.h>

#include "config/UserConfig.h"
#include "platform/win32/Printout.h"
#include "print/PageLayout.h"
#include "print/win32/PrinterAbortDlg.h"
#include "resources/resource.h"

UPrintDialog::UPrintDialog(TWindow* parent, TPrintDialogData& data)
    : TPrintDialog(parent, data, IDD_PRINT) {}

bool UPrintDialog::CmOk(HWND dialog) {
  // Stays in force when none of the three buttons below is checked.
  TPrintRange range = TPrintRange::All;
  if (::IsDlgButtonChecked(dialog, IDC_PRINT_SELECTION) == BST_CHECKED)
    range = TPrintRange::Selection;
  else if (::IsDlgButtonChecked(dialog, IDC_PRINT_CURRENT_NOTE) == BST_CHECKED)
    range = TPrintRange::CurrentNote;
  else if (::IsDlgButtonChecked(dialog, IDC_PRINT_TITLES_ONLY) == BST_CHECKED)
    range = TPrintRange::TitlesOnly;
  ChoosePrintRange(PrinterConfig, range);
  return true;
}

UPrinter::UPrinter() {
  TPrintDialogData& data = GetData();
  data.Flags = PD_COLLATE;
  data.FromPage = -1;
  data.ToPage = -1;
}

bool UPrinter::ExecPrintDialog(TWindow* parent) {
  UPrintDialog dialog(parent, GetData());
  if (!dialog.Execute()) return false;
  // The context is taken out of the dialog before the local dialog object ends, and handed to the
  // printer.
  SetDialogDC(dialog.TakeDC());
  return true;
}

std::unique_ptr<TWindow> UPrinter::CreateAbortWindow(TWindow* parent, TPrintout& printout) {
  auto dialog = std::make_unique<TUPrinterAbortDlg>(parent, *this, printout.GetTitle(),
                                                    DeviceName(), PortName());
  // A dialog without a window is dropped here, and the caller gets null.
  if (!dialog->Create()) return nullptr;
  return dialog;
}
