// The tool bar's pictures: which size suits a resolution, and the picture
// of a command at that size, for a light or a dark bar, with its greyed twin
// for a disabled button.
//
// The pictures are BITMAP resources of 32 bits with transparency, drawn by
// tools/make-bitmaps in the sizes of DrawnPictureSizes (platform/Scaling.h)
// and in two variants: the 16-pixel one for light bars has the command's
// number, the others are named BUTTON_<command>_<size> and, for dark bars,
// BUTTON_<command>_<size>_DARK.
#pragma once

#include <windows.h>

#include <commctrl.h>

// Adds the picture of command id at size pixels (32-bit image lists) to
// images and its greyed twin to disabledImages; answers its index. A size
// not drawn is made from the next larger drawing, a missing dark variant
// is the light one, a missing picture is transparent, so that the indexes
// of both lists stay in step.
int AddButtonImage(HIMAGELIST images, HIMAGELIST disabledImages, unsigned id, int size, bool dark);
