// LoadSettings and SaveSettings over the program's registry key and the
// user's locale: what the application calls at start and at exit.
#pragma once

// Whether the user default locale measures in metric units.
bool IsMetricLocale();

void LoadSettings();
void SaveSettings();
