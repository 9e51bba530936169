// The title list's popup menu, copied from the program's resources so that
// each list owns its own.
#include "view/win32/TitleList.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// The source is destroyed before the copy is read, so the copy must hold its own texts. The
// separator counts as an item, which puts the second command at position 2. Texts are cut at 79
// characters; the 128-byte buffer shows that the copy did this, not the reading.
TEST(PopupCopyTest, CopiesCommandItemsWithTheirTexts) {
  HMENU source = CreateMenu();
  AppendMenuA(source, MF_STRING, 301, "&Add");
  AppendMenuA(source, MF_SEPARATOR, 0, nullptr);
  const std::string longText(100, 'w');
  AppendMenuA(source, MF_STRING, 307, longText.c_str());
  HMENU copy = CopyPopupMenu(source);
  DestroyMenu(source);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(GetMenuItemCount(copy), 3);
  char text[128];
  EXPECT_EQ(GetMenuItemID(copy, 0), 301u);
  GetMenuStringA(copy, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Add");
  EXPECT_EQ(GetMenuItemID(copy, 2), 307u);
  GetMenuStringA(copy, 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), std::string(79, 'w'));
  DestroyMenu(copy);
  EXPECT_EQ(CopyPopupMenu(GetModuleHandleA(nullptr), 4711), nullptr);
}

}  // namespace
