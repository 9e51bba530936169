// The password dialogs: the one that asks for a document's password and
// the one that takes a new password twice, driven by a timer of the test's
// thread as the user would answer them.
#include "files/win32/PasswordDlg.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramResources.h"
#include "resources/resource.h"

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

DialogScript* Script = nullptr;

BOOL CALLBACK PlayWindow(HWND window, LPARAM) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof className);
  if (!IsWindowVisible(window) || std::string(className) != "#32770") return TRUE;
  char caption[128] = "";
  GetWindowTextA(window, caption, sizeof caption);
  if (HWND edit = GetDlgItem(window, IDC_PASSWORD)) {
    Script->Caption = caption;
    Script->Limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    Script->Masked = (GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD) != 0;
    SetWindowTextA(edit, Script->Typed.c_str());
    if (HWND confirm = GetDlgItem(window, IDC_CONFIRM))
      SetWindowTextA(confirm, Script->Confirmed.c_str());
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(Script->Button, BN_CLICKED), 0);
  } else {
    char text[256] = "";
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    Script->Messages.push_back(text);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return FALSE;
}

void CALLBACK PlayTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Script) EnumThreadWindows(GetCurrentThreadId(), PlayWindow, 0);
}

class PasswordDialogTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded"; }
  // Runs GetPassword or SetNewPassword with the script playing the user.
  bool Ask(DialogScript& script, std::string& password, bool newPassword = false) {
    Script = &script;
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
    EXPECT_EQ(password, c.given ? c.typed : "before");
    EXPECT_EQ(script.Caption, "Set Password");
    EXPECT_EQ(script.Limit, 20);
    EXPECT_TRUE(script.Masked);
    EXPECT_EQ(script.Messages, c.messages);
  }
}
