/*
 * Gives each test an empty folder of its own and reset settings, then drives the program through
 * shared steps. SetUp builds Folder first, and the derived fixtures place Path inside it, so their
 * own SetUp must run the base one before anything else. The three-note fixture writes its document
 * during SetUp, while the other writes one in Open from the notes a test passes. Steps that return
 * an AssertionResult leave it to the caller to assert on them; Open and Pick assert by themselves.
 */
#include "VelTest.h"

#include <filesystem>

#include "Documents.h"
#include "resources/resource.h"

namespace e2e {

void VelTest::SetUp() {
  ASSERT_FALSE(VelExePath().empty()) << "VEL32_EXE must name vel32.exe";
  ResetSettings();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // Parameterised tests have slashes in their names, which would split the folder into nested
  // ones: "Sizes/DpiTest.Fits/0" becomes "Sizes-DpiTest.Fits-0".
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  Folder = WorkingFolder() + "work\\" + name + "\\";
  std::error_code error;
  // Leftovers of an earlier failed run are still here, because TearDown keeps them, so they go
  // before the folder is made again.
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
  // A started process is not enough: later steps need the main window. The failure text tells a
  // program that hangs, perhaps behind a box, from one that has already ended.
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
  // A question such as whether to save would keep the program alive, so WaitExit fails and the
  // message describes the open box.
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
  // The text must match exactly. On a mismatch the box stays open, since OK is pressed only after
  // this check.
  if (box.Text != text) {
    return ::testing::AssertionFailure()
           << "message \"" << box.Text << "\", expected \"" << text << "\"";
  }
  if (!app.Press(box, IDOK)) return ::testing::AssertionFailure() << "OK cannot be pressed";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult VelTest::AnswerPassword(TVelProcess& app, const std::string& password) {
  const TBox dialog = app.WaitBox("Get Password");
  if (!dialog.Window) {
    return ::testing::AssertionFailure() << "no password dialog; " << app.DescribeBoxes();
  }
  HWND edit = GetDlgItem(dialog.Window, IDC_PASSWORD);
  if (!edit) return ::testing::AssertionFailure() << "the dialog has no password edit";
  // The cast keeps characters above 127 from being sign-extended: 0xE9 is posted as 0xE9, not as a
  // negative value widened to the size of WPARAM.
  for (char c : password) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  if (!app.Press(dialog, IDOK)) return ::testing::AssertionFailure() << "OK cannot be pressed";
  return ::testing::AssertionSuccess();
}

// Counts from the right end, so gadgets added on the left do not shift the marks. With six texts,
// fromEnd 4 reads index 2 and fromEnd 1 reads index 5; fromEnd must be at least 1.
std::string VelTest::Gadget(TVelProcess& app, int fromEnd) {
  const std::vector<std::string> texts = app.StatusTexts();
  if (static_cast<int>(texts.size()) < fromEnd) return "<unreadable>";
  return texts[texts.size() - fromEnd];
}

void ThreeNoteTest::SetUp() {
  VelTest::SetUp();
  // A failed ASSERT in the base SetUp returns only from that function, so without this check the
  // file would be written into a folder that may not exist.
  if (HasFatalFailure()) return;
  Path = File("notes.vel");
  Original = NativeImage(ThreeNotes());
  ASSERT_TRUE(WriteFileBytes(Path, Original));
}

void ThreeNoteTest::Open(TVelProcess& app) {
  // A failed assertion here leaves only Open; a caller that must stop as well has to check
  // HasFatalFailure.
  ASSERT_TRUE(Start(app, {Path}));
  ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 3))
      << "caption \"" << WindowText(app.Frame()) << "\", " << app.ItemCount() << " items; "
      << app.DescribeBoxes();
}

void NoteTest::SetUp() {
  VelTest::SetUp();
  if (HasFatalFailure()) return;
  Path = File("notes.vel");
}

void NoteTest::Open(TVelProcess& app, const TNoteList& notes) {
  Original = NativeImage(notes);
  ASSERT_TRUE(WriteFileBytes(Path, Original));
  ASSERT_TRUE(Start(app, {Path}));
  ASSERT_TRUE(app.WaitShown("notes.vel - Vel", static_cast<int>(notes.size())))
      << "caption \"" << WindowText(app.Frame()) << "\", " << app.ItemCount() << " items; "
      << app.DescribeBoxes();
}

void NoteTest::Pick(TVelProcess& app, int index, const std::string& text) {
  ASSERT_TRUE(app.ClickItem(index));
  ASSERT_TRUE(WaitCurrent(app, index, text));
}

std::vector<std::string> NoteTest::WaitTitles(TVelProcess& app,
                                              const std::vector<std::string>& titles) {
  std::vector<std::string> last;
  // Each poll stores what it read, so after a timeout the caller compares the latest titles and
  // its failure shows the difference.
  WaitUntil([&] { return (last = app.Titles()) == titles; }, 5000);
  return last;
}

::testing::AssertionResult NoteTest::WaitCurrent(TVelProcess& app, int index,
                                                 const std::string& text) {
  // Both conditions must hold in the same poll, as the selection can move before the editor shows
  // the new text.
  if (WaitUntil([&] { return app.Selection() == index && app.EditorText() == text; }, 5000)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected item " << index << " with \"" << text << "\"; selection " << app.Selection()
         << ", editor \"" << app.EditorText() << "\"; " << app.DescribeBoxes();
}

TBox NoteTest::WaitInput(TVelProcess& app, const std::string& caption) {
  return app.WaitBox(caption, 5000);
}

::testing::AssertionResult NoteTest::NoBoxFor(TVelProcess& app, DWORD milliseconds) {
  // The wait is turned round: it ends early on a box or an exit, and success takes the whole time
  // given.
  if (WaitUntil([&] { return !app.Boxes().empty() || !app.Running(); }, milliseconds)) {
    return ::testing::AssertionFailure()
           << (app.Running() ? app.DescribeBoxes() : std::string("the program ended"));
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
