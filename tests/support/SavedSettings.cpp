/*
 * Takes the global settings into members, installs defaults and writes the saved values back on
 * destruction, so nested objects must end in reverse order of creation.
 */
#include "SavedSettings.h"

#include <utility>

TSavedSettings::TSavedSettings()
    : IgnoreCrcWas(IgnoreCrc),
      MainWindowRectWas(MainWindowRect),
      EditorWas(std::move(EditorConfig)),
      PrinterWas(PrinterConfig),
      AutodialWas(AutodialConfig),
      SearchWas(SearchConfig),
      MetricLocaleWas(MetricLocale),
      LocaleDistanceUnitWas(LocaleDistanceUnit) {
  // EditorConfig was moved from above, so it needs this fresh value before use.
  UseDefaults();
}

TSavedSettings::~TSavedSettings() {
  IgnoreCrc = IgnoreCrcWas;
  MainWindowRect = MainWindowRectWas;
  EditorConfig = std::move(EditorWas);
  PrinterConfig = PrinterWas;
  AutodialConfig = AutodialWas;
  SearchConfig = SearchWas;
  MetricLocale = MetricLocaleWas;
  LocaleDistanceUnit = LocaleDistanceUnitWas;
}

// Leaves the saved members alone, so resetting midway doesn't affect the final restore.
void TSavedSettings::UseDefaults() {
  IgnoreCrc = false;
  MainWindowRect = DefaultMainWindowRect;
  EditorConfig = TEditorConfig();
  PrinterConfig = TPrinterConfig();
  AutodialConfig = TAutodialConfig();
  SearchConfig = TSearchConfig();
  MetricLocale = false;
  LocaleDistanceUnit = DistanceUnitTwips;
}
