/*
 * Tests the message boxes, dialogs and wait cursor that TWinSearchPromptSink puts up, playing the
 * user on the test's own thread. The calls under test block in a modal loop, so a 30 ms thread
 * timer fires inside that loop, finds the visible window and posts a button press that lets the
 * call return. The callbacks get no test object, so namespace variables carry the button or script
 * in and the recorded box out. They must be set before the call that opens the window.
 */
#include "search/win32/SearchPromptSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProgramResources.h"
#include "platform/win32/Window.h"
#include "resources/resource.h"

namespace {

// What a message box showed, and the button pressed on it.
struct TShownBox {
  std::string Caption;
  std::string Text;
  std::string Icon;
  std::vector<int> Buttons;  // of IDOK, IDYES, IDNO, IDCANCEL, in that order
};

// Where the next message box is recorded. It goes back to null once a box is read, so later ticks
// leave the record alone.
TShownBox* Shown = nullptr;
int Press = IDOK;
// Borrowed from the running test, so the script must outlive the dialog's run. When null, a dialog
// is cancelled.
std::function<int(HWND)>* DialogScript = nullptr;

std::string IconName(HICON icon) {
  const struct {
    LPCSTR Id;
    const char* Name;
  } icons[] = {{IDI_EXCLAMATION, "exclamation"},
               {IDI_QUESTION, "question"},
               {IDI_ASTERISK, "information"},
               {IDI_HAND, "stop"}};
  // Loading a stock icon again gives the same shared handle, so comparing handles is enough to
  // name it.
  for (const auto& known : icons)
    if (icon && icon == LoadIconA(nullptr, known.Id)) return known.Name;
  return icon ? "other" : "none";
}

BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof className);
  // The static control's type is a number in the low style bits, not a flag, so it is masked out
  // and compared whole.
  if (_stricmp(className, "Static") == 0 &&
      (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
    *reinterpret_cast<HICON*>(found) =
        reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
  return TRUE;
}

BOOL CALLBACK PlayWindow(HWND window, LPARAM) {
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  // Dialogs and message boxes share the class #32770; TRUE passes over any other window and goes
  // on to the next.
  if (!IsWindowVisible(window) || std::string(className) != "#32770") return TRUE;
  // Only the find and replace dialogs have this control, which tells them from a message box.
  if (GetDlgItem(window, IDC_FIND_TEXT)) {
    const int button = DialogScript ? (*DialogScript)(window) : IDCANCEL;
    // Posted, not sent, so this callback returns before the dialog handles the press.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
    return FALSE;
  }
  if (!Shown) return FALSE;
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  Shown->Caption = text;
  GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
  Shown->Text = text;
  HICON icon = nullptr;
  EnumChildWindows(window, FindIcon, reinterpret_cast<LPARAM>(&icon));
  Shown->Icon = IconName(icon);
  // Asking in a fixed order makes the list comparable whatever order the box created its buttons
  // in.
  for (const int id : {IDOK, IDYES, IDNO, IDCANCEL})
    if (GetDlgItem(window, id)) Shown->Buttons.push_back(id);
  Shown = nullptr;
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(Press, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, Press)));
  return FALSE;
}

void CALLBACK PlayTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), PlayWindow, 0);
}

class SearchUiTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";
    ASSERT_TRUE(Owner.Create());
    // Without a window, the system picks the timer's id, and KillTimer needs that returned value.
    Timer = SetTimer(nullptr, 0, 30, PlayTimer);
  }
  // Both pointers can refer to locals of the finished test body, so they are cleared before
  // another test's timer ticks.
  void TearDown() override {
    KillTimer(nullptr, Timer);
    Shown = nullptr;
    DialogScript = nullptr;
  }

  // Runs show, which opens one message box, and presses `button` on it.
  TShownBox Box(const std::function<void()>& show, int button = IDOK) {
    TShownBox box;
    Shown = &box;
    Press = button;
    show();
    return box;
  }

  ProgramResources Resources;
  // Declared before Ui, which is built from it and is destroyed first.
  TWindow Owner{nullptr, "Search owner"};
  TWinSearchPromptSink Ui{Owner};
  UINT_PTR Timer = 0;
};

TEST_F(SearchUiTest, MessagesHaveTheirIconsAndButtons) {
  const std::vector<int> ok = {IDOK};
  // The text c%1t must appear unchanged: a percent sequence in the search string is not a
  // placeholder.
  const struct {
    const char* Name;
    std::function<void(TWinSearchPromptSink&)> Show;
    std::string Text;
    std::string Icon;
  } cases[] = {
      {"not found", [](TWinSearchPromptSink& ui) { ui.ShowError(10005, "c%1t", true); },
       "Text not found:\n'c%1t'", "exclamation"},
      {"no search string, quietly",
       [](TWinSearchPromptSink& ui) { ui.ShowError(10015, "", false); }, "No search string",
       "exclamation"},
      {"invalid", [](TWinSearchPromptSink& ui) { ui.ShowError(10016, "", true); },
       "Invalid search string", "exclamation"},
      {"the count", [](TWinSearchPromptSink& ui) { ui.ShowInformation("3 replacements made"); },
       "3 replacements made", "information"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TShownBox box = Box([&] { c.Show(Ui); });
    EXPECT_EQ(box.Caption, "Vel");
    EXPECT_EQ(box.Text, c.Text);
    EXPECT_EQ(box.Icon, c.Icon);
    EXPECT_EQ(box.Buttons, ok);
  }
}

TEST_F(SearchUiTest, TheReplaceQuestionAnswersWithItsButton) {
  const struct {
    int Button;
    TReplaceAnswer Answer;
  } cases[] = {
      {IDYES, TReplaceAnswer::Yes}, {IDNO, TReplaceAnswer::No}, {IDCANCEL, TReplaceAnswer::Cancel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    TReplaceAnswer answer = TReplaceAnswer::Yes;
    const TShownBox box = Box([&] { answer = Ui.AskReplace("cat", "[cat]"); }, c.Button);
    EXPECT_EQ(answer, c.Answer);
    EXPECT_EQ(box.Caption, "Vel");
    EXPECT_EQ(box.Text, "Replace\n'cat'\nwith\n'[cat]' ?");
    EXPECT_EQ(box.Icon, "question");
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(box.Buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  }
}

TEST_F(SearchUiTest, TheDialogsEndAsTheirButtons) {
  const struct {
    int Button;
    TReplaceDialogEnd End;
  } cases[] = {{IDOK, TReplaceDialogEnd::Replace},
               {IDC_REPLACE_ALL, TReplaceDialogEnd::ReplaceAll},
               {IDCANCEL, TReplaceDialogEnd::Cancelled}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    std::function<int(HWND)> script = [&](HWND dialog) {
      // Typed even when cancelling, so the empty text expected then shows that a cancelled dialog
      // hands nothing back.
      SetDlgItemTextA(dialog, IDC_FIND_TEXT, "typed");
      return c.Button;
    };
    DialogScript = &script;
    UReplaceDialogXfer replace;
    EXPECT_EQ(Ui.RunReplaceDialog(replace), c.End);
    EXPECT_EQ(replace.FindText.Text, c.End == TReplaceDialogEnd::Cancelled ? "" : "typed");
    if (c.Button == IDC_REPLACE_ALL) continue;
    USearchDialogXfer search;
    EXPECT_EQ(Ui.RunSearchDialog(search), c.Button == IDOK);
  }
}

TEST_F(SearchUiTest, TheWaitCursorComesAndGoes) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(arrow);
  Ui.ShowBusy(true);
  EXPECT_EQ(GetCursor(), wait);
  // A second start must not save the wait cursor as the one to restore; starts do not nest, so one
  // end is enough.
  Ui.ShowBusy(true);
  Ui.ShowBusy(false);
  EXPECT_EQ(GetCursor(), arrow) << "the cursor from before, after one end";
  {
    // Destroyed while still busy, so its destructor has to restore the arrow.
    TWinSearchPromptSink walk(Owner);
    walk.ShowBusy(true);
  }
  EXPECT_EQ(GetCursor(), arrow) << "given back when the walk is cut short";
}

}  // namespace
