// Every number the built program can ask help for has a topic: each command
// of its menus, accelerators and tool-bar buttons (whose bitmaps carry their
// commands' numbers) and each of its dialogs, read from vel32.exe itself.
#include "help/HelpMap.h"

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramResources.h"

namespace {

// Called by EnumResourceNamesA for each resource, with the vector of ResourceIds in found. A name
// is either a number in the pointer's low word or a real string; only numbers are kept, so bitmaps
// named by text are passed over. TRUE keeps the enumeration going.
BOOL CALLBACK AddResourceId(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
  if (IS_INTRESOURCE(name)) {
    reinterpret_cast<std::vector<unsigned>*>(found)->push_back(
        unsigned(reinterpret_cast<ULONG_PTR>(name)));
  }
  return TRUE;
}

// The numbers of the resources of one type.
std::vector<unsigned> ResourceIds(HMODULE module, LPCSTR type) {
  std::vector<unsigned> ids;
  EnumResourceNamesA(module, type, AddResourceId, reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

void AddMenuCommands(HMENU menu, std::set<unsigned>& commands) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // A popup has no command of its own, so its items are collected instead; GetMenuItemID would
    // answer -1 for it.
    if (HMENU popup = GetSubMenu(menu, i)) {
      AddMenuCommands(popup, commands);
    } else if (const UINT id = GetMenuItemID(menu, i); id != 0 && id != UINT(-1)) {
      commands.insert(id);  // 0 is a separator
    }
  }
}

class HelpMapWin32 : public ::testing::Test {
protected:
  void SetUp() override {
    // Mapped as data: the resources can be read without running the program's code.
    Program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(Program) << ProgramPath();
  }
  void TearDown() override {
    // Runs even when the assertion in SetUp failed, with Program still null.
    if (Program) FreeLibrary(Program);
  }

  void ExpectTopics(const std::set<unsigned>& numbers, const char* what) {
    // Without this an empty set would pass, as the loop would have nothing to check.
    EXPECT_FALSE(numbers.empty()) << "no " << what << " found";
    for (unsigned number : numbers) EXPECT_NE(HelpTopic(number), "") << what << " " << number;
  }

  HMODULE Program = nullptr;
};

}  // namespace

TEST_F(HelpMapWin32, EveryMenuCommandHasATopic) {
  // A set, so a command found in several menus is looked up once.
  std::set<unsigned> commands;
  for (unsigned id : ResourceIds(Program, RT_MENU)) {
    HMENU menu = LoadMenuA(Program, MAKEINTRESOURCEA(id));
    ASSERT_TRUE(menu) << id;
    AddMenuCommands(menu, commands);
    DestroyMenu(menu);
  }
  ExpectTopics(commands, "menu command");
}

TEST_F(HelpMapWin32, EveryKeyCommandHasATopic) {
  std::set<unsigned> commands;
  for (unsigned id : ResourceIds(Program, RT_ACCELERATOR)) {
    HACCEL table = LoadAcceleratorsA(Program, MAKEINTRESOURCEA(id));
    ASSERT_TRUE(table) << id;
    // Without a buffer the first call returns the number of entries; the second fills the vector
    // made to that size.
    std::vector<ACCEL> keys(CopyAcceleratorTableA(table, nullptr, 0));
    CopyAcceleratorTableA(table, keys.data(), int(keys.size()));
    for (const ACCEL& key : keys) commands.insert(key.cmd);
  }
  ExpectTopics(commands, "key command");
}

TEST_F(HelpMapWin32, EveryToolBarButtonHasATopic) {
  const std::vector<unsigned> bitmaps = ResourceIds(Program, RT_BITMAP);
  ExpectTopics(std::set<unsigned>(bitmaps.begin(), bitmaps.end()), "tool-bar button");
}

TEST_F(HelpMapWin32, EveryDialogHasATopic) {
  const std::vector<unsigned> dialogs = ResourceIds(Program, RT_DIALOG);
  ExpectTopics(std::set<unsigned>(dialogs.begin(), dialogs.end()), "dialog");
}
