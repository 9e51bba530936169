/*
 * Runs the program's Autodial dialog with a scripted user and checks what it leaves in a
 * TAutodialDlgXfer record. Each test fills a record and gives Run a lambda that works on the open
 * dialog and returns the button to press. The test then compares the record, the result and, where
 * OK is refused, the messages. After a refusal the script is called again on the same dialog, so
 * those tests count their runs.
 */
#include "dial/win32/AutodialDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogScript.h"
#include "ProgramResources.h"
#include "resources/resource.h"

namespace {

class AutodialDlgWin32 : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Resources.Loaded()) << ProgramPath(); }

  // Runs the dialog on the record with the script playing the user.
  static int Run(TAutodialDlgXfer& record, TDialogScript::TScript script,
                 std::vector<std::string>* messages = nullptr) {
    return TDialogScript::Run(
        "Autodial", std::move(script),
        [&] {
          // The dialog lives only inside this callable, so the tests look at the record after the
          // dialog is gone.
          TAutodialDlg dialog(nullptr, record);
          return dialog.Execute();
        },
        messages);
  }

  ProgramResources Resources;
};

using Script = TDialogScript;

}  // namespace

TEST_F(AutodialDlgWin32, ShowsTheCallAndOkReadsBackWhatWasTyped) {
  TAutodialDlgXfer record{"555-1234", "9", true};
  std::string number, prefix;
  bool used = false;
  LRESULT numberLimit = 0, prefixLimit = 0;
  EXPECT_EQ(Run(record,
                [&](HWND dialog) {
                  number = Script::Text(dialog, IDC_DIAL_NUMBER);
                  prefix = Script::Text(dialog, IDC_DIAL_PREFIX);
                  used = Script::Checked(dialog, IDC_DIAL_USE_PREFIX);
                  numberLimit = Script::Limit(dialog, IDC_DIAL_NUMBER);
                  prefixLimit = Script::Limit(dialog, IDC_DIAL_PREFIX);
                  // Emptying the field first means the final text holds just what Type got
                  // through: 17 of the 18 characters here, without the x, and "0, 1" of "0, 1+-"
                  // in the prefix.
                  Script::Replace(dialog, IDC_DIAL_NUMBER, "");
                  Script::Type(dialog, IDC_DIAL_NUMBER, "+1 (23) 456-78.9,x");
                  Script::Replace(dialog, IDC_DIAL_PREFIX, "");
                  Script::Type(dialog, IDC_DIAL_PREFIX, "0, 1+-");
                  Script::Click(dialog, IDC_DIAL_USE_PREFIX);
                  return IDOK;
                }),
            IDOK);
  EXPECT_EQ(number, "555-1234");
  EXPECT_EQ(prefix, "9");
  EXPECT_TRUE(used);
  EXPECT_EQ(numberLimit, 39);
  EXPECT_EQ(prefixLimit, 19);
  // Only the characters of a telephone number, and of a prefix, are typed.
  EXPECT_EQ(record.Number, "+1 (23) 456-78.9,");
  EXPECT_EQ(record.Prefix, "0, 1");
  EXPECT_FALSE(record.UsePrefix);
}

TEST_F(AutodialDlgWin32, CancelLeavesTheRecord) {
  TAutodialDlgXfer record{"555", "", false};
  EXPECT_EQ(Run(record,
                [](HWND dialog) {
                  // Both the text and the check box are changed first; otherwise an unchanged
                  // record would prove nothing about Cancel.
                  Script::Type(dialog, IDC_DIAL_NUMBER, "7");
                  Script::Click(dialog, IDC_DIAL_USE_PREFIX);
                  return IDCANCEL;
                }),
            IDCANCEL);
  EXPECT_EQ(record.Number, "555");
  EXPECT_FALSE(record.UsePrefix);
}

TEST_F(AutodialDlgWin32, ASelectionWithOtherCharactersIsRefusedOnOk) {
  // The letters arrive through the record, not the keyboard, so the check made on OK has to catch
  // them.
  TAutodialDlgXfer record{"Bob: 555", "", false};
  std::vector<std::string> messages;
  int runs = 0;
  EXPECT_EQ(Run(
                record,
                [&](HWND dialog) {
                  if (++runs == 1) return IDOK;
                  Script::Replace(dialog, IDC_DIAL_NUMBER, "555");
                  return IDOK;
                },
                &messages),
            IDOK);
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid character in input"});
  EXPECT_EQ(record.Number, "555");
}

TEST_F(AutodialDlgWin32, OkWithoutANumberToDialIsRefused) {
  // The second text has only characters the field accepts but no digit, and the prefix "9" in use
  // does not make up for it.
  for (const char* empty : {"", "( ) -"}) {
    SCOPED_TRACE(empty);
    TAutodialDlgXfer record{empty, "9", true};
    std::vector<std::string> messages;
    int runs = 0;
    std::string focused;
    EXPECT_EQ(Run(
                  record,
                  [&](HWND dialog) {
                    if (++runs == 1) return IDOK;
                    // Read on the second run, after the message has closed, to show that the
                    // refusal leaves the focus in the number field.
                    focused = std::to_string(GetDlgCtrlID(GetFocus()));
                    Script::Replace(dialog, IDC_DIAL_NUMBER, "555");
                    return IDOK;
                  },
                  &messages),
              IDOK);
    EXPECT_EQ(messages, std::vector<std::string>{"No number to dial"});
    EXPECT_EQ(focused, std::to_string(IDC_DIAL_NUMBER));
    EXPECT_EQ(record.Number, "555");
  }
}
