// The settings over the program's registry key and the user's locale.
#include "config/win32/Settings.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(SettingsWin32, MetricLocaleFollowsTheMeasurementSetting) {
  char measure[4] = {};
  ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure), 0);
  EXPECT_EQ(IsMetricLocale(), std::string(measure) == "0");
}

}  // namespace
