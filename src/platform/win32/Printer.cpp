#include "platform/win32/Printer.h"

#include <cderr.h>
#include <commdlg.h>

#include <string>

#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/FileDialog.h"
#include "platform/win32/WaitCursor.h"
#include "platform/win32/Window.h"
#include "sys/SysFiles.h"

namespace {

// The printer whose job runs now; the abort procedure has no other way to it.
TPrinter* ActivePrinter = nullptr;

// The page being printed, as the print loop announces it.
class TPageStatic : public TStatic {
public:
  using TStatic::TStatic;

protected:
  // The page number arrives in wParam: 3 turns the text into "Page 3".
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message != WM_PRINTPAGE) return TStatic::HandleMessage(message, wParam, lParam, result);
    SetText("Page " + std::to_string(static_cast<int>(wParam)));
    result = 0;
    return true;
  }
};

class TPushButton : public TControl {
public:
  TPushButton(TWindow* parent, int id, const char* title, int x, int y, int width, int height)
      : TControl(parent, id, title, x, y, width, height) {
    Attr.Style |= BS_PUSHBUTTON;
  }

protected:
  const char* GetClassName() const override { return "BUTTON"; }
};

// The progress window a printer shows unless it makes its own: the job's
// name, the page going out and Cancel. Its Close item is greyed: only
// Cancel stops the job.
class TAbortWindow : public TWindow {
public:
  TAbortWindow(TWindow* parent, TPrinter& printer, const std::string& title)
      : TWindow(parent, "Printing"),
        Printer(printer),
        Name(this, 101, ("Now printing '" + title + "'").c_str(), 10, 10, 300, 20),
        Page(this, AbortPageId, "", 10, 34, 300, 20),
        Cancel(this, IDCANCEL, "Cancel", 120, 64, 80, 26) {
    // A window of its own, owned by the parent.
    Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    Attr.X = Attr.Y = 200;
    Attr.W = 330;
    Attr.H = 130;
    SetCreateWithParent(false);
  }
  // Destroyed here, while the child controls and this class's overrides still exist.
  ~TAbortWindow() override { Destroy(); }

protected:
  const char* GetClassName() const override { return "VelPrintAbort"; }
  void SetupWindow() override {
    TWindow::SetupWindow();
    ::EnableMenuItem(::GetSystemMenu(Handle, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  }
  bool EvChildNotify(unsigned id, unsigned code, HWND /*control*/) override {
    if (id != IDCANCEL || code != BN_CLICKED) return false;
    Printer.Abort();
    // One click is enough; the greyed button also shows that the request was taken while the
    // current page finishes.
    Cancel.EnableWindow(false);
    return true;
  }
  // Consumes a close request that comes by another way than the menu, so the window stays until
  // the job ends.
  bool EvClose() override { return true; }

private:
  TPrinter& Printer;
  TStatic Name;
  TPageStatic Page;
  TPushButton Cancel;
};

// Cuts the next comma-separated field and moves from past it. With "Laser,winspool,LPT1:" the
// calls return "Laser" (from becomes 6), "winspool" (15) and "LPT1:" (20, the end). A further call
// returns an empty string, since from never passes the text's size.
std::string Field(const std::string& text, std::size_t& from) {
  const std::size_t comma = text.find(',', from);
  std::string field =
      text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
  from = comma == std::string::npos ? text.size() : comma + 1;
  return field;
}

}  // namespace

TPrinter::TPrinter() {
  GetDefaultPrinter();
}

TPrinter::~TPrinter() {
  if (DialogDc) ::DeleteDC(DialogDc);
}

bool TPrinter::GetDefaultPrinter() {
  // Cleared first, so that a failed request leaves no printer rather than the previous one.
  Data.ClearDevices();
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.Flags = PD_RETURNDEFAULT;
  if (!::PrintDlgA(&dialog)) {
    Data.Error = ::CommDlgExtendedError();
    return false;
  }
  Data.Error = 0;
  Data.SetDevices(dialog.hDevMode, dialog.hDevNames);
  return !HasError();
}

bool TPrinter::ReadDefaultPrinter(std::string& device, std::string& driver, std::string& port) {
  char setting[256] = {};
  if (::GetProfileStringA("windows", "device", "", setting, sizeof setting) == 0) return false;
  const std::string text = setting;
  std::size_t from = 0;
  device = Field(text, from);
  driver = Field(text, from);
  port = Field(text, from);
  return !device.empty();
}

// Compares all three names with the system's current setting, unlike the default flag in DEVNAMES,
// which dates from when that block was filled.
bool TPrinter::IsSystemDefault() const {
  std::string device, driver, port;
  if (!ReadDefaultPrinter(device, driver, port) || HasError()) return false;
  return device == DeviceName() && driver == DriverName() && port == PortName();
}

void TPrinter::Setup(TWindow* parent) {
  HGLOBAL devMode = Data.GetDevMode();
  HGLOBAL devNames = Data.GetDevNames();
  RunPageSetup(parent ? parent->GetHandle() : nullptr, devMode, devNames, Data.Error);
  Data.SetDevices(devMode, devNames);
}

bool TPrinter::ExecPrintDialog(TWindow* parent) {
  TPrintDialog dialog(parent, Data);
  if (!dialog.Execute()) return false;
  // The context must be taken before dialog goes out of scope, as its destructor deletes one left
  // inside.
  SetDialogDC(dialog.TakeDC());
  return true;
}

std::unique_ptr<TWindow> TPrinter::CreateAbortWindow(TWindow* parent, TPrintout& printout) {
  auto window = std::make_unique<TAbortWindow>(parent, *this, printout.GetTitle());
  if (!window->Create()) return nullptr;
  return window;
}

std::string TPrinter::ErrorMessage(const std::string& title, TError error) {
  const char* reason;
  switch (error) {
    case CanceledError:
      reason = "Printing canceled";
      break;
    case UserAbortError:
      reason = "Printing aborted in Print Manager";
      break;
    case OutOfDiskError:
      reason = "Out of disk space";
      break;
    case OutOfMemoryError:
      reason = "Out of memory";
      break;
    case NoDeviceError:
      reason = "Printer error";
      break;
    default:
      reason = "Error encountered during print";
  }
  return "'" + title + "' not printed. " + reason + ".";
}

void TPrinter::ReportError(TWindow* parent, TPrintout& printout) {
  ::MessageBoxA(parent ? parent->GetHandle() : nullptr, FailureMessage(printout.GetTitle()).c_str(),
                "Print Error", MB_OK | MB_ICONSTOP);
}

// Called by GDI during the job and by PrintCopies after each page; FALSE stops the job. Once an
// abort is requested the loop takes no more messages, leaving the rest for the program's own loop.
// Without a TApplication, IsDialogMessage still gives the progress window its keyboard handling.
BOOL CALLBACK TPrinter::AbortProc(HDC /*dc*/, int /*code*/) {
  TPrinter* printer = ActivePrinter;
  if (!printer) return TRUE;
  TApplication* app = TApplication::Current();
  MSG message;
  while (!printer->AbortRequested && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The program is ending: the job stops, the outer loop sees the quit.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      printer->AbortRequested = true;
      break;
    }
    const bool used =
        app ? app->ProcessAppMsg(message)
            : (printer->AbortWindow && ::IsDialogMessageA(printer->AbortWindow, &message));
    if (!used) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  return printer->AbortRequested ? FALSE : TRUE;
}

// The first failure wins. A requested abort counts as a cancel whatever code GDI returned, since
// the abort itself makes later calls fail. Codes from SP_OUTOFMEMORY to SP_ERROR are cast
// directly, which relies on TError having the same values; others, such as a 0 from StartDoc,
// become GeneralError.
void TPrinter::Fail(int result) {
  if (Error != NoError) return;
  if (AbortRequested)
    Error = CanceledError;
  else if (result >= SP_OUTOFMEMORY && result <= SP_ERROR)
    Error = static_cast<TError>(result);
  else
    Error = GeneralError;
}

bool TPrinter::PrintCopies(TPrintout& printout, HDC dc, int copies) {
  const SIZE size = printout.GetPageSize();
  const RECT band{0, 0, size.cx, size.cy};
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = printout.GetTitle().c_str();
  // Named here, the file is written without the system asking for a name.
  info.lpszOutput = OutputPath.empty() ? nullptr : OutputPath.c_str();
  // A printout without pages (its print area was refused) starts no job:
  // an empty job would still come out of some printers as a blank sheet.
  if (!printout.HasPage(1)) return true;
  for (int copy = 0; copy < copies && Error == NoError; ++copy) {
    const int job = ::StartDocA(dc, &info);
    if (job <= 0) {
      Fail(job);
      break;
    }
    printout.BeginDocument(1, 0x7FFF, PrintBoth);
    for (int page = 1; Error == NoError && printout.HasPage(page); ++page) {
      if (AbortWindow) ::SendDlgItemMessageA(AbortWindow, AbortPageId, WM_PRINTPAGE, page, 0);
      int result = ::StartPage(dc);
      if (result > 0) {
        printout.PrintPage(page, band, PrintBoth);
        result = ::EndPage(dc);
      }
      if (result <= 0)
        Fail(result);
      else if (!AbortProc(dc, 0))
        Fail(SP_APPABORT);
    }
    // A stopped job is thrown away, so that nothing of it comes out.
    if (Error == NoError) {
      const int result = ::EndDoc(dc);
      if (result <= 0) Fail(result);
    } else {
      ::AbortDoc(dc);
    }
    printout.EndDocument();
  }
  return Error == NoError;
}

bool TPrinter::Failed(TWindow* parent, TPrintout& printout, TError error) {
  Error = error;
  ReportError(parent, printout);
  return false;
}

void TPrinter::OfferRanges(TPrintout& printout) {
  TWaitCursor wait;
  int minPage, maxPage, selFrom, selTo;
  printout.GetDialogInfo(minPage, maxPage, selFrom, selTo);
  Data.MinPage = minPage;
  Data.MaxPage = maxPage;
  Data.Flags &= ~(PD_NOSELECTION | PD_NOPAGENUMS | PD_SELECTION | PD_PAGENUMS);
  if (selFrom == 0 && selTo == 0) Data.Flags |= PD_NOSELECTION;
  if (minPage == 0 && maxPage == 0) Data.Flags |= PD_NOPAGENUMS;
}

bool TPrinter::RunPrintDialog(TWindow* parent) {
  bool confirmed = ExecPrintDialog(parent);
  if (!confirmed && Data.Error == PDERR_DEFAULTDIFFERENT) {
    GetDefaultPrinter();
    confirmed = ExecPrintDialog(parent);
  }
  return confirmed;
}

bool TPrinter::PrintsToFile() const {
  return (Data.Flags & PD_PRINTTOFILE) || PortName() == "FILE:";
}

bool TPrinter::AskOutputFile(TWindow* parent, TPrintout& printout, std::string& path) {
  TOpenSaveData data;
  data.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  data.Filter = "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*|";
  data.Title = "Print to File";
  // The job's name without its extension, as a printer file.
  std::string name = printout.GetTitle();
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0 && name.find_first_of("\\/:", dot) == std::string::npos)
    name.erase(dot);
  data.FileName = name + ".prn";
  TFileSaveDialog dialog(parent ? parent->GetHandle() : nullptr, data);
  if (dialog.Execute() != IDOK) return false;
  path = data.FileName;
  return true;
}

bool TPrinter::OpenOutput() {
  // The printer would only say at the end of the job that it could not
  // write the file, and then without saying why: the file is made first.
  sys::FileSystem& files = sys::Files();
  files.ClearLastError();
  OutputMade = !files.Exists(OutputPath);
  const sys::FileHandle file = files.Open(OutputPath, sys::AccessWrite, sys::FileSharing::None,
                                          sys::FileCreation::OpenAlways);
  if (file == sys::InvalidFile) {
    OutputErrorText = files.ErrorText(files.LastError());
    OutputMade = false;
    return false;
  }
  files.Close(file);
  return true;
}

std::string TPrinter::FailureMessage(const std::string& title) const {
  if (Error != OutputFileError) return ErrorMessage(title, Error);
  // The system's text ends in a full stop of its own.
  std::string reason = OutputErrorText;
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return "'" + title + "' not printed. Cannot write " + OutputPath + ": " + reason + ".";
}

void TPrinter::RunJob(TWindow* parent, TPrintout& printout, HDC dc, int copies) {
  // Undone however the job ends, an exception from the printout included.
  struct TJob {
    TPrinter& Printer;
    HDC Dc;
    HWND Parent = nullptr;
    bool Reenable = false;
    std::unique_ptr<TWindow> Window;
    ~TJob() {
      if (Reenable) ::EnableWindow(Parent, TRUE);
      Window.reset();
      Printer.AbortWindow = nullptr;
      Printer.Printing = false;
      ActivePrinter = nullptr;
      ::DeleteDC(Dc);
    }
  };
  TJob job{*this, dc, nullptr, false, nullptr};
  Printing = true;
  ActivePrinter = this;
  TWaitCursor wait;
  const SIZE size{::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES)};
  printout.SetPrintParams(dc, size);

  job.Window = CreateAbortWindow(parent, printout);
  AbortWindow = job.Window ? job.Window->GetHandle() : nullptr;
  job.Parent = parent ? parent->GetHandle() : nullptr;
  job.Reenable = job.Parent && ::IsWindowEnabled(job.Parent);
  if (job.Reenable) ::EnableWindow(job.Parent, FALSE);
  ::SetAbortProc(dc, &TPrinter::AbortProc);

  printout.BeginPrinting();
  PrintCopies(printout, dc, copies);
  printout.EndPrinting();
}

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt) {
  if (Printing) return false;  // one job at a time
  Error = NoError;
  AbortRequested = false;
  OutputPath.clear();
  OutputMade = false;
  // A printer may have been installed since; without one no dialog is shown.
  if (HasError() && !GetDefaultPrinter()) return Failed(parent, printout, NoDeviceError);
  OfferRanges(printout);
  HDC dc = nullptr;
  int copies = 1;
  if (prompt) {
    // Cancelled: nothing to report. A dialog that failed had no printer.
    if (!RunPrintDialog(parent))
      return Data.Error == 0 ? false : Failed(parent, printout, NoDeviceError);
    dc = DialogDc;
    DialogDc = nullptr;
    copies = Data.Copies > 0 ? Data.Copies : 1;
  } else {
    dc = Data.CreateDC();
  }
  if (!dc) return Failed(parent, printout, NoDeviceError);
  if (PrintsToFile()) {
    // One file holds one copy: a second job would write over the first.
    copies = 1;
    const bool named = AskOutputFile(parent, printout, OutputPath) && !OutputPath.empty();
    if (!named || !OpenOutput()) {
      ::DeleteDC(dc);
      return named ? Failed(parent, printout, OutputFileError) : false;
    }
  }
  RunJob(parent, printout, dc, copies);
  // A file made for a job that failed or had no page goes with it.
  sys::FileTimes written;
  if (OutputMade &&
      (Error != NoError || !sys::Files().GetTimes(OutputPath, written) || written.Size == 0))
    sys::Files().Delete(OutputPath);
  if (Error == NoError) return true;
  ReportError(parent, printout);
  return false;
}
