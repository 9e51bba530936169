// The user's settings: program-wide records with built-in defaults, filled
// from the settings store once at start (LoadSettings), edited in place by
// the option dialogs and commands, and written back once at exit
// (SaveSettings). Distances are in twips.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/Font.h"
#include "config/HistoryList.h"
#include "config/Rect.h"

class TUConfigKey;

// Accept notes whose stored checksum does not match; set only outside the
// program (the value "Ignore-CRC"), never written.
extern bool IgnoreCrc;

// The main frame's rectangle: while the program runs in screen pixels, as
// stored in pixels at 96 dots per inch (the application converts). Empty
// until a window has been placed: the program then places the first one.
extern URect MainWindowRect;
constexpr URect DefaultMainWindowRect{};

struct TEditorConfig {
  bool Autosave = false;
  std::int32_t SavePeriod = 15;  // minutes, 1 to 30
  bool MakeBackups = false;
  std::int32_t ListSize = 40;      // percent of the split window, 5 to 95
  std::int32_t EditTabSize = 720;  // 360 to 2880
  // Absent means the system font.
  std::unique_ptr<UFont> TitleFont;
  std::unique_ptr<UFont> TextFont;
  // Chosen in Editor Setup and not yet applied; never stored.
  std::unique_ptr<UFont> PendingTitleFont;
  std::unique_ptr<UFont> PendingTextFont;
  bool SplitVertical = true;
  bool ShowToolbar = true;
  bool ShowStatusbar = true;
  bool ShowTooltips = true;
  // 0 follows Windows' light or dark mode, 1 is always light, 2 always dark.
  std::int32_t Colours = 0;
};

// PrintRangeFlags bits.
enum : std::uint16_t {
  PrintTitlesOnly = 0x01,
  PrintNoTitles = 0x02,
  PrintCurrentNoteOnly = 0x04,
  PrintSelectionOnly = 0x08,
  PrintBreakPerNote = 0x10,
};

struct TPrinterConfig {
  std::string Header = "&c&f";
  std::string Footer = "&c&p";
  URect Margins{1440, 1440, 1440, 1440};  // left, top, right, bottom; 360 to 5760 each
  std::int32_t Columns = 1;               // 1 to 12
  std::int32_t Gutter = 720;              // 360 to 5760
  std::int32_t PrintTabSize = 720;        // 360 to 5760
  UFont TitleFont{"Arial", 240, UFont::Bold};
  UFont TextFont{"Times New Roman", 200, 0u};
  UFont BorderFont{"Arial", 200, 0u};
  bool OneNotePerPage = false;

  // The current print run; never stored.
  std::uint16_t PrintRangeFlags = 0;
  std::int32_t PrintCurrentNote = 0;
  std::int32_t PrintSelStart = 0;
  std::int32_t PrintSelEnd = 0;
};

struct TAutodialConfig {
  std::int32_t Port = 0;   // index into COM1 to COM4
  std::int32_t Speed = 0;  // index into 300, 1200, 2400, 4800, 9600, 19200
  std::string Prefix;
  std::string IntlPrefix = "00";
  std::string ModemInit;
  bool Pulse = false;
};

struct TSearchConfig {
  TUHistoryList FindHistory{10, false};
  TUHistoryList ReplaceHistory{10, true};
  std::string ReplaceText;
  // The options start at these values in every run.
  bool Forward = true;
  bool AllNotes = true;
  bool RegularExpression = false;
  bool WholeWords = false;
  bool PromptOnReplace = true;
  bool IgnoreCase = true;
  std::string GotoText;
  bool ReplaceAll = false;
  // Set once an encrypted document was open in this run; never stored.
  // What was searched for, replaced with or gone to may then be that
  // document's secrets, so the histories and the Goto text of such a run
  // stay in memory and the store keeps what it held before.
  bool SawEncryptedDocument = false;

  void ResetOptions();
};

extern TEditorConfig EditorConfig;
extern TPrinterConfig PrinterConfig;
extern TAutodialConfig AutodialConfig;
extern TSearchConfig SearchConfig;

// Measurement unit codes of the distance fields.
enum : int { DistanceUnitTwips = 1, DistanceUnitInches = 2, DistanceUnitCentimetres = 3 };
// Whether the user's locale measures in metric units, and the unit that
// measurement fields use when none is typed: twips until LoadSettings, then
// centimetres or inches.
extern bool MetricLocale;
extern int LocaleDistanceUnit;

// Opens the settings store: read-only for loading (an invalid key when the
// store does not exist), writable for saving (created when missing).
using TConfigKeyOpener = std::function<std::unique_ptr<TUConfigKey>(bool readOnly)>;

// Settings that the layers above keep themselves in the same store (the
// application's recent files), read or written after the records.
using TMoreSettings = std::function<void(TUConfigKey& key)>;

// Reads every setting; a value that is missing, of the wrong type or out of
// the range the option dialogs allow keeps its current value. The search
// options are reset to their defaults.
void LoadSettings(const TConfigKeyOpener& openKey, bool metricLocale,
                  const TMoreSettings& loadMore = nullptr);
// Writes every setting except "Ignore-CRC"; unset fonts and an empty window
// rectangle are not written, nor the search histories and Goto text of a run
// that saw an encrypted document.
void SaveSettings(const TConfigKeyOpener& openKey, const TMoreSettings& saveMore = nullptr);
