// The tool bar's pictures: their size for the screen's resolution, one
// picture and one greyed picture per button.
#include "platform/win32/ButtonImages.h"

#include "platform/Scaling.h"
#include "platform/win32/Dpi.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "ProbeWindows.h"

namespace {

TEST_F(DecoratedFrame, ToolBarPicturesSuitTheWindowsResolution) {
  const int size = PictureSizeFor(WindowDpi(Frame->GetHandle()));
  EXPECT_EQ(ToolBar->GetImageSize(), size);
  HWND control = ToolBar->GetToolBarHandle();
  // One picture per button, and a greyed one of the same size for each.
  for (UINT list : {TB_GETIMAGELIST, TB_GETDISABLEDIMAGELIST}) {
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageA(control, list, 0, 0));
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 4);
    int width = 0, height = 0;
    ImageList_GetIconSize(images, &width, &height);
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
  }
}

}  // namespace
