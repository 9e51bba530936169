// The tool bar's pictures: which size suits a window's resolution, and the
// picture of a command at that size with its greyed twin for a disabled
// button.
//
// The pictures are BITMAP resources: the one whose number is the command, of
// 16 pixels on a background that its top left pixel shows, and for the
// larger sizes those named BUTTON_<command>_24 and BUTTON_<command>_32, 32
// bits with transparency (tools/make-bitmaps draws them all).
#pragma once

#include <windows.h>

#include <commctrl.h>

// The size of the pictures for a screen resolution: 16 pixels at 100% (96
// dots per inch), 24 from 125%, 32 from 175%.
int ToolBarImageSize(unsigned dpi);
// The resolution a window is shown at: the window's own where the system
// tells it (Windows 10 1607 and later), else the screen's.
unsigned WindowDpi(HWND window);
// Adds the picture of command id at size pixels (32-bit image lists) to
// images and its greyed twin to disabledImages; answers its index. A
// missing drawing of that size is made from the 16-pixel one, a missing
// picture is transparent, so that the indexes of both lists stay in step.
int AddButtonImage(HIMAGELIST images, HIMAGELIST disabledImages, unsigned id, int size);
