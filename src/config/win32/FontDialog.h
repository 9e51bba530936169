// The font chooser of the option dialogs.
#pragma once

#include <windows.h>

#include <memory>

#include "config/Font.h"

// Runs the common font dialog with sizes of 6 to 72 points, over the fonts
// of `printer` when given, else the screen's, starting from `initial` at its
// size in points when given. Null when cancelled.
std::unique_ptr<UFont> ChooseFontDialog(HWND parent, HDC printer, const UFont* initial);
