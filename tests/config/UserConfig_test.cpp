/*
 * Moves settings between the global configuration records and a key store, which here lives in
 * memory. LoadSettings and SaveSettings reach the store through an opener and take an optional
 * hook with which a caller keeps a list of its own in the same key. Because the records are
 * globals, Restart can play the next run: it resets them while the store keeps its values. The
 * tests plant and inspect stored values through separate keys, without going through the settings
 * code.
 */
#include "config/UserConfig.h"

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SavedSettings.h"
#include "config/MemoryKey.h"

namespace {

// Every test starts from the built-in defaults and leaves the records as it
// found them; Restart is the next run of the program.
class UserConfigTest : public SettingsTest {
protected:
  static void Restart() { TSavedSettings::UseDefaults(); }

  // A list of the layers above that keeps itself in the same store, as the
  // application's recent files do.
  static TMoreSettings Loading(TUHistoryList& list) {
    // The lambda holds the list by reference, so the list must outlive the call that receives the
    // hook.
    return [&list](TUConfigKey& key) { list.Load(key, "MRU-List"); };
  }
  static TMoreSettings Saving(const TUHistoryList& list) {
    return [&list](TUConfigKey& key) { list.Save(key, "MRU-List"); };
  }

  TConfigKeyOpener Opener() {
    // Each opening makes a new key over the same Store, so a load sees what an earlier save wrote.
    // The captured this ties the opener to the running test.
    return [this](bool readOnly) { return std::make_unique<TUMemoryKey>(Store, readOnly); };
  }

  // Stores values as an earlier run or the user outside the program left them.
  void StoreText(const std::string& name, const std::string& text) {
    // The key is a temporary and is gone at the end of the statement, so none stays open while the
    // settings code runs.
    TUMemoryKey(Store, false).SetString(name, text);
  }
  void StoreNumber(const std::string& name, std::int32_t number) {
    TUMemoryKey(Store, false).SetInt(name, number);
  }
  std::string StoredText(const std::string& name) {
    // The marker tells an absent value from a stored empty text. It relies on GetString leaving
    // the text alone when it finds nothing.
    std::string text = "<missing>";
    TUMemoryKey(Store, true).GetString(name, text);
    return text;
  }
  std::int64_t StoredNumber(const std::string& name) {
    std::int32_t number = 0;
    // Tells a number that is missing from a stored 0.
    if (!TUMemoryKey(Store, true).GetInt(name, number)) return -999999;
    return number;
  }

  // GoogleTest builds a new fixture object for each test, so the store starts empty each time.
  TUMemoryStore Store;
};

// The editor's fonts are optional, and a null pointer means that none is set.
std::string FontText(const std::unique_ptr<UFont>& font) {
  return font ? font->ToText() : "<absent>";
}

// Lists the entries from index 0, which holds the latest addition.
std::vector<std::string> EntriesOf(const TUHistoryList& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.Count(); ++i) entries.push_back(list.At(i));
  return entries;
}

}  // namespace

TEST_F(UserConfigTest, FirstStartUsesDefaultsAndCreatesNothing) {
  // The second argument says whether the locale is metric; it does not come from the store.
  LoadSettings(Opener(), false);
  // Loading must not create the store; that is left to saving.
  EXPECT_FALSE(Store.Exists);
  // No rectangle: the program places the first window on the screen.
  EXPECT_EQ(MainWindowRect, URect{});
  EXPECT_EQ(EditorConfig.Colours, 0) << "the colours follow Windows";
  EXPECT_EQ(EditorConfig.TitleFont, nullptr);
  EXPECT_EQ(EditorConfig.TextFont, nullptr);
  // A font's text is its face, its size and its style letters, with R when no style is set.
  EXPECT_EQ(PrinterConfig.TitleFont.ToText(), "Arial,240,B");
  EXPECT_EQ(PrinterConfig.TextFont.ToText(), "Times New Roman,200,R");
  EXPECT_EQ(PrinterConfig.BorderFont.ToText(), "Arial,200,R");
  EXPECT_FALSE(IgnoreCrc);
}

TEST_F(UserConfigTest, SaveWritesEverySettingUnderItsName) {
  TUHistoryList recent(4, false);
  recent.Add("C:\\Notes\\plan.vel");
  SearchConfig.FindHistory.Add("needle");
  // An empty replacement is a real entry: it is counted and stored as Replace-1 with an empty
  // text.
  SearchConfig.ReplaceHistory.Add("");
  MainWindowRect = {50, 50, 500, 450};
  SaveSettings(Opener(), Saving(recent));
  ASSERT_TRUE(Store.Exists);

  // Text decides how a row is compared: null means the value is a number, while "" is an expected
  // empty text.
  const struct {
    const char* Name;
    const char* Text;  // null: a number
    std::int32_t Number;
  } expected[] = {
      {"Size", "50 50 500 450", 0},
      {"Autosave", nullptr, 0},
      {"Save-Period", nullptr, 15},
      {"Make-Backups", nullptr, 0},
      {"List-Size", nullptr, 40},
      {"Edit-Tab-Size", nullptr, 720},
      {"Split-Vertical", nullptr, 1},
      {"Show-Toolbar", nullptr, 1},
      {"Show-Statusbar", nullptr, 1},
      {"Show-Tooltips", nullptr, 1},
      {"Colours", nullptr, 0},
      {"Print-Title-Font", "Arial,240,B", 0},
      {"Print-Text-Font", "Times New Roman,200,R", 0},
      {"Print-Border-Font", "Arial,200,R", 0},
      {"Header", "&c&f", 0},
      {"Footer", "&c&p", 0},
      {"Margins", "1440 1440 1440 1440", 0},
      {"Columns", nullptr, 1},
      {"Gutter", nullptr, 720},
      {"Print-Tab-Size", nullptr, 720},
      {"OneNotePerPage", nullptr, 0},
      {"Dial-Port", nullptr, 0},
      {"Dial-Speed", nullptr, 0},
      {"Dial-Prefix", "", 0},
      {"Dial-Intl-Prefix", "00", 0},
      {"Dial-Modem-Init", "", 0},
      {"Dial-Pulse", nullptr, 0},
      {"Find-Count", nullptr, 1},
      {"Find-1", "needle", 0},
      {"Replace-Count", nullptr, 1},
      {"Replace-1", "", 0},
      {"Goto-String", "", 0},
      {"MRU-List-Count", nullptr, 1},
      {"MRU-List-1", "C:\\Notes\\plan.vel", 0},
  };
  for (const auto& value : expected) {
    SCOPED_TRACE(value.Name);
    if (value.Text != nullptr)
      EXPECT_EQ(StoredText(value.Name), value.Text);
    else
      EXPECT_EQ(StoredNumber(value.Name), value.Number);
  }
  // Nothing else: no editor fonts (absent), no Ignore-CRC.
  EXPECT_EQ(Store.Values.size(), std::size(expected));
}

// A run that had an encrypted document open leaves the store with the
// searches of the runs before it; everything else is written as usual.
TEST_F(UserConfigTest, ARunThatSawAnEncryptedDocumentStoresNoSearches) {
  // These values stand for an earlier run, before any encrypted document was opened.
  StoreNumber("Find-Count", 1);
  StoreText("Find-1", "earlier");
  StoreText("Goto-String", "Shopping");
  LoadSettings(Opener(), false);
  // These searches belong to the present run and exist in memory alongside the loaded ones.
  SearchConfig.FindHistory.Add("SECONDMARK-5522");
  SearchConfig.ReplaceHistory.Add("PIN 4711");
  SearchConfig.GotoText = "Bank";
  MainWindowRect = {1, 2, 603, 404};
  // The flag counts at the moment of saving, so it also holds back searches made before it was
  // set.
  SearchConfig.SawEncryptedDocument = true;
  SaveSettings(Opener());

  EXPECT_EQ(StoredNumber("Find-Count"), 1);
  EXPECT_EQ(StoredText("Find-1"), "earlier");
  EXPECT_EQ(StoredText("Find-2"), "<missing>");
  EXPECT_EQ(StoredText("Replace-1"), "<missing>");
  // The count must be absent altogether: even a stored 0 would show that the replace history had
  // been written.
  EXPECT_EQ(StoredNumber("Replace-Count"), -999999);
  EXPECT_EQ(StoredText("Goto-String"), "Shopping");
  EXPECT_EQ(StoredText("Size"), "1 2 603 404");
  // Looks through all values, not just the search names, so the marked texts cannot slip in under
  // another name.
  for (const auto& [name, value] : Store.Values) {
    SCOPED_TRACE(name);
    EXPECT_EQ(value.Text.find("SECONDMARK"), std::string::npos);
    EXPECT_EQ(value.Text.find("4711"), std::string::npos);
  }

  Restart();
  LoadSettings(Opener(), false);
  EXPECT_FALSE(SearchConfig.SawEncryptedDocument) << "each run starts afresh";
  // The next run gets back the earlier search and not the one added beside it.
  EXPECT_EQ(EntriesOf(SearchConfig.FindHistory), (std::vector<std::string>{"earlier"}));
}

TEST_F(UserConfigTest, EverySettingSurvivesARestart) {
  // The values differ from the defaults, so a setting that was not saved or not loaded is noticed.
  // Many sit right at a limit: 30 for the period, 5 for the list size, 2880 for the tab, 12
  // columns. Their neighbours 31, 4, 2881 and 13 are refused in
  // UnusableStoredValuesKeepTheDefault.
  MainWindowRect = {10, 20, 810, 620};
  EditorConfig.Autosave = true;
  EditorConfig.SavePeriod = 30;
  EditorConfig.MakeBackups = true;
  EditorConfig.ListSize = 5;
  EditorConfig.EditTabSize = 2880;
  EditorConfig.TitleFont = std::make_unique<UFont>("Arial", 180, UFont::Bold);
  EditorConfig.TextFont = std::make_unique<UFont>("Courier New", 200, UFont::Italic);
  EditorConfig.SplitVertical = false;
  EditorConfig.ShowToolbar = false;
  EditorConfig.ShowStatusbar = false;
  EditorConfig.ShowTooltips = false;
  EditorConfig.Colours = 2;
  PrinterConfig.Header = "&t";
  // An empty footer has to come back empty and not be taken for a missing one, which would bring
  // back "&c&p".
  PrinterConfig.Footer = "";
  PrinterConfig.Margins = {360, 720, 5760, 1000};
  PrinterConfig.Columns = 12;
  PrinterConfig.Gutter = 360;
  PrinterConfig.PrintTabSize = 5760;
  PrinterConfig.TitleFont.Set("Verdana", 280, UFont::Bold | UFont::Underline);
  PrinterConfig.TextFont.Set("Georgia", 220, 0u);
  PrinterConfig.BorderFont.Set("Tahoma", 160, UFont::Italic | UFont::Strikeout);
  PrinterConfig.OneNotePerPage = true;
  AutodialConfig.Port = 3;
  AutodialConfig.Speed = 5;
  AutodialConfig.Prefix = "0,";
  AutodialConfig.IntlPrefix = "011";
  AutodialConfig.ModemInit = "&F E0";
  AutodialConfig.Pulse = true;
  SearchConfig.FindHistory.Add("first");
  SearchConfig.FindHistory.Add("second");
  SearchConfig.ReplaceHistory.Add("with");
  SearchConfig.GotoText = "Meeting";
  TUHistoryList recent(4, false);
  for (const char* path : {"a.vel", "b.vel", "c.vel"}) recent.Add(path);
  SaveSettings(Opener(), Saving(recent));

  // Without this the records would still hold the values set above, and the checks would pass even
  // if loading did nothing.
  Restart();
  TUHistoryList reloaded(4, false);
  LoadSettings(Opener(), false, Loading(reloaded));

  EXPECT_EQ(MainWindowRect, (URect{10, 20, 810, 620}));
  EXPECT_TRUE(EditorConfig.Autosave);
  EXPECT_EQ(EditorConfig.SavePeriod, 30);
  EXPECT_TRUE(EditorConfig.MakeBackups);
  EXPECT_EQ(EditorConfig.ListSize, 5);
  EXPECT_EQ(EditorConfig.EditTabSize, 2880);
  EXPECT_EQ(FontText(EditorConfig.TitleFont), "Arial,180,B");
  EXPECT_EQ(FontText(EditorConfig.TextFont), "Courier New,200,I");
  EXPECT_FALSE(EditorConfig.SplitVertical);
  EXPECT_FALSE(EditorConfig.ShowToolbar);
  EXPECT_FALSE(EditorConfig.ShowStatusbar);
  EXPECT_FALSE(EditorConfig.ShowTooltips);
  EXPECT_EQ(EditorConfig.Colours, 2);
  EXPECT_EQ(PrinterConfig.Header, "&t");
  EXPECT_EQ(PrinterConfig.Footer, "");
  EXPECT_EQ(PrinterConfig.Margins, (URect{360, 720, 5760, 1000}));
  EXPECT_EQ(PrinterConfig.Columns, 12);
  EXPECT_EQ(PrinterConfig.Gutter, 360);
  EXPECT_EQ(PrinterConfig.PrintTabSize, 5760);
  // Styles combine as letters in a fixed order: bold and underline give BU, italic and strikeout
  // give IS.
  EXPECT_EQ(PrinterConfig.TitleFont.ToText(), "Verdana,280,BU");
  EXPECT_EQ(PrinterConfig.TextFont.ToText(), "Georgia,220,R");
  EXPECT_EQ(PrinterConfig.BorderFont.ToText(), "Tahoma,160,IS");
  EXPECT_TRUE(PrinterConfig.OneNotePerPage);
  EXPECT_EQ(AutodialConfig.Port, 3);
  EXPECT_EQ(AutodialConfig.Speed, 5);
  EXPECT_EQ(AutodialConfig.Prefix, "0,");
  EXPECT_EQ(AutodialConfig.IntlPrefix, "011");
  EXPECT_EQ(AutodialConfig.ModemInit, "&F E0");
  EXPECT_TRUE(AutodialConfig.Pulse);
  EXPECT_EQ(EntriesOf(SearchConfig.FindHistory), (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(EntriesOf(SearchConfig.ReplaceHistory), (std::vector<std::string>{"with"}));
  EXPECT_EQ(SearchConfig.GotoText, "Meeting");
  // The order must survive the round trip. The files were added as a, b, c, and the latest still
  // comes first after loading.
  EXPECT_EQ(EntriesOf(reloaded), (std::vector<std::string>{"c.vel", "b.vel", "a.vel"}));
}

TEST_F(UserConfigTest, UnusableStoredValuesKeepTheDefault) {
  // A value to plant in the store. IsText picks the kind, so a row can put a number where a text
  // belongs, or the reverse.
  struct Stored {
    const char* Name;
    bool IsText;
    const char* Text;
    std::int32_t Number;
  };
  // The table keeps only the pointer from c_str(), so this string must stay alive and unchanged
  // while the table is in use.
  static const std::string TooLong(256, 'h');
  // The rows cover three kinds of unusable values: text that does not parse, values of the wrong
  // kind, and numbers out of range. KeptDefault looks at the global records after loading and
  // captures nothing.
  const struct {
    Stored Value;
    std::function<bool()> KeptDefault;
  } cases[] = {
      {{"Size", true, "50 50 500", 0}, [] { return MainWindowRect == URect{}; }},
      {{"Size", false, "", 5}, [] { return MainWindowRect == URect{}; }},
      {{"Edit-Text-Font", true, "Arial", 0}, [] { return EditorConfig.TextFont == nullptr; }},
      {{"Edit-Title-Font", true, ",200,B", 0}, [] { return EditorConfig.TitleFont == nullptr; }},
      {{"Print-Text-Font", true, "Arial,,B", 0},
       [] { return PrinterConfig.TextFont.ToText() == "Times New Roman,200,R"; }},
      {{"Print-Title-Font", false, "", 3},
       [] { return PrinterConfig.TitleFont.ToText() == "Arial,240,B"; }},
      {{"Save-Period", true, "20", 0}, [] { return EditorConfig.SavePeriod == 15; }},
      {{"Autosave", true, "1", 0}, [] { return !EditorConfig.Autosave; }},
      {{"Header", false, "", 1}, [] { return PrinterConfig.Header == "&c&f"; }},
      {{"Header", true, TooLong.c_str(), 0}, [] { return PrinterConfig.Header == "&c&f"; }},
      // Out of what the option dialogs allow.
      {{"Save-Period", false, "", 0}, [] { return EditorConfig.SavePeriod == 15; }},
      {{"Save-Period", false, "", 31}, [] { return EditorConfig.SavePeriod == 15; }},
      {{"List-Size", false, "", 4}, [] { return EditorConfig.ListSize == 40; }},
      {{"List-Size", false, "", 96}, [] { return EditorConfig.ListSize == 40; }},
      {{"Colours", false, "", 3}, [] { return EditorConfig.Colours == 0; }},
      {{"Colours", false, "", -1}, [] { return EditorConfig.Colours == 0; }},
      {{"Edit-Tab-Size", false, "", 359}, [] { return EditorConfig.EditTabSize == 720; }},
      {{"Edit-Tab-Size", false, "", 2881}, [] { return EditorConfig.EditTabSize == 720; }},
      {{"Columns", false, "", 0}, [] { return PrinterConfig.Columns == 1; }},
      {{"Columns", false, "", 13}, [] { return PrinterConfig.Columns == 1; }},
      {{"Gutter", false, "", 359}, [] { return PrinterConfig.Gutter == 720; }},
      {{"Print-Tab-Size", false, "", 0}, [] { return PrinterConfig.PrintTabSize == 720; }},
      {{"Print-Tab-Size", false, "", 5761}, [] { return PrinterConfig.PrintTabSize == 720; }},
      {{"Margins", true, "1440 1440 1440 100", 0},
       [] {
         // 100 is too small for a margin, while 360 is accepted in EverySettingSurvivesARestart.
         // Raising it to the nearest limit would fail here too.
         return PrinterConfig.Margins == URect{1440, 1440, 1440, 1440};
       }},
      {{"Margins", true, "1440 6000 1440 1440", 0},
       [] {
         // 6000 is above 5760, the largest margin shown to load. Again the default must remain,
         // not a clamped value.
         return PrinterConfig.Margins == URect{1440, 1440, 1440, 1440};
       }},
      {{"Dial-Port", false, "", 4}, [] { return AutodialConfig.Port == 0; }},
      {{"Dial-Port", false, "", -1}, [] { return AutodialConfig.Port == 0; }},
      {{"Dial-Speed", false, "", 6}, [] { return AutodialConfig.Speed == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Value.Name) + " = " +
                 (c.Value.IsText ? c.Value.Text : std::to_string(c.Value.Number)));
    // Both the records and the store are cleared, so neither a setting nor a planted value from
    // one case can affect the next.
    Restart();
    Store = TUMemoryStore();
    if (c.Value.IsText)
      StoreText(c.Value.Name, c.Value.Text);
    else
      StoreNumber(c.Value.Name, c.Value.Number);
    LoadSettings(Opener(), false);
    EXPECT_TRUE(c.KeptDefault());
  }
}

TEST_F(UserConfigTest, BooleansReadAnyNonZeroAndWriteOne) {
  // 2 reads as true but is written back as 1, so saving normalizes the stored number.
  StoreNumber("Autosave", 2);
  StoreNumber("Show-Toolbar", 0);
  LoadSettings(Opener(), false);
  EXPECT_TRUE(EditorConfig.Autosave);
  EXPECT_FALSE(EditorConfig.ShowToolbar);
  SaveSettings(Opener());
  EXPECT_EQ(StoredNumber("Autosave"), 1);
  EXPECT_EQ(StoredNumber("Show-Toolbar"), 0);
}

TEST_F(UserConfigTest, IgnoreCrcIsReadButNeverWritten) {
  // 2 is a telling choice: a setting written like the other booleans would come back as 1, so
  // finding 2 after the save shows that it was left alone.
  StoreNumber("Ignore-CRC", 2);
  LoadSettings(Opener(), false);
  EXPECT_TRUE(IgnoreCrc);
  SaveSettings(Opener());
  EXPECT_EQ(StoredNumber("Ignore-CRC"), 2);

  Restart();
  Store = TUMemoryStore();
  // Even when set in memory, the flag must not create a value in an empty store.
  IgnoreCrc = true;
  SaveSettings(Opener());
  EXPECT_EQ(StoredNumber("Ignore-CRC"), -999999);
}

TEST_F(UserConfigTest, FontThatIsNotSetLeavesTheStoredOne) {
  // Parses, but with size 0 it is not set and must not overwrite what is stored.
  StoreText("Print-Title-Font", "Arial,abc,B");
  StoreText("Edit-Text-Font", "Courier,200,R");
  LoadSettings(Opener(), false);
  EXPECT_FALSE(PrinterConfig.TitleFont.IsSet());
  // A default-constructed font exists but is not set. Saving must treat it like the printer font
  // above and keep the stored text.
  EditorConfig.TextFont = std::make_unique<UFont>();
  SaveSettings(Opener());
  EXPECT_EQ(StoredText("Print-Title-Font"), "Arial,abc,B");
  EXPECT_EQ(StoredText("Edit-Text-Font"), "Courier,200,R");
}

TEST_F(UserConfigTest, EditorFontFailingToParseKeepsThePresentOne) {
  // The font is in place before loading. A stored text that does not parse must neither replace it
  // nor reset it to null.
  EditorConfig.TextFont = std::make_unique<UFont>("Courier", 200, 0u);
  StoreText("Edit-Text-Font", "broken");
  LoadSettings(Opener(), false);
  EXPECT_EQ(FontText(EditorConfig.TextFont), "Courier,200,R");
}

TEST_F(UserConfigTest, SearchOptionsStartAtTheirDefaults) {
  SearchConfig.Forward = false;
  SearchConfig.AllNotes = false;
  SearchConfig.RegularExpression = true;
  SearchConfig.WholeWords = true;
  SearchConfig.PromptOnReplace = false;
  SearchConfig.IgnoreCase = false;
  // Saving changed options first shows that they are not carried over: the load below still brings
  // the defaults.
  SaveSettings(Opener());
  // The options must be reset whether or not there are stored settings to read, so both ways
  // through loading are tried.
  for (bool withStore : {true, false}) {
    SCOPED_TRACE(withStore ? "stored settings" : "no settings");
    if (!withStore) Store = TUMemoryStore();
    // Changed again on each pass, because the load of the first pass has already put the defaults
    // back.
    SearchConfig.Forward = false;
    SearchConfig.RegularExpression = true;
    SearchConfig.IgnoreCase = false;
    LoadSettings(Opener(), false);
    EXPECT_TRUE(SearchConfig.Forward);
    EXPECT_TRUE(SearchConfig.AllNotes);
    EXPECT_FALSE(SearchConfig.RegularExpression);
    EXPECT_FALSE(SearchConfig.WholeWords);
    EXPECT_TRUE(SearchConfig.PromptOnReplace);
    EXPECT_TRUE(SearchConfig.IgnoreCase);
  }
}

TEST_F(UserConfigTest, EmptyHistoryEntriesOnlySurviveInReplace) {
  SearchConfig.ReplaceHistory.Add("x");
  SearchConfig.ReplaceHistory.Add("");
  SaveSettings(Opener());
  // Planted by hand after the save. Loading must drop the empty first entry and go on to the
  // second, although the count says 2.
  StoreNumber("Find-Count", 2);
  StoreText("Find-1", "");
  StoreText("Find-2", "needle");

  Restart();
  LoadSettings(Opener(), false);
  // The empty text was added last and so comes first; in this history it stands for replacing with
  // nothing.
  EXPECT_EQ(EntriesOf(SearchConfig.ReplaceHistory), (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(EntriesOf(SearchConfig.FindHistory), (std::vector<std::string>{"needle"}));
}

TEST_F(UserConfigTest, WithoutRecentFileListNothingIsStoredForIt) {
  StoreNumber("MRU-List-Count", 1);
  StoreText("MRU-List-1", "a.vel");
  // Without a hook, neither loading nor saving touches the list's values, and the stored count
  // stays 1.
  LoadSettings(Opener(), false);
  SaveSettings(Opener());
  EXPECT_EQ(StoredNumber("MRU-List-Count"), 1);

  TUHistoryList recent(4, false);
  LoadSettings(Opener(), false, Loading(recent));
  EXPECT_EQ(EntriesOf(recent), (std::vector<std::string>{"a.vel"}));
  // An emptied list is different from no list: with the hook given, saving writes the count 0 over
  // the stored 1.
  recent.Clear();
  SaveSettings(Opener(), Saving(recent));
  EXPECT_EQ(StoredNumber("MRU-List-Count"), 0);
}

TEST_F(UserConfigTest, LocaleChoosesTheDefaultUnit) {
  LoadSettings(Opener(), true);
  EXPECT_TRUE(MetricLocale);
  EXPECT_EQ(LocaleDistanceUnit, DistanceUnitCentimetres);
  LoadSettings(Opener(), false);
  EXPECT_FALSE(MetricLocale);
  EXPECT_EQ(LocaleDistanceUnit, DistanceUnitInches);
}

TEST_F(UserConfigTest, NoStoreAtAllKeepsDefaults) {
  // 60 is not the default, so the test also shows that loading without a store leaves the records
  // as they are.
  EditorConfig.ListSize = 60;
  // An opener may return null when there is no store. Both functions must then do without a key.
  LoadSettings([](bool) { return std::unique_ptr<TUConfigKey>(); }, false);
  SaveSettings([](bool) { return std::unique_ptr<TUConfigKey>(); });
  EXPECT_EQ(EditorConfig.ListSize, 60);
  EXPECT_EQ(LocaleDistanceUnit, DistanceUnitInches);
}
