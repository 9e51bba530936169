// LoadSettings and SaveSettings over the program's registry key and the
// user's locale: what the application calls at start and at exit.
#pragma once

#include "config/UserConfig.h"

// Whether the user default locale measures in metric units.
bool IsMetricLocale();

void LoadSettings(const TMoreSettings& loadMore = nullptr);
void SaveSettings(const TMoreSettings& saveMore = nullptr);
