/*
 * Runs EditFileOptions on the test's own thread and checks both what the dialog displays and what
 * it leaves in the document. That call blocks in a modal loop, so each test first packs its user
 * actions into a DialogScript, and Edit starts a timer whose ticks find the open dialog, record it
 * and press a button. Script links Edit to the timer callback, so it is set before the timer
 * starts and cleared after the timer is killed. Once Edit returns, the tests compare the snapshot
 * and messages, then the document's state.
 */
#include "files/win32/FileOptionsDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProgramResources.h"
#include "files/Sealed.h"
#include "files/VelFileDocument.h"
#include "resources/resource.h"

namespace {

// What the file options dialog showed when it came up.
struct Shown {
  bool Ticked = false;
  bool Strong = false;
  bool Compatible = false;
  std::string Password;
  std::string Confirmation;
  bool ReadOnlyTicked = false;
  std::string DocTitle;
  // Enabled state of the items 101, 112, 113, 110, 103, 111, 105, 106, 107
  // and Help.
  std::vector<bool> Enabled;
  LRESULT PasswordLimit = 0;
  LRESULT ConfirmLimit = 0;
  LRESULT TitleLimit = 0;
  bool Masked = false;
};

// Positions matter: EnabledItems reports in this order and the expected Flags are written by
// index, so index 1 is the strong radio button and index 8 the title. Inserting or moving an id
// shifts the expected lists.
const std::vector<int> Items = {
    IDC_ENCRYPTED,     IDC_LEVEL_STRONG, IDC_LEVEL_COMPATIBLE, IDC_PASSWORD_LABEL, IDC_PASSWORD,
    IDC_CONFIRM_LABEL, IDC_CONFIRM,      IDC_READ_ONLY,        IDC_DOC_TITLE,      IDHELP};

// Yields an empty string for a missing or blank item, because the buffer starts empty. Text beyond
// 399 characters would be cut, well above the 254 expected as the title's limit.
std::string ItemText(HWND dialog, int id) {
  char text[400] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::vector<bool> EnabledItems(HWND dialog) {
  std::vector<bool> enabled;
  // IsWindowEnabled gives FALSE for a null handle, so an item absent from the dialog counts as
  // disabled instead of shortening the list.
  for (const int id : Items) enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
  return enabled;
}

// Requires the style bit and also a non-zero password character, the one the edit draws in place
// of its text.
bool IsMasked(HWND edit) {
  return (GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD) != 0 &&
         SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0) != 0;
}

// Plays the user: a timer that runs inside the dialog's modal loop notes what
// the dialog shows, runs the case's actions on it and presses the button they
// answer; message boxes shown afterwards are noted and closed.
struct DialogScript {
  // Returns the id of the button to press, such as IDOK. If left empty, the dialog is cancelled.
  std::function<int(HWND dialog)> Play;
  bool Played = false;
  // Taken before Play runs, so it does not reflect the script's own clicks and typing.
  Shown First;
  // Grows in step with MessageCaptions: equal indexes belong to the same message box.
  std::vector<std::string> Messages;
  std::vector<std::string> MessageCaptions;
};

DialogScript* Script = nullptr;

// TRUE moves on to the thread's next window and FALSE ends the enumeration, so at most one dialog
// or message box is answered per tick.
BOOL CALLBACK PlayWindow(HWND window, LPARAM) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof className);
  // Message boxes share the window class "#32770" with dialogs, so this filter lets both through;
  // the presence of the encrypted box then tells them apart.
  if (!IsWindowVisible(window) || std::string(className) != "#32770") return TRUE;
  if (GetDlgItem(window, IDC_ENCRYPTED)) {
    if (Script->Played) return FALSE;  // the button is on its way
    // Set before Play is called, so a tick arriving while Play is still at work cannot start it
    // again. The dialog gets one button press in total and has to close by itself after a message,
    // or Edit would not return.
    Script->Played = true;
    Shown& shown = Script->First;
    shown.Ticked = IsDlgButtonChecked(window, IDC_ENCRYPTED) == BST_CHECKED;
    shown.Strong = IsDlgButtonChecked(window, IDC_LEVEL_STRONG) == BST_CHECKED;
    shown.Compatible = IsDlgButtonChecked(window, IDC_LEVEL_COMPATIBLE) == BST_CHECKED;
    shown.Password = ItemText(window, IDC_PASSWORD);
    shown.Confirmation = ItemText(window, IDC_CONFIRM);
    shown.ReadOnlyTicked = IsDlgButtonChecked(window, IDC_READ_ONLY) == BST_CHECKED;
    shown.DocTitle = ItemText(window, IDC_DOC_TITLE);
    shown.Enabled = EnabledItems(window);
    shown.PasswordLimit = SendDlgItemMessageA(window, IDC_PASSWORD, EM_GETLIMITTEXT, 0, 0);
    shown.ConfirmLimit = SendDlgItemMessageA(window, IDC_CONFIRM, EM_GETLIMITTEXT, 0, 0);
    shown.TitleLimit = SendDlgItemMessageA(window, IDC_DOC_TITLE, EM_GETLIMITTEXT, 0, 0);
    shown.Masked =
        IsMasked(GetDlgItem(window, IDC_PASSWORD)) && IsMasked(GetDlgItem(window, IDC_CONFIRM));
    const int button = Script->Play ? Script->Play(window) : IDCANCEL;
    // Posted rather than sent, so this callback returns before the dialog acts on the button. If
    // sent, the command would be handled inside the enumeration, along with the loop of any
    // message box it opens.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
  } else {
    char text[256] = "";
    // The text of a message box sits in the item with id 0xFFFF.
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    Script->Messages.push_back(text);
    Script->MessageCaptions.push_back(caption);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return FALSE;
}

void CALLBACK PlayTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Script) EnumThreadWindows(GetCurrentThreadId(), PlayWindow, 0);
}

// A click as the mouse makes it: the box toggles itself and tells the dialog.
void Click(HWND dialog, int id) {
  // CheckDlgButton would only change the mark and send no BN_CLICKED, so the dialog's own click
  // handling would not run.
  SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Replaces whatever the edit holds, even while it is disabled. Text set this way is not held to
// the edit's limit, so limits need another route.
void Type(HWND dialog, int id, const std::string& text) {
  SetDlgItemTextA(dialog, id, text.c_str());
}

struct DocumentState {
  bool Encrypted;
  std::string Password;
  std::string DocTitle;
  bool ReadOnly;
  // States written with four values get this level, under which GetPassword still returns the
  // password and can be compared.
  TEncryptionLevel Level = TEncryptionLevel::Compatible;
};

// Documents as the program makes them, whose strong level keeps a key
// (cheap to derive here) rather than the password.
class FileOptionsDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no dialog is opened without its
    // resources.
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";
    SetSealIterationsForTesting({3, 1, 1000});
  }
  // Called even when SetUp failed, so the cheap iterations do not carry over into later tests.
  void TearDown() override { SetSealIterationsForTesting(StandardSealIterations); }
  // A document in this state that counts as unmodified.
  static void Prepare(TVelDocument& document, const DocumentState& state) {
    document.SetEncrypted(state.Encrypted);
    // Comes before the password, so that the password is taken under the level the case asks for.
    document.SetEncryptionLevel(state.Level);
    document.SetPassword(state.Password);
    document.SetDocTitle(state.DocTitle);
    document.SetReadOnly(state.ReadOnly);
    // Has to stay last: a setter that marks the document as modified would otherwise spoil the
    // IsDirty checks.
    document.SetDirty(false);
  }

  // Runs EditFileOptions with the script playing the user.
  bool Edit(DialogScript& script, TVelDocument& document) {
    Script = &script;
    // Without a window the timer belongs to the thread, and its ticks are dispatched by whichever
    // modal loop is running, the dialog's or a message box's. The system picks the id, which
    // KillTimer needs.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, PlayTimer);
    const bool result = EditFileOptions(static_cast<TWindow*>(nullptr), document);
    KillTimer(nullptr, timer);
    Script = nullptr;
    return result;
  }

  ProgramResources Resources;
};

using Flags = std::vector<bool>;

}  // namespace

TEST_F(FileOptionsDialogTest, ShowsTheDocumentAndCancelChangesNothing) {
  TVelFileDocument document;
  Prepare(document, {true, "Secret", "Recipes", false});
  DialogScript script;
  script.Play = [](HWND dialog) {
    // Whatever the user did before cancelling is dropped.
    Click(dialog, IDC_ENCRYPTED);
    Type(dialog, IDC_DOC_TITLE, "Changed");
    return IDCANCEL;
  };
  EXPECT_FALSE(Edit(script, document));
  ASSERT_TRUE(script.Played);
  const Shown& shown = script.First;
  EXPECT_TRUE(shown.Ticked);
  EXPECT_FALSE(shown.Strong);
  EXPECT_TRUE(shown.Compatible);
  EXPECT_EQ(shown.Password, "Secret");
  EXPECT_EQ(shown.Confirmation, "Secret");
  EXPECT_FALSE(shown.ReadOnlyTicked);
  EXPECT_EQ(shown.DocTitle, "Recipes");
  // The read-only box only shows the state; Help is not there yet.
  EXPECT_EQ(shown.Enabled, (Flags{true, true, true, true, true, true, true, false, true, false}));
  EXPECT_EQ(shown.PasswordLimit, 20);
  EXPECT_EQ(shown.ConfirmLimit, 20);
  EXPECT_EQ(shown.TitleLimit, 254);
  EXPECT_TRUE(shown.Masked);

  EXPECT_TRUE(script.Messages.empty());
  EXPECT_TRUE(document.IsEncrypted());
  EXPECT_EQ(document.GetPassword(), "Secret");
  EXPECT_EQ(document.GetDocTitle(), "Recipes");
  EXPECT_FALSE(document.IsDirty());
}

TEST_F(FileOptionsDialogTest, ClickingEncryptedEmptiesThePasswordsAndSwitchesThem) {
  struct Case {
    const char* name;
    DocumentState before;
    bool tickedAfterClick;
  };
  const std::vector<Case> cases = {
      {"unticking", {true, "Secret", "T", false}, false},
      // An unencrypted document may still hold a password from before.
      {"ticking", {false, "Leftover", "T", false}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVelFileDocument document;
    Prepare(document, c.before);
    // Starts as the opposite of the expected value, as the "unread" strings do, so the checks fail
    // if the script never ran.
    bool ticked = !c.tickedAfterClick;
    std::string password = "unread";
    std::string confirmation = "unread";
    Flags enabled;
    Flags enabledAfterSecondClick;
    std::string passwordAfterSecondClick = "unread";
    DialogScript script;
    script.Play = [&](HWND dialog) {
      Click(dialog, IDC_ENCRYPTED);
      ticked = IsDlgButtonChecked(dialog, IDC_ENCRYPTED) == BST_CHECKED;
      password = ItemText(dialog, IDC_PASSWORD);
      confirmation = ItemText(dialog, IDC_CONFIRM);
      enabled = EnabledItems(dialog);
      // Typed entries go with the next click too.
      Type(dialog, IDC_PASSWORD, "typed");
      Type(dialog, IDC_CONFIRM, "typed");
      Click(dialog, IDC_ENCRYPTED);
      passwordAfterSecondClick = ItemText(dialog, IDC_PASSWORD) + ItemText(dialog, IDC_CONFIRM);
      enabledAfterSecondClick = EnabledItems(dialog);
      return IDCANCEL;
    };
    EXPECT_FALSE(Edit(script, document));
    EXPECT_EQ(ticked, c.tickedAfterClick);
    EXPECT_EQ(password, "");
    EXPECT_EQ(confirmation, "");
    const bool on = c.tickedAfterClick;
    // With the box off this reads true, six times false, false, true, false: only the box itself
    // and the title stay enabled. The second click flips just the middle six.
    EXPECT_EQ(enabled, (Flags{true, on, on, on, on, on, on, false, true, false}));
    EXPECT_EQ(passwordAfterSecondClick, "");
    EXPECT_EQ(enabledAfterSecondClick,
              (Flags{true, !on, !on, !on, !on, !on, !on, false, true, false}));
    EXPECT_EQ(document.IsEncrypted(), c.before.Encrypted);
    EXPECT_EQ(document.GetPassword(), c.before.Password);
    EXPECT_FALSE(document.IsDirty());
  }
}

// OK has three outcomes here: applied, refused for differing entries, or refused for empty ones.
// The comparison is case-sensitive, as "Fresh" against "fresh" shows, and empty entries are
// refused only with the box ticked, since unticking with both empty decrypts without a message.
TEST_F(FileOptionsDialogTest, OkAppliesOrRefusesWithItsMessage) {
  struct Case {
    const char* name;
    DocumentState before;
    bool click;  // the encrypted box, before typing
    const char* password;
    const char* confirmation;
    const char* title;
    bool result;
    std::vector<std::string> messages;
    bool encrypted;
    const char* passwordAfter;
    // Independent of result: "entries differ" is refused, yet its title goes from "T" to "New" and
    // leaves the document modified, while the refused case that keeps "T" stays unmodified.
    bool modified;
  };
  const std::string mismatch = "Password entries don't match - not accepted";
  const std::string null = "Null password - not accepted";
  // clang-format off
  const std::vector<Case> cases = {
      // Strongly, as a newly encrypted document is: no password is kept.
      {"matching entries encrypt", {false, "", "T", false},
       true, "Fresh", "Fresh", "T", true, {}, true, "", true},
      {"entries differ", {false, "", "T", false},
       true, "Fresh", "fresh", "New", false, {mismatch}, false, "", true},
      {"entries differ on an encrypted document", {true, "old", "T", false},
       false, "new", "newer", "T", false, {mismatch}, true, "old", false},
      {"nothing typed", {false, "", "T", false},
       true, "", "", "T", false, {null}, false, "", false},
      {"unticking decrypts", {true, "old", "T", false},
       true, "", "", "T", true, {}, false, "", true},
      {"new title only", {true, "old", "T", false},
       false, "old", "old", "New", true, {}, true, "old", true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVelFileDocument document;
    Prepare(document, c.before);
    DialogScript script;
    script.Play = [&c](HWND dialog) {
      if (c.click) Click(dialog, IDC_ENCRYPTED);
      Type(dialog, IDC_PASSWORD, c.password);
      Type(dialog, IDC_CONFIRM, c.confirmation);
      Type(dialog, IDC_DOC_TITLE, c.title);
      return IDOK;
    };
    EXPECT_EQ(Edit(script, document), c.result);
    EXPECT_EQ(script.Messages, c.messages);
    for (const auto& caption : script.MessageCaptions) EXPECT_EQ(caption, "Vel");
    EXPECT_EQ(document.IsEncrypted(), c.encrypted);
    EXPECT_EQ(document.GetPassword(), c.passwordAfter);
    // The title is applied even when the password is refused.
    EXPECT_EQ(document.GetDocTitle(), c.title);
    EXPECT_EQ(document.IsDirty(), c.modified);
  }
}

// Even the encrypted box is disabled here. OK still closes the dialog with a true result, but
// nothing in the document changes.
TEST_F(FileOptionsDialogTest, ReadOnlyDocumentShowsEverythingDisabled) {
  TVelFileDocument document;
  Prepare(document, {true, "Secret", "Recipes", true});
  DialogScript script;
  script.Play = [](HWND) { return IDOK; };
  EXPECT_TRUE(Edit(script, document));
  const Shown& shown = script.First;
  EXPECT_TRUE(shown.Ticked);
  EXPECT_TRUE(shown.ReadOnlyTicked);
  EXPECT_EQ(shown.DocTitle, "Recipes");
  EXPECT_EQ(shown.Enabled,
            (Flags{false, false, false, false, false, false, false, false, false, false}));
  EXPECT_TRUE(shown.Masked);
  EXPECT_TRUE(script.Messages.empty());
  EXPECT_TRUE(document.IsReadOnly());
  EXPECT_TRUE(document.IsEncrypted());
  EXPECT_EQ(document.GetPassword(), "Secret");
  EXPECT_FALSE(document.IsDirty());
}

// Covers keeping a level, switching it both ways, and the level offered for a new encryption.
// Empty entries pass in the first case because the document is already strong and keeps its own
// secret, unlike a newly ticked box with nothing typed.
TEST_F(FileOptionsDialogTest, TheLevelFollowsTheRadioButtons) {
  const TEncryptionLevel strong = TEncryptionLevel::Strong;
  const TEncryptionLevel compatible = TEncryptionLevel::Compatible;
  struct Case {
    const char* name;
    DocumentState before;
    int click;             // a radio button, or 0
    const char* password;  // typed into both edits; null: left as shown
    bool shownStrong;
    const char* shownPassword;
    TEncryptionLevel levelAfter;
    // Empty for a strong result even though a secret exists, which is why HasSecret is checked as
    // well.
    const char* passwordAfter;
    bool modified;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a strong document shows no password and keeps its own",
       {true, "old", "T", false, strong}, 0, nullptr, true, "", strong, "", false},
      {"made compatible under the password typed",
       {true, "old", "T", false, strong}, IDC_LEVEL_COMPATIBLE, "new", true, "", compatible, "new",
       true},
      {"a compatible document made strong with the password shown",
       {true, "old", "T", false, compatible}, IDC_LEVEL_STRONG, nullptr, false, "old", strong, "",
       true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVelFileDocument document;
    Prepare(document, c.before);
    DialogScript script;
    script.Play = [&c](HWND dialog) {
      if (c.click) Click(dialog, c.click);
      if (c.password) {
        Type(dialog, IDC_PASSWORD, c.password);
        Type(dialog, IDC_CONFIRM, c.password);
      }
      return IDOK;
    };
    EXPECT_TRUE(Edit(script, document));
    EXPECT_TRUE(script.Messages.empty());
    EXPECT_EQ(script.First.Strong, c.shownStrong);
    EXPECT_EQ(script.First.Compatible, !c.shownStrong);
    EXPECT_EQ(script.First.Password, c.shownPassword);
    EXPECT_TRUE(document.IsEncrypted());
    EXPECT_EQ(document.GetEncryptionLevel(), c.levelAfter);
    EXPECT_EQ(document.GetPassword(), c.passwordAfter);
    EXPECT_TRUE(document.HasSecret());
    EXPECT_EQ(document.IsDirty(), c.modified);
  }

  // Ticking Encrypted on a plain document offers the strong level.
  TVelFileDocument plain;
  DialogScript script;
  bool strongChecked = false;
  script.Play = [&strongChecked](HWND dialog) {
    Click(dialog, IDC_ENCRYPTED);
    strongChecked = IsDlgButtonChecked(dialog, IDC_LEVEL_STRONG) == BST_CHECKED &&
                    IsDlgButtonChecked(dialog, IDC_LEVEL_COMPATIBLE) == BST_UNCHECKED;
    return IDCANCEL;
  };
  EXPECT_FALSE(Edit(script, plain));
  EXPECT_TRUE(strongChecked);
  // First was recorded before the script's click, so index 1, the strong button, is still disabled
  // although the click then checks it.
  EXPECT_EQ(script.First.Enabled[1], false) << "the levels wait for the box";
}

// Offers 300 characters to an empty title and expects the first 254 to arrive, the other 46 being
// dropped. The message is sent, not posted, so the temporary string lives until the edit has
// copied it.
TEST_F(FileOptionsDialogTest, TitleTakesAtMost254Characters) {
  TVelFileDocument document;
  DialogScript script;
  script.Play = [](HWND dialog) {
    // Typing (and pasting) goes through the edit's limit.
    SendDlgItemMessageA(dialog, IDC_DOC_TITLE, EM_REPLACESEL, TRUE,
                        reinterpret_cast<LPARAM>(std::string(300, 't').c_str()));
    return IDOK;
  };
  EXPECT_TRUE(Edit(script, document));
  EXPECT_EQ(document.GetDocTitle(), std::string(254, 't'));
}
