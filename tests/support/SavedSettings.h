// The program-wide settings records for the length of a test: each test
// starts from the built-in defaults, may change any record as the program
// would, and leaves them as it found them.
#pragma once

#include <gtest/gtest.h>

#include "config/UserConfig.h"

class TSavedSettings {
public:
  // Moves the records aside and puts the built-in defaults in their place.
  TSavedSettings();
  // Puts the records back.
  ~TSavedSettings();
  TSavedSettings(const TSavedSettings&) = delete;
  TSavedSettings& operator=(const TSavedSettings&) = delete;

  // The built-in defaults again, as after a fresh start of the program.
  static void UseDefaults();

private:
  bool IgnoreCrcWas;
  URect MainWindowRectWas;
  TEditorConfig EditorWas;
  TPrinterConfig PrinterWas;
  TAutodialConfig AutodialWas;
  TSearchConfig SearchWas;
  bool MetricLocaleWas;
  int LocaleDistanceUnitWas;
};

// A fixture for tests that use the settings records.
class SettingsTest : public ::testing::Test {
protected:
  TSavedSettings Settings;
};
