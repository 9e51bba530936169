/*
 * Drives the real Editor Setup dialog from the program's resources and compares what it shows and
 * stores with a TEditorConfig. Each test hands Run a script, which works the controls while the
 * dialog is open and returns the button to press; the checks on the configuration follow once
 * RunEditorSetup has returned. The default unit of UDistance outlives a test, so the fixture sets
 * inches first and puts the former unit back.
 */
#include "app/win32/EditSetupDlg.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FontChooserWatch.h"
#include "ProgramResources.h"
#include "print/Distance.h"
#include "resources/resource.h"

namespace {

using Script = TDialogScript;

class EditSetupDlgWin32 : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath();
    PreviousUnit = UDistance::SetDefaultUnit(InchesUnit);
  }
  void TearDown() override { UDistance::SetDefaultUnit(PreviousUnit); }

  // The result is true when the dialog closed with OK and false after Cancel. `messages`, when
  // given, collects what came up over the dialog: the texts of message boxes in the range test,
  // one entry per font chooser in the font test.
  bool Run(Script::TScript script, std::vector<std::string>* messages = nullptr) {
    return Script::Run(
        "Editor Setup", std::move(script), [&] { return RunEditorSetup(nullptr, Config); },
        messages);
  }

  ProgramResources Resources;
  TEditorConfig Config;
  int PreviousUnit = 0;
};

}  // namespace

TEST_F(EditSetupDlgWin32, ShowsTheSettingsAndOkStoresWhatWasChanged) {
  // Just these two settings are given; the list size of 40, the tab of .50in and the other check
  // marks expected below are the defaults of TEditorConfig.
  Config.SavePeriod = 5;
  Config.MakeBackups = true;
  std::vector<bool> checked;
  std::string period, listSize, tabSize;
  std::vector<LRESULT> limits;
  EXPECT_TRUE(Run([&](HWND dialog) {
    for (int id : {IDC_SETUP_AUTOSAVE, IDC_SETUP_BACKUPS, IDC_SETUP_VERTICAL, IDC_SETUP_TOOLBAR,
                   IDC_SETUP_STATUSBAR, IDC_SETUP_TOOLTIPS})
      checked.push_back(Script::Checked(dialog, id));
    period = Script::Text(dialog, IDC_SETUP_PERIOD);
    listSize = Script::Text(dialog, IDC_SETUP_LIST_SIZE);
    tabSize = Script::Text(dialog, IDC_SETUP_TAB_SIZE);
    limits = {Script::Limit(dialog, IDC_SETUP_PERIOD), Script::Limit(dialog, IDC_SETUP_LIST_SIZE),
              Script::Limit(dialog, IDC_SETUP_TAB_SIZE)};
    Script::Click(dialog, IDC_SETUP_AUTOSAVE);
    Script::Replace(dialog, IDC_SETUP_PERIOD, "30");
    Script::Replace(dialog, IDC_SETUP_LIST_SIZE, "25");
    // The unit typed with the number counts, not the default of inches: 2.54 cm is one inch,
    // stored as 1440.
    Script::Replace(dialog, IDC_SETUP_TAB_SIZE, "2.54cm");
    Script::Click(dialog, IDC_SETUP_VERTICAL);
    Script::Click(dialog, IDC_SETUP_TOOLTIPS);
    return IDOK;
  }));
  EXPECT_EQ(checked, (std::vector<bool>{false, true, true, true, true, true}));
  EXPECT_EQ(period, "5");
  EXPECT_EQ(listSize, "40");
  EXPECT_EQ(tabSize, ".50in");
  EXPECT_EQ(limits, (std::vector<LRESULT>{10, 10, 15}));

  EXPECT_TRUE(Config.Autosave);
  EXPECT_EQ(Config.SavePeriod, 30);
  EXPECT_TRUE(Config.MakeBackups);
  EXPECT_EQ(Config.ListSize, 25);
  EXPECT_EQ(Config.EditTabSize, 1440);
  // The box was ticked, so one click cleared it; the toolbar's box was not touched and stays on.
  EXPECT_FALSE(Config.SplitVertical);
  EXPECT_TRUE(Config.ShowToolbar);
  EXPECT_FALSE(Config.ShowTooltips);
}

TEST_F(EditSetupDlgWin32, FieldsOutOfRangeKeepTheDialogOpen) {
  // The refused whole numbers lie next to a limit, such as 0 and 31 around 1 to 30, and the
  // accepted ones are the limits themselves. The tab size takes one value below its range and one
  // inside it.
  struct Case {
    int Id;
    const char* Refused;
    const char* Message;
    const char* Accepted;
  };
  const Case cases[] = {
      {IDC_SETUP_PERIOD, "0", "Value is not in the range 1 to 30.", "30"},
      {IDC_SETUP_PERIOD, "31", "Value is not in the range 1 to 30.", "1"},
      {IDC_SETUP_LIST_SIZE, "4", "Value is not in the range 5 to 95.", "5"},
      {IDC_SETUP_LIST_SIZE, "96", "Value is not in the range 5 to 95.", "95"},
      {IDC_SETUP_TAB_SIZE, "0.2in",
       "Invalid measurement\nThe acceptable range is:\n.25in to 2.00in", "0.5in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Refused);
    Config = TEditorConfig();
    std::vector<std::string> messages;
    int runs = 0;
    EXPECT_TRUE(Run(
        [&](HWND dialog) {
          // The script runs again when the dialog stays open, so the first run types the refused
          // text and the second the accepted one. A dialog that closed on the refused text would
          // leave `runs` at 1.
          Script::Replace(dialog, c.Id, ++runs == 1 ? c.Refused : c.Accepted);
          return IDOK;
        },
        &messages));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(messages, std::vector<std::string>{c.Message});
  }
  // Config is renewed for each case, so this sees the last one alone: half an inch is half of
  // 1440. The tab size case has to stay last.
  EXPECT_EQ(Config.EditTabSize, 720) << "0.5 in";
}

TEST_F(EditSetupDlgWin32, ChosenFontsWaitForOkAndCancelDropsThem) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    Config = TEditorConfig();
    std::vector<std::string> chooser;
    EXPECT_EQ(Run(
                  [&](HWND dialog) {
                    // Each font chooser that opens is confirmed as it comes.
                    Script::Click(dialog, IDC_SETUP_TITLE_FONT);
                    Script::Click(dialog, IDC_SETUP_TEXT_FONT);
                    return confirm ? IDOK : IDCANCEL;
                  },
                  &chooser),
              confirm);
    EXPECT_EQ(chooser.size(), 2u) << "a chooser for each button";
    EXPECT_EQ(Config.PendingTitleFont != nullptr, confirm);
    EXPECT_EQ(Config.PendingTextFont != nullptr, confirm);
    EXPECT_EQ(Config.TitleFont, nullptr) << "the view adopts the pending fonts";
  }
}

TEST_F(EditSetupDlgWin32, EachFontButtonStartsFromTheFontInUseAtItsSize) {
  const std::string face = TFontChooserWatch::SomeScalableFace();
  ASSERT_FALSE(face.empty());
  struct Case {
    int Button;
    std::unique_ptr<UFont> TEditorConfig::*Font;
    std::unique_ptr<UFont> TEditorConfig::*Pending;
  };
  const Case cases[] = {
      {IDC_SETUP_TITLE_FONT, &TEditorConfig::TitleFont, &TEditorConfig::PendingTitleFont},
      {IDC_SETUP_TEXT_FONT, &TEditorConfig::TextFont, &TEditorConfig::PendingTextFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    Config = TEditorConfig();
    // The size is in twentieths of a point: 280 / 20 gives the 14 that the chooser must show.
    Config.*c.Font = std::make_unique<UFont>(face, 280, UFont::Bold);
    TFontChooserWatch chooser;
    // An empty pick leaves the size as the chooser shows it. Were the second chooser started from
    // the pending font, it would show 20 and the result would be 400 instead of 280.
    chooser.Pick("20");  // the first choice, replaced by the second
    chooser.Pick("");
    EXPECT_TRUE(Run([&](HWND dialog) {
      Script::Click(dialog, c.Button);
      Script::Click(dialog, c.Button);
      return IDOK;
    }));
    ASSERT_EQ(chooser.Shown().size(), 2u);
    for (const TFontChooserWatch::TShown& shown : chooser.Shown()) {
      EXPECT_EQ(shown.Face, face);
      EXPECT_EQ(shown.Size, "14") << "the font in use, in points, every time";
    }
    ASSERT_NE(Config.*c.Pending, nullptr);
    EXPECT_EQ((Config.*c.Pending)->ToText(), face + ",280,B") << "the second choice, unchanged";
  }
}

// Tab and the mnemonics reach every control in the order the dialog shows
// them, group by group.
TEST_F(EditSetupDlgWin32, TabAndMnemonicsReachEveryControlInItsPlace) {
  std::vector<int> order;
  std::vector<std::string> clashes;
  std::string fontKeys;
  EXPECT_FALSE(Run([&](HWND dialog) {
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // GetNextDlgTabItem wraps round, so the walk ends on meeting the first control again; the cap
    // of 30 ends it if that control never comes back.
    for (HWND item = first; item && order.size() < 30;) {
      order.push_back(GetDlgCtrlID(item));
      item = GetNextDlgTabItem(dialog, item, FALSE);
      if (item == first) break;
    }
    std::string keys;
    // This walk takes in labels and disabled controls too, so a mnemonic on the greyed Help button
    // is compared although Tab skips it.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char text[64] = "";
      GetWindowTextA(child, text, sizeof text);
      const char* mark = std::strchr(text, '&');
      if (!mark || !mark[1]) continue;
      // Mnemonics ignore case, so "&Title" and "&text" would clash on t. The inner cast keeps
      // negative values out of tolower, where they are undefined.
      const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(mark[1])));
      if (keys.find(key) != std::string::npos) clashes.push_back(text);
      keys += key;
      const int id = GetDlgCtrlID(child);
      if (id == IDC_SETUP_TITLE_FONT || id == IDC_SETUP_TEXT_FONT) fontKeys += key;
    }
    return IDCANCEL;
  }));
  EXPECT_EQ(order, (std::vector<int>{IDC_SETUP_AUTOSAVE, IDC_SETUP_PERIOD, IDC_SETUP_BACKUPS,
                                     IDC_SETUP_LIST_SIZE, IDC_SETUP_TITLE_FONT, IDC_SETUP_TEXT_FONT,
                                     IDC_SETUP_TAB_SIZE, IDC_SETUP_VERTICAL, IDC_SETUP_TOOLBAR,
                                     IDC_SETUP_STATUSBAR, IDC_SETUP_TOOLTIPS, IDOK, IDCANCEL}))
      << "Help is greyed without a help desk";
  EXPECT_EQ(clashes, std::vector<std::string>{}) << "a mnemonic used before";
  EXPECT_EQ(fontKeys.size(), 2u) << "both font buttons have a mnemonic";
}
