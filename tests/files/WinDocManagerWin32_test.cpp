#include "files/win32/WinDocManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A menu bar whose first popup is a File menu like the program's.
class FileMenu {
public:
  explicit FileMenu(bool withRecentItem) : Bar(CreateMenu()), File(CreatePopupMenu()) {
    AppendMenuA(File, MF_STRING, 24331, "&New");
    AppendMenuA(File, MF_STRING, 24332, "&Open...");
    AppendMenuA(File, MF_SEPARATOR, 0, nullptr);
    if (withRecentItem) AppendMenuA(File, MF_STRING | MF_GRAYED, 191, "Recent File");
    AppendMenuA(File, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(File, MF_STRING, 24310, "E&xit");
    AppendMenuA(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(File), "&File");
  }
  ~FileMenu() { DestroyMenu(Bar); }
  FileMenu(const FileMenu&) = delete;
  FileMenu& operator=(const FileMenu&) = delete;

  // "id text" for each item, separators as "-".
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(File); ++i) {
      const UINT id = GetMenuItemID(File, i);
      char text[300] = "";
      GetMenuStringA(File, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      items.push_back(id == 0 ? "-" : std::to_string(id) + " " + text);
    }
    return items;
  }

  HMENU Bar;
  HMENU File;
};

using Items = std::vector<std::string>;

}  // namespace

TEST(RecentMenuWin32, NumberedItemsTakeThePlaceOfRecentFile) {
  FileMenu menu(true);
  UpdateRecentItems(menu.Bar, {"&1 b.vel", "&2 C:\\x\\a.vel"});
  EXPECT_EQ(menu.Items(), (Items{"24331 &New", "24332 &Open...", "-", "191 &1 b.vel",
                                 "192 &2 C:\\x\\a.vel", "-", "24310 E&xit"}));
  // The recent items are enabled even where the placeholder was grey.
  EXPECT_EQ(GetMenuState(menu.File, 191, MF_BYCOMMAND) & MF_GRAYED, 0u);

  // The next opening of the menu replaces them; nothing is left twice.
  UpdateRecentItems(menu.Bar, {"&1 c.vel", "&2 b.vel", "&3 C:\\x\\a.vel"});
  EXPECT_EQ(menu.Items(), (Items{"24331 &New", "24332 &Open...", "-", "191 &1 c.vel",
                                 "192 &2 b.vel", "193 &3 C:\\x\\a.vel", "-", "24310 E&xit"}));
}

TEST(RecentMenuWin32, WithoutTheItemTheEntriesGoAtTheEnd) {
  FileMenu menu(false);
  UpdateRecentItems(menu.Bar, {"&1 a.vel"});
  EXPECT_EQ(menu.Items(),
            (Items{"24331 &New", "24332 &Open...", "-", "-", "24310 E&xit", "191 &1 a.vel"}));
}

TEST(RecentMenuWin32, EmptyListLeavesTheMenuAlone) {
  FileMenu menu(true);
  const Items before = menu.Items();
  UpdateRecentItems(menu.Bar, {});
  EXPECT_EQ(menu.Items(), before);
  UpdateRecentItems(nullptr, {"&1 a.vel"});  // no menu bar: nothing to do, no crash
}

TEST(RecentMenuWin32, EnablerOfTheFirstEntryFollowsTheList) {
  UWinDocManager manager(NativeFormats());
  TCommandEnabler empty(191);
  ASSERT_TRUE(manager.EvCommandEnable(empty));
  EXPECT_FALSE(empty.IsEnabled());

  manager.RecentFiles().Add("C:\\notes\\a.vel");
  TCommandEnabler filled(191);
  ASSERT_TRUE(manager.EvCommandEnable(filled));  // no main window yet: no menu to change
  EXPECT_TRUE(filled.IsEnabled());
}
