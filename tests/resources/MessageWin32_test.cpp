// The one message-box routine: texts from the string table with their
// arguments, the icon and buttons of each kind of message, and the
// system's text for an error code. The boxes are answered from a second
// thread (DialogDriver.h).
#include "resources/win32/Message.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "resources/Strings.h"

// Shows real message boxes and looks at them from outside: the test thread blocks in the call
// under test while the driver finds the box, records what it shows and presses a button. The
// driver lives in an inner block, so its destructor has run before the recorded values are
// compared. The error-code texts are checked without a box.
TEST(MessageWin32, FormatsTheTextAndChoosesIconAndButtons) {
  struct Case {
    const char* Name;
    std::function<int()> Show;
    std::string Text;
    LPCSTR Icon;
    std::vector<int> Buttons;
    int Press;
  };
  const std::vector<Case> cases = {
      {"user error",
       [] { return VelMessageBox(nullptr, IDS_PORT_OPEN_FAILED, TMessageKind::UserError, "COM3"); },
       "Unable to open port COM3",
       IDI_EXCLAMATION,
       {IDOK},
       IDOK},
      {"confirmation with two arguments",
       [] { return VelConfirm(nullptr, IDS_CONFIRM_REPLACE, MB_YESNOCANCEL, "cat", "dog"); },
       "Replace\n'cat'\nwith\n'dog' ?",
       IDI_QUESTION,
       {IDYES, IDNO, IDCANCEL},
       IDNO},
      {"confirmation, default buttons",
       [] {
         return VelMessageBox(nullptr, IDS_CONFIRM_DELETE_NOTE, TMessageKind::Confirmation,
                              "Shopping");
       },
       "Okay to delete note:\n'Shopping' ?",
       IDI_QUESTION,
       {IDYES, IDNO},
       IDYES},
      {"environment failure",
       [] {
         return VelMessageText(nullptr, "This facility is not available under Win32s",
                               TMessageKind::EnvironmentFailure);
       },
       "This facility is not available under Win32s",
       IDI_HAND,
       {IDOK},
       IDOK},
      {"information, argument with a percent sign",
       [] { return VelMessageBox(nullptr, IDS_DIALING, TMessageKind::Information, "9,%1"); },
       "Dialing 9,%1...\nPlease pick up the handset",
       IDI_ASTERISK,
       {IDOK},
       IDOK},
  };
  // Taken here because the driver's lambda runs on another thread, where the same call would give
  // the wrong id.
  const DWORD thread = GetCurrentThreadId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBoxContent content;
    bool found = false;
    int result = 0;
    {
      TDriver driver([&] {
        HWND box = WaitForDialog(thread, "Vel");
        if (!box) return;
        found = true;
        content = ReadMessageBox(box);
        PressButton(box, c.Press);
      });
      // The driver has to exist by now: this call returns only once a button is pressed.
      result = c.Show();
    }
    ASSERT_TRUE(found);
    // An argument is not scanned for inserts: "9,%1" comes out as typed.
    EXPECT_EQ(content.Text, c.Text);
    EXPECT_EQ(content.Icon, LoadIconA(nullptr, c.Icon));
    EXPECT_EQ(Sorted(content.Buttons), Sorted(c.Buttons));
    EXPECT_EQ(result, c.Press);
  }
}

TEST(MessageWin32, SystemErrorTextIsTheSystemsDescription) {
  const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  // "Error 2" would be the fallback used for codes without a description.
  EXPECT_EQ(text.find("Error 2"), std::string::npos);
  // Bit 29 marks application-defined codes, which the system does not describe, so the number
  // appears in decimal: 536870912 + 65535.
  EXPECT_EQ(SystemErrorText(0x2000FFFF), "Error 536936447");
}
