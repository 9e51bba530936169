// The Page Setup dialog's record: the layout settings of printing as the
// dialog shows them, filled from the printer settings and, when the user
// confirms, stored back. The dialog itself is print/win32/PageSetupDlg.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TPrinterConfig;

// The limits the dialog enforces.
constexpr std::size_t MaxBorderTextLength = 39;  // header and footer, characters
constexpr std::int32_t MinPrintDistance = 360;   // margins, gutter, tab width: 0.25 in
constexpr std::int32_t MaxPrintDistance = 5760;  // 4 in
constexpr std::int32_t MinPrintColumns = 1;
constexpr std::int32_t MaxPrintColumns = 12;

// Fields in control order; distances in twips.
struct TPageSetupDlgXfer {
  std::string Header;             // "&Header:" (209)
  std::string Footer;             // "&Footer:" (213)
  std::int32_t MarginLeft = 0;    // "&Left:" (216)
  std::int32_t MarginTop = 0;     // "&Top:" (219)
  std::int32_t MarginRight = 0;   // "&Right:" (221)
  std::int32_t MarginBottom = 0;  // "&Bottom:" (223)
  std::int32_t Columns = 1;       // "&Number:" (226)
  std::int32_t Gutter = 0;        // "&Gutter Width" (228)
  std::int32_t PrintTabSize = 0;  // "Tab &Width:" (229)
  bool OneNotePerPage = false;    // "&One note per page" (233)
};

// The record for the settings: header and footer cut to what the fields hold.
TPageSetupDlgXfer PageSetupFrom(const TPrinterConfig& config);
// Stores a confirmed record into the settings (not the fonts: those change
// at once when chosen).
void ApplyPageSetup(TPrinterConfig& config, const TPageSetupDlgXfer& record);
