// The Editor Setup dialog's record: the editor and window settings of
// TEditorConfig that it edits, the limits it holds them to, and the fonts it
// leaves pending until OK applies them. The dialog itself is Win32 code
// (app/win32/EditSetupDlg.h).
#pragma once

#include <cstdint>
#include <memory>

#include "config/UserConfig.h"

// What the dialog accepts.
constexpr long MinSavePeriod = 1;  // minutes
constexpr long MaxSavePeriod = 30;
constexpr long MinListSize = 5;  // percent
constexpr long MaxListSize = 95;
constexpr std::int32_t MinEditTabSize = 360;  // twips: 0.25 to 2 inches
constexpr std::int32_t MaxEditTabSize = 2880;
// The two number edits take at most this many characters.
constexpr unsigned EditSetupNumberLength = 10;

// The dialog's transfer record, fields in control order.
struct TEditSetupDlgXfer {
  bool Autosave = false;       // check box "&Autosave On" (102)
  long SavePeriod = 15;        // edit "&Period" (103), minutes
  bool MakeBackups = false;    // check box "&Make Backups" (104)
  long ListSize = 40;          // edit "Si&ze (5-95)" (105), percent
  std::int32_t TabSize = 720;  // measurement edit "&Tab Size" (229), twips
  bool SplitVertical = true;   // check box "&Vertical Split" (107)
  bool ShowToolbar = true;     // check box "Tool &Bar" (110)
  bool ShowStatusbar = true;   // check box "&Status Bar" (111)
  bool ShowTooltips = true;    // check box "Tool T&ips" (112)
};

TEditSetupDlgXfer EditSetupFrom(const TEditorConfig& config);
// Copies a confirmed record back; values outside the limits (which the
// dialog's fields refuse) keep the settings.
void ApplyEditSetup(const TEditSetupDlgXfer& record, TEditorConfig& config);

// A font chosen with a font button waits in its pending slot, replacing an
// earlier choice; OK adopts it, Cancel drops it.
void SetPendingFont(std::unique_ptr<UFont>& pending, std::unique_ptr<UFont> chosen);
void DropPendingFonts(TEditorConfig& config);
// The pending font becomes the configured one; false when none was pending.
bool AdoptPendingFont(std::unique_ptr<UFont>& pending, std::unique_ptr<UFont>& configured);
