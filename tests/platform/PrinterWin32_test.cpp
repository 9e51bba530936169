// The printing layer on the real printer: CUPS's PDF printer under Wine,
// whose PDFs are read back. Also the same layer with no printer installed.
#include "platform/win32/Printer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "TestSupport.h"
#include "platform/win32/Window.h"

using namespace printtest;

namespace {

// Pages that say their number; it can press Cancel of the progress window
// while it draws a page, as a user would.
class TNumberedPrintout : public TPrintout {
public:
  TNumberedPrintout(const std::string& title, int pages) : TPrintout(title), Pages(pages) {}

  // Pages count from 1, so with Pages at 3 the answer for page 4 is false and the job ends after
  // three.
  bool HasPage(int page) override { return page <= Pages; }
  // Draws one line of text that the tests later look for in the PDF, then records what could be
  // seen from inside the job: the band, the progress window's text and whether the owner was
  // enabled. The page is logged in Calls last.
  void PrintPage(int page, const RECT& band, unsigned /*flags*/) override {
    const std::string text = "Numbered page " + std::to_string(page);
    TextOutA(GetDC(), 300, 300, text.c_str(), static_cast<int>(text.size()));
    Bands.push_back(band);
    // Looked up by window class afresh for each page. When there is no such window, Progress gets
    // no entry and no Cancel is pressed.
    HWND progress = FindWindowA("VelPrintAbort", nullptr);
    if (progress) {
      char shown[64] = {};
      // The buffer starts zeroed, so a failed read records an empty string and not stray bytes.
      GetDlgItemTextA(progress, AbortPageId, shown, sizeof shown);
      Progress.push_back(shown);
      if (page == CancelOnPage) {
        HWND cancel = GetDlgItem(progress, IDCANCEL);
        // Posted, not sent: the click waits in the message queue while this page is finished, and
        // takes effect when messages are next dispatched. A sent message would run the Cancel
        // handler in the middle of PrintPage.
        PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
      }
    }
    if (Owner) OwnerEnabled.push_back(IsWindowEnabled(Owner) != FALSE);
    Calls.push_back("page " + std::to_string(page));
  }
  // The base call must stay: this override only adds a log entry to the normal handling of the
  // device context and page size.
  void SetPrintParams(HDC dc, SIZE size) override {
    TPrintout::SetPrintParams(dc, size);
    Calls.push_back("params");
  }
  // This hook and the two document hooks below only log and do not call the base class, unlike
  // SetPrintParams and EndPrinting.
  void BeginPrinting() override { Calls.push_back("begin printing"); }
  void BeginDocument(int, int, unsigned) override { Calls.push_back("begin document"); }
  void EndDocument() override { Calls.push_back("end document"); }
  void EndPrinting() override {
    TPrintout::EndPrinting();
    Calls.push_back("end printing");
  }

  // The number of the last page, which is also the page count.
  int Pages;
  // At 0 nothing is cancelled, because page numbers start at 1.
  int CancelOnPage = 0;
  HWND Owner = nullptr;  // whose state to record while pages are drawn
  // Gets one entry for each page drawn, but only when Owner is set.
  std::vector<bool> OwnerEnabled;
  // The hooks and pages in the order they ran. An empty list means that the job never got as far
  // as SetPrintParams.
  std::vector<std::string> Calls;
  // The page text of the progress window, read while each page was being drawn.
  std::vector<std::string> Progress;
  std::vector<RECT> Bands;
};

// Records the failures instead of showing them.
class TQuietPrinter : public TPrinter {
public:
  // Adds up over all jobs of the same printer object, so a test that prints twice finds both
  // failures here.
  std::vector<std::string> Reports;

protected:
  // Builds the text with FailureMessage from the printout's title, so the tests can compare the
  // exact wording without a message box that would wait for a user.
  void ReportError(TWindow* /*parent*/, TPrintout& printout) override {
    Reports.push_back(FailureMessage(printout.GetTitle()));
  }
};

// For tests that need the real printer. A skip in SetUp keeps the test body from running at all.
class PrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
  }
};

}  // namespace

TEST_F(PrinterTest, IsBoundToTheSystemsDefaultPrinter) {
  TQuietPrinter printer;
  ASSERT_FALSE(printer.HasError()) << "no default printer: tools/test starts CUPS with one";
  EXPECT_EQ(printer.DeviceName(), "PDF");
  EXPECT_FALSE(printer.DriverName().empty());
  EXPECT_FALSE(printer.PortName().empty());
  EXPECT_TRUE(printer.GetData().IsDefaultPrinter());
  std::string device, driver, port;
  // Reads the system's setting separately from the printer object, so the two answers can be
  // compared.
  ASSERT_TRUE(TPrinter::ReadDefaultPrinter(device, driver, port));
  EXPECT_EQ(device, "PDF");
  EXPECT_TRUE(printer.IsSystemDefault());
  HDC dc = printer.GetData().CreateDC();
  ASSERT_NE(dc, nullptr);
  // HORZRES is the printable width in pixels. As a measure, 8 inches at 300 dots per inch give
  // 2400.
  EXPECT_GT(GetDeviceCaps(dc, HORZRES), 2000);
  // The caller owns the device context that CreateDC returns and has to delete it.
  DeleteDC(dc);
}

TEST_F(PrinterTest, PrintsEveryPageInOrderWithProgress) {
  TQuietPrinter printer;
  const std::string job = JobName("numbered");
  TNumberedPrintout printout(job, 3);
  TWindow owner(nullptr, "Owner");
  ASSERT_TRUE(owner.Create());
  printout.Owner = owner;
  // The last argument is whether to show the Print dialog; here the job starts without it.
  ASSERT_TRUE(printer.Print(&owner, printout, false));
  // The owner is disabled while the pages go out, and enabled again after.
  EXPECT_EQ(printout.OwnerEnabled, std::vector<bool>(3, false));
  EXPECT_TRUE(owner.IsEnabled());
  EXPECT_EQ(printer.GetError(), TPrinter::NoError);
  EXPECT_TRUE(printer.Reports.empty());
  // The whole list is compared, so an extra, missing or reordered hook fails the test. HasPage is
  // not logged and may be asked any number of times.
  EXPECT_EQ(printout.Calls,
            (std::vector<std::string>{"params", "begin printing", "begin document", "page 1",
                                      "page 2", "page 3", "end document", "end printing"}));
  EXPECT_EQ(printout.Progress, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
  // Fatal, because the next checks read Bands[0].
  ASSERT_FALSE(printout.Bands.empty());
  const SIZE size = printout.GetPageSize();
  // The first band reaches the right and bottom edges of the page.
  EXPECT_EQ(printout.Bands[0].right, size.cx);
  EXPECT_EQ(printout.Bands[0].bottom, size.cy);
  // The progress window must be gone by the time Print returns.
  EXPECT_EQ(FindWindowA("VelPrintAbort", nullptr), nullptr);

  const std::string text = PdfText(job);
  EXPECT_EQ(PageCount(text), 3) << text;
  const std::size_t first = text.find("Numbered page 1");
  const std::size_t third = text.find("Numbered page 3");
  // Both texts must be found before their positions mean anything: npos is the largest value, so a
  // missing third page would pass the order check below.
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(third, std::string::npos);
  EXPECT_LT(first, third);
}

TEST_F(PrinterTest, CancelInTheProgressWindowLeavesNoPdf) {
  TQuietPrinter printer;
  const std::string job = JobName("cancelled");
  TNumberedPrintout printout(job, 5);
  // The click is posted while page 2 is drawn, so of the five pages only the first two may appear
  // in Calls.
  printout.CancelOnPage = 2;
  EXPECT_FALSE(printer.Print(nullptr, printout, false));
  EXPECT_EQ(printer.GetError(), TPrinter::CanceledError);
  EXPECT_EQ(printer.Reports,
            std::vector<std::string>{"'" + job + "' not printed. Printing canceled."});
  // The page being drawn when Cancel came was the last.
  EXPECT_EQ(printout.Calls.back(), "end printing");
  // Checking page 3 is enough, as pages are asked for in ascending order.
  EXPECT_EQ(std::count(printout.Calls.begin(), printout.Calls.end(), "page 3"), 0);
  EXPECT_FALSE(PdfExists(job));
  EXPECT_FALSE(printer.IsPrinting());
}

TEST_F(PrinterTest, ThePrintDialogConfirmedPrintsItsChoice) {
  TQuietPrinter printer;
  const std::string job = JobName("dialog");
  TNumberedPrintout printout(job, 1);
  {
    // Lives only in this block, so nothing presses buttons any more when the checks below run.
    // Print blocks in the dialog, so the presser has to exist before the call.
    TDialogPresser ok(IDOK);
    ASSERT_TRUE(printer.Print(nullptr, printout, true));
    EXPECT_GE(ok.Count(), 1);
  }
  EXPECT_EQ(printer.GetData().DeviceName(), "PDF");
  // The printout reported one page and no selection.
  EXPECT_TRUE(printer.GetData().Flags & PD_NOSELECTION);
  EXPECT_EQ(PageCount(PdfText(job)), 1);
}

TEST_F(PrinterTest, ThePrintDialogCancelledPrintsNothingAndReportsNothing) {
  TQuietPrinter printer;
  const std::string job = JobName("not-confirmed");
  TNumberedPrintout printout(job, 1);
  {
    TDialogPresser cancel(IDCANCEL);
    EXPECT_FALSE(printer.Print(nullptr, printout, true));
  }
  // Leaving the Print dialog counts as no error, while Cancel in the progress window gives
  // CanceledError and a report.
  EXPECT_EQ(printer.GetError(), TPrinter::NoError);
  EXPECT_TRUE(printer.Reports.empty());
  // Not even SetPrintParams was called, so no job was begun.
  EXPECT_TRUE(printout.Calls.empty());
  EXPECT_FALSE(PdfExists(job));
}

TEST_F(PrinterTest, SetupRunsThePageSetupDialogAndKeepsThePrinter) {
  TQuietPrinter printer;
  {
    TDialogPresser cancel(IDCANCEL);
    printer.Setup(nullptr);
    EXPECT_GE(cancel.Count(), 1);
  }
  // Cancelling the dialog must leave the printer bound as before; the second block checks the same
  // for OK.
  EXPECT_FALSE(printer.HasError());
  EXPECT_EQ(printer.DeviceName(), "PDF");
  {
    TDialogPresser ok(IDOK);
    printer.Setup(nullptr);
  }
  EXPECT_EQ(printer.DeviceName(), "PDF");
}

// Print to file asks for the file in a Save dialog and writes the pages
// there instead of sending them to the printer; a file that cannot be
// written is reported with the system's reason, and a job stopped on the
// way leaves no file behind.
TEST_F(PrinterTest, PrintToFileWritesTheFileNamedInASaveDialog) {
  TestDir folder("print-to-file");
  char full[MAX_PATH] = "";
  // The name typed into the Save dialog has to be absolute, or it would depend on the folder the
  // dialog opens in.
  GetFullPathNameA(folder.Path().c_str(), sizeof full, full, nullptr);
  const std::string job = JobName("to-file");
  const std::string written = std::string(full) + "\\" + job + ".prn";
  TUnwritableFolder locked;
  ASSERT_FALSE(locked.Path().empty()) << "no folder could be made unwritable here";
  const std::string unwritable = locked.Path() + "\\" + job + ".prn";
  // The first and last cases share one path, so their order and the clean-up after the first
  // matter.
  const struct {
    const char* What;
    std::string Path;  // empty: the Save dialog is cancelled
    bool Printed;
    int CancelOnPage;  // Cancel in the progress window on this page
  } cases[] = {
      {"written", written, true, 0},
      {"cannot be written", unwritable, false, 0},
      {"not named", "", false, 0},
      {"stopped", written, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TQuietPrinter printer;
    TNumberedPrintout printout(job, 2);
    printout.CancelOnPage = c.CancelOnPage;
    std::string offered;
    bool printed = false;
    // Copied out inside the block below, because the steps object is destroyed at its end.
    std::size_t taken = 0;
    {
      // One step for each expected dialog. A step answers false to a dialog with another caption
      // and leaves it untouched, and true once it has dealt with its own.
      TDialogSteps steps({[&](HWND dialog) {
                            if (DialogCaption(dialog) != "Print") return false;
                            // Sent, so the print-to-file box is ticked before OK is posted.
                            SendMessageA(GetDlgItem(dialog, chx1), BM_CLICK, 0, 0);
                            PostCommand(dialog, IDOK);
                            return true;
                          },
                          [&](HWND dialog) {
                            if (DialogCaption(dialog) != "Print to File") return false;
                            HWND field = FileNameField(dialog);
                            char name[MAX_PATH] = "";
                            // The proposed name is read before the case's own path replaces it.
                            GetWindowTextA(field, name, sizeof name);
                            offered = name;
                            if (!c.Path.empty()) SetWindowTextA(field, c.Path.c_str());
                            PostCommand(dialog, c.Path.empty() ? IDCANCEL : IDOK);
                            return true;
                          }});
      printed = printer.Print(nullptr, printout, true);
      taken = steps.Taken();
    }
    EXPECT_EQ(printed, c.Printed);
    // Both dialogs must have been answered, otherwise the checks below would say nothing about
    // printing to a file.
    ASSERT_EQ(taken, 2u) << "no Save dialog came up";
    EXPECT_EQ(offered, job + ".prn");
    if (c.Printed) {
      const std::string bytes = ReadWholeFile(c.Path);
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // file begins with the mark.
      EXPECT_EQ(bytes.rfind("%!PS", 0), 0u) << "the printer's own language, PostScript here";
      EXPECT_NE(bytes.find("%%Page: 2"), std::string::npos) << "both pages";
      EXPECT_TRUE(printer.Reports.empty());
      // The "stopped" case uses this path again and expects no file there, so a leftover would
      // make it fail.
      DeleteFileA(c.Path.c_str());
    } else if (c.CancelOnPage) {
      EXPECT_EQ(printer.Reports,
                std::vector<std::string>{"'" + job + "' not printed. Printing canceled."});
      EXPECT_FALSE(FileExists(c.Path)) << "the file made for the job goes with it";
    } else if (!c.Path.empty()) {
      // Fatal, because the report is read by index below.
      ASSERT_EQ(printer.Reports.size(), 1u);
      const std::string start = "'" + job + "' not printed. Cannot write " + c.Path + ": ";
      const std::string& report = printer.Reports[0];
      EXPECT_EQ(report.rfind(start, 0), 0u) << report;
      // More than two characters must follow the colon and space: the closing full stop and at
      // least two of the reason.
      EXPECT_GT(report.size(), start.size() + 2) << "the system's reason";
      EXPECT_EQ(report.back(), '.');
      EXPECT_EQ(printer.GetError(), TPrinter::OutputFileError);
      EXPECT_TRUE(printout.Calls.empty()) << "no job started";
    } else {
      EXPECT_TRUE(printer.Reports.empty()) << "cancelling is no error";
      EXPECT_TRUE(printout.Calls.empty());
    }
    EXPECT_FALSE(PdfExists(job)) << "nothing went to the printer";
  }
}

TEST(PrinterErrorTest, MessagesNameTheJobAndTheReason) {
  const std::vector<std::pair<TPrinter::TError, const char*>> cases = {
      {TPrinter::GeneralError, "'notes.vel' not printed. Error encountered during print."},
      {TPrinter::CanceledError, "'notes.vel' not printed. Printing canceled."},
      {TPrinter::UserAbortError, "'notes.vel' not printed. Printing aborted in Print Manager."},
      {TPrinter::OutOfDiskError, "'notes.vel' not printed. Out of disk space."},
      {TPrinter::OutOfMemoryError, "'notes.vel' not printed. Out of memory."},
  };
  // ErrorMessage needs no printer object, so this test runs with or without a printer installed.
  for (const auto& c : cases) EXPECT_EQ(TPrinter::ErrorMessage("notes.vel", c.first), c.second);
}

// Run by tools/test in a Wine prefix whose CUPS server does not exist.
TEST(PrinterNoPrinterTest, TheLayerReportsThatThereIsNoPrinterAndDoesNotWait) {
  // The opposite of the condition in PrinterTest, so a run does either those tests or this one.
  if (!NoPrinterExpected()) GTEST_SKIP() << "a printer is installed in this run";
  TQuietPrinter printer;
  EXPECT_TRUE(printer.HasError());
  EXPECT_FALSE(printer.GetDefaultPrinter());
  EXPECT_FALSE(printer.IsSystemDefault());
  EXPECT_EQ(printer.GetData().CreateDC(), nullptr);
  for (bool prompt : {false, true}) {
    SCOPED_TRACE(prompt ? "with the dialog" : "without the dialog");
    TNumberedPrintout printout("nowhere", 1);
    EXPECT_FALSE(printer.Print(nullptr, printout, prompt));
    EXPECT_EQ(printer.GetError(), TPrinter::NoDeviceError);
    EXPECT_TRUE(printout.Calls.empty());
  }
  // One report from each round of the loop, as both use the same printer object.
  EXPECT_EQ(printer.Reports,
            (std::vector<std::string>(2, "'nowhere' not printed. Printer error.")));
}
