/*
 * Copies these printer settings into the dialog's record and back, field by field. PageSetupFrom
 * fills the record before the dialog runs and ApplyPageSetup stores it after OK, so the settings
 * stay as they were while the user edits.
 */
#include "print/PageSetup.h"

#include "config/UserConfig.h"

TPageSetupDlgXfer PageSetupFrom(const TPrinterConfig& config) {
  TPageSetupDlgXfer record;
  // A text of 50 characters loses its last 11 here, and confirming the dialog then stores the
  // shortened one.
  record.Header = config.Header.substr(0, MaxBorderTextLength);
  record.Footer = config.Footer.substr(0, MaxBorderTextLength);
  record.MarginLeft = config.Margins.Left;
  record.MarginTop = config.Margins.Top;
  record.MarginRight = config.Margins.Right;
  record.MarginBottom = config.Margins.Bottom;
  record.Columns = config.Columns;
  record.Gutter = config.Gutter;
  record.PrintTabSize = config.PrintTabSize;
  record.OneNotePerPage = config.OneNotePerPage;
  return record;
}

void ApplyPageSetup(TPrinterConfig& config, const TPageSetupDlgXfer& record) {
  config.Header = record.Header.substr(0, MaxBorderTextLength);
  config.Footer = record.Footer.substr(0, MaxBorderTextLength);
  config.Margins =
      URect{record.MarginLeft, record.MarginTop, record.MarginRight, record.MarginBottom};
  config.Columns = record.Columns;
  config.Gutter = record.Gutter;
  config.PrintTabSize = record.PrintTabSize;
  config.OneNotePerPage = record.OneNotePerPage;
}
