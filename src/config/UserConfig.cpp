/*
 * Holds the program-wide settings records and moves them between memory and a key that the
 * caller's opener supplies. LoadSettings opens the key read-only and passes it through one Read
 * function per record; SaveSettings opens it writable and mirrors that with the Write functions.
 * Reading changes a setting only when a usable value was found, so the defaults must be in place
 * beforehand. The results of writes are ignored, so a failed write goes unreported. The callers'
 * own settings come last, through the same key.
 */
#include "config/UserConfig.h"

#include "config/ConfigKey.h"
#include "resources/Strings.h"

bool IgnoreCrc = false;
URect MainWindowRect = DefaultMainWindowRect;
TEditorConfig EditorConfig;
TPrinterConfig PrinterConfig;
TAutodialConfig AutodialConfig;
TSearchConfig SearchConfig;
bool MetricLocale = false;
int LocaleDistanceUnit = DistanceUnitTwips;

namespace {

const char* const IgnoreCrcName = "Ignore-CRC";

// The option dialogs accept only these ranges, and the code that uses the
// values relies on them (a column count of 0 divides by zero, a port index
// of 7 reads past the port list), so a stored value outside is ignored.
struct TRange {
  std::int32_t Min;
  std::int32_t Max;
  // Both ends belong to the range: ColumnsRange takes 1 and 12 and refuses 0 and 13.
  bool Holds(std::int32_t value) const { return value >= Min && value <= Max; }
};
constexpr TRange SavePeriodRange{1, 30};
constexpr TRange ListSizeRange{5, 95};
constexpr TRange EditTabRange{360, 2880};
// In twips, 1440 to the inch, this is 0.25 to 4 inches; margins, gutter and printer tabs share it.
constexpr TRange PageDistanceRange{360, 5760};
constexpr TRange ColumnsRange{1, 12};
constexpr TRange PortRange{0, 3};
constexpr TRange SpeedRange{0, 5};
constexpr TRange ColoursRange{0, 2};

void ReadInt(TUConfigKey& key, unsigned nameId, std::int32_t& value, TRange range) {
  std::int32_t stored;
  // The order of the tests matters: `stored` has no value until GetInt succeeds. A save period of
  // 45 is read but refused, and `value` stays as it was.
  if (key.GetInt(nameId, stored) && range.Holds(stored)) value = stored;
}

// Takes the four margins together or not at all: "1440 1440 100 1440" changes none of them,
// because 100 is below 360.
void ReadMargins(TUConfigKey& key, unsigned nameId, URect& margins) {
  URect stored;
  if (!key.GetRect(nameId, stored)) return;
  for (std::int32_t side : {stored.Left, stored.Top, stored.Right, stored.Bottom}) {
    if (!PageDistanceRange.Holds(side)) return;
  }
  margins = stored;
}

// An editor font stays absent (the system font) unless one is stored.
void ReadOptionalFont(TUConfigKey& key, unsigned nameId, std::unique_ptr<UFont>& font) {
  UFont stored;
  // Only a successful read replaces the slot. The copy carries the description without a handle,
  // so the new font gets its own when one is first asked for.
  if (key.GetFont(nameId, stored)) font = std::make_unique<UFont>(stored);
}

void WriteOptionalFont(TUConfigKey& key, unsigned nameId, const std::unique_ptr<UFont>& font) {
  // An absent font writes nothing and does not erase a stored one, which the next load would then
  // bring back.
  if (font) key.SetFont(nameId, *font);
}

void ReadEditor(TUConfigKey& key, TEditorConfig& editor) {
  key.GetBool(IDS_KEY_AUTOSAVE, editor.Autosave);
  ReadInt(key, IDS_KEY_SAVE_PERIOD, editor.SavePeriod, SavePeriodRange);
  key.GetBool(IDS_KEY_MAKE_BACKUPS, editor.MakeBackups);
  ReadInt(key, IDS_KEY_LIST_SIZE, editor.ListSize, ListSizeRange);
  ReadInt(key, IDS_KEY_EDIT_TAB_SIZE, editor.EditTabSize, EditTabRange);
  ReadOptionalFont(key, IDS_KEY_EDIT_TITLE_FONT, editor.TitleFont);
  ReadOptionalFont(key, IDS_KEY_EDIT_TEXT_FONT, editor.TextFont);
  key.GetBool(IDS_KEY_SPLIT_VERTICAL, editor.SplitVertical);
  key.GetBool(IDS_KEY_SHOW_TOOLBAR, editor.ShowToolbar);
  key.GetBool(IDS_KEY_SHOW_STATUSBAR, editor.ShowStatusbar);
  key.GetBool(IDS_KEY_SHOW_TOOLTIPS, editor.ShowTooltips);
  ReadInt(key, IDS_KEY_COLOURS, editor.Colours, ColoursRange);
}

// Values go out without a range check; one outside its range would be ignored by the next load.
void WriteEditor(TUConfigKey& key, const TEditorConfig& editor) {
  WriteOptionalFont(key, IDS_KEY_EDIT_TITLE_FONT, editor.TitleFont);
  WriteOptionalFont(key, IDS_KEY_EDIT_TEXT_FONT, editor.TextFont);
  key.SetBool(IDS_KEY_AUTOSAVE, editor.Autosave);
  key.SetInt(IDS_KEY_SAVE_PERIOD, editor.SavePeriod);
  key.SetBool(IDS_KEY_MAKE_BACKUPS, editor.MakeBackups);
  key.SetInt(IDS_KEY_LIST_SIZE, editor.ListSize);
  key.SetInt(IDS_KEY_EDIT_TAB_SIZE, editor.EditTabSize);
  key.SetBool(IDS_KEY_SPLIT_VERTICAL, editor.SplitVertical);
  key.SetBool(IDS_KEY_SHOW_TOOLBAR, editor.ShowToolbar);
  key.SetBool(IDS_KEY_SHOW_STATUSBAR, editor.ShowStatusbar);
  key.SetBool(IDS_KEY_SHOW_TOOLTIPS, editor.ShowTooltips);
  key.SetInt(IDS_KEY_COLOURS, editor.Colours);
}

// The printer fonts are always present: a failed read keeps the default.
void ReadPrinter(TUConfigKey& key, TPrinterConfig& printer) {
  // GetFont changes the description but not the handle. These reads therefore belong before the
  // first GetHandle call on the font, which would otherwise go on returning the handle made for
  // the old description.
  key.GetFont(IDS_KEY_PRINT_TITLE_FONT, printer.TitleFont);
  key.GetFont(IDS_KEY_PRINT_TEXT_FONT, printer.TextFont);
  key.GetFont(IDS_KEY_PRINT_BORDER_FONT, printer.BorderFont);
  key.GetString(IDS_KEY_HEADER, printer.Header);
  key.GetString(IDS_KEY_FOOTER, printer.Footer);
  ReadMargins(key, IDS_KEY_MARGINS, printer.Margins);
  ReadInt(key, IDS_KEY_COLUMNS, printer.Columns, ColumnsRange);
  ReadInt(key, IDS_KEY_GUTTER, printer.Gutter, PageDistanceRange);
  ReadInt(key, IDS_KEY_PRINT_TAB_SIZE, printer.PrintTabSize, PageDistanceRange);
  key.GetBool(IDS_KEY_ONE_NOTE_PER_PAGE, printer.OneNotePerPage);
}

void WritePrinter(TUConfigKey& key, const TPrinterConfig& printer) {
  key.SetFont(IDS_KEY_PRINT_TITLE_FONT, printer.TitleFont);
  key.SetFont(IDS_KEY_PRINT_TEXT_FONT, printer.TextFont);
  key.SetFont(IDS_KEY_PRINT_BORDER_FONT, printer.BorderFont);
  key.SetString(IDS_KEY_HEADER, printer.Header);
  key.SetString(IDS_KEY_FOOTER, printer.Footer);
  key.SetRect(IDS_KEY_MARGINS, printer.Margins);
  key.SetInt(IDS_KEY_COLUMNS, printer.Columns);
  key.SetInt(IDS_KEY_GUTTER, printer.Gutter);
  key.SetInt(IDS_KEY_PRINT_TAB_SIZE, printer.PrintTabSize);
  key.SetBool(IDS_KEY_ONE_NOTE_PER_PAGE, printer.OneNotePerPage);
}

void ReadAutodial(TUConfigKey& key, TAutodialConfig& autodial) {
  // Port and speed are indexes, not the values themselves: port 3 is COM4, and a stored 4 is
  // ignored. The strings below are taken as they are.
  ReadInt(key, IDS_KEY_DIAL_PORT, autodial.Port, PortRange);
  ReadInt(key, IDS_KEY_DIAL_SPEED, autodial.Speed, SpeedRange);
  key.GetString(IDS_KEY_DIAL_PREFIX, autodial.Prefix);
  key.GetString(IDS_KEY_DIAL_INTL_PREFIX, autodial.IntlPrefix);
  key.GetString(IDS_KEY_DIAL_MODEM_INIT, autodial.ModemInit);
  key.GetBool(IDS_KEY_DIAL_PULSE, autodial.Pulse);
}

void WriteAutodial(TUConfigKey& key, const TAutodialConfig& autodial) {
  key.SetInt(IDS_KEY_DIAL_PORT, autodial.Port);
  key.SetInt(IDS_KEY_DIAL_SPEED, autodial.Speed);
  key.SetString(IDS_KEY_DIAL_PREFIX, autodial.Prefix);
  key.SetString(IDS_KEY_DIAL_INTL_PREFIX, autodial.IntlPrefix);
  key.SetString(IDS_KEY_DIAL_MODEM_INIT, autodial.ModemInit);
  key.SetBool(IDS_KEY_DIAL_PULSE, autodial.Pulse);
}

void ReadSearch(TUConfigKey& key, TSearchConfig& search) {
  // Load adds to what the list already holds, so the stored order comes out exact only when the
  // list starts empty.
  search.FindHistory.Load(key, IDS_KEY_FIND);
  search.ReplaceHistory.Load(key, IDS_KEY_REPLACE);
  search.ResetOptions();
  key.GetString(IDS_KEY_GOTO_STRING, search.GotoText);
}

void WriteSearch(TUConfigKey& key, const TSearchConfig& search) {
  // Returning before the first write keeps the stored histories and Goto text together as they
  // were.
  if (search.SawEncryptedDocument) return;
  search.FindHistory.Save(key, IDS_KEY_FIND);
  search.ReplaceHistory.Save(key, IDS_KEY_REPLACE);
  key.SetString(IDS_KEY_GOTO_STRING, search.GotoText);
}

}  // namespace

// Resets just these six switches; the histories, the replace and Goto texts, ReplaceAll and
// SawEncryptedDocument keep their values.
void TSearchConfig::ResetOptions() {
  Forward = true;
  AllNotes = true;
  RegularExpression = false;
  WholeWords = false;
  PromptOnReplace = true;
  IgnoreCase = true;
}

// A null key and an invalid one take different paths to the same defaults: null returns early,
// while an invalid key goes through all the reads, which fail and change nothing. Only the early
// return skips `loadMore`.
void LoadSettings(const TConfigKeyOpener& openKey, bool metricLocale,
                  const TMoreSettings& loadMore) {
  std::unique_ptr<TUConfigKey> key = openKey(true);

  // Set before the key is tested, so the measurement unit follows the locale even without a store.
  MetricLocale = metricLocale;
  LocaleDistanceUnit = metricLocale ? DistanceUnitCentimetres : DistanceUnitInches;

  // Without a store every setting keeps its default, but the search options
  // are still reset for the new run.
  if (!key) {
    MainWindowRect = DefaultMainWindowRect;
    SearchConfig.ResetOptions();
    return;
  }

  // GetRect leaves its argument alone on failure, so the default goes in first.
  MainWindowRect = DefaultMainWindowRect;
  key->GetRect(IDS_KEY_SIZE, MainWindowRect);
  key->GetBool(IgnoreCrcName, IgnoreCrc);
  ReadEditor(*key, EditorConfig);
  ReadPrinter(*key, PrinterConfig);
  ReadAutodial(*key, AutodialConfig);
  ReadSearch(*key, SearchConfig);
  // `loadMore` is empty by default, and calling an empty std::function throws.
  if (loadMore) loadMore(*key);
}

void SaveSettings(const TConfigKeyOpener& openKey, const TMoreSettings& saveMore) {
  std::unique_ptr<TUConfigKey> key = openKey(false);
  if (!key) return;

  // Only four zeros count as empty here; the rectangle stored earlier then stays. A rectangle such
  // as 5 5 5 5 is written.
  if (MainWindowRect != URect{}) key->SetRect(IDS_KEY_SIZE, MainWindowRect);
  WriteEditor(*key, EditorConfig);
  WritePrinter(*key, PrinterConfig);
  WriteAutodial(*key, AutodialConfig);
  WriteSearch(*key, SearchConfig);
  if (saveMore) saveMore(*key);
}
