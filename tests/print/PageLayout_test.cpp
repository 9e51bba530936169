/*
 * Lays out whole documents on a recording device with fixed character sizes and compares the drawn
 * texts and positions with values worked out by hand. A test fills the configuration, focus and
 * document, calls Setup() to build a layout from them, then PrintAll() to render it page by page.
 * The layout finds its pages as it goes: rendering one records where the next starts, so pages
 * have to be printed in order the first time. Later tests check the print range flags on their
 * own.
 */
#include "print/PageLayout.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixedPrintDevice.h"
#include "config/UserConfig.h"
#include "model/VelDocument.h"

namespace {

using TDrawn = TFixedPrintDevice::TDrawn;
using TPage = TPageLayout::TPage;

// Letter paper at 100 pixels per inch: with the default one-inch margins the
// text area runs from (100, 100) to (750, 1000). Title lines are 24 high
// with 12-pixel characters, text and border lines 20 high with 10-pixel ones;
// tab stops and the gutter are 50 apart.
constexpr TDeviceMetrics Letter{850, 1100, 100, 100};

// Holds everything a layout is built from. Changes to Config or Focus have to come before Setup(),
// which settles the print range and passes the header and footer on.
class PageLayoutTest : public ::testing::Test {
protected:
  PageLayoutTest() {
    Config.TitleFont.Set("Title", 240, UFont::Bold);
    Config.TextFont.Set("Text", 200, 0u);
    Config.BorderFont.Set("Border", 200, 0u);
    Fields.Title = "notes.vel";
  }

  void AddNote(const std::string& title, const std::string& text) {
    auto note = std::make_unique<TVelNote>(title, text);
    // A fatal check inside a helper only leaves the helper; the calling test goes on.
    ASSERT_GE(Document->AddNote(note), 0);
  }

  void NewDocument() {
    // The layout was built on the current document, so it goes first.
    Layout.reset();
    Document = std::make_unique<TVelDocument>();
  }

  bool Setup(const TDeviceMetrics& metrics = Letter) {
    // The range has to be settled before the layout reads it: this turns the focus and the user's
    // choices into consistent flags and positions in Config.
    FixPrintRange(Config, Focus);
    Layout = std::make_unique<TPageLayout>(*Document, Device, Config.Header, Config.Footer);
    return Layout->Setup(Config, metrics, Fields);
  }

  // Renders the pages in order, as the print loop does; what each one drew.
  std::vector<std::vector<TDrawn>> PrintAll(int limit = 500) {
    std::vector<std::vector<TDrawn>> pages;
    Layout->BeginPrinting();
    // HasPage(page) turns true only once the page before has been printed, so the test and the
    // call below have to alternate. The limit ends the loop if a layout never finishes.
    for (int page = 1; page <= limit && Layout->HasPage(page); ++page) {
      Device.Drawn.clear();
      Layout->PrintPage(page);
      pages.push_back(Device.Drawn);
    }
    Layout->EndPrinting();
    return pages;
  }

  // Titles, texts and borders use fonts with different face names, so the face tells which kind of
  // line was drawn.
  static std::vector<TDrawn> InFace(const std::vector<TDrawn>& drawn, const std::string& face) {
    std::vector<TDrawn> found;
    for (const TDrawn& item : drawn)
      if (item.Face == face) found.push_back(item);
    return found;
  }
  static std::vector<std::string> Texts(const std::vector<TDrawn>& drawn) {
    std::vector<std::string> texts;
    for (const TDrawn& item : drawn) texts.push_back(item.Text);
    return texts;
  }

  // Lines "line 001" ... joined by hard breaks.
  static std::string Lines(int count) {
    // Each line is eight characters, 80 pixels, and so never wraps, even in the 300-pixel columns
    // of a two-column page.
    std::string text;
    for (int i = 1; i <= count; ++i) {
      char line[16];
      std::snprintf(line, sizeof line, "line %03d", i);
      text += (i > 1 ? "\r\n" : "") + std::string(line);
    }
    return text;
  }

  TPrinterConfig Config;
  TPrintFocus Focus;
  TBorderFields Fields;
  std::unique_ptr<TVelDocument> Document = std::make_unique<TVelDocument>();
  TFixedPrintDevice Device;
  // Declared last and so destroyed first, while the document and device it was built on still
  // exist.
  std::unique_ptr<TPageLayout> Layout;
};

}  // namespace

TEST_F(PageLayoutTest, SetupConvertsTheSettingsToColumnsOnTheDevice) {
  Config.Columns = 2;
  Config.Gutter = 720;
  ASSERT_TRUE(Setup(TDeviceMetrics{800, 1100, 100, 100}));
  // (8 - 1 - 1 - 0.5) / 2 = 2.75 inches each.
  ASSERT_EQ(Layout->Columns(), 2);
  EXPECT_EQ(Layout->ColumnRect(0), (URect{100, 100, 375, 1000}));
  // The second column starts one gutter after the first: 375 + 50 = 425.
  EXPECT_EQ(Layout->ColumnRect(1), (URect{425, 100, 700, 1000}));
  EXPECT_EQ(Layout->TitleStyle()->Name(), "Title");
  EXPECT_EQ(Layout->TitleStyle()->LineHeight(), 24);
  EXPECT_EQ(Layout->TitleStyle()->SpaceBefore(), 25);
  EXPECT_EQ(Layout->TitleStyle()->SpaceAfter(), 12);
  EXPECT_EQ(Layout->TextStyle()->SpaceBefore(), 0);
  EXPECT_EQ(Layout->BorderStyle()->SpaceBefore(), 12);
  EXPECT_EQ(Layout->BorderStyle()->SpaceAfter(), 12);
  // Before anything is rendered, only the start of the first page is known.
  EXPECT_EQ(Layout->PagesKnown(), 1);
  EXPECT_TRUE(Layout->HasPage(1));
}

TEST_F(PageLayoutTest, ColumnCountsOutsideOneToTwelveAreBroughtIn) {
  // Twenty inches leave room for twelve valid columns: 18 inches between the margins, less eleven
  // gutters of half an inch, give about 1.04 inches each. On narrower paper the upper limit would
  // fail for its width instead.
  const TDeviceMetrics wide{2000, 1100, 100, 100};
  Config.Columns = 0;
  ASSERT_TRUE(Setup(wide));
  EXPECT_EQ(Layout->Columns(), 1);
  Config.Columns = 13;
  ASSERT_TRUE(Setup(wide));
  EXPECT_EQ(Layout->Columns(), 12);
}

TEST_F(PageLayoutTest, APrintAreaUnderAnInchPrintsNothing) {
  struct Case {
    const char* Name;
    URect Margins;
    int Columns;
    TDeviceMetrics Metrics;
  };
  // Each case leaves under an inch one way. Margins of 5760 twips are four inches a side, leaving
  // half an inch of 8.5. Six columns get (6.5 - 5 * 0.5) / 6, about 0.67 inch each. The low page
  // has 2.5 - 2 = 0.5 inch of height.
  const std::vector<Case> cases = {
      {"margins wider than the page", {5760, 1440, 5760, 1440}, 1, Letter},
      {"the same with more columns", {5760, 1440, 5760, 1440}, 3, Letter},
      {"twelve columns on letter paper", {1440, 1440, 1440, 1440}, 12, Letter},
      {"six columns on letter paper", {1440, 1440, 1440, 1440}, 6, Letter},
      {"a page too low", {1440, 1440, 1440, 1440}, 1, {850, 250, 100, 100}},
  };
  AddNote("a", "b");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Config.Margins = c.Margins;
    Config.Columns = c.Columns;
    EXPECT_FALSE(Setup(c.Metrics));
    EXPECT_FALSE(Layout->AreaValid());
    EXPECT_EQ(Layout->PagesKnown(), 0);
    EXPECT_FALSE(Layout->HasPage(1));
    Device.Drawn.clear();
    // Printing regardless must draw nothing at all, borders included.
    Layout->PrintPage(1);
    EXPECT_TRUE(Device.Drawn.empty());
  }
  // Exactly one inch is enough.
  Config.Margins = URect{1440, 1440, 1440, 1440};
  Config.Columns = 1;
  EXPECT_TRUE(Setup(TDeviceMetrics{300, 300, 100, 100}));
}

TEST_F(PageLayoutTest, NotesPrintAsTitlesAndTextsWithCollapsedSpacing) {
  // The notes are added out of order to show that they print sorted by title.
  AddNote("Gamma", "three");
  AddNote("Alpha", "one");
  AddNote("Beta", "two");
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<TDrawn> titles = InFace(pages[0], "Title");
  const std::vector<TDrawn> texts = InFace(pages[0], "Text");
  EXPECT_EQ(Texts(titles), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(Texts(texts), (std::vector<std::string>{"one", "two", "three"}));
  // A title at the top, its text 12 below the title line, the next title 25
  // below that text.
  const std::vector<std::int32_t> titleTops = {100, 181, 262};
  const std::vector<std::int32_t> textTops = {136, 217, 298};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(titles[i].Y, titleTops[i]);
    EXPECT_EQ(texts[i].Y, textTops[i]);
    EXPECT_EQ(titles[i].X, 100);
    EXPECT_EQ(texts[i].X, 100);
  }
  // Entry 1 is where a second page would start; it is marked done because the notes ended on the
  // first.
  EXPECT_EQ(Layout->GetPageStarts()[1].State, TPageLayout::StateDone);
}

TEST_F(PageLayoutTest, TheDefaultBordersCentreTheTitleAndThePageNumber) {
  // The first page takes 43 lines below the title, the second 45 and the third the remaining 12.
  AddNote("a", Lines(100));
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::vector<TDrawn> borders = InFace(pages[i], "Border");
    ASSERT_EQ(borders.size(), 2u);
    // "notes.vel" is 90 wide: centred on the printable width, above the top
    // margin by its line and its space after.
    EXPECT_EQ(borders[0].Text, "notes.vel");
    // The space between the margins is 650 wide: 100 + (650 - 90) / 2 = 380. The one-digit page
    // number comes to 100 + (650 - 10) / 2 = 420.
    EXPECT_EQ(borders[0].X, 380);
    // 100 - 20 - 12 = 68 for the header; the footer lies 12 below the bottom of the text area at
    // 1000.
    EXPECT_EQ(borders[0].Y, 68);
    EXPECT_FALSE(borders[0].Tabbed);
    EXPECT_EQ(borders[1].Text, std::to_string(i + 1));
    EXPECT_EQ(borders[1].X, 420);
    EXPECT_EQ(borders[1].Y, 1012);
  }
}

TEST_F(PageLayoutTest, BorderPartsGoToTheMarginsAndTheCentre) {
  Config.Header = "&lLeft&cMid&rRight";
  // The right part is three ampersands: the first two give one and the last, standing alone, is
  // dropped.
  Config.Footer = "&r&&&";
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<TDrawn> borders = InFace(pages[0], "Border");
  // Empty parts draw nothing, so the footer adds a single text to the header's three.
  ASSERT_EQ(borders.size(), 4u);
  EXPECT_EQ(borders[0].Text, "Left");
  EXPECT_EQ(borders[0].X, 100);
  EXPECT_EQ(borders[1].Text, "Mid");
  EXPECT_EQ(borders[1].X, 410);
  EXPECT_EQ(borders[2].Text, "Right");
  // Right parts end at 750: the five characters here start at 700, and the footer's single one at
  // 740.
  EXPECT_EQ(borders[2].X, 700);
  EXPECT_EQ(borders[3].Text, "&");
  EXPECT_EQ(borders[3].X, 740);
  EXPECT_EQ(borders[3].Y, 1012);
}

TEST_F(PageLayoutTest, AnEmptyDocumentHasOnePageWithItsBorders) {
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{"notes.vel", "1"}));
  // Rendering the only page reaches the end of the document, so no second page is offered.
  EXPECT_FALSE(Layout->HasPage(2));
}

TEST_F(PageLayoutTest, ALongTextContinuesAtTheTopOfTheNextColumnAndPage) {
  struct Case {
    int Columns;
    std::vector<int> LinesPerColumn;  // of the text, column by column
  };
  // A first column holds the title and 43 lines, the others 45.
  const std::vector<Case> cases = {
      {1, {43, 45, 45, 45, 22}},
      {2, {43, 45, 45, 45, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Columns) + " columns");
    Config.Columns = c.Columns;
    NewDocument();
    AddNote("long", Lines(200));
    ASSERT_TRUE(Setup());
    const auto pages = PrintAll();
    std::vector<std::string> printed;
    std::vector<int> perColumn;
    for (const auto& page : pages) {
      // Reset for every page, because with one column the lines of all pages share the same X and
      // a new page would otherwise not count as a new column.
      std::int32_t columnX = -1;
      for (const TDrawn& line : InFace(page, "Text")) {
        if (line.X != columnX) {
          // Every column after the first starts at the top, without spacing.
          if (!printed.empty()) {
            EXPECT_EQ(line.Y, 100);
          }
          perColumn.push_back(0);
          columnX = line.X;
        }
        ++perColumn.back();
        printed.push_back(line.Text);
      }
    }
    EXPECT_EQ(perColumn, c.LinesPerColumn);
    std::vector<std::string> expected;
    for (int i = 1; i <= 200; ++i) {
      char line[16];
      std::snprintf(line, sizeof line, "line %03d", i);
      expected.push_back(line);
    }
    EXPECT_EQ(printed, expected);
    // Five columns are filled either way; two to a page makes three pages, the last one half used.
    EXPECT_EQ(pages.size(), c.Columns == 1 ? 5u : 3u);
  }
}

TEST_F(PageLayoutTest, AParagraphWithoutRoomGoesToTheTopOfTheNextColumn) {
  struct Case {
    const char* Name;
    int Lines;                                  // of the first note's text
    std::int32_t TitleX, TitleY, TextX, TextY;  // of the second note
  };
  const std::vector<Case> cases = {
      // 41 lines end at 956: the title's 25 above it leave 20, not 24.
      {"the title moves whole, without its space", 41, 450, 100, 450, 136},
      // 40 lines end at 936: the title fits at 961, its text 12 below it does not.
      {"the title stays alone at the bottom", 40, 100, 961, 450, 100},
  };
  // The second column starts at 100 + 300 + 50 = 450, the X expected of whatever moves over.
  Config.Columns = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NewDocument();
    AddNote("a", Lines(c.Lines));
    AddNote("b", "text b");
    ASSERT_TRUE(Setup());
    const auto pages = PrintAll();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<TDrawn> titles = InFace(pages[0], "Title");
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1].Text, "b");
    EXPECT_EQ(titles[1].X, c.TitleX);
    EXPECT_EQ(titles[1].Y, c.TitleY);
    // The second note prints after the first, so its only line is the last text drawn.
    const TDrawn text = InFace(pages[0], "Text").back();
    EXPECT_EQ(text.Text, "text b");
    EXPECT_EQ(text.X, c.TextX);
    EXPECT_EQ(text.Y, c.TextY);
  }
}

TEST_F(PageLayoutTest, TitlesOnlyListsTitlesWithoutGapsThroughTheColumns) {
  Config.Columns = 2;
  Config.PrintRangeFlags = PrintTitlesOnly;
  for (int i = 0; i < 100; ++i) {
    char title[16];
    // The zeros in front keep the sorted order equal to the order of adding, so the last title is
    // note 099.
    std::snprintf(title, sizeof title, "note %03d", i);
    AddNote(title, "never printed");
  }
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(InFace(pages[0], "Text").empty());
  const std::vector<TDrawn> first = InFace(pages[0], "Title");
  // 37 titles of 24 fit between 100 and 1000.
  ASSERT_EQ(first.size(), 74u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].X, i < 37 ? 100 : 450);
    // Titles follow each other at their bare line height; the spaces before and after them are
    // left out in this mode.
    EXPECT_EQ(first[i].Y, 100 + 24 * static_cast<std::int32_t>(i % 37));
  }
  // Two columns of 37 take 74 titles, leaving 26 for the second page.
  EXPECT_EQ(InFace(pages[1], "Title").size(), 26u);
  EXPECT_EQ(InFace(pages[1], "Title").back().Text, "note 099");
}

TEST_F(PageLayoutTest, OneNotePerPageStartsEveryNoteOnAFreshPage) {
  Config.OneNotePerPage = true;
  AddNote("a", "text a");
  AddNote("b", "text b");
  AddNote("c", "text c");
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string name(1, static_cast<char>('a' + i));
    EXPECT_EQ(Texts(InFace(pages[i], "Title")), std::vector<std::string>{name});
    EXPECT_EQ(Texts(InFace(pages[i], "Text")), std::vector<std::string>{"text " + name});
  }
  EXPECT_FALSE(Layout->HasPage(4));
  // Page starts count from 0, so entry 1 is the second page, and it begins with the second note.
  EXPECT_EQ(Layout->GetPageStarts()[1].Note, 1);
  EXPECT_EQ(Layout->GetPageStarts()[2].Note, 2);
}

TEST_F(PageLayoutTest, TheCurrentNoteOnlyPrintsThatNote) {
  Config.PrintRangeFlags = PrintCurrentNoteOnly;
  Config.OneNotePerPage = true;  // cleared for a single note
  // Notes are numbered from 0, so this is b.
  Focus.CurrentNote = 1;
  AddNote("a", "text a");
  AddNote("b", "text b");
  AddNote("c", "text c");
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Texts(InFace(pages[0], "Title")), std::vector<std::string>{"b"});
  EXPECT_EQ(Texts(InFace(pages[0], "Text")), std::vector<std::string>{"text b"});
  // With a single note there is nothing to go on to, so the entry after the last page has no note
  // or offset, both -1.
  const TPage next = Layout->GetPageStarts()[1];
  EXPECT_EQ(next.State, TPageLayout::StateDone);
  EXPECT_EQ(next.Note, -1);
  EXPECT_EQ(next.Offset, -1);
}

TEST_F(PageLayoutTest, NoCurrentNotePrintsOnlyTheBorders) {
  Config.PrintRangeFlags = PrintCurrentNoteOnly;
  // A negative number means no note is current. There is still one page, as for an empty document.
  Focus.CurrentNote = -1;
  AddNote("a", "text a");
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{"notes.vel", "1"}));
}

TEST_F(PageLayoutTest, ASelectionPrintsExactlyItsCharactersWithoutTitle) {
  Config.PrintRangeFlags = PrintSelectionOnly;
  // Note 1, characters 10 up to but not including 20. The digits fill 0 to 9, so the selection is
  // the ten letters from a to j.
  Focus = TPrintFocus{1, 10, 20};
  AddNote("a", "not this one");
  AddNote("b", "0123456789abcdefghijKLMNOP");
  ASSERT_TRUE(Setup());
  // The first page already starts inside the text, before anything is printed.
  EXPECT_EQ(Layout->GetPageStarts()[0].Offset, 10);
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(InFace(pages[0], "Title").empty());
  EXPECT_EQ(Texts(InFace(pages[0], "Text")), std::vector<std::string>{"abcdefghij"});
  // Without a title above it the text starts at the very top of the column.
  EXPECT_EQ(InFace(pages[0], "Text")[0].Y, 100);
}

TEST_F(PageLayoutTest, ASelectionPastTheTextEndsWithTheText) {
  Config.PrintRangeFlags = PrintSelectionOnly;
  // The end lies far past the ten characters there are and is cut back to them, leaving those from
  // 4 on.
  Focus = TPrintFocus{0, 4, 400};
  AddNote("a", "0123456789");
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Texts(InFace(pages[0], "Text")), std::vector<std::string>{"456789"});
}

TEST_F(PageLayoutTest, APageIsKnownOnlyOnceThePageBeforeHasBeenRendered) {
  AddNote("a", Lines(100));
  ASSERT_TRUE(Setup());
  // Pages are numbered from 1.
  EXPECT_FALSE(Layout->HasPage(0));
  EXPECT_TRUE(Layout->HasPage(1));
  EXPECT_FALSE(Layout->HasPage(2));
  // The start of page 2 is not known yet, so asking for it draws nothing and does not make it
  // known.
  Layout->PrintPage(2);
  EXPECT_TRUE(Device.Drawn.empty());
  Layout->PrintPage(1);
  EXPECT_TRUE(Layout->HasPage(2));
  EXPECT_FALSE(Layout->HasPage(3));
  // Rendering a page again appends nothing.
  Layout->PrintPage(1);
  EXPECT_EQ(Layout->PagesKnown(), 2);
}

TEST_F(PageLayoutTest, APageRenderedAgainDrawsTheSame) {
  AddNote("a", Lines(60));
  AddNote("b", Lines(60));
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_EQ(pages.size(), 3u);
  // A second copy follows the first without BeginPrinting in between.
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    Device.Drawn.clear();
    Layout->PrintPage(page);
    // The stored page starts have to lead back to the same content, whatever was printed last.
    EXPECT_EQ(Texts(Device.Drawn), Texts(pages[page - 1]));
  }
  // Three pages and the entry that marks the end; the second round added none.
  EXPECT_EQ(Layout->PagesKnown(), 4);
}

TEST_F(PageLayoutTest, TheLayoutAlwaysMovesOn) {
  struct Case {
    const char* Name;
    std::int32_t TitleSize;
    std::int32_t TextSize;
    std::size_t Pages;
  };
  // A title or text line higher than the whole column still gets the top of
  // one, so that no page is empty.
  const std::vector<Case> cases = {
      {"titles higher than a column", 12000, 200, 3},
      {"text lines higher than a column", 240, 12000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NewDocument();
    Config.TitleFont.Set("Title", c.TitleSize, 0u);
    Config.TextFont.Set("Text", c.TextSize, 0u);
    AddNote("a", "x");
    AddNote("b", "y");
    ASSERT_TRUE(Setup());
    // The limit turns a layout that stays on the same line into a failed check rather than an
    // endless loop.
    const auto pages = PrintAll(50);
    EXPECT_LE(pages.size(), c.Pages + 1);
    std::vector<std::string> printed;
    for (const auto& page : pages) {
      for (const TDrawn& item : page)
        if (item.Face != "Border") printed.push_back(item.Text);
    }
    // Each paragraph appears once and in order, so moving on neither skips a line that is too high
    // nor repeats it.
    EXPECT_EQ(printed, (std::vector<std::string>{"a", "x", "b", "y"}));
    EXPECT_FALSE(Layout->HasPage(static_cast<int>(pages.size()) + 1));
  }
}

// Every page can start from its stored entry. If the layout walked through the document from the
// beginning instead, the measurements for a late page would grow with its number.
TEST_F(PageLayoutTest, TheLastPageOfALongDocumentCostsNoMoreThanTheFirst) {
  for (int i = 0; i < 60; ++i) AddNote("note " + std::to_string(1000 + i), Lines(150));
  ASSERT_TRUE(Setup());
  const auto pages = PrintAll();
  ASSERT_GT(pages.size(), 150u);
  // Only the count of exact text measurements matters here, so the drawn texts are not kept.
  Device.Record = false;
  Device.Measurements = 0;
  Layout->PrintPage(1);
  const int first = Device.Measurements;
  Device.Measurements = 0;
  // The page before the last is used, as the last may be only partly filled and look cheap for
  // that reason.
  Layout->PrintPage(static_cast<int>(pages.size()) - 1);
  EXPECT_LE(Device.Measurements, 2 * first);
}

TEST(FixPrintRangeTest, TheChosenRangeImpliesItsFlags) {
  struct Case {
    std::uint16_t Flags;
    bool OneNotePerPage;
    std::uint16_t Fixed;
    bool SelectionTaken;
  };
  // The break flag follows OneNotePerPage and is cleared when that is off, even if it was set
  // before. Printing one note, a selection or only titles drops it as well. A selection also
  // implies the current note and no titles, while titles only overrides a request for no titles.
  const std::vector<Case> cases = {
      {0, false, 0, false},
      {0, true, PrintBreakPerNote, false},
      {PrintBreakPerNote, false, 0, false},
      {PrintCurrentNoteOnly, true, PrintCurrentNoteOnly, false},
      {PrintSelectionOnly, true, PrintSelectionOnly | PrintNoTitles | PrintCurrentNoteOnly, true},
      {PrintTitlesOnly | PrintNoTitles, true, PrintTitlesOnly, false},
      {PrintTitlesOnly, false, PrintTitlesOnly, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    TPrinterConfig config;
    config.PrintRangeFlags = c.Flags;
    config.OneNotePerPage = c.OneNotePerPage;
    FixPrintRange(config, TPrintFocus{4, 7, 9});
    EXPECT_EQ(config.PrintRangeFlags, c.Fixed);
    // The current note is taken over for every range, but the selection bounds only when a
    // selection is printed; otherwise they are zero.
    EXPECT_EQ(config.PrintCurrentNote, 4);
    EXPECT_EQ(config.PrintSelStart, c.SelectionTaken ? 7 : 0);
    EXPECT_EQ(config.PrintSelEnd, c.SelectionTaken ? 9 : 0);
  }
}

TEST(FixPrintRangeTest, ThePrintDialogsChoiceStartsTheRangeAfresh) {
  const std::vector<std::pair<TPrintRange, std::uint16_t>> cases = {
      {TPrintRange::All, 0},
      {TPrintRange::Selection, PrintSelectionOnly},
      {TPrintRange::CurrentNote, PrintCurrentNoteOnly},
      {TPrintRange::TitlesOnly, PrintTitlesOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    // What an earlier selection run left behind.
    TPrinterConfig config;
    config.PrintRangeFlags = PrintSelectionOnly;
    config.OneNotePerPage = true;
    // Leaves the implied flags, the note number and the selection bounds in the configuration, all
    // of which the new choice has to clear.
    FixPrintRange(config, TPrintFocus{4, 7, 9});
    ChoosePrintRange(config, c.first);
    // Only the chosen range's own flag is set at this point; the flags it implies are added by
    // FixPrintRange.
    EXPECT_EQ(config.PrintRangeFlags, c.second);
    EXPECT_EQ(config.PrintCurrentNote, 0);
    EXPECT_EQ(config.PrintSelStart, 0);
    EXPECT_EQ(config.PrintSelEnd, 0);
  }
}
