// The version information of a module: nothing from files without it, and
// the values of the very module given.
#include "app/win32/RCVersion.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(RCVersionTest, FilesWithoutVersionInformationAnswerNothing) {
  // The test program has no version resource.
  ProjectRCVersion self(GetModuleHandleA(nullptr));
  ProjectRCVersion missing(std::string("C:\\no such folder\\none.exe"));
  ProjectRCVersion empty{std::string()};
  for (const ProjectRCVersion* version : {&self, &missing, &empty}) {
    EXPECT_FALSE(version->HasBlock());
    EXPECT_EQ(version->Translation(), 0u);
    const char* value = "untouched";
    EXPECT_FALSE(version->ProductVersion(value));
    EXPECT_EQ(value, nullptr);
  }
}

TEST(RCVersionTest, ReadsTheModuleItIsGiven) {
  // A system library with version information of its own.
  ProjectRCVersion kernel(GetModuleHandleA("kernel32.dll"));
  ASSERT_TRUE(kernel.HasBlock());
  const char* value = nullptr;
  EXPECT_TRUE(kernel.FileVersion(value));
  ASSERT_NE(value, nullptr);
  EXPECT_NE(value[0], '\0');
}

}  // namespace
