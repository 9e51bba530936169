// HTML Help over the help file the build makes beside vel32.exe. Under Wine
// its window shows the contents but not the topics; that it opens, and
// closes again, is what can be seen here. tools/test also runs this program
// with hhctrl.ocx switched off (VEL_NO_HTMLHELP), for the quiet failures.
#include "help/win32/HtmlHelp.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ProgramPath.h"
#include "resources/resource.h"

namespace {

std::string BuiltHelpFile() {
  const std::string program = ProgramPath();
  return program.substr(0, program.find_last_of("\\/") + 1) + "vel32.chm";
}

bool HtmlHelpSwitchedOff() {
  const char* value = std::getenv("VEL_NO_HTMLHELP");
  return value && *value;
}

BOOL CALLBACK CountHelpWindow(HWND window, LPARAM count) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && std::string(name) == "HH Parent" &&
      IsWindowVisible(window))
    ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The help windows of this process, once the messages waiting have run.
int HelpWindows() {
  MSG message;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 200) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
  int count = 0;
  EnumWindows(CountHelpWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

class HtmlHelpWin32 : public ::testing::Test {
protected:
  void SetUp() override {
    if (HtmlHelpSwitchedOff()) GTEST_SKIP() << "HTML Help is switched off in this run";
    ASSERT_NE(GetFileAttributesA(BuiltHelpFile().c_str()), INVALID_FILE_ATTRIBUTES)
        << BuiltHelpFile();
  }
};

}  // namespace

TEST_F(HtmlHelpWin32, OpensTheHelpFileForEachKindOfRequestAndClosesIt) {
  THtmlHelp help(BuiltHelpFile());
  EXPECT_FALSE(help.Show({THelpCommand::Quit, 0})) << "nothing to close yet";
  for (const THelpRequest& request :
       {THelpRequest{THelpCommand::Context, CM_FILE_OPEN}, THelpRequest{THelpCommand::Finder, 0},
        THelpRequest{THelpCommand::Index, 0}, THelpRequest{THelpCommand::HelpOnHelp, 0},
        THelpRequest{THelpCommand::Context, 1005}}) {
    EXPECT_TRUE(help.Show(request)) << HelpCommandName(request.Command) << " " << request.Context;
  }
  EXPECT_EQ(HelpWindows(), 1) << "one help window, reused";
  EXPECT_TRUE(help.Show({THelpCommand::Quit, 0}));
  EXPECT_EQ(HelpWindows(), 0);
}

TEST_F(HtmlHelpWin32, AMissingHelpFileFailsQuietly) {
  const std::string file = BuiltHelpFile();
  THtmlHelp help(file.substr(0, file.find_last_of('\\') + 1) + "no-such-help.chm");
  EXPECT_FALSE(help.Show({THelpCommand::Context, CM_FILE_OPEN}));
  EXPECT_FALSE(help.Show({THelpCommand::Finder, 0}));
  EXPECT_EQ(HelpWindows(), 0);
}

TEST(HtmlHelpWin32WithoutHtmlHelp, EveryRequestFailsQuietly) {
  if (!HtmlHelpSwitchedOff()) GTEST_SKIP() << "only where hhctrl.ocx is switched off";
  THtmlHelp help(BuiltHelpFile());
  EXPECT_FALSE(help.Show({THelpCommand::Context, CM_FILE_OPEN}));
  EXPECT_FALSE(help.Show({THelpCommand::Finder, 0}));
  EXPECT_FALSE(help.Show({THelpCommand::Quit, 0}));
}
