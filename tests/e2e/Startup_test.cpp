// The command line as the program reads it at start: which file it opens
// and when it only prints.
#include <algorithm>

#include "Documents.h"
#include "VelTest.h"
#include "resources/Strings.h"

namespace e2e {
namespace {

// Starts the program with different argument lists and judges each by what follows: the caption
// shown, the recent file stored, the message boxes, or the process ending by itself. SetUp first
// puts two documents into the test's folder, and the tests name them by full path or relative to
// that folder.
class CommandLine : public VelTest {
protected:
  void SetUp() override {
    VelTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WriteFileBytes(File("notes.vel"), NativeImage(ThreeNotes())));
    // Differs from notes.vel in name and content, so opening the wrong one of the two shows.
    ASSERT_TRUE(WriteFileBytes(File("other.vel"), NativeImage({{"Other", "another file"}})));
  }

  static std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  }
};

TEST_F(CommandLine, OpensTheFirstFileNamedAndIgnoresUnknownOptions) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Arguments;
  };
  const TCase cases[] = {
      {"unknown option first", {"-x", File("notes.vel")}},
      {"two files", {File("notes.vel"), File("other.vel")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVelProcess app;
    ASSERT_TRUE(Start(app, c.Arguments));
    EXPECT_TRUE(app.WaitShown("notes.vel - Vel", 3))
        << "caption \"" << WindowText(app.Frame()) << "\"; " << app.DescribeBoxes();
    EXPECT_TRUE(CloseQuietly(app));
  }
}

TEST_F(CommandLine, ARelativeFileIsRememberedByItsFullPath) {
  TVelProcess app;
  ASSERT_TRUE(Start(app, {"notes.vel"}, Folder));
  EXPECT_TRUE(app.WaitShown("notes.vel - Vel", 3))
      << "caption \"" << WindowText(app.Frame()) << "\"; " << app.DescribeBoxes();
  ASSERT_TRUE(CloseQuietly(app));
  std::string recent;
  EXPECT_TRUE(ReadSetting("MRU-List-1", recent)) << "the opened file is not in the recent files";
  // Windows file names ignore case, so only the spelling apart from case has to agree.
  EXPECT_EQ(Lower(recent), Lower(File("notes.vel")));
}

TEST_F(CommandLine, PrintingWithoutAFileEndsAtOnce) {
  TVelProcess app;
  std::string error;
  // No caption is waited for, since the process is expected to end without being closed.
  ASSERT_TRUE(app.Start({"-p"}, error)) << error;
  EXPECT_TRUE(Ended(app));
}

TEST_F(CommandLine, AfterTwoHyphensAnOptionIsAFileName) {
  // "-p" names a file here (which does not exist), so nothing is printed and
  // the program stays with a new document.
  TVelProcess app;
  ASSERT_TRUE(Start(app, {"--", "-p"}, Folder));
  // The boxes come one after the other and each holds the program until it is answered, so the
  // error naming the file must be acknowledged before the general one.
  ASSERT_TRUE(Acknowledge(app, FormatText(IDS_ERROR_READING_NAMED, File("-p"))));
  ASSERT_TRUE(Acknowledge(app, "Unable to open document."));
  EXPECT_TRUE(app.WaitShown("Document - Vel", 0))
      << "caption \"" << WindowText(app.Frame()) << "\"; " << app.DescribeBoxes();
  // Tells this case from a bare "-p", after which the process ends.
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
