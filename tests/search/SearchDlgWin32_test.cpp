/*
 * These tests run the search and replace dialogs for real and check both what the controls show
 * and what the transfer record holds afterwards. Play starts a thread timer and then blocks in the
 * dialog's modal loop, whose message dispatch calls PlayTimer, which looks for the dialog among
 * the thread's windows. PlayWindow hands the dialog to the test's script and posts the button the
 * script answers, which ends the loop and lets Play return. Script and Played carry this state
 * between the callbacks, so one dialog can be played at a time. Assertions on the record must come
 * after Play, since the script runs while the dialog is still open.
 */
#include "search/win32/SearchDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProgramResources.h"
#include "resources/resource.h"

namespace {

using Texts = std::vector<std::string>;
using Flags = std::vector<bool>;

// Plays the user: a timer inside the dialog's modal loop runs the script on
// the dialog once it shows and presses the button the script answers.
std::function<int(HWND)>* Script = nullptr;
// Set once the script has run for the current Play, because further ticks can arrive before the
// posted button closes the dialog.
bool Played = false;

// Returning TRUE lets the enumeration go on to the next window, FALSE ends it at the dialog.
BOOL CALLBACK PlayWindow(HWND window, LPARAM) {
  // The find box tells the dialog from other windows of the thread. A dialog not yet visible is
  // left for a later tick.
  if (!IsWindowVisible(window) || !GetDlgItem(window, IDC_FIND_TEXT)) return TRUE;
  if (!Played) {
    // Set before the script runs, so that messages dispatched by the script cannot start it a
    // second time.
    Played = true;
    const int button = (*Script)(window);
    // Posted, not sent: the timer callback returns first and the modal loop then handles the
    // button like a user's click.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
  }
  return FALSE;
}

void CALLBACK PlayTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Script) EnumThreadWindows(GetCurrentThreadId(), PlayWindow, 0);
}

// Returns what Execute returns, which the tests compare with the button pressed. The script is
// held by address, which is enough because Execute does not return before the dialog is closed.
int Play(TDialog& dialog, std::function<int(HWND)> script) {
  Script = &script;
  Played = false;
  // Without a window the system picks the timer's id, so the returned value is the one KillTimer
  // needs.
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, PlayTimer);
  const int result = dialog.Execute();
  KillTimer(nullptr, timer);
  Script = nullptr;
  return result;
}

std::string ItemText(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Reads the list part of the box, not its edit field. CB_GETLBTEXT takes no buffer size, so
// entries must be shorter than 256 characters.
Texts ComboItems(HWND dialog, int id) {
  Texts items;
  const int count = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// Gives the zero-based index of the selected entry, or -1 (CB_ERR) when the edit text is not a
// selection from the list.
int ComboSelection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

// The options' boxes in dialog order, and whether each can be used.
const std::vector<int> Options = {IDC_CASE_SENSITIVE, IDC_WHOLE_WORDS, IDC_REGULAR_EXPRESSION,
                                  IDC_FORWARD,        IDC_BACKWARD,    IDC_ALL_NOTES};

Flags Checked(HWND dialog) {
  Flags checked;
  for (const int id : Options) checked.push_back(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
  return checked;
}

Flags Enabled(HWND dialog) {
  Flags enabled;
  for (const int id : Options) enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
  return enabled;
}

// BM_CLICK goes through the button's own click handling, so the dialog is notified as for a mouse
// click. It is sent, so the effects are complete when Click returns.
void Click(HWND dialog, int id) {
  SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

class SearchDialogTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded"; }
  ProgramResources Resources;
};

TEST_F(SearchDialogTest, ShowsTheFindTextWithItsHistory) {
  const struct {
    const char* Name;
    std::string Text;
    int Selection;
  } cases[] = {
      {"an entry of the list", "dog", 1},
      // The box's own search would take it for "Cat".
      {"an entry in other letters", "cat", -1},
      {"a new text", "bird", -1},
      {"nothing", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    USearchDialogXfer xfer;
    xfer.FindText = {{"Cat", "dog"}, c.Text};
    TSearchDialog dialog(nullptr, xfer);
    Texts items;
    std::string text;
    // Neither an index nor the -1 of an empty selection, so a script that did not run fails the
    // comparison.
    int selection = -2;
    Play(dialog, [&](HWND window) {
      items = ComboItems(window, IDC_FIND_TEXT);
      text = ItemText(window, IDC_FIND_TEXT);
      selection = ComboSelection(window, IDC_FIND_TEXT);
      return IDCANCEL;
    });
    EXPECT_EQ(items, (Texts{"Cat", "dog"}));
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(selection, c.Selection);
  }
}

// The same edits are made in both rounds and the last button alone differs. OK must therefore
// bring each edit into the record, while Cancel must leave the values it was opened with.
TEST_F(SearchDialogTest, OkReadsTheControlsBackAndCancelLeavesTheRecord) {
  for (const int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    USearchDialogXfer xfer;
    xfer.FindText = {{"cat"}, "cat"};
    xfer.CaseSensitive = true;
    xfer.AllNotes = false;
    TSearchDialog dialog(nullptr, xfer);
    Flags shown;
    Flags enabled;
    // Starts with the opposite of the expected value, so the check also fails if the script is not
    // run.
    bool helpEnabled = true;
    EXPECT_EQ(Play(dialog,
                   [&](HWND window) {
                     shown = Checked(window);
                     enabled = Enabled(window);
                     helpEnabled = IsWindowEnabled(GetDlgItem(window, IDHELP)) != FALSE;
                     SetDlgItemTextA(window, IDC_FIND_TEXT, "new text");
                     Click(window, IDC_CASE_SENSITIVE);
                     Click(window, IDC_WHOLE_WORDS);
                     // Backward and Forward exclude each other: this one click also clears
                     // Forward, which the record shows after OK.
                     Click(window, IDC_BACKWARD);
                     Click(window, IDC_ALL_NOTES);
                     return button;
                   }),
              button);
    // In the order of Options: case sensitive was set above, and Forward is on by the record's
    // default.
    EXPECT_EQ(shown, (Flags{true, false, false, true, false, false}));
    EXPECT_EQ(enabled, (Flags{true, true, true, true, true, true}));
    EXPECT_FALSE(helpEnabled) << "no help desk in this test program";
    const bool ok = button == IDOK;
    EXPECT_EQ(xfer.FindText.Text, ok ? "new text" : "cat");
    EXPECT_EQ(xfer.FindText.Items, Texts{"cat"});
    // The box started checked and was clicked once, so OK stores false and Cancel keeps true.
    EXPECT_EQ(xfer.CaseSensitive, !ok);
    EXPECT_EQ(xfer.WholeWords, ok);
    EXPECT_FALSE(xfer.RegularExpression);
    EXPECT_EQ(xfer.Forward, !ok);
    EXPECT_EQ(xfer.Backward, ok);
    EXPECT_EQ(xfer.AllNotes, ok);
  }
}

TEST_F(SearchDialogTest, RegularExpressionSwitchesThePlainOptions) {
  // Opened with the box checked: the three are disabled from the start.
  {
    USearchDialogXfer xfer;
    xfer.RegularExpression = true;
    xfer.CaseSensitive = true;
    TSearchDialog dialog(nullptr, xfer);
    Flags enabled;
    Play(dialog, [&](HWND window) {
      enabled = Enabled(window);
      return IDCANCEL;
    });
    // Case sensitive, whole words and Backward are disabled. The regular expression box itself,
    // Forward and all notes stay usable.
    EXPECT_EQ(enabled, (Flags{false, false, true, true, false, true}));
  }
  // Checked by the user with Backward selected, then cleared.
  USearchDialogXfer xfer;
  xfer.Forward = false;
  xfer.Backward = true;
  TSearchDialog dialog(nullptr, xfer);
  Flags checked;
  Flags enabled;
  Flags checkedAfter;
  Flags enabledAfter;
  Play(dialog, [&](HWND window) {
    // Three clicks leave the box checked at the end: on, off, on. The states are read after the
    // first and the second.
    Click(window, IDC_REGULAR_EXPRESSION);
    checked = Checked(window);
    enabled = Enabled(window);
    Click(window, IDC_REGULAR_EXPRESSION);
    checkedAfter = Checked(window);
    enabledAfter = Enabled(window);
    Click(window, IDC_REGULAR_EXPRESSION);
    return IDOK;
  });
  // Checking the box while Backward was selected moves the selection to Forward, as Backward is no
  // longer available.
  EXPECT_EQ(checked, (Flags{false, false, true, true, false, true}));
  EXPECT_EQ(enabled, (Flags{false, false, true, true, false, true}));
  // Clearing the box enables the options again but does not bring Backward back: Forward stays
  // selected.
  EXPECT_EQ(checkedAfter, (Flags{false, false, false, true, false, true}));
  EXPECT_EQ(enabledAfter, (Flags{true, true, true, true, true, true}));
  EXPECT_TRUE(xfer.RegularExpression);
  EXPECT_TRUE(xfer.Forward);
  EXPECT_FALSE(xfer.Backward);
}

// Replace all closes the dialog with its own result and stores the controls just as OK does.
TEST_F(SearchDialogTest, ReplaceHasTheNewTextThePromptAndReplaceAll) {
  for (const int button : {IDOK, IDC_REPLACE_ALL, IDCANCEL}) {
    SCOPED_TRACE(button);
    UReplaceDialogXfer xfer;
    xfer.FindText = {{"cat"}, "cat"};
    // An empty text is a valid history entry, since replacing with nothing deletes the match. It
    // must show up in the list as an item.
    xfer.NewText = {{"dog", ""}, ""};
    TReplaceDialog dialog(nullptr, xfer);
    Texts newItems;
    std::string caption;
    bool prompt = false;
    EXPECT_EQ(Play(dialog,
                   [&](HWND window) {
                     char text[64] = "";
                     GetWindowTextA(window, text, sizeof text);
                     caption = text;
                     newItems = ComboItems(window, IDC_NEW_TEXT);
                     prompt = IsDlgButtonChecked(window, IDC_PROMPT) == BST_CHECKED;
                     SetDlgItemTextA(window, IDC_NEW_TEXT, "[%]");
                     Click(window, IDC_PROMPT);
                     Click(window, IDC_REGULAR_EXPRESSION);
                     return button;
                   }),
              button);
    EXPECT_EQ(caption, "Replace");
    EXPECT_EQ(newItems, (Texts{"dog", ""}));
    EXPECT_TRUE(prompt);
    const bool confirmed = button != IDCANCEL;
    EXPECT_EQ(xfer.NewText.Text, confirmed ? "[%]" : "");
    // The prompt starts checked and is clicked once, so a confirmed dialog stores false.
    EXPECT_EQ(xfer.Prompt, !confirmed);
    EXPECT_EQ(xfer.RegularExpression, confirmed);
    EXPECT_EQ(xfer.FindText.Text, "cat");
  }
}

}  // namespace
