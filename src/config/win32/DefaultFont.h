// The font of the title list and the editor when the settings name none.
#pragma once

#include <windows.h>

// The system's message font (Segoe UI on Windows 10 and 11) at the system's
// resolution, made on first use and kept for the run; the program does not
// store it in the settings. Null when the system gives no metrics.
HFONT MessageFont();
