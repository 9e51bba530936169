// The registry's classes as the file association reads and writes them, on
// keys of the test's own that it removes again, and the check for the copy
// that Setup installed for the user.
#include "app/win32/ClassesRegistry.h"

#include <windows.h>

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

const char TestClass[] = "VelTest.ClassesRegistry";
// HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes; this is where the
// user's part of it lies.
const std::string UserClass = std::string("Software\\Classes\\") + TestClass;

class ClassesRegistryWin32 : public ::testing::Test {
protected:
  // Also removes before the test, in case an earlier run broke off and left its keys behind.
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }
  static void Remove() {
    // Deleting through the merged view may remove only one of two copies, so the machine's and the
    // user's keys are then named directly. The results are ignored, as a key that does not exist
    // makes the call fail.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, TestClass);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string("Software\\Classes\\") + TestClass).c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, UserClass.c_str());
  }
  // Reads a key's default value through the Windows API, so that the tests can check one root
  // without relying on TClassesRegistry. On failure value keeps what it had.
  static bool ReadFrom(HKEY root, const std::string& key, std::string& value) {
    char buffer[256] = "";
    LONG size = sizeof buffer;
    if (RegQueryValueA(root, key.c_str(), buffer, &size) != ERROR_SUCCESS) return false;
    value = buffer;
    return true;
  }
  static void WriteTo(HKEY root, const std::string& key, const std::string& value) {
    ASSERT_EQ(RegSetValueA(root, key.c_str(), REG_SZ, value.c_str(), value.size()), ERROR_SUCCESS);
  }
  TClassesRegistry Classes;
};

}  // namespace

TEST_F(ClassesRegistryWin32, WritesTheUsersOwnClassesAndNeverTheMachines) {
  const std::string key = std::string(TestClass) + "\\shell\\open\\command";
  const std::string command = "\"C:\\Program Files\\Vel\\vel32.exe\" \"%1\"";
  EXPECT_TRUE(Classes.WriteDefault(key, command));
  std::string value;
  EXPECT_TRUE(ReadFrom(HKEY_CURRENT_USER, UserClass + "\\shell\\open\\command", value));
  EXPECT_EQ(value, command);
  EXPECT_FALSE(ReadFrom(HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + key, value))
      << "a per-user uninstall would not remove it";
  value.clear();
  EXPECT_TRUE(Classes.ReadDefault(key, value));
  EXPECT_EQ(value, command);

  // Written again with another value.
  EXPECT_TRUE(Classes.WriteDefault(key, "x"));
  EXPECT_TRUE(Classes.ReadDefault(key, value));
  EXPECT_EQ(value, "x");
}

TEST_F(ClassesRegistryWin32, ReadsTheUsersClassesOverTheMachines) {
  std::string value = "untouched";
  EXPECT_FALSE(Classes.ReadDefault(TestClass, value)) << "no key";
  EXPECT_EQ(value, "untouched");

  // A class that exists nowhere yet is stored under the machine's classes when written through
  // HKEY_CLASSES_ROOT. This has to come before the user's key is written, or it would land there,
  // and it needs the right to write machine-wide keys.
  WriteTo(HKEY_CLASSES_ROOT, TestClass, "machine's");
  EXPECT_TRUE(Classes.ReadDefault(TestClass, value));
  EXPECT_EQ(value, "machine's");

  WriteTo(HKEY_CURRENT_USER, UserClass, "user's");
  EXPECT_TRUE(Classes.ReadDefault(TestClass, value));
  EXPECT_EQ(value, "user's");
}

TEST_F(ClassesRegistryWin32, ReadsValuesOfAnyLengthAndNothingFromAKeyWithoutOne) {
  std::string value = "untouched";
  // Creating the subkey also creates its parent, which gives a TestClass key that exists but has
  // no default value.
  ASSERT_TRUE(Classes.WriteDefault(std::string(TestClass) + "\\shell", "s"));
  EXPECT_FALSE(Classes.ReadDefault(TestClass, value)) << "a key without a default value";
  EXPECT_EQ(value, "untouched");

  const std::string longName(200, 'n');
  ASSERT_TRUE(Classes.WriteDefault(TestClass, longName));
  EXPECT_TRUE(Classes.ReadDefault(TestClass, value));
  EXPECT_EQ(value, longName);
}

TEST(RunningProgramPathWin32, IsThisProgramsFullPath) {
  const std::string path = RunningProgramPath();
  // Stops the test before path[1] is read from a path too short to have a drive.
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path[1], ':') << path;
  EXPECT_NE(path.find("vel_app_tests.exe"), std::string::npos) << path;
}

namespace {

// Makes a path absolute and resolves "..", which the row with the parent folder relies on.
std::string FullPath(const std::string& path) {
  char full[MAX_PATH] = "";
  GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return full;
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The uninstall entry of a per-user installation, put aside for the test
// and put back after it.
class InstalledForUserWin32 : public ::testing::Test {
protected:
  // The user's own entry is read before the test changes it. Both programs really exist as files,
  // so copy.exe is rejected for being another program and not for being missing.
  void SetUp() override {
    HadEntry = Read(Saved);
    Program = FullPath(Dir.File("vel32.exe"));
    WriteBytes(Program, "MZ");
    WriteBytes(Dir.File("copy.exe"), "MZ");
  }
  void TearDown() override {
    if (HadEntry) {
      Write(Saved);
    } else {
      RegDeleteTreeA(HKEY_CURRENT_USER, Entry);
    }
  }
  static bool Read(std::string& folder) {
    char buffer[MAX_PATH] = "";
    DWORD size = sizeof buffer;
    if (RegGetValueA(HKEY_CURRENT_USER, Entry, "InstallLocation", RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
      return false;
    folder = buffer;
    return true;
  }
  static void Write(const std::string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Entry, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes the terminating zero, hence the 1.
    RegSetValueExA(key, "InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
  }

  static constexpr const char* Entry =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vel";
  bool HadEntry = false;
  std::string Saved;
  TestDir Dir{"installed"};
  std::string Program;
};

}  // namespace

TEST_F(InstalledForUserWin32, OnlyTheCopyInTheEntrysFolder) {
  const std::string folder = FullPath(Dir.Path());
  // Makes sure the first check sees no entry, even where the program is installed. Write() creates
  // the key again for the rows below.
  RegDeleteTreeA(HKEY_CURRENT_USER, Entry);
  EXPECT_FALSE(InstalledForUser(Program)) << "no entry";

  struct TCase {
    std::string Location;
    std::string Program;
    bool Installed;
  };
  // The folder must match apart from case and a trailing backslash, and the file must be the
  // installed one. A parent folder does not count, although the program lies somewhere below it.
  const TCase cases[] = {
      {folder, Program, true},
      {folder + "\\", Program, true},
      // The same file however it is spelt.
      {Upper(folder), Program, true},
      {folder, Upper(Program), true},
      // Another copy, another folder, or no folder at all.
      {folder, FullPath(Dir.File("copy.exe")), false},
      {FullPath(Dir.Path() + "/.."), Program, false},
      {"", Program, false},
      {folder, "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Location + " | " + c.Program);
    Write(c.Location);
    EXPECT_EQ(InstalledForUser(c.Program), c.Installed);
  }
}
