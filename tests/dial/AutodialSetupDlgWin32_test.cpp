/*
 * Runs the real setup dialog on a TAutodialConfig while a script plays the user. The script copies
 * what the controls show, makes its choices and ends with OK or Cancel; the test then checks the
 * copies against the starting settings and the config against the choices. EditAutodialSetup
 * returns true and changes the config for OK, and returns false and leaves it alone for Cancel.
 */
#include "dial/win32/AutodialSetupDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogScript.h"
#include "ProgramResources.h"
#include "resources/resource.h"

namespace {

std::vector<std::string> Entries(HWND dialog, int id) {
  std::vector<std::string> entries;
  // An error comes back as a negative count, which skips the loop and gives an empty list.
  const LRESULT count = SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // LB_GETTEXT is not told the size of the buffer, so this must hold the longest entry and its
    // null: "19200" needs 6 of the 32.
    char text[32] = "";
    SendDlgItemMessageA(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  return entries;
}

// Gives a zero-based index, or LB_ERR, which is -1, when nothing is selected.
LRESULT Selected(HWND dialog, int id) {
  return SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0);
}

// LB_SETCURSEL sends the dialog no selection notice, so the choice counts only if the dialog asks
// the list for it on OK.
void Choose(HWND dialog, int id, int index) {
  SendDlgItemMessageA(dialog, id, LB_SETCURSEL, index, 0);
}

class AutodialSetupDlgWin32 : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Resources.Loaded()) << ProgramPath(); }

  static bool Edit(TAutodialConfig& config, TDialogScript::TScript script) {
    return TDialogScript::Run("Autodial Setup", std::move(script),
                              [&] { return EditAutodialSetup(nullptr, config); });
  }

  ProgramResources Resources;
};

using Script = TDialogScript;

}  // namespace

TEST_F(AutodialSetupDlgWin32, ShowsTheSettingsAndOkStoresTheChoices) {
  TAutodialConfig config;
  // Neither list starts at its first entry, so a dialog that ignored the settings would show 0 and
  // fail.
  config.Port = 1;
  config.Speed = 3;
  config.Prefix = "9";
  config.ModemInit = "&F";
  std::vector<std::string> ports, speeds;
  LRESULT port = -1, speed = -1;
  std::string prefix, intl, init;
  std::vector<LRESULT> limits;
  EXPECT_TRUE(Edit(config, [&](HWND dialog) {
    ports = Entries(dialog, IDC_DIAL_PORT);
    speeds = Entries(dialog, IDC_DIAL_SPEED);
    port = Selected(dialog, IDC_DIAL_PORT);
    speed = Selected(dialog, IDC_DIAL_SPEED);
    prefix = Script::Text(dialog, IDC_DIAL_PREFIX);
    intl = Script::Text(dialog, IDC_DIAL_INTL_PREFIX);
    init = Script::Text(dialog, IDC_DIAL_MODEM_INIT);
    // The order of the identifiers is the order of the expected limits: 19 for both prefixes, 39
    // for the init string.
    for (int id : {IDC_DIAL_PREFIX, IDC_DIAL_INTL_PREFIX, IDC_DIAL_MODEM_INIT})
      limits.push_back(Script::Limit(dialog, id));
    // "COM3" and "9600".
    Choose(dialog, IDC_DIAL_PORT, 2);
    Choose(dialog, IDC_DIAL_SPEED, 4);
    // Added behind the "9" already there: the comma and the 1 go in, while the plus, the hyphen
    // and the x are refused, which leaves "9,1".
    Script::Type(dialog, IDC_DIAL_PREFIX, ",+-x1");
    Script::Replace(dialog, IDC_DIAL_INTL_PREFIX, "");
    Script::Type(dialog, IDC_DIAL_INTL_PREFIX, "011");
    // Added behind "&F", with the small letters turned into capitals on the way: "&F E0V1".
    Script::Type(dialog, IDC_DIAL_MODEM_INIT, " e0v1");
    Script::Click(dialog, IDC_DIAL_PULSE);
    return IDOK;
  }));
  EXPECT_EQ(ports, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4"}));
  EXPECT_EQ(speeds, (std::vector<std::string>{"300", "1200", "2400", "4800", "9600", "19200"}));
  EXPECT_EQ(port, 1);
  EXPECT_EQ(speed, 3);
  EXPECT_EQ(prefix, "9");
  EXPECT_EQ(intl, "00");
  EXPECT_EQ(init, "&F");
  EXPECT_EQ(limits, (std::vector<LRESULT>{19, 19, 39}));

  EXPECT_EQ(config.Port, 2);
  EXPECT_EQ(config.Speed, 4);
  EXPECT_EQ(config.Prefix, "9,1") << "only prefix characters are typed";
  EXPECT_EQ(config.IntlPrefix, "011");
  EXPECT_EQ(config.ModemInit, "&F E0V1") << "in capitals";
  EXPECT_TRUE(config.Pulse);
}

TEST_F(AutodialSetupDlgWin32, CancelChangesNothing) {
  TAutodialConfig config;
  EXPECT_FALSE(Edit(config, [](HWND dialog) {
    // Each of the three changes differs from its default, so one that slipped past Cancel would
    // show in the config.
    Choose(dialog, IDC_DIAL_PORT, 3);
    Script::Type(dialog, IDC_DIAL_PREFIX, "9");
    Script::Click(dialog, IDC_DIAL_PULSE);
    return IDCANCEL;
  }));
  EXPECT_EQ(config.Port, 0);
  EXPECT_EQ(config.Prefix, "");
  EXPECT_FALSE(config.Pulse);
}
