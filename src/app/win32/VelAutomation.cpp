#include "app/win32/VelAutomation.h"

#include <windows.h>

#include "files/win32/WinDocManager.h"
#include "model/VelDocument.h"
#include "platform/Command.h"
#include "platform/win32/Application.h"
#include "platform/win32/Window.h"
#include "sys/Sys.h"
#include "sys/SysFiles.h"
#include "view/win32/VelView.h"

namespace {

const char Service[] = "vel32";

// A path as the document manager keeps it: absolute, so that it names the
// same file whatever the program's working folder becomes.
std::string FullPath(const std::string& path) {
  std::string full;
  return sys::Files().FullPath(path, full) ? full : path;
}

}  // namespace

class TVelAutomation::TSink : public TAutomationSink {
public:
  TSink(UWinDocManager& docManager, TWindow& mainWindow)
      : DocManager(docManager), MainWindow(mainWindow) {}

  TNoteOperations* Notes() override {
    TVelView* view = View();
    return view ? &view->GetOperations() : nullptr;
  }

  bool NewDocument() override {
    const bool made = DocManager.NewDocument();
    KeepADocument();
    return made;
  }
  bool OpenDocument(const std::string& path, bool readOnly) override {
    const std::string beforePath = PathOf(DocManager.GetCurrentDoc());
    // An empty path lets the user choose in the open dialog.
    const std::string full = path.empty() ? path : FullPath(path);
    const std::string openedPath = PathOf(DocManager.OpenDocument(full, readOnly));
    // A current document that refused to close is returned as it was, and
    // so is the one a cancelled dialog leaves.
    const bool done = path.empty() ? !openedPath.empty() && openedPath != beforePath
                                   : sys::EqualIgnoringCase(openedPath, full);
    KeepADocument();
    return done;
  }

  bool WriteDocument(const std::string& path) override {
    TVelDocument* document = Document();
    if (!document) return false;
    // As the Write command does it: through the save sequence, so that a
    // failed write leaves a file of that name as it was.
    document->SaveState();
    document->SetDocPath(FullPath(path));
    const bool written = document->Commit(true);
    document->RestoreState();
    return written;
  }
  bool SaveDocument() override {
    TVelDocument* document = Document();
    // Without a file name nothing would be written.
    return document && !document->DocPath().empty() && document->Commit(false);
  }
  bool SaveDocumentAs(const std::string& path) override {
    const TVelDocument* document = Document();
    if (!document) return false;
    return DocManager.SaveDocumentAs(path.empty() ? path : FullPath(path), document->IsEncrypted());
  }
  void PostExit() override {
    // Not before every question open now, this command's own among them,
    // has been answered.
    if (TApplication* application = TApplication::Current()) application->PostCommand(CmExit);
  }
  bool InModalLoop() const override {
    // A dialog or message box of the program disables the main window.
    const HWND frame = MainWindow.GetHandle();
    return frame && !::IsWindowEnabled(frame);
  }

private:
  TVelDocument* Document() const { return DocManager.GetCurrentVelDoc(); }
  static std::string PathOf(const TDocument* document) {
    const auto* file = dynamic_cast<const TFileDocument*>(document);
    return file ? file->DocPath() : std::string();
  }
  // Null while the view has no window (at the end of the run).
  TVelView* View() const {
    auto* view = dynamic_cast<TVelView*>(DocManager.GetCurrentView());
    return view && view->GetHandle() ? view : nullptr;
  }
  // A failed open has closed the document it replaced: the program always
  // has one, as after a failed open at start-up.
  void KeepADocument() {
    if (!DocManager.GetCurrentDoc()) DocManager.CmNew();
  }

  UWinDocManager& DocManager;
  TWindow& MainWindow;
};

TVelAutomation::TVelAutomation(UWinDocManager& docManager, TWindow& mainWindow)
    : Sink(std::make_unique<TSink>(docManager, mainWindow)), Vocabulary(*Sink) {}

TVelAutomation::~TVelAutomation() {
  Stop();
}

bool TVelAutomation::Start() {
  if (Server.IsRunning()) return true;
  if (!Server.StartServer(Service)) return false;
  Vocabulary.Register(Server.Registry());
  return true;
}

void TVelAutomation::Stop() {
  if (!Server.IsRunning()) return;
  Server.RemoveTopic(dde::EditorTopic);
  Server.StopServer();
}
