/*
 * Copies editor settings into the setup dialog's record and back, and follows fonts that are
 * chosen but not yet confirmed. EditSetupFrom fills a record from a TEditorConfig, and
 * ApplyEditSetup writes it back, leaving a setting alone when its new value is out of range. Fonts
 * travel outside the record: SetPendingFont parks a choice in the configuration until
 * AdoptPendingFont or DropPendingFonts settles it.
 */
#include "config/EditSetup.h"

#include <gtest/gtest.h>

#include <memory>

TEST(EditSetup, TheRecordCarriesEverySettingBothWays) {
  TEditorConfig config;
  config.Autosave = true;
  config.SavePeriod = 5;
  config.MakeBackups = true;
  config.ListSize = 30;
  config.EditTabSize = 1440;
  config.SplitVertical = false;
  config.ShowToolbar = false;
  config.ShowStatusbar = true;
  config.ShowTooltips = false;
  TEditSetupDlgXfer record = EditSetupFrom(config);
  EXPECT_TRUE(record.Autosave);
  EXPECT_EQ(record.SavePeriod, 5);
  EXPECT_TRUE(record.MakeBackups);
  EXPECT_EQ(record.ListSize, 30);
  EXPECT_EQ(record.TabSize, 1440);
  EXPECT_FALSE(record.SplitVertical);
  EXPECT_FALSE(record.ShowToolbar);
  EXPECT_TRUE(record.ShowStatusbar);
  EXPECT_FALSE(record.ShowTooltips);

  // Each field now gets a value different from its first one, so a field that ApplyEditSetup
  // skipped would be noticed. 30 and 95 are also the highest values accepted.
  record.Autosave = false;
  record.SavePeriod = 30;
  record.MakeBackups = false;
  record.ListSize = 95;
  record.TabSize = 720;
  record.SplitVertical = true;
  record.ShowToolbar = true;
  record.ShowStatusbar = false;
  record.ShowTooltips = true;
  ApplyEditSetup(record, config);
  EXPECT_FALSE(config.Autosave);
  EXPECT_EQ(config.SavePeriod, 30);
  EXPECT_FALSE(config.MakeBackups);
  EXPECT_EQ(config.ListSize, 95);
  EXPECT_EQ(config.EditTabSize, 720);
  EXPECT_TRUE(config.SplitVertical);
  EXPECT_TRUE(config.ShowToolbar);
  EXPECT_FALSE(config.ShowStatusbar);
  EXPECT_TRUE(config.ShowTooltips);
}

TEST(EditSetup, ValuesOutsideTheLimitsKeepTheSettings) {
  struct Case {
    long Period;
    long ListSize;
    std::int32_t TabSize;
  };
  // The first two cases lie just below and just above the limits, such as 4 and 96 around 5 to 95
  // for the list size.
  for (const Case& c : {Case{0, 4, 359}, Case{31, 96, 2881}, Case{-1, 0, 0}}) {
    TEditorConfig config;
    TEditSetupDlgXfer record = EditSetupFrom(config);
    record.SavePeriod = c.Period;
    record.ListSize = c.ListSize;
    record.TabSize = c.TabSize;
    ApplyEditSetup(record, config);
    // The expected numbers are the defaults of a fresh configuration, so a value clamped to the
    // nearest limit would fail as well.
    EXPECT_EQ(config.SavePeriod, 15) << c.Period;
    EXPECT_EQ(config.ListSize, 40) << c.ListSize;
    EXPECT_EQ(config.EditTabSize, 720) << c.TabSize;
  }
}

TEST(EditSetup, OnlyTheLastChosenFontIsAdopted) {
  TEditorConfig config;
  config.TitleFont = std::make_unique<UFont>("Arial", 200, 0u);
  SetPendingFont(config.PendingTitleFont, std::make_unique<UFont>("Courier New", 200, 0u));
  SetPendingFont(config.PendingTitleFont, std::make_unique<UFont>("Tahoma", 240, UFont::Bold));
  // A null font leaves the earlier choice pending instead of clearing it.
  SetPendingFont(config.PendingTitleFont, nullptr);  // a chooser cancelled
  EXPECT_EQ(config.PendingTitleFont->FaceName(), "Tahoma");
  EXPECT_EQ(config.TitleFont->FaceName(), "Arial") << "in use until OK";

  // Adopting moves the font over and empties the pending slot, which is why the second call below
  // returns false.
  EXPECT_TRUE(AdoptPendingFont(config.PendingTitleFont, config.TitleFont));
  EXPECT_EQ(config.TitleFont->ToText(), "Tahoma,240,B");
  EXPECT_EQ(config.PendingTitleFont, nullptr);
  EXPECT_FALSE(AdoptPendingFont(config.PendingTitleFont, config.TitleFont));
  EXPECT_EQ(config.TitleFont->FaceName(), "Tahoma") << "nothing pending changes nothing";
}

TEST(EditSetup, CancelDropsBothPendingFonts) {
  TEditorConfig config;
  config.TextFont = std::make_unique<UFont>("Arial", 200, 0u);
  SetPendingFont(config.PendingTitleFont, std::make_unique<UFont>("Tahoma", 200, 0u));
  SetPendingFont(config.PendingTextFont, std::make_unique<UFont>("Courier New", 200, 0u));
  DropPendingFonts(config);
  EXPECT_EQ(config.PendingTitleFont, nullptr);
  EXPECT_EQ(config.PendingTextFont, nullptr);
  EXPECT_EQ(config.TextFont->FaceName(), "Arial");
}
