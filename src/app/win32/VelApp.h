// VelApp: the application object. It loads the settings, reads the command
// line, builds the main frame with its bars, opens the document named on
// the command line (or a new one) as the first thing in the message loop,
// and writes the settings back at the end of the run.
#pragma once

#include <memory>
#include <string>

#include "app/win32/OptionCommands.h"
#include "app/win32/PrintCommands.h"
#include "platform/win32/Application.h"

class TAppHelp;
class TControlBar;
class TSearchCommands;
class TStatusBar;
class TVelFrame;
class TVelAutomation;
class TView;
class UWinDocManager;
class TVelDocument;
class TVelView;

// The command posted at start-up that opens the first document.
constexpr unsigned CmStartupOpen = 199;

class VelApp : public TApplication {
public:
  // argv[0] is the program; the rest is the command line.
  VelApp(int argc, const char* const* argv);
  ~VelApp() override;

  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;
  // The open document may go (the save question), then the windows; help
  // that the Help menu opened is then closed.
  bool CanClose() override;
  // The help keys come first.
  bool ProcessAppMsg(MSG& message) override;

  TVelFrame* GetFrame() const;
  UWinDocManager& GetDocManager() const { return *DocManager; }
  bool IsPrintOnly() const { return PrintOnly; }
  const std::string& GetStartupFile() const { return StartupFile; }

  // Shows or hides the tool bar, the status bar and the tooltips as the
  // editor settings say; used at start and after Editor Setup.
  void ApplyBarSettings();

  // The command handlers: the first document's open (199), the About box,
  // Print, Print Setup and Print Preview, the Help menu's Contents, Using
  // help and Reference.
  void StartupOpen();
  void ShowAbout();
  void CmPrint() { Printing.Print(); }
  void CmPrintSetup() { Printing.Setup(); }
  void CmPrintPreview() { Printing.Preview(); }
  void HelpMenu(unsigned id);
  // Their enabling rules: a document with notes and a printer, a document
  // and a printer.
  static bool CanPrint(const VelApp& app) { return app.Printing.CanPrint(); }
  static bool CanSetUpPrinter(const VelApp& app) { return app.Printing.CanSetUp(); }

protected:
  // The file association, when the user asks for it or this copy is the
  // one installed for the user (ClassesRegistry.h).
  bool InitApplication() override;
  bool InitInstance() override;
  void InitMainWindow() override;
  int TermInstance(int status) override;
  bool IdleAction(long idleCount) override;

private:
  // The current note document, if the current document is one.
  TVelDocument* CurrentDocument() const;
  // Its view, while that has its window.
  TVelView* CurrentView() const;
  // Where the user is in it: the view's current note and selection.
  TPrintFocus PrintFocus() const;
  void ViewCreated(TView& view);
  void ViewClosing(TView& view);
  void UpdateCaption();

  int ArgCount;
  const char* const* ArgVector;
  std::unique_ptr<UWinDocManager> DocManager;
  std::unique_ptr<TAppHelp> Help;
  // Find, Replace and Find Next on the search settings, for every view: the
  // search string outlives each document.
  std::unique_ptr<TSearchCommands> Search;
  // The DDE service, from the main window's creation to the end of the run.
  std::unique_ptr<TVelAutomation> Automation;
  TStatusBar* StatusBar = nullptr;
  TControlBar* ControlBar = nullptr;
  bool PrintOnly = false;
  // -p was given and nothing could be printed: the run ends with a failure.
  bool PrintFailed = false;
  std::string StartupFile;
  TPrintCommands Printing;
  // Page Setup, File Options, Editor Setup, Autodial and its setup.
  TOptionCommands Options;
  // The caption last given to the frame, so that idle time only touches it
  // when the document's name changed (a save under another name).
  std::string CaptionTitle;
  bool CaptionSet = false;
};
