#include "app/win32/VelApp.h"

#include <shellapi.h>

#include "app/CommandLine.h"
#include "app/win32/AboutDlg.h"
#include "app/win32/AppHelp.h"
#include "app/win32/ClassesRegistry.h"
#include "app/win32/OptionCommands.h"
#include "app/win32/VelAutomation.h"
#include "app/win32/VelFrame.h"
#include "config/UserConfig.h"
#include "config/win32/Settings.h"
#include "exchange/DocumentFormats.h"
#include "files/win32/WinDocManager.h"
#include "model/VelDocument.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/Gadgets.h"
#include "print/Distance.h"
#include "print/win32/VelPrinter.h"
#include "resources/resource.h"
#include "search/SearchCommands.h"
#include "view/win32/VelView.h"

namespace {

const char AppName[] = "Vel";

// The recent files are the application's; they are kept with the settings.
const char RecentFilesName[] = "MRU-List";

// The tool bar, left to right; 0 is a separator.
// clang-format off
constexpr unsigned ToolBarLayout[] = {
    CM_FILE_NEW, CM_FILE_OPEN, CM_FILE_SAVE, 0,
    CM_EDIT_CUT, CM_EDIT_COPY, CM_EDIT_PASTE, CM_EDIT_UNDO, 0,
    CM_FIND, CM_FIND_NEXT, CM_REPLACE, CM_GOTO, 0,
    CM_NOTE_ADD, CM_TIMESTAMP, 0,
    CM_FILE_PRINT, CM_FILE_PREVIEW, 0,
    CM_HELP_CONTENTS};
// clang-format on
constexpr int SeparatorWidth = 6;

// The application's commands. Those whose handlers are still to be written
// are greyed, in the menu and on the tool bar alike, so that nothing the
// user can choose does nothing; a row gets its handler when the command
// comes. The Help menu's commands are always usable: without help they
// fail quietly.
const TCommandRow<VelApp, VelApp> AppCommands[] = {
    {CmStartupOpen, &VelApp::StartupOpen},
    {CM_HELP_ABOUT, &VelApp::ShowAbout},
    {CM_HELP_CONTENTS, CM_HELP_USING, &VelApp::HelpMenu},
    {CM_HELP_REFERENCE, CM_HELP_REFERENCE, &VelApp::HelpMenu},
    {CM_FILE_PRINT, &VelApp::CmPrint, VelApp::CanPrint},
    {CM_FILE_PREVIEW, &VelApp::CmPrintPreview, VelApp::CanPrint},
    {CM_FILE_PRINT_SETUP, &VelApp::CmPrintSetup, VelApp::CanSetUpPrinter},
};

// The exit status of a -p run that printed nothing.
constexpr int NotPrintedStatus = 2;

// The status-bar gadgets after CAPS and NUM, in characters.
constexpr int PositionWidth = 10;
constexpr int EncryptionWidth = 10;
constexpr int ReadOnlyWidth = 2;
constexpr int ModifiedWidth = 1;

// The caption's name of a document: its file name, "Document" while it has none.
std::string DocumentName(TDocument* document) {
  if (const auto* file = dynamic_cast<TFileDocument*>(document)) return file->FileTitle();
  return std::string();
}

}  // namespace

VelApp::VelApp(int argc, const char* const* argv)
    : TApplication(AppName),
      ArgCount(argc),
      ArgVector(argv),
      // Made before the settings are loaded, which fill its recent files.
      DocManager(std::make_unique<UWinDocManager>(DocumentFormats())),
      Help(std::make_unique<TAppHelp>()),
      Search(std::make_unique<TSearchCommands>(SearchConfig)),
      Printing(TPrintCommands::TContext{[this] { return GetMainWindow(); },
                                        [this] { return CurrentDocument(); },
                                        [this] { return PrintFocus(); }}),
      Options(TOptionCommands::TContext{[this] { return GetMainWindow(); },
                                        [this] { return CurrentView(); },
                                        [this]() -> const TPrinter* { return &Printing.Printer(); },
                                        [this] { ApplyBarSettings(); }}) {
  DocManager->SetViewFactory([this](TDocument& document) -> std::unique_ptr<TView> {
    auto* velDocument = dynamic_cast<TVelDocument*>(&document);
    if (!velDocument) return nullptr;
    return std::make_unique<TVelView>(*velDocument, GetMainWindow(), *Search);
  });
  DocManager->SetViewEvents(TDocManager::TViewEvents{
      [this](TView& view) { ViewCreated(view); },
      [this](TView& view) { ViewClosing(view); },
  });
  DocManager->SetBackupRule([] { return EditorConfig.MakeBackups; });
  SetCommandTarget(DocManager.get());
}

VelApp::~VelApp() {
  SetDialogHelp(nullptr);
  Automation.reset();
  // The document and its view go before the frame they live in.
  SetCommandTarget(nullptr);
  DocManager.reset();
}

TVelFrame* VelApp::GetFrame() const {
  return dynamic_cast<TVelFrame*>(GetMainWindow());
}

bool VelApp::InitApplication() {
  AssociateProgramFileType(ParseCommandLine(ArgCount, ArgVector).Associate);
  return true;
}

bool VelApp::InitInstance() {
  LoadSettings([this](TUConfigKey& key) { DocManager->RecentFiles().Load(key, RecentFilesName); });
  UDistance::SetDefaultUnit(LocaleDistanceUnit);
  const TCommandLine commandLine = ParseCommandLine(ArgCount, ArgVector);
  PrintOnly = commandLine.PrintOnly;
  StartupFile = commandLine.StartupFile;
  // The frame opens where it was last shown; the system's show state is
  // not used. Printing from the command line shows no main window.
  SetMainWindowShow(PrintOnly ? SW_HIDE : SW_SHOW);
  if (!TApplication::InitInstance()) return false;
  TVelFrame* frame = GetFrame();
  DragAcceptFiles(frame->GetHandle(), TRUE);
  Help->SetMainWindow(frame->GetHandle());
  frame->SetHelp(Help.get());
  TAppHelp* help = Help.get();
  SetDialogHelp([help](unsigned context) { help->ContextHelp(context); });
  // Without DDE the program runs on, only not driven from outside.
  Automation = std::make_unique<TVelAutomation>(*DocManager, *frame);
  Automation->Start();
  ApplyBarSettings();
  PostCommand(CmStartupOpen);
  return true;
}

void VelApp::InitMainWindow() {
  auto frame = std::make_unique<TVelFrame>(nullptr, AppName);
  // Stored at 96 dots per inch; on the screen until the end of the run.
  MainWindowRect = FramePlacement(MainWindowRect);
  const URect& rect = MainWindowRect;
  frame->Attr.X = rect.Left;
  frame->Attr.Y = rect.Top;
  frame->Attr.W = rect.Right - rect.Left;
  frame->Attr.H = rect.Bottom - rect.Top;
  frame->SetIcon(IDI_VEL);
  frame->AssignMenu(IDM_MAIN);
  frame->SetAcceleratorTable(IDA_MAIN);

  auto toolBar = std::make_unique<TControlBar>(frame.get());
  for (unsigned id : ToolBarLayout) {
    if (id)
      toolBar->AddButton(id);
    else
      toolBar->AddSeparator(SeparatorWidth);
  }
  ControlBar = frame->InsertToolBar(std::move(toolBar));

  auto statusBar =
      std::make_unique<TStatusBar>(frame.get(), true, TStatusBar::CapsLock | TStatusBar::NumLock);
  TTextGadget& position =
      statusBar->Insert(std::make_unique<TTextGadget>(PositionWidth, TTextGadget::Right));
  TTextGadget& encryption =
      statusBar->Insert(std::make_unique<TTextGadget>(EncryptionWidth, TTextGadget::Center));
  TTextGadget& readOnly =
      statusBar->Insert(std::make_unique<TTextGadget>(ReadOnlyWidth, TTextGadget::Center));
  TTextGadget& modified =
      statusBar->Insert(std::make_unique<TTextGadget>(ModifiedWidth, TTextGadget::Center));
  StatusBar = frame->InsertStatusBar(std::move(statusBar));
  frame->SetIndicatorGadgets(&position, &encryption, &readOnly, &modified);
  UWinDocManager* docManager = DocManager.get();
  frame->SetAutosaveHandler([docManager] { docManager->AutosaveCurrent(); });
  // A dropped file that cannot be opened leaves, as at start-up, a new
  // document rather than none.
  frame->SetOpenHandler([docManager](const std::string& path) {
    if (!docManager->OpenDocument(path) && !docManager->GetCurrentDoc()) docManager->CmNew();
  });
  frame->SetSettingsHandler([this](const char* section) { Printing.SettingsChanged(section); });

  DocManager->SetMainWindow(frame.get());
  SetMainWindow(std::move(frame));
}

void VelApp::ApplyBarSettings() {
  TVelFrame* frame = GetFrame();
  if (!frame) return;
  frame->ShowToolBar(EditorConfig.ShowToolbar);
  frame->ShowStatusBar(EditorConfig.ShowStatusbar);
  frame->ShowTooltips(EditorConfig.ShowTooltips);
}

bool VelApp::EvCommand(unsigned id) {
  return RunCommand(AppCommands, *this, id) || Options.EvCommand(id) || TApplication::EvCommand(id);
}

bool VelApp::EvCommandEnable(TCommandEnabler& enabler) {
  return EnableCommand(AppCommands, *this, enabler) || Options.EvCommandEnable(enabler) ||
         TApplication::EvCommandEnable(enabler);
}

bool VelApp::CanClose() {
  if (!DocManager->CanClose() || !TApplication::CanClose()) return false;
  Help->Closing();
  return true;
}

bool VelApp::ProcessAppMsg(MSG& message) {
  if (Help->PreProcess(message)) return true;
  return TApplication::ProcessAppMsg(message);
}

void VelApp::StartupOpen() {
  TDocument* document = nullptr;
  if (!StartupFile.empty()) document = DocManager->OpenDocument(StartupFile);
  if (PrintOnly) {
    // A file named but not opened has been reported by the open.
    auto* velDocument = dynamic_cast<TVelDocument*>(document);
    if (!StartupFile.empty())
      PrintFailed = !velDocument || !Printing.PrintWithoutDialog(*velDocument);
    if (TWindow* frame = GetMainWindow()) frame->CloseWindow();
    return;
  }
  if (!document) DocManager->CmNew();
}

void VelApp::ViewCreated(TView& view) {
  TVelFrame* frame = GetFrame();
  auto* window = dynamic_cast<TUSplitWindowView*>(&view);
  if (!frame || !window) return;
  window->SetParent(frame);
  if (!window->GetHandle()) window->CreateView();
  if (!window->IsUsable()) {
    frame->SetClientWindow(nullptr);
    return;
  }
  frame->SetClientWindow(window);
  UpdateCaption();
}

void VelApp::ViewClosing(TView& view) {
  TVelFrame* frame = GetFrame();
  // At the end of the run the frame's window is gone before the document.
  if (!frame || !frame->GetHandle()) return;
  if (frame->GetClientWindow() == dynamic_cast<TWindow*>(&view)) frame->SetClientWindow(nullptr);
  frame->SetDocTitle(nullptr, 0);
  CaptionTitle.clear();
  CaptionSet = false;
}

void VelApp::UpdateCaption() {
  TVelFrame* frame = GetFrame();
  if (!frame) return;
  TDocument* document = DocManager->GetCurrentDoc();
  const std::string title = DocumentName(document);
  if (CaptionSet && title == CaptionTitle) return;
  frame->SetDocTitle(document ? title.c_str() : nullptr, 0);
  CaptionTitle = title;
  CaptionSet = true;
}

bool VelApp::IdleAction(long idleCount) {
  // A save under another name changes the document's name without telling
  // the frame.
  if (DocManager->GetCurrentView()) UpdateCaption();
  return TApplication::IdleAction(idleCount);
}

void VelApp::HelpMenu(unsigned id) {
  Help->MenuCommand(id);
}

TVelDocument* VelApp::CurrentDocument() const {
  return dynamic_cast<TVelDocument*>(DocManager->GetCurrentDoc());
}

TVelView* VelApp::CurrentView() const {
  auto* view = dynamic_cast<TVelView*>(DocManager->GetCurrentView());
  return view && view->GetHandle() ? view : nullptr;
}

TPrintFocus VelApp::PrintFocus() const {
  TPrintFocus focus;
  TVelView* view = CurrentView();
  if (!view) return focus;
  focus.CurrentNote = view->GetCurrent();
  int start = 0, end = 0;
  if (view->GetEditor().GetHandle()) view->GetEditor().GetSelection(start, end);
  focus.SelStart = start;
  focus.SelEnd = end;
  return focus;
}

void VelApp::ShowAbout() {
  VelAboutDlg dialog(GetMainWindow());
  dialog.Execute();
}

int VelApp::TermInstance(int status) {
  // No client may see the document go, nor keep the settings from being saved.
  Automation.reset();
  status = TApplication::TermInstance(status);
  Printing.ReleasePrinter();
  MainWindowRect = StoredPlacement(MainWindowRect);
  SaveSettings([this](TUConfigKey& key) { DocManager->RecentFiles().Save(key, RecentFilesName); });
  return PrintFailed && status == 0 ? NotPrintedStatus : status;
}
