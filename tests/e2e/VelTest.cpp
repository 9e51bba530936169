#include "VelTest.h"

#include <filesystem>

#include "Documents.h"

namespace e2e {

void VelTest::SetUp() {
  ASSERT_FALSE(VelExePath().empty()) << "VEL32_EXE must name vel32.exe";
  ResetSettings();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  Folder = WorkingFolder() + "work\\" + name + "\\";
  std::error_code error;
  std::filesystem::remove_all(Folder, error);
  std::filesystem::create_directories(Folder, error);
  ASSERT_FALSE(error) << "cannot make " << Folder << ": " << error.message();
}

void VelTest::TearDown() {
  ResetSettings();
  // A failed test keeps its folder for a look at what the program left.
  if (!HasFailure()) {
    std::error_code error;
    std::filesystem::remove_all(Folder, error);
  }
}

::testing::AssertionResult VelTest::Start(TVelProcess& app,
                                          const std::vector<std::string>& arguments,
                                          const std::string& folder) {
  std::string error;
  if (!app.Start(arguments, error, folder)) return ::testing::AssertionFailure() << error;
  if (!app.WaitMainWindow()) {
    return ::testing::AssertionFailure()
           << "no main window; " << (app.Running() ? "still running" : "the program ended") << "; "
           << app.DescribeBoxes();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult VelTest::Ended(TVelProcess& app) {
  DWORD status = 0;
  if (!app.WaitExit(status)) {
    return ::testing::AssertionFailure() << "the program did not end; " << app.DescribeBoxes();
  }
  if (status != 0) return ::testing::AssertionFailure() << "exit status " << status;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult VelTest::CloseQuietly(TVelProcess& app) {
  app.Close();
  DWORD status = 0;
  if (!app.WaitExit(status)) {
    return ::testing::AssertionFailure()
           << "the program did not end on WM_CLOSE; " << app.DescribeBoxes();
  }
  if (status != 0) return ::testing::AssertionFailure() << "exit status " << status;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult VelTest::Acknowledge(TVelProcess& app, const std::string& text) {
  const TBox box = app.WaitBox("Vel");
  if (!box.Window) {
    return ::testing::AssertionFailure()
           << "no message \"" << text << "\"; " << app.DescribeBoxes();
  }
  if (box.Text != text) {
    return ::testing::AssertionFailure()
           << "message \"" << box.Text << "\", expected \"" << text << "\"";
  }
  if (!app.Press(box, IDOK)) return ::testing::AssertionFailure() << "OK cannot be pressed";
  return ::testing::AssertionSuccess();
}

std::string VelTest::Gadget(TVelProcess& app, int fromEnd) {
  const std::vector<std::string> texts = app.StatusTexts();
  if (static_cast<int>(texts.size()) < fromEnd) return "<unreadable>";
  return texts[texts.size() - fromEnd];
}

void ThreeNoteTest::SetUp() {
  VelTest::SetUp();
  if (HasFatalFailure()) return;
  Path = File("notes.vel");
  Original = NativeImage(ThreeNotes());
  ASSERT_TRUE(WriteFileBytes(Path, Original));
}

void ThreeNoteTest::Open(TVelProcess& app) {
  ASSERT_TRUE(Start(app, {Path}));
  ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 3))
      << "caption \"" << WindowText(app.Frame()) << "\", " << app.ItemCount() << " items; "
      << app.DescribeBoxes();
}

}  // namespace e2e
