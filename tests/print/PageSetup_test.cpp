/*
 * Checks the two conversions behind the Page Setup dialog without opening a window. PageSetupFrom
 * fills a record from the printer settings, and ApplyPageSetup writes a record back into them.
 * Both cut the header and footer to 39 characters. The first test takes a record and applies it
 * unchanged, the second edits it in between and looks at what must stay untouched.
 */
#include "print/PageSetup.h"

#include <string>

#include <gtest/gtest.h>

#include "config/UserConfig.h"

TEST(PageSetupTest, TheRecordShowsTheSettingsWithTheBordersCutToTheirFields) {
  TPrinterConfig config;
  config.Header = std::string(50, 'h');
  config.Footer = "&l&d&r&p";
  config.Margins = URect{360, 720, 1080, 5760};
  config.Columns = 3;
  config.Gutter = 400;
  config.PrintTabSize = 500;
  config.OneNotePerPage = true;
  const TPageSetupDlgXfer record = PageSetupFrom(config);
  EXPECT_EQ(record.Header, std::string(39, 'h'));
  EXPECT_EQ(record.Footer, "&l&d&r&p");
  EXPECT_EQ(record.MarginLeft, 360);
  EXPECT_EQ(record.MarginTop, 720);
  EXPECT_EQ(record.MarginRight, 1080);
  EXPECT_EQ(record.MarginBottom, 5760);
  EXPECT_EQ(record.Columns, 3);
  EXPECT_EQ(record.Gutter, 400);
  EXPECT_EQ(record.PrintTabSize, 500);
  EXPECT_TRUE(record.OneNotePerPage);

  // OK stores what the dialog showed: the cut header.
  config.Header = "changed meanwhile";
  ApplyPageSetup(config, record);
  EXPECT_EQ(config.Header, std::string(39, 'h'));
}

TEST(PageSetupTest, AConfirmedRecordChangesTheLayoutSettingsOnly) {
  TPrinterConfig config;
  config.PrintRangeFlags = PrintTitlesOnly;
  config.PrintCurrentNote = 2;
  TPageSetupDlgXfer record = PageSetupFrom(config);
  record.Header = "&lleft&rright";
  // Put straight into the record, past the length limit of the edit field, so the cut to 39 has to
  // come from ApplyPageSetup.
  record.Footer = std::string(45, 'f');
  // Four different values, so that two sides swapped on the way would show.
  record.MarginLeft = 1000;
  record.MarginTop = 1001;
  record.MarginRight = 1002;
  record.MarginBottom = 1003;
  record.Columns = 12;
  record.Gutter = 360;
  record.PrintTabSize = 5760;
  record.OneNotePerPage = true;
  ApplyPageSetup(config, record);

  EXPECT_EQ(config.Header, "&lleft&rright");
  EXPECT_EQ(config.Footer, std::string(39, 'f'));
  EXPECT_EQ(config.Margins, (URect{1000, 1001, 1002, 1003}));
  EXPECT_EQ(config.Columns, 12);
  EXPECT_EQ(config.Gutter, 360);
  EXPECT_EQ(config.PrintTabSize, 5760);
  EXPECT_TRUE(config.OneNotePerPage);
  // The fonts and the print range are not the dialog's.
  EXPECT_EQ(config.TitleFont.ToText(), "Arial,240,B");
  // The record was taken from this same config, yet these two have to survive because
  // ApplyPageSetup writes layout settings only.
  EXPECT_EQ(config.PrintRangeFlags, PrintTitlesOnly);
  EXPECT_EQ(config.PrintCurrentNote, 2);
}
