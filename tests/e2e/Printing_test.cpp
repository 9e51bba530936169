// Printing through the real program on CUPS's PDF printer, read back from
// the PDF word by word: the pages, the header and footer, the order of the
// notes, columns, the print ranges of the Print dialog, one note per page,
// Cancel while the pages go out, and printing from the command line. Also
// the program in a Wine prefix that sees no printer at all.
#include <algorithm>
#include <functional>

#include "Documents.h"
#include "PrintJobs.h"
#include "VelTest.h"
#include "resources/Strings.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// A note of numbered lines: "<word> 001" ... "<word> <count>".
std::string Rows(const std::string& word, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, "%s %03d", word.c_str(), i);
    text += (i > 1 ? "\r\n" : "") + std::string(row);
  }
  return text;
}

// The words' pages, 1 for the first page; 0 for a word on no page.
int PageOf(const std::vector<TPdfPage>& pages, const std::string& word) {
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i].Has(word)) return static_cast<int>(i) + 1;
  return 0;
}

class Printing : public VelTest {
protected:
  void SetUp() override {
    VelTest::SetUp();
    if (HasFatalFailure()) return;
    if (printtest::NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
  }

  // Writes the notes into <job>.vel and starts the program on it: the print
  // job, the PDF and the header are named after the file.
  void Open(TVelProcess& app, const TNoteList& notes, const std::string& what) {
    Name = printtest::JobName(what) + ".vel";
    Path = File(Name);
    ASSERT_TRUE(WriteFileBytes(Path, NativeImage(notes)));
    ASSERT_TRUE(Start(app, {Path}));
    ASSERT_TRUE(app.WaitShown(Name + " - Vel", static_cast<int>(notes.size())))
        << "caption \"" << WindowText(app.Frame()) << "\"; " << app.DescribeBoxes();
  }

  // Print, with the range chosen in the Print dialog.
  static ::testing::AssertionResult PrintChoosing(TVelProcess& app, int range) {
    app.Command(CM_FILE_PRINT);
    const TBox box = app.WaitBox("Print");
    if (!box.Window)
      return ::testing::AssertionFailure() << "no Print dialog; " << app.DescribeBoxes();
    if (!TVelProcess::Click(box, range))
      return ::testing::AssertionFailure() << "range " << range << " cannot be chosen";
    if (!app.Press(box, IDOK)) return ::testing::AssertionFailure() << "OK cannot be pressed";
    return ::testing::AssertionSuccess();
  }

  // Page Setup with the fields changed as `change` says, then OK.
  static ::testing::AssertionResult SetUpPages(TVelProcess& app,
                                               const std::function<void(const TBox&)>& change) {
    app.Command(CM_OPTIONS_PAGE);
    const TBox box = app.WaitBox("Page Setup");
    if (!box.Window)
      return ::testing::AssertionFailure() << "no Page Setup; " << app.DescribeBoxes();
    change(box);
    if (!app.Press(box, IDOK)) return ::testing::AssertionFailure() << "OK cannot be pressed";
    if (!app.Boxes().empty()) return ::testing::AssertionFailure() << app.DescribeBoxes();
    return ::testing::AssertionSuccess();
  }

  std::string Name;
  std::string Path;
};

TEST_F(Printing, TheDocumentPrintsWithItsTitleAboveAndThePageNumberBelow) {
  TVelProcess app;
  Open(app, ThreeNotes(), "document");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PrintChoosing(app, IDC_PRINT_ALL));
  const std::vector<TPdfPage> pages = PdfPages(Name);
  EXPECT_TRUE(CloseQuietly(app));
  ASSERT_EQ(pages.size(), 1u);
  const TPdfPage& page = pages[0];
  // One inch margins on the printable area; the header centred above the
  // top margin, the page number centred below the bottom one.
  const double inch = 72;
  const TPdfWord* header = page.Find(Name);
  ASSERT_NE(header, nullptr) << page.Text();
  EXPECT_NEAR(header->CenterX(), page.Width / 2, 3);
  EXPECT_LT(header->YMax, inch);
  const TPdfWord* number = page.Find("1");
  ASSERT_NE(number, nullptr) << page.Text();
  EXPECT_NEAR(number->CenterX(), page.Width / 2, 3);
  EXPECT_GT(number->YMin, page.Height - inch);

  // Titles and texts in title order, each text below its title, from the
  // left margin.
  double below = inch;
  for (const auto& note : ThreeNotesInTitleOrder()) {
    SCOPED_TRACE(note.first);
    const std::string titleWord = note.first.substr(0, note.first.find(' '));
    const std::string textWord = note.second.substr(0, note.second.find_first_of(" \r\n"));
    const TPdfWord* title = page.Find(titleWord);
    const TPdfWord* text = page.Find(textWord);
    ASSERT_NE(title, nullptr) << page.Text();
    ASSERT_NE(text, nullptr) << page.Text();
    EXPECT_NEAR(title->XMin, inch, 2);
    EXPECT_GE(title->YMin, below);
    EXPECT_GT(text->YMin, title->YMax);
    below = text->YMax;
  }
}

TEST_F(Printing, ALongDocumentGoesOnOverNumberedPagesInTwoColumns) {
  TVelProcess app;
  Open(app, {{"Alpha", Rows("Row", 150)}, {"Beta", "after the rows"}}, "columns");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(SetUpPages(app, [](const TBox& box) {
    TVelProcess::SetItemText(box, IDC_COLUMNS, "2");
    TVelProcess::SetItemText(box, IDC_GUTTER, "0.5in");
  }));
  ASSERT_TRUE(PrintChoosing(app, IDC_PRINT_ALL));
  const std::vector<TPdfPage> pages = PdfPages(Name);
  EXPECT_TRUE(CloseQuietly(app));
  ASSERT_GE(pages.size(), 2u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const TPdfWord* number = pages[i].Find(std::to_string(i + 1));
    ASSERT_NE(number, nullptr) << pages[i].Text();
    EXPECT_GT(number->YMin, pages[i].Height - 72) << "the page number is the footer";
  }
  // Both columns of the first page are full: the rows run down the left
  // one and go on at the top of the right one.
  const TPdfPage& first = pages[0];
  const double middle = first.Width / 2;
  std::vector<double> left, right;
  for (const TPdfWord& word : first.Words) {
    if (word.Text != "Row") continue;
    (word.XMin < middle ? left : right).push_back(word.YMin);
  }
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(right.empty()) << first.Text();
  EXPECT_TRUE(std::is_sorted(left.begin(), left.end()));
  EXPECT_LT(*std::min_element(right.begin(), right.end()), left[left.size() / 2])
      << "the second column starts at the top, beside the first";
  // The right column starts a gutter after the left one's width: at
  // 1 + (w - 2.5) / 2 + .5 inches of a printable width w.
  const TPdfWord* alpha = first.Find("Alpha");
  ASSERT_NE(alpha, nullptr);
  double rightEdge = 1e9;
  for (const TPdfWord& word : first.Words)
    if (word.Text == "Row" && word.XMin > middle) rightEdge = std::min(rightEdge, word.XMin);
  EXPECT_NEAR(rightEdge, 72 + (first.Width - 2.5 * 72) / 2 + 36, 3);
  EXPECT_EQ(PageOf(pages, "Row"), 1);
  EXPECT_EQ(PageOf(pages, "150"), static_cast<int>(pages.size())) << "the rows end last";
}

TEST_F(Printing, ThePrintDialogsRangesPrintTitlesTheCurrentNoteOrTheSelection) {
  const TNoteList notes = {
      {"Gamma", "third text"}, {"Alpha", "first text"}, {"Beta", "0123456789abcdefghijKLMNOPQRST"}};
  struct TCase {
    const char* What;
    int Range;
    std::vector<std::string> Present;
    std::vector<std::string> Absent;
  };
  const TCase cases[] = {
      {"titles", IDC_PRINT_TITLES_ONLY, {"Alpha", "Beta", "Gamma"}, {"first", "third"}},
      {"current",
       IDC_PRINT_CURRENT_NOTE,
       {"Beta", "0123456789abcdefghijKLMNOPQRST"},
       {"Alpha", "Gamma"}},
      // Characters 10 to 20 of Beta's text, selected in the editor.
      {"selection", IDC_PRINT_SELECTION, {"abcdefghij"}, {"Beta", "Alpha", "KLMNOPQRST"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TVelProcess app;
    Open(app, notes, c.What);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app.ClickItem(1));  // Beta
    ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == notes[2].second; }));
    app.SetEditorSelection(10, 20);
    ASSERT_TRUE(PrintChoosing(app, c.Range));
    const std::vector<TPdfPage> pages = PdfPages(Name);
    EXPECT_TRUE(CloseQuietly(app));
    ASSERT_EQ(pages.size(), 1u);
    for (const std::string& word : c.Present) EXPECT_TRUE(pages[0].Has(word)) << word;
    for (const std::string& word : c.Absent) EXPECT_FALSE(pages[0].Has(word)) << word;
    EXPECT_TRUE(pages[0].Has(Name)) << "the header stays";
  }
}

TEST_F(Printing, TitlesOnlyFollowOneAnotherWithoutAGap) {
  TNoteList notes;
  for (int i = 1; i <= 5; ++i) notes.push_back({"Title" + std::to_string(i), "text"});
  TVelProcess app;
  Open(app, notes, "dense");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PrintChoosing(app, IDC_PRINT_TITLES_ONLY));
  const std::vector<TPdfPage> pages = PdfPages(Name);
  EXPECT_TRUE(CloseQuietly(app));
  ASSERT_EQ(pages.size(), 1u);
  std::vector<double> tops;
  for (int i = 1; i <= 5; ++i) {
    const TPdfWord* title = pages[0].Find("Title" + std::to_string(i));
    ASSERT_NE(title, nullptr) << pages[0].Text();
    tops.push_back(title->YMin);
  }
  // Evenly spaced by one line of the title font (12 points and its leading).
  for (std::size_t i = 1; i < tops.size(); ++i) {
    EXPECT_NEAR(tops[i] - tops[i - 1], tops[1] - tops[0], 0.5);
    EXPECT_LT(tops[i] - tops[i - 1], 16) << "no paragraph space between titles";
  }
}

TEST_F(Printing, OneNotePerPageStartsEveryNoteOnAPageOfItsOwn) {
  TVelProcess app;
  Open(app, ThreeNotes(), "per-page");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(
      SetUpPages(app, [](const TBox& box) { TVelProcess::Click(box, IDC_ONE_NOTE_PER_PAGE); }));
  ASSERT_TRUE(PrintChoosing(app, IDC_PRINT_ALL));
  const std::vector<TPdfPage> pages = PdfPages(Name);
  EXPECT_TRUE(CloseQuietly(app));
  ASSERT_EQ(pages.size(), 3u);
  int page = 1;
  for (const auto& note : ThreeNotesInTitleOrder()) {
    SCOPED_TRACE(note.first);
    EXPECT_EQ(PageOf(pages, note.first.substr(0, note.first.find(' '))), page++);
  }
  // The setting is kept for the next run.
  DWORD stored = 0;
  EXPECT_TRUE(ReadSetting("OneNotePerPage", stored));
  EXPECT_EQ(stored, 1u);
}

// Print to file: the program asks for the file, writes the pages there
// rather than to the printer, and says why when the file cannot be made.
TEST_F(Printing, PrintToFileWritesTheFileNamedOrSaysWhyItCannot) {
  TVelProcess app;
  Open(app, ThreeNotes(), "to-file");
  if (HasFatalFailure()) return;
  printtest::TUnwritableFolder locked;
  ASSERT_FALSE(locked.Path().empty()) << "no folder could be made unwritable here";
  const std::string written = File(Name + ".prn");
  const std::string unwritable = locked.Path() + "\\notes.prn";
  for (const std::string& path : {written, unwritable}) {
    SCOPED_TRACE(path);
    app.Command(CM_FILE_PRINT);
    const TBox box = app.WaitBox("Print");
    ASSERT_TRUE(box.Window) << app.DescribeBoxes();
    // The choice stays from one Print dialog to the next.
    if (!TVelProcess::ItemChecked(box, chx1)) {
      ASSERT_TRUE(TVelProcess::Click(box, chx1));
    }
    ASSERT_TRUE(app.Press(box, IDOK));
    const TBox save = app.WaitBox("Print to File");
    ASSERT_TRUE(save.Window) << "no Save dialog; " << app.DescribeBoxes();
    HWND field = printtest::FileNameField(save.Window);
    ASSERT_NE(field, nullptr);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()),
                        SMTO_ABORTIFHUNG, StepTimeout, &result);
    ASSERT_TRUE(app.Press(save, IDOK));
    if (path == written) {
      EXPECT_TRUE(WaitUntil([&] {
        return app.Boxes().empty() &&
               printtest::ReadWholeFile(path).find("%%EOF") != std::string::npos;
      })) << app.DescribeBoxes();
      const std::string bytes = printtest::ReadWholeFile(path);
      EXPECT_EQ(bytes.rfind("%!PS", 0), 0u) << "the printer's own language, PostScript here";
      EXPECT_NE(bytes.find("%%Title: " + Name), std::string::npos) << "the job is the document";
    } else {
      const TBox error = app.WaitBox("Print Error");
      ASSERT_TRUE(error.Window) << app.DescribeBoxes();
      const std::string start = "'" + Name + "' not printed. Cannot write " + path + ": ";
      EXPECT_EQ(error.Text.rfind(start, 0), 0u) << error.Text;
      EXPECT_GT(error.Text.size(), start.size() + 2) << "the system's reason";
      ASSERT_TRUE(app.Press(error, IDOK));
    }
  }
  EXPECT_FALSE(printtest::PdfExists(Name)) << "nothing went to the printer";

  // Unticked again, the next job goes to the printer.
  app.Command(CM_FILE_PRINT);
  const TBox box = app.WaitBox("Print");
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_TRUE(TVelProcess::ItemChecked(box, chx1));
  ASSERT_TRUE(TVelProcess::Click(box, chx1));
  ASSERT_TRUE(app.Press(box, IDOK));
  EXPECT_EQ(PdfPages(Name).size(), 1u) << app.DescribeBoxes();
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Printing, CancelWhilePagesGoOutStopsTheJobAndLeavesNoPdf) {
  TNoteList notes;
  for (int i = 0; i < 60; ++i)
    notes.push_back({"Note " + std::to_string(100 + i), Rows("Line", 120)});
  TVelProcess app;
  Open(app, notes, "cancelled");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PrintChoosing(app, IDC_PRINT_ALL));
  const TBox progress = app.WaitBox("Printing");
  ASSERT_TRUE(progress.Window) << "no progress dialog; " << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(progress, IDC_ABORT_JOB), "'" + Name + "' on the");
  ASSERT_TRUE(app.Press(progress, IDCANCEL));
  const TBox error = app.WaitBox("Print Error");
  ASSERT_TRUE(error.Window) << app.DescribeBoxes();
  EXPECT_EQ(error.Text, "'" + Name + "' not printed. Printing canceled.");
  ASSERT_TRUE(app.Press(error, IDOK));
  EXPECT_FALSE(printtest::PdfExists(Name));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Printing, DashPPrintsTheDocumentWithoutAWindowAndEnds) {
  Name = printtest::JobName("dash-p") + ".vel";
  Path = File(Name);
  ASSERT_TRUE(WriteFileBytes(Path, NativeImage(ThreeNotes())));
  TVelProcess app;
  std::string error;
  ASSERT_TRUE(app.Start({"-p", Path}, error)) << error;
  bool windowShown = false;
  DWORD status = 1;
  ASSERT_TRUE(WaitUntil([&] {
    if (app.WaitMainWindow(0)) windowShown = true;
    return !app.Running();
  })) << app.DescribeBoxes();
  ASSERT_TRUE(app.WaitExit(status));
  EXPECT_EQ(status, 0u);
  EXPECT_FALSE(windowShown) << "the main window was shown";
  const std::vector<TPdfPage> pages = PdfPages(Name);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].Has(Name));
  EXPECT_TRUE(pages[0].Has("Birthdays"));
}

TEST_F(Printing, DashPWithAFileThatCannotBeOpenedSaysSoAndFails) {
  TVelProcess app;
  std::string error;
  ASSERT_TRUE(app.Start({"-p", File("missing.vel")}, error)) << error;
  ASSERT_TRUE(Acknowledge(app, FormatText(IDS_ERROR_READING_NAMED, File("missing.vel"))));
  ASSERT_TRUE(Acknowledge(app, "Unable to open document."));
  DWORD status = 0;
  ASSERT_TRUE(app.WaitExit(status)) << app.DescribeBoxes();
  EXPECT_NE(status, 0u);
}

// The system's default printer, as "device,driver,port" in the registry.
class TDefaultPrinter {
public:
  TDefaultPrinter() { Saved = Read(); }
  ~TDefaultPrinter() { Write(Saved); }
  TDefaultPrinter(const TDefaultPrinter&) = delete;
  TDefaultPrinter& operator=(const TDefaultPrinter&) = delete;

  const std::string& Original() const { return Saved; }
  static std::string Read() {
    char value[256] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, Key, "Device", RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
      return std::string();
    return value;
  }
  static void Write(const std::string& device) {
    RegSetKeyValueA(HKEY_CURRENT_USER, Key, "Device", REG_SZ, device.c_str(),
                    static_cast<DWORD>(device.size() + 1));
  }
  // What the system tells every window after a change of its settings.
  static void Announce(HWND window, const char* section) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(section),
                        SMTO_ABORTIFHUNG, StepTimeout, &result);
  }

private:
  static constexpr const char* Key = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
  std::string Saved;
};

TEST_F(Printing, TheProgramFollowsAChangeOfTheDefaultPrinter) {
  TDefaultPrinter device;
  ASSERT_FALSE(device.Original().empty());
  TVelProcess app;
  Open(app, ThreeNotes(), "default-printer");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.MenuEnabled(CM_FILE_PRINT));
  // Another default printer, which does not exist.
  TDefaultPrinter::Write("Nowhere,winspool,FILE:");
  TDefaultPrinter::Announce(app.Frame(), "intl");
  EXPECT_TRUE(app.MenuEnabled(CM_FILE_PRINT)) << "another section changed: the printer stays";
  TDefaultPrinter::Announce(app.Frame(), "windows");
  EXPECT_EQ(app.MenuState(CM_FILE_PRINT), MF_GRAYED) << "bound to the new default, which is none";
  EXPECT_EQ(app.MenuState(CM_FILE_PRINT_SETUP), MF_GRAYED);
  TDefaultPrinter::Write(device.Original());
  TDefaultPrinter::Announce(app.Frame(), "windows");
  EXPECT_TRUE(app.MenuEnabled(CM_FILE_PRINT)) << "the printer is back";
  EXPECT_TRUE(CloseQuietly(app));
}

// In a Wine prefix whose CUPS server does not exist (VEL_NO_PRINTER).
class NoPrinter : public VelTest {
protected:
  void SetUp() override {
    VelTest::SetUp();
    if (HasFatalFailure()) return;
    if (!printtest::NoPrinterExpected()) GTEST_SKIP() << "a printer is installed in this run";
    Path = File("notes.vel");
    ASSERT_TRUE(WriteFileBytes(Path, NativeImage(ThreeNotes())));
  }
  std::string Path;
};

TEST_F(NoPrinter, ThePrintCommandsAreGreyed) {
  TVelProcess app;
  ASSERT_TRUE(Start(app, {Path}));
  ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 3));
  for (UINT command : {CM_FILE_PRINT, CM_FILE_PRINT_SETUP, CM_FILE_PREVIEW}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(app.MenuState(command), MF_GRAYED);
  }
  EXPECT_TRUE(WaitUntil([&] { return app.ToolButtonEnabled(CM_FILE_PRINT) == 0; }, 5000));
  EXPECT_EQ(app.ToolButtonEnabled(CM_FILE_PREVIEW), 0);
  // Page Setup needs no printer: its fonts are then the screen's.
  EXPECT_TRUE(app.MenuEnabled(CM_OPTIONS_PAGE));
  // A print command that comes anyway reports instead of hanging.
  app.Command(CM_FILE_PRINT);
  const TBox error = app.WaitBox("Print Error");
  ASSERT_TRUE(error.Window) << app.DescribeBoxes();
  EXPECT_EQ(error.Text, "'notes.vel' not printed. Printer error.");
  ASSERT_TRUE(app.Press(error, IDOK));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(NoPrinter, DashPReportsTheMissingPrinterAndFails) {
  TVelProcess app;
  std::string error;
  ASSERT_TRUE(app.Start({"-p", Path}, error)) << error;
  const TBox box = app.WaitBox("Print Error");
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_EQ(box.Text, "'notes.vel' not printed. Printer error.");
  ASSERT_TRUE(app.Press(box, IDOK));
  DWORD status = 0;
  ASSERT_TRUE(app.WaitExit(status)) << app.DescribeBoxes();
  EXPECT_NE(status, 0u);
}

}  // namespace
}  // namespace e2e
