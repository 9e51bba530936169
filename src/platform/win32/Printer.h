// TPrinter: the program's printer, bound to the system's default printer
// when made, with the print-dialog data that keeps the user's choices, the
// printer set-up dialog and the print loop: it asks a TPrintout for its pages
// one by one, shows a progress window with Cancel meanwhile, and lets the
// message loop run between device calls so that Cancel can be pressed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/win32/PrintDialog.h"
#include "platform/win32/Printout.h"

class TWindow;

// Sent to control AbortPageId of the progress window with the page number
// in wParam as each page goes out.
constexpr UINT WM_PRINTPAGE = WM_USER + 100;
constexpr int AbortPageId = 104;

class TPrinter {
public:
  // Why a job failed: the spooler's SP_ codes, and no device context.
  enum TError : int {
    NoError = 0,
    GeneralError = SP_ERROR,
    CanceledError = SP_APPABORT,    // the program stopped it: Cancel in the progress window
    UserAbortError = SP_USERABORT,  // cancelled in the system's print manager
    OutOfDiskError = SP_OUTOFDISK,
    OutOfMemoryError = SP_OUTOFMEMORY,
    NoDeviceError = -100,    // no device context could be made for the printer
    OutputFileError = -101,  // the file printed to cannot be written
  };

  TPrinter();
  virtual ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  TPrintDialogData& GetData() { return Data; }
  const TPrintDialogData& GetData() const { return Data; }
  // Forgets the device and binds to the system's default printer; false,
  // with the data reporting an error, when there is none.
  bool GetDefaultPrinter();
  // True when no printer is bound.
  bool HasError() const { return Data.GetDevNames() == nullptr; }
  std::string DeviceName() const { return Data.DeviceName(); }
  std::string DriverName() const { return Data.DriverName(); }
  std::string PortName() const { return Data.OutputName(); }

  // Reads the system's default printer ("device" of section "windows":
  // device, driver and port separated by commas); false when none is set.
  static bool ReadDefaultPrinter(std::string& device, std::string& driver, std::string& port);
  // Whether the printer is still the system's default one, so that a change
  // of the system's settings need not replace it.
  bool IsSystemDefault() const;

  // The system's page set-up dialog for paper, orientation and printer (the
  // margins are the program's own).
  virtual void Setup(TWindow* parent);

  // Prints the whole printout from page 1, after the Print dialog when
  // prompt is set. Printing to a file (the dialog's choice, or a printer
  // on port FILE:) asks for the file's name first. False when nothing went
  // out: cancelled in a dialog, or failed (the failure has been reported,
  // GetError says which).
  bool Print(TWindow* parent, TPrintout& printout, bool prompt);
  TError GetError() const { return Error; }
  // "'<title>' not printed. <reason>." as the Print Error box says it.
  static std::string ErrorMessage(const std::string& title, TError error);
  // The same for the last job, whose reason may be the system's: "Cannot
  // write <file>: <the system's text>" when the file could not be made.
  std::string FailureMessage(const std::string& title) const;
  // Stops the job being printed at the next abort check.
  void Abort() { AbortRequested = true; }
  bool IsPrinting() const { return Printing; }

protected:
  // Runs the Print dialog on the data; true when confirmed. The device
  // context it made is taken with TakeDialogDC.
  virtual bool ExecPrintDialog(TWindow* parent);
  // The modeless progress window with Cancel (which calls Abort) and a
  // control AbortPageId that hears WM_PRINTPAGE. Null: none.
  virtual std::unique_ptr<TWindow> CreateAbortWindow(TWindow* parent, TPrintout& printout);
  // Tells the user why the job failed: a "Print Error" box.
  virtual void ReportError(TWindow* parent, TPrintout& printout);
  // The file to print to, from a Save dialog; false when cancelled.
  virtual bool AskOutputFile(TWindow* parent, TPrintout& printout, std::string& path);
  // For ExecPrintDialog: the device context the dialog made.
  void SetDialogDC(HDC dc) { DialogDc = dc; }

private:
  static BOOL CALLBACK AbortProc(HDC dc, int code);
  // Ranges the printout offers the Print dialog: a selection, no pages.
  void OfferRanges(TPrintout& printout);
  bool RunPrintDialog(TWindow* parent);
  bool PrintsToFile() const;
  // Makes the file printed to; false, with the system's reason kept, when
  // it cannot be written.
  bool OpenOutput();
  // The job with its progress window, the parent disabled meanwhile.
  void RunJob(TWindow* parent, TPrintout& printout, HDC dc, int copies);
  bool PrintCopies(TPrintout& printout, HDC dc, int copies);
  void Fail(int result);
  // Reports the failure; false.
  bool Failed(TWindow* parent, TPrintout& printout, TError error);

  TPrintDialogData Data;
  TError Error = NoError;
  HDC DialogDc = nullptr;
  HWND AbortWindow = nullptr;
  bool AbortRequested = false;
  bool Printing = false;
  std::string OutputPath;       // the file printed to; empty: the printer
  bool OutputMade = false;      // the job made the file, which a failure removes
  std::string OutputErrorText;  // why the file could not be written
};
