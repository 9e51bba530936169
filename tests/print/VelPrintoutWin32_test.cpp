// Documents printed through TPrinter on CUPS's PDF printer under Wine and
// read back from the PDF: pages, borders, order, columns and print ranges.
#include "print/win32/VelPrintout.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "SavedSettings.h"
#include "config/UserConfig.h"
#include "model/VelDocument.h"
#include "platform/win32/Printer.h"
#include "resources/Strings.h"

using namespace printtest;

namespace {

// Turns a printing error into a test failure that carries the message, instead of a dialog that
// would wait for a user.
class TQuietPrinter : public TPrinter {
protected:
  void ReportError(TWindow* /*parent*/, TPrintout& printout) override {
    ADD_FAILURE() << ErrorMessage(printout.GetTitle(), GetError());
  }
};

// Splits at line feeds only. The form feed that ends a page therefore stays at the front of the
// next line, and callers have to skip it along with the blanks.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where a word starts in the first line that holds it; npos when none does.
std::size_t ColumnOf(const std::string& text, const std::string& word) {
  for (const std::string& line : LinesOf(text)) {
    const std::size_t at = line.find(word);
    if (at != std::string::npos) return at;
  }
  return std::string::npos;
}

// Whether the words come in this order in the text.
bool InOrder(const std::string& text, const std::vector<std::string>& words) {
  // Each search starts behind the previous match, so words cannot overlap and a word listed twice
  // must occur twice.
  std::size_t from = 0;
  for (const std::string& word : words) {
    const std::size_t at = text.find(word, from);
    if (at == std::string::npos) return false;
    from = at + word.size();
  }
  return true;
}

// Numbered from 1 with three digits, as in "row 001", so that no row is the beginning of another.
// Rows are separated by hard breaks, with none after the last.
std::string Rows(const char* word, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, "%s %03d", word, i);
    text += (i > 1 ? "\r\n" : "") + std::string(row);
  }
  return text;
}

// Prepare fills the document, the settings and the focus before printing; Check receives the text
// of the finished PDF once all jobs have been printed.
struct TJob {
  std::string Name;
  std::function<void(TVelDocument&, TPrinterConfig&, TPrintFocus&)> Prepare;
  std::function<void(const std::string& text)> Check;
};

class VelPrintoutTest : public SettingsTest {
protected:
  void SetUp() override {
    if (NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
    // Taken before any job changes the settings, so that each one can start from the same values.
    Saved = PrinterConfig;
  }

  // Three notes added out of title order.
  static void ThreeNotes(TVelDocument& document) {
    for (const char* name : {"Gamma", "Alpha", "Beta"}) {
      std::string text = name;
      // Adding 32 makes an ASCII capital lower case: "Gamma" gets the text "gamma words here". The
      // differing case lets a check tell a title from the note's text.
      text[0] = static_cast<char>(text[0] + 32);
      auto note = std::make_unique<TVelNote>(name, text + " words here");
      document.AddNote(note);
    }
  }

  // Prints every job, then reads every PDF back.
  void PrintAndCheck(const std::vector<TJob>& jobs) {
    // Kept in the order of the jobs, since the second loop finds each PDF by the name at the same
    // index.
    std::vector<std::string> names;
    for (const TJob& job : jobs) {
      SCOPED_TRACE(job.Name);
      // Undoes what the previous job's Prepare set; without it, two columns or a print range would
      // carry over into the next job.
      PrinterConfig = Saved;
      TVelDocument document;
      const std::string name = JobName(job.Name);
      // The file name in this path is what the default job looks for as the title on the page.
      document.SetDocPath("C:\\docs\\" + name + ".vel");
      TPrintFocus focus;
      // Must run before the printout is made: the callback below copies the focus, so later
      // changes would not reach it. The settings are passed as the global itself, so changes apply
      // directly.
      job.Prepare(document, PrinterConfig, focus);
      TVelPrintout printout(name, document, [focus] { return focus; });
      printout.SetMessageSink([this](unsigned id) { Messages.push_back(id); });
      TQuietPrinter printer;
      EXPECT_TRUE(printer.Print(nullptr, printout, false));
      names.push_back(name);
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      SCOPED_TRACE(jobs[i].Name);
      jobs[i].Check(PdfText(names[i]));
    }
  }

  // What every job starts from.
  TPrinterConfig Saved;
  // Collected over all jobs of a test, so an empty list means that none of them gave a message.
  std::vector<unsigned> Messages;
};

}  // namespace

TEST_F(VelPrintoutTest, PrintsTheDocumentAsTheSettingsSay) {
  const std::vector<TJob> jobs = {
      {"default",
       [](TVelDocument& document, TPrinterConfig&, TPrintFocus&) { ThreeNotes(document); },
       [](const std::string& text) {
         EXPECT_EQ(PageCount(text), 1) << text;
         // Relies on JobName giving the same name for the same argument as it did when the job was
         // printed.
         const std::string title = JobName("default") + ".vel";
         EXPECT_TRUE(InOrder(text, {title, "Alpha", "alpha words here", "Beta", "beta words here",
                                    "Gamma", "gamma words here", "1"}))
             << text;
         // The title and the page number are centred, well right of the text.
         const std::size_t margin = ColumnOf(text, "Alpha");
         EXPECT_GT(ColumnOf(text, title), margin + 15) << text;
         const std::vector<std::string> lines = LinesOf(text);
         // Ends up as the last line that holds more than blanks and form feeds, which has to be
         // the page number alone.
         std::string last;
         for (const std::string& line : lines)
           if (line.find_first_not_of(" \f") != std::string::npos) last = line;
         EXPECT_EQ(last.substr(last.find_first_not_of(" \f")), "1");
         EXPECT_GT(last.find('1'), margin + 25);
       }},
      {"pages",
       [](TVelDocument& document, TPrinterConfig&, TPrintFocus&) {
         // 150 rows are enough for at least three pages, so the text has to continue across more
         // than one page break.
         auto note = std::make_unique<TVelNote>("Long", Rows("row", 150));
         document.AddNote(note);
       },
       [](const std::string& text) {
         EXPECT_GE(PageCount(text), 3) << text;
         std::vector<std::string> rows;
         for (int i = 1; i <= 150; ++i) {
           char row[16];
           std::snprintf(row, sizeof row, "row %03d", i);
           rows.push_back(row);
         }
         EXPECT_TRUE(InOrder(text, rows)) << text;
         // Every page ends with its number.
         std::size_t pageStart = 0;
         // A page's text runs up to its form feed, and the next page starts right behind it.
         for (int page = 1; page <= PageCount(text); ++page) {
           const std::size_t end = text.find('\f', pageStart);
           const std::string body = text.substr(pageStart, end - pageStart);
           const std::size_t lastChar = body.find_last_not_of(" \r\n");
           // Finds the blank or line feed before the last word; the word starts one further on. If
           // there is none, npos + 1 wraps to 0 and the word starts with the page.
           const std::size_t lastWordStart = body.find_last_of(" \n", lastChar) + 1;
           EXPECT_EQ(body.substr(lastWordStart, lastChar + 1 - lastWordStart),
                     std::to_string(page));
           pageStart = end + 1;
         }
       }},
      {"columns",
       [](TVelDocument& document, TPrinterConfig& config, TPrintFocus&) {
         config.Columns = 2;
         // A hundred rows fit on the single page expected below only if the text flows on into the
         // second column.
         auto note = std::make_unique<TVelNote>("Cells", Rows("cell", 100));
         document.AddNote(note);
       },
       [](const std::string& text) {
         EXPECT_EQ(PageCount(text), 1) << text;
         // A line with a cell of the left column and one of the right.
         bool sideBySide = false;
         for (const std::string& line : LinesOf(text)) {
           // The lower case and the blank keep the title "Cells" from matching. The number follows
           // five characters later, so "cell 001" is read from first + 5.
           const std::size_t first = line.find("cell ");
           if (first == std::string::npos) continue;
           const std::size_t second = line.find("cell ", first + 5);
           if (second == std::string::npos) continue;
           // The left column is filled first, so its cell must have the lower number.
           sideBySide =
               std::stoi(line.substr(first + 5, 3)) < std::stoi(line.substr(second + 5, 3));
         }
         EXPECT_TRUE(sideBySide) << text;
         EXPECT_TRUE(InOrder(text, {"cell 001", "cell 100"})) << text;
       }},
      {"titles",
       [](TVelDocument& document, TPrinterConfig& config, TPrintFocus&) {
         ThreeNotes(document);
         config.PrintRangeFlags = PrintTitlesOnly;
       },
       [](const std::string& text) {
         EXPECT_TRUE(InOrder(text, {"Alpha", "Beta", "Gamma"})) << text;
         // Each note's text contains "words" and no title does, so its absence shows that only
         // titles were printed.
         EXPECT_EQ(text.find("words"), std::string::npos) << text;
       }},
      {"current",
       [](TVelDocument& document, TPrinterConfig& config, TPrintFocus& focus) {
         ThreeNotes(document);
         config.PrintRangeFlags = PrintCurrentNoteOnly;
         // Counts in title order, not in the order of adding: Alpha is 0 and Beta 1, although Beta
         // was added last.
         focus.CurrentNote = 1;
       },
       [](const std::string& text) {
         EXPECT_TRUE(InOrder(text, {"Beta", "beta words here"})) << text;
         EXPECT_EQ(text.find("Alpha"), std::string::npos) << text;
         EXPECT_EQ(text.find("Gamma"), std::string::npos) << text;
       }},
      {"selection",
       [](TVelDocument& document, TPrinterConfig& config, TPrintFocus& focus) {
         ThreeNotes(document);
         config.PrintRangeFlags = PrintSelectionOnly;
         // The end is exclusive: "beta " takes positions 0 to 4 and "words" 5 to 9.
         focus = TPrintFocus{1, 5, 10};  // "words" of "beta words here"
       },
       [](const std::string& text) {
         EXPECT_NE(text.find("words"), std::string::npos) << text;
         EXPECT_EQ(text.find("Beta"), std::string::npos) << text;
         EXPECT_EQ(text.find("beta"), std::string::npos) << text;
         EXPECT_EQ(text.find("here"), std::string::npos) << text;
       }},
      {"per-page",
       [](TVelDocument& document, TPrinterConfig& config, TPrintFocus&) {
         ThreeNotes(document);
         config.OneNotePerPage = true;
       },
       [](const std::string& text) {
         // Stops this check on a wrong count, because the loop below expects a form feed for each
         // of the three titles.
         ASSERT_EQ(PageCount(text), 3) << text;
         std::size_t pageStart = 0;
         for (const char* title : {"Alpha", "Beta", "Gamma"}) {
           const std::size_t end = text.find('\f', pageStart);
           const std::string page = text.substr(pageStart, end - pageStart);
           EXPECT_NE(page.find(title), std::string::npos) << page;
           // Searching again from just behind the start of the first match finds a second note's
           // text, if the page holds one.
           EXPECT_EQ(page.find("words here", page.find("words here") + 1), std::string::npos);
           pageStart = end + 1;
         }
       }},
  };
  PrintAndCheck(jobs);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(VelPrintoutTest, APrintAreaTooSmallIsReportedOnceAndStartsNoJob) {
  // PrintAndCheck also expects Print to return true here: the refusal arrives through the message
  // sink, not as a printer error.
  PrintAndCheck({{"too-small",
                  [](TVelDocument& document, TPrinterConfig& config, TPrintFocus&) {
                    ThreeNotes(document);
                    // Margins this wide on all four sides leave too little room for the text.
                    config.Margins = URect{5760, 5760, 5760, 5760};
                  },
                  [](const std::string& text) { EXPECT_EQ(text, ""); }}});
  // Comparing the whole list also proves that the message came only once.
  EXPECT_EQ(Messages, std::vector<unsigned>{IDS_PRINT_AREA_TOO_SMALL});
}

TEST_F(VelPrintoutTest, TheDialogOffersASelectionOnlyWhenThereIsOne) {
  TVelDocument document;
  // Start and end are both 3, an empty selection, which must not be offered.
  TPrintFocus focus{0, 3, 3};
  // Captured by reference, so the change to focus below is seen by the second call; the printout
  // has to ask for the focus each time.
  TVelPrintout printout("dialog", document, [&focus] { return focus; });
  // Starting at -1 shows that the zeros were really written by the call.
  int minPage = -1, maxPage = -1, from = -1, to = -1;
  printout.GetDialogInfo(minPage, maxPage, from, to);
  EXPECT_EQ(minPage, 0);
  EXPECT_EQ(maxPage, 0);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 0);
  // Now 3 to 8 is selected, and both selection pages become 1 to announce it.
  focus.SelEnd = 8;
  printout.GetDialogInfo(minPage, maxPage, from, to);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 1);
}
