/*
 * Sends the option commands to a TOptionCommands over a real frame, document and view, and checks
 * what reaches the view, the indicators and the bars. EvCommand does not return while a dialog is
 * open, so the answers are queued beforehand and a timer gives them from within the dialog's
 * message loop. ProgramIndicators, Playing and EditorConfig are shared with the program's code;
 * the fixture sets the first two before a view exists and clears them at the end.
 */
#include "app/win32/OptionCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../view/DialogPlayer.h"
#include "ProgramResources.h"
#include "SavedSettings.h"
#include "WindowHelpers.h"
#include "config/UserConfig.h"
#include "platform/Command.h"
#include "resources/resource.h"
#include "search/SearchCommands.h"
#include "view/Indicators.h"
#include "view/win32/VelView.h"

namespace {

// The status bar as the view sees it.
class FakeIndicators : public TIndicators {
public:
  void SetPositionText(const std::string&) override {}
  void SetEncryptionText(const std::string&) override {}
  void SetReadOnlyText(const std::string& text) override { ReadOnly = text; }
  void SetModifiedText(const std::string&) override {}

  std::string ReadOnly;
};

// The option commands over a view of a document in a window of its own,
// with the program's dialogs from vel32.exe and the user played by a timer.
class OptionCommandsTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";
    ProgramIndicators = &Indicators;
    Frame.Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    Frame.Attr.W = 600;
    Frame.Attr.H = 500;
    ASSERT_TRUE(Frame.Create());
    Playing = &User;
    // A timer without a window is served by whichever message loop runs on this thread, a modal
    // dialog's own included.
    Timer = SetTimer(nullptr, 0, 20, AnswerTimer);
  }
  void TearDown() override {
    // The timer stops before Playing is cleared, and the view goes before the frame that is its
    // parent. ProgramIndicators stays set until both are gone.
    KillTimer(nullptr, Timer);
    Playing = nullptr;
    View.reset();
    Frame.Destroy();
    PumpMessages();
    ProgramIndicators = nullptr;
  }

  // Kept out of SetUp because the enabling test first needs the state without a view.
  void Open() {
    auto note = std::make_unique<TVelNote>("a", "text of a");
    ASSERT_GE(Document.AddNote(note), 0);
    Document.SetDirty(false);
    View = std::make_unique<TVelView>(Document, &Frame, Search);
    View->Attr.W = 400;
    View->Attr.H = 400;
    ASSERT_TRUE(View->CreateView());
    PumpMessages();
  }

  void Run(unsigned id, std::vector<Answer> answers = {}) {
    User.Answers.assign(answers.begin(), answers.end());
    EXPECT_TRUE(Options.EvCommand(id)) << id;
    PumpMessages();
    // An answer left over means that a dialog it was meant for never came up.
    EXPECT_TRUE(User.Answers.empty()) << "command " << id << " showed fewer dialogs";
  }
  // "-" stands for a command that Options does not handle, such as CM_NOTE_ADD; "Y" and "N" are
  // the state of one it does.
  std::string EnableState(unsigned id) {
    TCommandEnabler enabler(id);
    if (!Options.EvCommandEnable(enabler)) return "-";
    return enabler.IsEnabled() ? "Y" : "N";
  }

  ProgramResources Resources;
  UINT_PTR Timer = 0;
  TSavedSettings Settings;
  FakeIndicators Indicators;
  Player User;
  TWindow Frame{nullptr, "Option commands test"};
  TVelDocument Document;
  TSearchCommands Search{SearchConfig};
  std::unique_ptr<TVelView> View;
  int BarChanges = 0;
  // The view is looked up at each call, so Options can be built before Open and gets null until
  // then.
  TOptionCommands Options{TOptionCommands::TContext{
      [this] { return &Frame; }, [this] { return View.get(); },
      []() -> const TPrinter* { return nullptr; }, [this] { ++BarChanges; }}};
};

TEST_F(OptionCommandsTest, FileOptionsUpdateTheIndicators) {
  Open();
  Indicators.ReadOnly = "unset";
  Answer readOnly = Press(IDOK);
  readOnly.ClickBox = IDC_READ_ONLY;
  Run(CM_OPTIONS_FILE, {readOnly});
  ASSERT_EQ(User.Dialogs.size(), 1u);
  EXPECT_TRUE(Document.IsReadOnly());
  EXPECT_EQ(Indicators.ReadOnly, "RO");
  EXPECT_TRUE(View->GetEditor().IsReadOnly());
}

TEST_F(OptionCommandsTest, EditorSetupAppliesToTheViewAndTheBars) {
  Open();
  // Changed after the view was opened, so a split of 42 can only come from the command applying
  // the settings.
  EditorConfig.ListSize = 42;
  Run(CM_OPTIONS_EDITOR, {Press(IDOK)});
  ASSERT_EQ(User.Dialogs.size(), 1u);
  EXPECT_EQ(User.Dialogs[0].Caption, "Editor Setup");
  EXPECT_EQ(View->GetPercent(), 42u) << "the split as the settings now say";
  EXPECT_EQ(BarChanges, 1);
  Run(CM_OPTIONS_EDITOR, {Press(IDCANCEL)});
  EXPECT_EQ(BarChanges, 1) << "cancelled: nothing to apply";
}

// The state each command's menu item or button gets: without a view, with a
// note current, with text selected, and read-only with text selected.
TEST_F(OptionCommandsTest, EnablingFollowsTheView) {
  // States has one letter for each look: "NNYY" for CM_AUTODIAL means that it is enabled from the
  // third look on, once text is selected.
  struct Case {
    unsigned Id;
    const char* States;
  };
  const Case cases[] = {
      {CM_OPTIONS_FILE, "NYYY"},     {CM_OPTIONS_PAGE, "YYYY"}, {CM_OPTIONS_EDITOR, "YYYY"},
      {CM_OPTIONS_AUTODIAL, "YYYY"}, {CM_AUTODIAL, "NNYY"},     {CM_NOTE_ADD, "----"},
      {CM_FILE_PRINT, "----"},
  };
  std::vector<std::string> seen(std::size(cases));
  const auto look = [&] {
    for (std::size_t i = 0; i < std::size(cases); ++i) seen[i] += EnableState(cases[i].Id);
  };
  look();
  Open();
  look();
  View->GetEditor().SetSelection(0, 4);
  look();
  Document.SetReadOnly(true);
  // Selected again, so that the last look has a selection whatever the switch to read-only did to
  // the first one.
  View->GetEditor().SetSelection(0, 4);
  look();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(seen[i], cases[i].States) << cases[i].Id;
}

}  // namespace
