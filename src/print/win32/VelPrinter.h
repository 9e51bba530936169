// UPrinter: the program's printer. The system's default printer with the
// program's Print dialog, which adds the print ranges "Current &Note" and
// "&Titles Only" (UPrintDialog, resource 1014), and its progress dialog
// (TUPrinterAbortDlg, resource 1015). The application makes one on first
// need and replaces it when the system's default printer changes.
#pragma once

#include <memory>

#include "platform/win32/PrintDialog.h"
#include "platform/win32/Printer.h"

class UPrintDialog : public TPrintDialog {
public:
  UPrintDialog(TWindow* parent, TPrintDialogData& data);

protected:
  // Keeps the range chosen for this and later printouts and previews.
  bool CmOk(HWND dialog) override;
};

class UPrinter : public TPrinter {
public:
  // Bound to the system's default printer; one copy, collated.
  UPrinter();

protected:
  bool ExecPrintDialog(TWindow* parent) override;
  std::unique_ptr<TWindow> CreateAbortWindow(TWindow* parent, TPrintout& printout) override;
};
