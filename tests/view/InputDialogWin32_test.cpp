// The one-line input dialog of the note commands: the initial text, the
// typed answer through the caller's buffer, its limit, and Cancel.
#include "view/win32/InputDialog.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogPlayer.h"
#include "ProgramResources.h"
#include "WindowHelpers.h"

namespace {

// A top-level window to own the dialog, whose template comes from vel32.exe,
// and the user played by a timer.
class InputDialogTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";
    ASSERT_TRUE(Frame.Create());
    Playing = &User;
    Timer = SetTimer(nullptr, 0, 20, AnswerTimer);
  }
  void TearDown() override {
    KillTimer(nullptr, Timer);
    Playing = nullptr;
    Frame.Destroy();
    PumpMessages();
  }

  ProgramResources Resources;
  TWindow Frame{nullptr, "Input test"};
  Player User;
  UINT_PTR Timer = 0;
};

TEST_F(InputDialogTest, TransfersThroughTheBuffer) {
  struct Case {
    const char* Name;
    int Size;
    std::string Initial;
    Answer Given;
    int Result;
    std::string Buffer;
    LRESULT Limit;
  };
  const Case cases[] = {
      {"typed", 256, "old", Type("new"), IDOK, "new", 255},
      {"kept", 256, "old", Press(IDOK), IDOK, "old", 255},
      {"cancelled", 256, "old", Type("new", IDCANCEL), IDCANCEL, "old", 255},
      {"cut to the buffer", 4, "ab", Type("abcdef"), IDOK, "abc", 3},
  };
  for (const Case& c : cases) {
    User.Dialogs.clear();
    std::vector<char> buffer(static_cast<std::size_t>(c.Size), '\0');
    c.Initial.copy(buffer.data(), buffer.size() - 1);
    TUInputDialog dialog(&Frame, "Caption", "Prompt:", buffer.data(), c.Size);
    User.Answers.assign({c.Given});
    EXPECT_EQ(dialog.Execute(), c.Result) << c.Name;
    ASSERT_EQ(User.Dialogs.size(), 1u) << c.Name;
    EXPECT_EQ(User.Dialogs[0].Caption, "Caption");
    EXPECT_EQ(User.Dialogs[0].Text, "Prompt:");
    EXPECT_EQ(User.Dialogs[0].Initial, c.Initial);
    EXPECT_EQ(User.Dialogs[0].Limit, c.Limit) << c.Name;
    EXPECT_EQ(std::string(buffer.data()), c.Buffer) << c.Name;
  }
}

}  // namespace
