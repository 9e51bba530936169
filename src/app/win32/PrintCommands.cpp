/*
 * Runs print, set-up and preview on one printer object, which Printer makes on first use and the
 * commands share. Users counts the jobs, dialogs and previews holding it; while it is above 0,
 * neither ReleasePrinter nor ReplaceIfStale destroys the object, since the commands keep
 * references to it. SettingsChanged has an idle printer checked at once and otherwise sets
 * CheckWhenIdle.
 */
#include "app/win32/PrintCommands.h"

#include "model/VelDocument.h"
#include "print/win32/PreviewWindow.h"
#include "print/win32/VelPrinter.h"
#include "print/win32/VelPrintout.h"
#include "resources/Strings.h"
#include "resources/resource.h"

namespace {

// Print on the preview's tool bar reaches the application's Print.
class TPrintTarget : public TCommandTarget {
public:
  explicit TPrintTarget(TPrintCommands& commands) : Commands(commands) {}
  bool EvCommand(unsigned id) override {
    if (id != CM_FILE_PRINT) return false;
    Commands.Print();
    return true;
  }
  bool EvCommandEnable(TCommandEnabler& enabler) override {
    if (enabler.GetId() != CM_FILE_PRINT) return false;
    enabler.Enable(Commands.CanPrint());
    return true;
  }

private:
  TPrintCommands& Commands;
};

// Counts the users of the printer while it lives.
class TInUse {
public:
  // Uses nest: Print chosen inside a preview takes Users from 1 to 2 and back to 1, so the preview
  // still holds the printer.
  explicit TInUse(int& users) : Users(users) { ++Users; }
  ~TInUse() { --Users; }
  TInUse(const TInUse&) = delete;
  TInUse& operator=(const TInUse&) = delete;

private:
  int& Users;
};

}  // namespace

TPrintCommands::TPrintCommands(TContext context) : Context(std::move(context)) {}

TPrintCommands::~TPrintCommands() = default;

UPrinter& TPrintCommands::Printer() const {
  if (!PrinterObject) PrinterObject = std::make_unique<UPrinter>();
  return *PrinterObject;
}

bool TPrintCommands::HasPrinter() const {
  return !Printer().HasError();
}

void TPrintCommands::ReleasePrinter() {
  if (Users == 0) PrinterObject.reset();
}

// The document is checked first, so with no notes to print the printer object is not even made.
bool TPrintCommands::CanPrint() const {
  const TVelDocument* document = Context.Document ? Context.Document() : nullptr;
  return document && document->NoteCount() > 0 && HasPrinter();
}

bool TPrintCommands::CanSetUp() const {
  return Context.Document && Context.Document() && HasPrinter();
}

// While a preview runs, it owns the print dialog opened from it, not the main window.
TWindow* TPrintCommands::Owner() const {
  if (PreviewFrame) return PreviewFrame;
  return Context.MainWindow ? Context.MainWindow() : nullptr;
}

void TPrintCommands::Print() {
  TVelDocument* document = Context.Document ? Context.Document() : nullptr;
  if (!document) return;
  UPrinter& printer = Printer();
  // The views get the commit request before the printout is built, so what they store in response
  // is in the document that is printed.
  document->NotifyViews(TDocument::CommitRequest, false);
  TVelPrintout printout(document->FileTitle(), *document, Context.Focus);
  {
    // This scope ends before ReplaceIfStale is called, as that does not replace the printer while
    // Users is above 0.
    TInUse inUse(Users);
    printer.Print(Owner(), printout, true);
  }
  if (CheckWhenIdle) ReplaceIfStale();
}

void TPrintCommands::Setup() {
  UPrinter& printer = Printer();
  TInUse inUse(Users);
  printer.Setup(Owner());
}

void TPrintCommands::Preview() {
  TWindow* main = Context.MainWindow ? Context.MainWindow() : nullptr;
  if (!main || !main->GetHandle() || PreviewFrame) return;
  UPrinter& printer = Printer();
  TVelDocument* document = Context.Document ? Context.Document() : nullptr;
  if (!document) return;
  document->NotifyViews(TDocument::CommitRequest, false);
  const std::string job = LoadText(IDS_PREVIEW_JOB);
  {
    TInUse inUse(Users);
    PreviewWindow frame(main, printer,
                        std::make_unique<TVelPrintout>(job, *document, Context.Focus),
                        document->FileTitle());
    if (!frame.HasDevice()) {
      // The printer went away since it was chosen.
      ::MessageBoxA(main->GetHandle(), TPrinter::ErrorMessage(job, TPrinter::NoDeviceError).c_str(),
                    "Print Error", MB_OK | MB_ICONSTOP);
      return;
    }
    TPrintTarget target(*this);
    frame.SetPrintTarget(&target);
    // Set just for the length of Run: Owner then returns the preview, and a second Preview call is
    // refused. Clearing it before frame goes out of scope keeps Owner from returning a destroyed
    // window.
    PreviewFrame = &frame;
    frame.Run();
    PreviewFrame = nullptr;
  }
  if (CheckWhenIdle) ReplaceIfStale();
}

bool TPrintCommands::PrintWithoutDialog(TVelDocument& document) {
  UPrinter& printer = Printer();
  // Declared outside the inner scope because its layout is still read after the job.
  TVelPrintout printout(document.FileTitle(), document, Context.Focus);
  bool printed;
  {
    TInUse inUse(Users);
    printed = printer.Print(Owner(), printout, false);
  }
  if (CheckWhenIdle) ReplaceIfStale();
  // A print area too small has been reported; no page went out.
  return printed && printout.GetLayout().AreaValid();
}

void TPrintCommands::SettingsChanged(const char* section) {
  // The default printer belongs to the "windows" section of the Windows settings; case is ignored.
  // With no printer object yet there is nothing to go stale.
  if (!section || ::lstrcmpiA(section, "windows") != 0 || !PrinterObject) return;
  // A job or a preview holds the printer: it is looked at once they are done.
  if (Users > 0) {
    CheckWhenIdle = true;
    return;
  }
  ReplaceIfStale();
}

void TPrintCommands::ReplaceIfStale() {
  CheckWhenIdle = false;
  if (!PrinterObject || Users > 0 || PrinterObject->IsSystemDefault()) return;
  // A new default printer: the choices made for the old one go with it.
  PrinterObject = std::make_unique<UPrinter>();
}
