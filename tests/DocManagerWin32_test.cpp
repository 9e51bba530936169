/*
 * Checks the recent-file entries of a File menu and the two password dialogs against real Win32
 * menus and windows. The menu tests build a menu bar, pass it to UpdateRecentItems and compare a
 * text listing of the popup with the expected one. The dialog tests call functions that block in a
 * modal loop, so a thread timer plays the user: Ask publishes a DialogScript through a file-wide
 * pointer, and the timer callback finds the open dialog, fills it in and records what it saw. The
 * results are compared after the modal call returns.
 */
#include "files/win32/WinDocManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramResources.h"
#include "files/win32/PasswordDlg.h"
#include "resources/resource.h"

namespace {

// A menu bar whose first popup is a File menu like the program's.
class FileMenu {
public:
  // With a recent item, id 191 sits at position 3, between the two separators. Without it the
  // separators are adjacent, which leaves UpdateRecentItems no item to replace.
  explicit FileMenu(bool withRecentItem) : Bar(CreateMenu()), File(CreatePopupMenu()) {
    AppendMenuA(File, MF_STRING, 24331, "&New");
    AppendMenuA(File, MF_STRING, 24332, "&Open...");
    AppendMenuA(File, MF_SEPARATOR, 0, nullptr);
    if (withRecentItem) AppendMenuA(File, MF_STRING | MF_GRAYED, 191, "Recent File");
    AppendMenuA(File, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(File, MF_STRING, 24310, "E&xit");
    AppendMenuA(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(File), "&File");
  }
  // Destroying the bar also destroys the popup attached to it, so File must not be destroyed
  // separately.
  ~FileMenu() { DestroyMenu(Bar); }
  FileMenu(const FileMenu&) = delete;
  FileMenu& operator=(const FileMenu&) = delete;

  // "id text" for each item, separators as "-".
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    // Items are read by position because separators share id 0 and could not be told apart by id.
    for (int i = 0; i < GetMenuItemCount(File); ++i) {
      const UINT id = GetMenuItemID(File, i);
      char text[300] = "";
      GetMenuStringA(File, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      items.push_back(id == 0 ? "-" : std::to_string(id) + " " + text);
    }
    return items;
  }

  HMENU Bar;
  HMENU File;
};

using Items = std::vector<std::string>;

}  // namespace

TEST(RecentMenuWin32, NumberedItemsTakeThePlaceOfRecentFile) {
  FileMenu menu(true);
  // Entry ids count up from 191 in list order, so two entries become 191 and 192 at the
  // placeholder's position.
  UpdateRecentItems(menu.Bar, {"&1 b.vel", "&2 C:\\x\\a.vel"});
  EXPECT_EQ(menu.Items(), (Items{"24331 &New", "24332 &Open...", "-", "191 &1 b.vel",
                                 "192 &2 C:\\x\\a.vel", "-", "24310 E&xit"}));
  // The recent items are enabled even where the placeholder was grey.
  EXPECT_EQ(GetMenuState(menu.File, 191, MF_BYCOMMAND) & MF_GRAYED, 0u);

  // The next opening of the menu replaces them; nothing is left twice.
  UpdateRecentItems(menu.Bar, {"&1 c.vel", "&2 b.vel", "&3 C:\\x\\a.vel"});
  EXPECT_EQ(menu.Items(), (Items{"24331 &New", "24332 &Open...", "-", "191 &1 c.vel",
                                 "192 &2 b.vel", "193 &3 C:\\x\\a.vel", "-", "24310 E&xit"}));
}

// With no item 191 to mark the place, the entry is appended after Exit and still gets id 191.
TEST(RecentMenuWin32, WithoutTheItemTheEntriesGoAtTheEnd) {
  FileMenu menu(false);
  UpdateRecentItems(menu.Bar, {"&1 a.vel"});
  EXPECT_EQ(menu.Items(),
            (Items{"24331 &New", "24332 &Open...", "-", "-", "24310 E&xit", "191 &1 a.vel"}));
}

TEST(RecentMenuWin32, EmptyListLeavesTheMenuAlone) {
  FileMenu menu(true);
  const Items before = menu.Items();
  UpdateRecentItems(menu.Bar, {});
  EXPECT_EQ(menu.Items(), before);
  UpdateRecentItems(nullptr, {"&1 a.vel"});  // no menu bar: nothing to do, no crash
}

TEST(RecentMenuWin32, EnablerOfTheFirstEntryFollowsTheList) {
  UWinDocManager manager(NativeFormats());
  // The same manager is asked twice about command 191: disabled while its list is empty, enabled
  // once a file has been added.
  TCommandEnabler empty(191);
  ASSERT_TRUE(manager.EvCommandEnable(empty));
  EXPECT_FALSE(empty.IsEnabled());

  manager.RecentFiles().Add("C:\\notes\\a.vel");
  TCommandEnabler filled(191);
  ASSERT_TRUE(manager.EvCommandEnable(filled));  // no main window yet: no menu to change
  EXPECT_TRUE(filled.IsEnabled());
}

namespace {

// Plays the user at the dialogs this thread shows: a timer that runs inside
// their modal loops types into the password edit and presses a button, and
// closes any message box after noting its text.
struct DialogScript {
  std::string Typed;
  std::string Confirmed;  // the second edit, where there is one
  int Button = IDOK;
  bool Done = false;
  // Seen on the way.
  std::string Caption;
  LRESULT Limit = 0;
  bool Masked = false;
  std::vector<std::string> Messages;
};

// Neither the timer callback nor its signature offers room for a caller's pointer, so the running
// script is reached through this variable. It is null except while Ask is running.
DialogScript* Script = nullptr;

// Handles one window of the thread. Returning TRUE moves on to the next window; FALSE ends the
// enumeration, so at most one dialog is answered per timer tick.
BOOL CALLBACK PlayWindow(HWND window, LPARAM) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof className);
  // "#32770" is the system's window class for dialog boxes, message boxes included.
  if (!IsWindowVisible(window) || std::string(className) != "#32770") return TRUE;
  char caption[128] = "";
  GetWindowTextA(window, caption, sizeof caption);
  // The password edit tells the program's dialogs from a message box, which has no such control.
  if (HWND edit = GetDlgItem(window, IDC_PASSWORD)) {
    Script->Caption = caption;
    // The limit is read from the control because an edit's text limit restricts typing but not
    // text set by SetWindowTextA.
    Script->Limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    Script->Masked = (GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD) != 0;
    SetWindowTextA(edit, Script->Typed.c_str());
    if (HWND confirm = GetDlgItem(window, IDC_CONFIRM))
      SetWindowTextA(confirm, Script->Confirmed.c_str());
    // Posting lets this callback return before the dialog handles the button. Sending would run
    // the handler, and any message box it opens, inside the enumeration.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(Script->Button, BN_CLICKED), 0);
  } else {
    char text[256] = "";
    // A message box keeps its text in the static control with id 0xFFFF.
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    Script->Messages.push_back(text);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return FALSE;
}

// A timer message already queued when the timer is killed can still be dispatched later, hence the
// null check.
void CALLBACK PlayTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Script) EnumThreadWindows(GetCurrentThreadId(), PlayWindow, 0);
}

class PasswordDialogTest : public ::testing::Test {
protected:
  // A fatal failure here skips the test body, so no dialog is attempted without the program's
  // resources.
  void SetUp() override { ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded"; }
  // Runs GetPassword or SetNewPassword with the script playing the user.
  bool Ask(DialogScript& script, std::string& password, bool newPassword = false) {
    Script = &script;
    // With no window, SetTimer ignores the given id and returns a new one, which KillTimer needs.
    // The dialog's own message loop dispatches the ticks while the call below blocks.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, PlayTimer);
    const bool result =
        newPassword ? SetNewPassword(nullptr, password) : GetPassword(nullptr, password);
    KillTimer(nullptr, timer);
    Script = nullptr;
    return result;
  }

  ProgramResources Resources;
};

}  // namespace

TEST_F(PasswordDialogTest, TypedPasswordIsGiven) {
  DialogScript script;
  script.Typed = "opensesame";
  // A non-empty starting value shows whether the call replaced the string or left it alone.
  std::string password = "before";
  EXPECT_TRUE(Ask(script, password));
  EXPECT_EQ(password, "opensesame");
  EXPECT_EQ(script.Caption, "Get Password");
  EXPECT_EQ(script.Limit, 20);
  EXPECT_TRUE(script.Masked);
  EXPECT_TRUE(script.Messages.empty());
}

TEST_F(PasswordDialogTest, CancelOrNothingTypedGivesNone) {
  struct Case {
    const char* name;
    const char* typed;
    int button;
    std::vector<std::string> messages;
  };
  // Cancelling discards typed text without a message, while OK on an empty edit reports it. Both
  // return false and leave the caller's password as it was.
  const std::vector<Case> cases = {
      {"cancelled", "typed anyway", IDCANCEL, {}},
      {"empty", "", IDOK, {"Empty password entered"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogScript script;
    script.Typed = c.typed;
    script.Button = c.button;
    std::string password = "before";
    EXPECT_FALSE(Ask(script, password));
    EXPECT_EQ(password, "before");
    EXPECT_EQ(script.Messages, c.messages);
  }
}

TEST_F(PasswordDialogTest, NewPasswordMustBeTypedTheSameTwice) {
  struct Case {
    const char* name;
    const char* typed;
    const char* confirmed;
    int button;
    bool given;
    std::vector<std::string> messages;
  };
  // "Fresh" against "fresh" shows that the comparison is case-sensitive. Two empty edits do match,
  // yet they are refused with a message of their own.
  const std::vector<Case> cases = {
      {"same twice", "Fresh", "Fresh", IDOK, true, {}},
      {"letter case differs", "Fresh", "fresh", IDOK, false, {"Passwords do not match"}},
      {"nothing typed", "", "", IDOK, false, {"Null passwords are not allowed"}},
      {"cancelled", "Fresh", "Fresh", IDCANCEL, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogScript script;
    script.Typed = c.typed;
    script.Confirmed = c.confirmed;
    script.Button = c.button;
    std::string password = "before";
    EXPECT_EQ(Ask(script, password, true), c.given);
    // The caller's string changes only on success; after a refusal or a cancel it must still read
    // "before".
    EXPECT_EQ(password, c.given ? c.typed : "before");
    EXPECT_EQ(script.Caption, "Set Password");
    EXPECT_EQ(script.Limit, 20);
    EXPECT_TRUE(script.Masked);
    EXPECT_EQ(script.Messages, c.messages);
  }
}
