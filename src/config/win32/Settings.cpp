/*
 * Binds the general LoadSettings and SaveSettings to the program's registry key and the user's
 * measurement system.
 */
#include "config/win32/Settings.h"

#include <windows.h>

#include "config/UserConfig.h"
#include "config/win32/RegistryKey.h"

namespace {

// OpenConfigKey is overloaded and cannot be passed by its bare name as an opener; this function
// can.
std::unique_ptr<TUConfigKey> OpenProgramKey(bool readOnly) {
  return OpenConfigKey(readOnly);
}

}  // namespace

bool IsMetricLocale() {
  char measure[4] = {};
  // Windows gives "0" for metric and "1" for U.S. units; a failed call counts as not metric.
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure) > 0 &&
         measure[0] == '0' && measure[1] == '\0';
}

void LoadSettings(const TMoreSettings& loadMore) {
  LoadSettings(OpenProgramKey, IsMetricLocale(), loadMore);
}

void SaveSettings(const TMoreSettings& saveMore) {
  SaveSettings(OpenProgramKey, saveMore);
}
