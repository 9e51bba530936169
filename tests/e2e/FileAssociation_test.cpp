// The file association that a start writes when asked (-r) or when the
// program is the one installed for the user, and no other start touches,
// read back with the system's own "reg query" as a user would check it.
#include <cctype>
#include <vector>

#include "VelTest.h"

namespace e2e {
namespace {

// Runs reg.exe with `arguments`; its output, empty when it failed.
std::string Reg(const std::string& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "";
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION info{};
  std::string commandLine = "reg.exe " + arguments;
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  const bool started = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  CloseHandle(writeEnd);
  std::string output;
  if (started) {
    char chunk[512];
    DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0)
      output.append(chunk, got);
    WaitForSingleObject(info.hProcess, StepTimeout);
    DWORD status = 1;
    GetExitCodeProcess(info.hProcess, &status);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    if (status != 0) output.clear();
  }
  CloseHandle(readEnd);
  return output;
}

// The default value of a key as "reg query KEY /ve" shows it; "<none>"
// when the key or its value is missing.
std::string DefaultValue(const std::string& key) {
  const std::string output = Reg("query \"" + key + "\" /ve");
  const std::string marker = "REG_SZ";
  const std::size_t at = output.find(marker);
  if (at == std::string::npos) return "<none>";
  std::size_t start = at + marker.size();
  while (start < output.size() && (output[start] == ' ' || output[start] == '\t')) ++start;
  std::size_t end = output.find_first_of("\r\n", start);
  if (end == std::string::npos) end = output.size();
  return output.substr(start, end - start);
}

const char UserClasses[] = "HKCU\\Software\\Classes\\";
const char UninstallEntry[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vel";

class FileAssociation : public VelTest {
protected:
  void SetUp() override {
    VelTest::SetUp();
    if (HasFatalFailure()) return;
    Forget();
  }
  void TearDown() override {
    Forget();
    VelTest::TearDown();
  }
  // Under Wine HKCR is the machine's classes alone, HKCU's are apart.
  static void Forget() {
    for (const char* key : {"HKCR\\.vel", "HKCR\\Vel.Document", "HKCU\\Software\\Classes\\.vel",
                            "HKCU\\Software\\Classes\\Vel.Document", UninstallEntry})
      Reg(std::string("delete \"") + key + "\" /f");
  }
  // Starts the program without a document and lets it end.
  void RunOnce(const std::vector<std::string>& arguments = {}) {
    TVelProcess app;
    ASSERT_TRUE(Start(app, arguments));
    ASSERT_TRUE(CloseQuietly(app));
  }
  // The program as the shell commands name it: the path that started it.
  static std::string Program() { return "\"" + VelExePath() + "\""; }
  static std::string User(const std::string& key) { return DefaultValue(UserClasses + key); }
  void ExpectAssociated() {
    EXPECT_EQ(User("Vel.Document"), "Vel Document");
    EXPECT_EQ(User("Vel.Document\\DefaultIcon"), VelExePath() + ",0");
    EXPECT_EQ(User("Vel.Document\\shell\\open\\command"), Program() + " \"%1\"");
    EXPECT_EQ(User("Vel.Document\\shell\\print\\command"), Program() + " -p \"%1\"");
    EXPECT_EQ(User(".vel"), "Vel.Document");
    ExpectNothingForTheMachine();
  }
  static void ExpectNothingForTheMachine() {
    EXPECT_EQ(DefaultValue("HKCR\\Vel.Document"), "<none>");
    EXPECT_EQ(DefaultValue("HKCR\\.vel"), "<none>");
  }
};

TEST_F(FileAssociation, AStartOfACopyNotInstalledTouchesNothing) {
  RunOnce();
  if (HasFatalFailure()) return;
  EXPECT_EQ(User("Vel.Document"), "<none>");
  EXPECT_EQ(User(".vel"), "<none>");
  ExpectNothingForTheMachine();
}

TEST_F(FileAssociation, AskedItWritesTheUsersClassesAndOnlyWhenAskedAgain) {
  RunOnce({"-r"});
  if (HasFatalFailure()) return;
  ExpectAssociated();

  // A command changed since (another copy asked) stays until this one asks.
  ASSERT_FALSE(Reg(std::string("add \"") + UserClasses +
                   "Vel.Document\\shell\\open\\command\" /ve /d other.exe /f")
                   .empty());
  RunOnce();
  EXPECT_EQ(User("Vel.Document\\shell\\open\\command"), "other.exe");
  RunOnce({"-r"});
  EXPECT_EQ(User("Vel.Document\\shell\\open\\command"), Program() + " \"%1\"");
}

TEST_F(FileAssociation, TheCopyInstalledForTheUserKeepsItUpToDate) {
  std::string folder = VelExePath();
  folder.erase(folder.find_last_of('\\'));
  ASSERT_FALSE(
      Reg(std::string("add \"") + UninstallEntry + "\" /v InstallLocation /d \"" + folder + "\" /f")
          .empty());
  RunOnce();
  if (HasFatalFailure()) return;
  ExpectAssociated();
}

TEST_F(FileAssociation, AnotherProgramsExtensionStays) {
  // Names of any length, also those longer than 19 characters, for the
  // user or for the whole machine.
  for (const std::string root : {"HKCR\\", UserClasses}) {
    for (const char* other : {"Notes.Other", "Some.Other.Notes.Program.1"}) {
      SCOPED_TRACE(root + other);
      ASSERT_FALSE(Reg("add \"" + root + ".vel\" /ve /d " + other + " /f").empty());
      RunOnce({"-r"});
      if (HasFatalFailure()) return;
      EXPECT_EQ(DefaultValue(root + ".vel"), other);
      EXPECT_EQ(User("Vel.Document"), "Vel Document") << "the class is still written";
      Forget();
    }
  }
  // An empty value counts as no association.
  ASSERT_FALSE(Reg(std::string("add \"") + UserClasses + ".vel\" /ve /d \"\" /f").empty());
  RunOnce({"-r"});
  EXPECT_EQ(User(".vel"), "Vel.Document");
}

}  // namespace
}  // namespace e2e
