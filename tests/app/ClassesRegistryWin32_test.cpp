// The registry's classes as the file association reads and writes them,
// on keys of the test's own that it removes again.
#include "app/win32/ClassesRegistry.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace {

const char TestClass[] = "VelTest.ClassesRegistry";

// Removes the test class both before and after each test, so keys left by a run that was cut short
// cannot upset the test that expects no key at first.
class ClassesRegistryWin32 : public ::testing::Test {
protected:
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }
  static void Remove() {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, TestClass);
    // HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes, so the user's
    // half is also cleared by its own path. The results are ignored, since the keys are often
    // missing.
    RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\Classes\\") + TestClass).c_str());
  }
  // Asks the system directly, so that a write is checked by something other than the class's own
  // read. The size is in bytes; a value that does not fit into 256 with its terminator gives false
  // and leaves value alone.
  static bool ReadFrom(HKEY root, const std::string& key, std::string& value) {
    char buffer[256] = "";
    LONG size = sizeof buffer;
    if (RegQueryValueA(root, key.c_str(), buffer, &size) != ERROR_SUCCESS) return false;
    value = buffer;
    return true;
  }
  TClassesRegistry Classes;
};

}  // namespace

TEST_F(ClassesRegistryWin32, WritesDefaultValuesOfKeysItMakes) {
  const std::string key = std::string(TestClass) + "\\shell\\open\\command";
  const std::string command = "\"C:\\Program Files\\Vel\\vel32.exe\" \"%1\"";
  EXPECT_EQ(Classes.WriteDefault(TClassesScope::Root, key, command),
            TClassesStore::TWriteResult::Written);
  std::string value;
  EXPECT_TRUE(ReadFrom(HKEY_CLASSES_ROOT, key, value));
  EXPECT_EQ(value, command);
  // Emptied so that the text read above cannot pass for the result of ReadDefault.
  value.clear();
  EXPECT_TRUE(Classes.ReadDefault(key, value));
  EXPECT_EQ(value, command);

  // Written again with another value.
  EXPECT_EQ(Classes.WriteDefault(TClassesScope::Root, key, "x"),
            TClassesStore::TWriteResult::Written);
  EXPECT_TRUE(Classes.ReadDefault(key, value));
  EXPECT_EQ(value, "x");
}

TEST_F(ClassesRegistryWin32, TheUsersClassesLieUnderTheCurrentUser) {
  EXPECT_EQ(Classes.WriteDefault(TClassesScope::User, TestClass, "Test Class"),
            TClassesStore::TWriteResult::Written);
  std::string value;
  EXPECT_TRUE(ReadFrom(HKEY_CURRENT_USER, std::string("Software\\Classes\\") + TestClass, value));
  EXPECT_EQ(value, "Test Class");
}

TEST_F(ClassesRegistryWin32, ReadsValuesOfAnyLengthAndNothingFromAKeyWithoutOne) {
  std::string value = "untouched";
  EXPECT_FALSE(Classes.ReadDefault(TestClass, value)) << "no key";
  // Writing the subkey makes TestClass as its parent, which then exists without a default value.
  ASSERT_EQ(Classes.WriteDefault(TClassesScope::Root, std::string(TestClass) + "\\shell", "s"),
            TClassesStore::TWriteResult::Written);
  EXPECT_FALSE(Classes.ReadDefault(TestClass, value)) << "a key without a default value";
  EXPECT_EQ(value, "untouched");

  const std::string longName(200, 'n');
  ASSERT_EQ(Classes.WriteDefault(TClassesScope::Root, TestClass, longName),
            TClassesStore::TWriteResult::Written);
  EXPECT_TRUE(Classes.ReadDefault(TestClass, value));
  EXPECT_EQ(value, longName);
}

TEST(RunningProgramPathWin32, IsThisProgramsFullPath) {
  const std::string path = RunningProgramPath();
  // Ends the test here if the path is too short for its second character to be looked at.
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path[1], ':') << path;
  EXPECT_NE(path.find("vel_app_tests.exe"), std::string::npos) << path;
}
