// The program's printer on the real printer (CUPS's PDF printer under
// Wine): its Print dialog with the program's print ranges, its progress
// dialog and Cancel.
#include "print/win32/VelPrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "ProgramResources.h"
#include "SavedSettings.h"
#include "config/UserConfig.h"
#include "platform/win32/Printout.h"
#include "resources/resource.h"

using namespace printtest;

namespace {

// Text beyond 127 characters is cut off.
std::string ItemText(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// A control that does not exist counts as disabled.
bool Enabled(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item && IsWindowEnabled(item);
}

// Pages that say their number, with or without a selection to offer; while
// a page is drawn it notes what the progress dialog shows, and it can press
// the dialog's Cancel as a user would.
class TPagesPrintout : public TPrintout {
public:
  TPagesPrintout(const std::string& title, int pages, bool selection = false)
      : TPrintout(title), Pages(pages), Selection(selection) {}

  // The page range stays 0 to 0 because the count is not known in advance; a selection is
  // announced by setting both selection pages to 1.
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override {
    minPage = maxPage = 0;
    selFromPage = selToPage = Selection ? 1 : 0;
  }
  // Pages count from 1, so a printout made with 0 pages has nothing to print from the start.
  bool HasPage(int page) override { return page >= 1 && page <= Pages; }
  // Runs inside Print, on the thread that owns the progress dialog, which is why the dialog can be
  // found and read from here.
  void PrintPage(int page, const RECT& /*band*/, unsigned /*flags*/) override {
    const std::string text = "Page number " + std::to_string(page);
    TextOutA(GetDC(), 300, 300, text.c_str(), static_cast<int>(text.size()));
    HWND progress = FindProgress();
    if (!progress) return;
    // One entry per drawn page, so the size of Progress also tells how many pages were reached
    // before a cancel.
    Progress.push_back(ItemText(progress, IDC_ABORT_PAGE));
    if (page == 1) {
      Caption = GetCaption(progress);
      Job = ItemText(progress, IDC_ABORT_JOB);
      Device = ItemText(progress, IDC_ABORT_DEVICE);
      const UINT state = GetMenuState(GetSystemMenu(progress, FALSE), SC_CLOSE, MF_BYCOMMAND);
      CloseGreyed = (state & MF_GRAYED) != 0;
    }
    // Posted rather than sent: the click waits in the queue until messages are next processed, so
    // the current page is finished first, as with a real user.
    if (page == CancelOnPage)
      PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(progress, IDCANCEL)));
  }

  int Pages;
  bool Selection;
  // 0 matches no page, so nothing is cancelled unless a test sets it.
  int CancelOnPage = 0;
  std::vector<std::string> Progress;
  std::string Caption;
  std::string Job;
  std::string Device;
  bool CloseGreyed = false;

private:
  static std::string GetCaption(HWND window) {
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
  }
  // Recognises the dialog by two of its controls, not by its caption, which is itself under test.
  // Returning FALSE ends the enumeration at the first match.
  static BOOL CALLBACK Find(HWND window, LPARAM found) {
    if (GetDlgItem(window, IDC_ABORT_PAGE) && GetDlgItem(window, IDC_ABORT_DEVICE)) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }
  static HWND FindProgress() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&found));
    return found;
  }
};

// Records the failures instead of showing them.
class TQuietVelPrinter : public UPrinter {
public:
  std::vector<std::string> Reports;

protected:
  // Keeps the text a user would have been shown. A message box here would block the run.
  void ReportError(TWindow* /*parent*/, TPrintout& printout) override {
    Reports.push_back(ErrorMessage(printout.GetTitle(), GetError()));
  }
};

// What the Print dialog offered, and the range the script chose in it.
struct TDialogSeen {
  bool Shown = false;
  std::string Caption;
  // Pages starts as true because the test expects it to be disabled; if the dialog were never
  // read, the check would fail. The ranges expected to be enabled start as false for the same
  // reason.
  bool All = false, Selection = false, CurrentNote = false, TitlesOnly = false, Pages = true;
  std::string CurrentNoteLabel;
  std::string TitlesOnlyLabel;
};

// One answer to the Print dialog: what to click, and what was found there before clicking.
struct TDialogScript {
  int Choose = IDC_PRINT_ALL;  // the radio button clicked before OK
  int Button = IDOK;
  TDialogSeen Seen;
};

// A timer callback receives no pointer from its caller, so the running script is reached through
// this global. It is set only while PrintWithDialog runs.
TDialogScript* Script = nullptr;

// TRUE moves on to the next window of the thread, FALSE stops. A window counts as the Print dialog
// once it is visible and has the titles-only button.
BOOL CALLBACK PlayDialog(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || !GetDlgItem(window, IDC_PRINT_TITLES_ONLY)) return TRUE;
  // The timer may fire again before the dialog has closed; the script must not be played twice.
  if (Script->Seen.Shown) return FALSE;
  TDialogSeen& seen = Script->Seen;
  seen.Shown = true;
  char caption[64] = "";
  GetWindowTextA(window, caption, sizeof caption);
  seen.Caption = caption;
  seen.All = Enabled(window, IDC_PRINT_ALL);
  seen.Selection = Enabled(window, IDC_PRINT_SELECTION);
  seen.CurrentNote = Enabled(window, IDC_PRINT_CURRENT_NOTE);
  seen.TitlesOnly = Enabled(window, IDC_PRINT_TITLES_ONLY);
  seen.Pages = Enabled(window, IDC_PRINT_PAGES);
  seen.CurrentNoteLabel = ItemText(window, IDC_PRINT_CURRENT_NOTE);
  seen.TitlesOnlyLabel = ItemText(window, IDC_PRINT_TITLES_ONLY);
  // Sent, so the radio button is chosen by the time the closing button's message is handled. That
  // one is posted, and the dialog acts on it after this callback has returned.
  SendMessageA(GetDlgItem(window, Script->Choose), BM_CLICK, 0, 0);
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(Script->Button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, Script->Button)));
  return FALSE;
}

// Called from the message loop of the modal dialog, which is what allows a script to answer it
// while Print is still waiting.
void CALLBACK PlayTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Script) EnumThreadWindows(GetCurrentThreadId(), PlayDialog, 0);
}

class VelPrinterTest : public SettingsTest {
protected:
  void SetUp() override {
    // Skipping or failing in SetUp keeps the test body from running.
    if (NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";
  }

  // Prints with the Print dialog, the script answering it.
  bool PrintWithDialog(TQuietVelPrinter& printer, TPrintout& printout, TDialogScript& script) {
    Script = &script;
    // A timer without a window gets its id from the system, and that id is needed to stop it. It
    // ticks every 50 ms, so the dialog is answered soon after it appears, whenever that is.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, PlayTimer);
    const bool printed = printer.Print(nullptr, printout, true);
    KillTimer(nullptr, timer);
    // The script belongs to the caller and may be gone after the return.
    Script = nullptr;
    return printed;
  }

  ProgramResources Resources;
};

}  // namespace

TEST_F(VelPrinterTest, ThePrintDialogOffersTheProgramsRangesAndKeepsTheChoice) {
  // Flags is the whole value expected in PrintRangeFlags after OK, not bits added to the old ones;
  // choosing all gives 0.
  struct TCase {
    int Choose;
    bool Selection;  // whether the printout has a selection to offer
    std::uint16_t Flags;
  };
  const TCase cases[] = {
      {IDC_PRINT_ALL, false, 0},
      {IDC_PRINT_TITLES_ONLY, false, PrintTitlesOnly},
      {IDC_PRINT_CURRENT_NOTE, false, PrintCurrentNoteOnly},
      {IDC_PRINT_SELECTION, true, PrintSelectionOnly},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Choose);
    // What an earlier run left; the dialog's choice replaces it.
    PrinterConfig.PrintRangeFlags = PrintNoTitles | PrintBreakPerNote;
    // A leftover selection end, which has to be back at 0 after the dialog.
    PrinterConfig.PrintSelEnd = 5;
    TQuietVelPrinter printer;
    ASSERT_FALSE(printer.HasError());
    // No pages: the choice is all that counts, and no job starts.
    TPagesPrintout printout(JobName("range"), 0, c.Selection);
    TDialogScript script;
    script.Choose = c.Choose;
    // OK counts as success even though no page follows.
    EXPECT_TRUE(PrintWithDialog(printer, printout, script));
    ASSERT_TRUE(script.Seen.Shown) << "no Print dialog of the program's came up";
    EXPECT_EQ(script.Seen.Caption, "Print");
    EXPECT_TRUE(script.Seen.All);
    EXPECT_TRUE(script.Seen.CurrentNote);
    EXPECT_TRUE(script.Seen.TitlesOnly);
    EXPECT_EQ(script.Seen.Selection, c.Selection) << "offered only with a selection";
    EXPECT_FALSE(script.Seen.Pages) << "the page count is never known in advance";
    EXPECT_EQ(script.Seen.CurrentNoteLabel, "Current &Note");
    EXPECT_EQ(script.Seen.TitlesOnlyLabel, "&Titles Only");
    EXPECT_EQ(PrinterConfig.PrintRangeFlags, c.Flags);
    EXPECT_EQ(PrinterConfig.PrintSelEnd, 0);
    EXPECT_TRUE(printer.Reports.empty());
  }
}

TEST_F(VelPrinterTest, CancellingThePrintDialogKeepsTheRangeAndPrintsNothing) {
  PrinterConfig.PrintRangeFlags = PrintTitlesOnly;
  TQuietVelPrinter printer;
  const std::string job = JobName("dialog-cancel");
  // Has a page to print, unlike the printout of the range test, so a job started by mistake would
  // leave a PDF to find.
  TPagesPrintout printout(job, 1);
  TDialogScript script;
  // Differs from the stored range: the click on the current note must have no effect once the
  // dialog is cancelled.
  script.Choose = IDC_PRINT_CURRENT_NOTE;
  script.Button = IDCANCEL;
  EXPECT_FALSE(PrintWithDialog(printer, printout, script));
  EXPECT_TRUE(script.Seen.Shown);
  EXPECT_EQ(PrinterConfig.PrintRangeFlags, PrintTitlesOnly);
  EXPECT_TRUE(printer.Reports.empty()) << "cancelling is no error";
  EXPECT_FALSE(PdfExists(job));
}

TEST_F(VelPrinterTest, TheProgressDialogShowsTheJobThePrinterAndEachPage) {
  TQuietVelPrinter printer;
  const std::string job = JobName("progress");
  TPagesPrintout printout(job, 3);
  // The last argument leaves out the Print dialog, so no script is needed.
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  // The page text must already be updated when PrintPage is called, otherwise each entry would lag
  // by a page.
  EXPECT_EQ(printout.Progress,
            (std::vector<std::string>{"Now printing Page 1", "Now printing Page 2",
                                      "Now printing Page 3"}));
  EXPECT_EQ(printout.Caption, "Printing");
  EXPECT_EQ(printout.Job, "'" + job + "' on the");
  EXPECT_EQ(printout.Device, printer.DeviceName() + " on " + printer.PortName());
  EXPECT_TRUE(printout.CloseGreyed);
  EXPECT_EQ(PageCount(PdfText(job)), 3);
}

TEST_F(VelPrinterTest, CancelInTheProgressDialogStopsTheJobWithItsReason) {
  TQuietVelPrinter printer;
  const std::string job = JobName("progress-cancel");
  TPagesPrintout printout(job, 5);
  // With five pages there are still three to come after the cancelled one, enough to notice a job
  // that does not stop.
  printout.CancelOnPage = 2;
  EXPECT_FALSE(printer.Print(nullptr, printout, false));
  EXPECT_EQ(printer.GetError(), TPrinter::CanceledError);
  EXPECT_EQ(printer.Reports,
            std::vector<std::string>{"'" + job + "' not printed. Printing canceled."});
  // Page 2 is noted before its Cancel is handled, and one more page may start before the message
  // is processed; a fourth entry would mean that it was ignored.
  EXPECT_LE(printout.Progress.size(), 3u) << "the job went on after Cancel";
  EXPECT_FALSE(PdfExists(job)) << "a cancelled job leaves no PDF";
}
