// The program's printer on the real printer (CUPS's PDF printer under
// Wine): its Print dialog with the program's print ranges, its progress
// dialog and Cancel.
#include "print/win32/VelPrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <dlgs.h>

#include "PrintTestSupport.h"
#include "ProgramResources.h"
#include "SavedSettings.h"
#include "config/UserConfig.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/Printout.h"
#include "resources/resource.h"

using namespace printtest;

namespace {

// A missing control leaves the text empty, and anything beyond 127 characters is cut off.
std::string ItemText(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// A control that does not exist counts as disabled, so a true answer also proves that the control
// is there.
bool Enabled(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item && IsWindowEnabled(item);
}

// Pages that say their number, with or without a selection to offer; while
// a page is drawn it notes what the progress dialog shows, and it can press
// the dialog's Cancel as a user would.
class TPagesPrintout : public TPrintout {
public:
  // With 0 pages HasPage already refuses page 1, which lets a test go through the Print dialog
  // without starting a job.
  TPagesPrintout(const std::string& title, int pages, bool selection = false)
      : TPrintout(title), Pages(pages), Selection(selection) {}

  // Zeros for the page limits say that the number of pages is not known, which is why the dialog
  // greys its Pages button. A selection is offered as pages 1 to 1, none as 0 to 0.
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override {
    minPage = maxPage = 0;
    selFromPage = selToPage = Selection ? 1 : 0;
  }
  bool HasPage(int page) override { return page >= 1 && page <= Pages; }
  // Called by the printer in the middle of a job, the one moment when the progress dialog is up
  // and already shows the current page. What it reads is kept in members, because the dialog is
  // gone by the time Print returns.
  void PrintPage(int page, const RECT& /*band*/, unsigned /*flags*/) override {
    const std::string text = "Page number " + std::to_string(page);
    TextOutA(GetDC(), 300, 300, text.c_str(), static_cast<int>(text.size()));
    // Taken from the device context being drawn on, so it tells what the pages really went out at
    // and not what the settings asked for.
    Resolution = GetDeviceCaps(GetDC(), LOGPIXELSY);
    Landscape = GetDeviceCaps(GetDC(), HORZRES) > GetDeviceCaps(GetDC(), VERTRES);
    HWND progress = FindProgress();
    if (!progress) return;
    Progress.push_back(ItemText(progress, IDC_ABORT_PAGE));
    // These texts belong to the whole job, so reading them on the first page is enough; only the
    // page line changes from page to page.
    if (page == 1) {
      Caption = GetCaption(progress);
      Job = ItemText(progress, IDC_ABORT_JOB);
      Device = ItemText(progress, IDC_ABORT_DEVICE);
      const UINT state = GetMenuState(GetSystemMenu(progress, FALSE), SC_CLOSE, MF_BYCOMMAND);
      CloseGreyed = (state & MF_GRAYED) != 0;
    }
    // Pages count from 1, so the default of 0 cancels nothing. The click is posted, not sent: it
    // waits in the queue until the printer next handles messages, after this page's drawing code
    // has returned.
    if (page == CancelOnPage)
      PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(progress, IDCANCEL)));
  }

  int Pages;
  bool Selection;
  int CancelOnPage = 0;
  int Resolution = 0;  // of the device the pages went to
  bool Landscape = false;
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
  static BOOL CALLBACK Find(HWND window, LPARAM found) {
    // Recognises the dialog by two of its controls and not by its caption, so that a wrong caption
    // shows up as a failed check and not as a missing dialog.
    if (GetDlgItem(window, IDC_ABORT_PAGE) && GetDlgItem(window, IDC_ABORT_DEVICE)) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }
  // Searches only the windows of the current thread, so another program's progress dialog cannot
  // be taken for this one. Null means that none is open.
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
  // Showing the message would wait for someone to dismiss it. Keeping the text lets a test check
  // both its wording and that there was no report at all.
  void ReportError(TWindow* /*parent*/, TPrintout& printout) override {
    Reports.push_back(FailureMessage(printout.GetTitle()));
  }
};

// What the Print dialog offered, and the range the script chose in it.
struct TDialogSeen {
  bool Shown = false;
  std::string Caption;
  // The flags start at the opposite of what the tests expect of a button, Pages at true because it
  // should be greyed. A dialog that was never read therefore cannot pass by its defaults.
  bool All = false, Selection = false, CurrentNote = false, TitlesOnly = false, Pages = true;
  std::string CurrentNoteLabel;
  std::string TitlesOnlyLabel;
};

struct TDialogScript {
  int Choose = IDC_PRINT_ALL;  // the radio button clicked before OK
  int Button = IDOK;
  TDialogSeen Seen;
};

// A timer procedure takes no argument of the caller's, so the script reaches it through this
// pointer. It is null except while PrintWithDialog runs.
TDialogScript* Script = nullptr;

// Called for each top-level window of the thread: TRUE passes over a window, FALSE ends the
// search. A dialog that is not yet visible is left for a later tick, as its controls may not be
// set up.
BOOL CALLBACK PlayDialog(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || !GetDlgItem(window, IDC_PRINT_TITLES_ONLY)) return TRUE;
  // The timer may tick again before the dialog has closed. Without this check the answer would be
  // given twice.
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
  // Sent, so the radio button is chosen before this returns; the button that closes the dialog is
  // posted after it and is handled once the callback is done. The state of the buttons was read
  // earlier, before the click could alter it.
  SendMessageA(GetDlgItem(window, Script->Choose), BM_CLICK, 0, 0);
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(Script->Button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, Script->Button)));
  return FALSE;
}

// The Print dialog runs its own message loop inside Print, and that loop delivers the timer's
// ticks. This is how the script gets to act while the test itself is blocked in the call.
void CALLBACK PlayTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Script) EnumThreadWindows(GetCurrentThreadId(), PlayDialog, 0);
}

// Picks the entry of a drop-down list as a click would.
bool PickFromList(HWND dialog, int id, const std::string& entry) {
  HWND list = GetDlgItem(dialog, id);
  // Starting from -1 searches the whole list, and only a complete match counts, regardless of
  // case: "600 dpi" does not find "1600 dpi".
  const LRESULT item = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(entry.c_str()));
  if (item == CB_ERR) return false;
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  // CB_SETCURSEL does not notify the parent, so the dialog would not learn of the new choice. This
  // message stands in for the one a user's click causes.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  return true;
}

std::vector<std::string> ListEntries(HWND dialog, int id) {
  std::vector<std::string> entries;
  // When there is no such list the count is not positive, the loop does not run and the result is
  // empty.
  const LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[64] = "";
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  return entries;
}

// The Print dialog: the program's template, with its own range buttons.
bool IsPrintDialog(HWND dialog) {
  // The control is from the program's own template, so the system's standard Print dialog would
  // not be taken for it.
  return GetDlgItem(dialog, IDC_PRINT_TITLES_ONLY) != nullptr;
}

// The system's page set-up dialog: Windows captions it "Page Setup", Wine
// "Setup Page"; its orientation buttons are rad1 and rad2.
bool IsPageSetup(HWND dialog) {
  return (DialogCaption(dialog) == "Page Setup" || DialogCaption(dialog) == "Setup Page") &&
         GetDlgItem(dialog, rad2) != nullptr;
}

class VelPrinterTest : public SettingsTest {
protected:
  void SetUp() override {
    if (NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";
  }

  // Prints with the Print dialog, the script answering it.
  bool PrintWithDialog(TQuietVelPrinter& printer, TPrintout& printout, TDialogScript& script) {
    // The script must be in place before the timer starts and is cleared only after the timer has
    // stopped, so that a tick finds either a valid script or null.
    Script = &script;
    // Without a window the timer gets an id chosen by Windows, so KillTimer needs the returned
    // value and not the 0 passed here.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, PlayTimer);
    const bool printed = printer.Print(nullptr, printout, true);
    KillTimer(nullptr, timer);
    Script = nullptr;
    return printed;
  }

  ProgramResources Resources;
};

}  // namespace

TEST_F(VelPrinterTest, ThePrintDialogOffersTheProgramsRangesAndKeepsTheChoice) {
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
    PrinterConfig.PrintSelEnd = 5;
    TQuietVelPrinter printer;
    ASSERT_FALSE(printer.HasError());
    // No pages: the choice is all that counts, and no job starts.
    TPagesPrintout printout(JobName("range"), 0, c.Selection);
    TDialogScript script;
    script.Choose = c.Choose;
    // Confirming the dialog counts as success even though there is no page to print.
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
    // The end of an earlier selection, 5 here, must be cleared as well, whichever range is chosen.
    EXPECT_EQ(PrinterConfig.PrintSelEnd, 0);
    EXPECT_TRUE(printer.Reports.empty());
  }
}

TEST_F(VelPrinterTest, CancellingThePrintDialogKeepsTheRangeAndPrintsNothing) {
  PrinterConfig.PrintRangeFlags = PrintTitlesOnly;
  TQuietVelPrinter printer;
  const std::string job = JobName("dialog-cancel");
  TPagesPrintout printout(job, 1);
  TDialogScript script;
  // Another range is clicked before Cancel, so the check on the flags below shows that the click
  // alone does not reach the configuration.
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
  // False leaves out the Print dialog, so no script is needed and the job starts at once.
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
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
  // The click is posted while page 2 is drawn, well before the last of the 5 pages, so there is
  // still a job to stop.
  printout.CancelOnPage = 2;
  EXPECT_FALSE(printer.Print(nullptr, printout, false));
  EXPECT_EQ(printer.GetError(), TPrinter::CanceledError);
  EXPECT_EQ(printer.Reports,
            std::vector<std::string>{"'" + job + "' not printed. Printing canceled."});
  // Page 3 may have begun before the posted click is handled, so three entries are allowed. A
  // fourth would mean that the click was ignored.
  EXPECT_LE(printout.Progress.size(), 3u) << "the job went on after Cancel";
  EXPECT_FALSE(PdfExists(job)) << "a cancelled job leaves no PDF";
}

TEST_F(VelPrinterTest, ThePrintDialogNamesThePrinterOffersItsResolutionsAndHasHelp) {
  TQuietVelPrinter printer;
  std::vector<unsigned> helpAsked;
  // Records the context instead of opening help. Having a handler is also what the enabled Help
  // button is checked against below.
  SetDialogHelp([&](unsigned context) { helpAsked.push_back(context); });
  std::vector<std::string> labels;
  std::string printerLine, quality;
  std::vector<std::string> qualities;
  bool setupEnabled = false, helpEnabled = false;
  TPagesPrintout printout(JobName("labels"), 1);
  std::size_t taken = 0;
  {
    // The step returns false for a window that is not the one it waits for, and true once it has
    // dealt with its dialog.
    TDialogSteps steps({[&](HWND dialog) {
      if (!IsPrintDialog(dialog)) return false;
      for (int id : {rad1, rad2, IDC_PRINT_CURRENT_NOTE, IDC_PRINT_TITLES_ONLY, rad3, stc2, stc3,
                     stc4, chx1, stc5, chx2, psh1, IDHELP})
        labels.push_back(ItemText(dialog, id));
      printerLine = ItemText(dialog, stc1);
      qualities = ListEntries(dialog, cmb1);
      quality = ItemText(dialog, cmb1);
      setupEnabled = Enabled(dialog, psh1);
      helpEnabled = Enabled(dialog, IDHELP);
      // Posted messages are handled in order, so Help is answered while the dialog is still open
      // and Cancel closes it afterwards.
      PostCommand(dialog, IDHELP);
      PostCommand(dialog, IDCANCEL);
      return true;
    }});
    EXPECT_FALSE(printer.Print(nullptr, printout, true));
    taken = steps.Taken();
  }
  // The handler refers to a local vector, so it is removed before the test can end, which includes
  // the ASSERT on the next line.
  SetDialogHelp(nullptr);
  ASSERT_EQ(taken, 1u) << "no Print dialog came up";

  // The order follows the list of ids in the step above; a change to one needs the same change to
  // the other.
  EXPECT_EQ(labels, (std::vector<std::string>{"&All", "S&election", "Current &Note", "&Titles Only",
                                              "&Pages",
                                              "&From:", "&To:", "Print &Quality:", "Print to Fi&le",
                                              "&Copies:", "Collate Cop&ies", "&Setup", "&Help"}));
  EXPECT_EQ(printerLine, printer.DeviceName() + " on " + printer.PortName());
  // The qualities are the resolutions the printer's driver lists, the one
  // its settings ask for chosen.
  const int count = DeviceCapabilitiesA(printer.DeviceName().c_str(), printer.PortName().c_str(),
                                        DC_ENUMRESOLUTIONS, nullptr, nullptr);
  ASSERT_GT(count, 1);
  // Each resolution is two numbers, across and down, hence twice the count. From 600, 600, 1200,
  // 1200 the loop below takes the entries at 0 and 2 and gives "600 dpi" and "1200 dpi".
  std::vector<LONG> pairs(2 * count);
  DeviceCapabilitiesA(printer.DeviceName().c_str(), printer.PortName().c_str(), DC_ENUMRESOLUTIONS,
                      reinterpret_cast<char*>(pairs.data()), nullptr);
  std::vector<std::string> resolutions;
  for (int i = 0; i < count; ++i) resolutions.push_back(std::to_string(pairs[2 * i]) + " dpi");
  EXPECT_EQ(qualities, resolutions);
  HDC dc = printer.GetData().CreateDC();
  ASSERT_NE(dc, nullptr);
  // A device context made from the printer's settings has the resolution they ask for, which must
  // be the entry the dialog shows as chosen.
  EXPECT_EQ(quality, std::to_string(GetDeviceCaps(dc, LOGPIXELSY)) + " dpi");
  DeleteDC(dc);
  EXPECT_TRUE(setupEnabled);
  EXPECT_TRUE(helpEnabled) << "the program gives help";
  EXPECT_EQ(helpAsked, std::vector<unsigned>{IDD_PRINT}) << "help on the Print dialog";
  EXPECT_TRUE(printer.Reports.empty());
}

TEST_F(VelPrinterTest, ThePrintQualityChosenIsTheResolutionThePagesGoOutAt) {
  TQuietVelPrinter printer;
  const std::string job = JobName("quality");
  TPagesPrintout printout(job, 1);
  {
    TDialogSteps steps({[&](HWND dialog) {
      if (!IsPrintDialog(dialog)) return false;
      EXPECT_TRUE(PickFromList(dialog, cmb1, "600 dpi"));
      PostCommand(dialog, IDOK);
      return true;
    }});
    ASSERT_TRUE(printer.Print(nullptr, printout, true));
  }
  // Read from the device while the page was drawn, so the choice has to have reached the job and
  // not just the dialog.
  EXPECT_EQ(printout.Resolution, 600);
  EXPECT_EQ(PageCount(PdfText(job)), 1);
  // The next Print dialog starts from it.
  std::string shown;
  // Uses the same printer object, which is what carries the quality over. The dialog is only read
  // and then cancelled, so this printout makes no job.
  TPagesPrintout second(JobName("quality-again"), 1);
  TDialogSteps steps({[&](HWND dialog) {
    if (!IsPrintDialog(dialog)) return false;
    shown = ItemText(dialog, cmb1);
    PostCommand(dialog, IDCANCEL);
    return true;
  }});
  EXPECT_FALSE(printer.Print(nullptr, second, true));
  EXPECT_EQ(shown, "600 dpi");
}

// Setup sets the printer up for this job over the Print dialog, which keeps
// what was chosen in it; the printer takes it on only when the Print dialog
// is confirmed.
TEST_F(VelPrinterTest, SetupInThePrintDialogSetsThePrinterUpForTheJob) {
  // Landscape is expected only when both dialogs are confirmed. Cancelling either one has to leave
  // the printer in portrait.
  const struct {
    const char* What;
    int SetupAnswer;
    int PrintAnswer;
    bool Landscape;
  } cases[] = {
      {"confirmed", IDOK, IDOK, true},
      {"set-up cancelled", IDCANCEL, IDOK, false},
      {"print cancelled", IDOK, IDCANCEL, false},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A new printer for each case, so the landscape set by the first case cannot carry over to the
    // ones that expect portrait.
    TQuietVelPrinter printer;
    // The number gives each case a job name of its own, so the PDF counted below cannot be one
    // left by an earlier case.
    const std::string job = JobName("setup-" + std::to_string(++run));
    TPagesPrintout printout(job, 1);
    HWND printDialog = nullptr;
    HWND setupOwner = nullptr;
    bool rangeKept = false;
    bool printed = false;
    std::size_t taken = 0;
    {
      TDialogSteps steps({[&](HWND dialog) {
                            if (!IsPrintDialog(dialog)) return false;
                            printDialog = dialog;
                            // The range is chosen before Setup opens, so the last step can tell
                            // whether it survives the visit to the other dialog.
                            SendMessageA(GetDlgItem(dialog, IDC_PRINT_TITLES_ONLY), BM_CLICK, 0, 0);
                            PostCommand(dialog, psh1);
                            return true;
                          },
                          [&](HWND dialog) {
                            if (!IsPageSetup(dialog)) return false;
                            // The owner is kept for a check after the run, to prove that Setup
                            // belongs to the Print dialog and not to some other window.
                            setupOwner = GetWindow(dialog, GW_OWNER);
                            SendMessageA(GetDlgItem(dialog, rad2), BM_CLICK, 0, 0);  // Landscape
                            PostCommand(dialog, c.SetupAnswer);
                            return true;
                          },
                          [&](HWND dialog) {
                            // Compares the handle and not the contents: it must be the very dialog
                            // that opened Setup, not a new one put up in its place.
                            if (dialog != printDialog) return false;
                            rangeKept =
                                IsDlgButtonChecked(dialog, IDC_PRINT_TITLES_ONLY) == BST_CHECKED;
                            PostCommand(dialog, c.PrintAnswer);
                            return true;
                          }});
      printed = printer.Print(nullptr, printout, true);
      taken = steps.Taken();
    }
    // Fewer than three steps means that a dialog never came up, and the values noted in the steps
    // would mean nothing.
    ASSERT_EQ(taken, 3u) << "the dialogs did not come up in turn";
    EXPECT_EQ(setupOwner, printDialog) << "Setup opens over the Print dialog";
    EXPECT_TRUE(rangeKept);
    EXPECT_EQ(printed, c.PrintAnswer == IDOK);
    // A cancelled run draws no page, so the printout has no orientation to compare and there is no
    // PDF to count.
    if (printed) {
      EXPECT_EQ(printout.Landscape, c.Landscape);
      EXPECT_EQ(PrinterConfig.PrintRangeFlags, PrintTitlesOnly);
      EXPECT_EQ(PageCount(PdfText(job)), 1);
    }
    // Checked after a cancelled run too: a new device context shows what the printer has kept, and
    // Landscape chosen in Setup must not be in it unless the Print dialog was confirmed.
    HDC dc = printer.GetData().CreateDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES) > GetDeviceCaps(dc, VERTRES), c.Landscape)
        << "the printer keeps what the confirmed dialog chose";
    DeleteDC(dc);
    EXPECT_TRUE(printer.Reports.empty());
  }
}
