/*
 * Carries the file commands from a command number to a document and back out through the dialog
 * hooks. A command finds its row in one table; opening and creating first close the current
 * document, which may ask to save, and then build the new document before its view. Current and
 * CurrentView are the shared state: both are replaced only after the old pair has been dropped. A
 * save without a path turns into a Save As.
 */
#include "platform/DocManager.h"

#include "sys/Path.h"
#include "sys/Sys.h"

namespace {

const TFileDocument* AsFileDocument(const TDocument* document) {
  return dynamic_cast<const TFileDocument*>(document);
}

bool HasDocument(const TDocManager& manager) {
  return manager.GetCurrentDoc() != nullptr;
}

bool HasChanges(const TDocManager& manager) {
  return manager.GetCurrentDoc() && manager.GetCurrentDoc()->IsDirty();
}

// The manager serves as both target and rule state, so the rules read the current document each
// time they are asked. New and Open have no rule and stay usable with no document open.
const TCommandRow<TDocManager, TDocManager> FileCommands[] = {
    {CmFileNew, &TDocManager::CmNew},
    {CmFileOpen, &TDocManager::CmOpen},
    {CmFileSave, &TDocManager::CmSave, HasChanges},
    {CmFileSaveAs, &TDocManager::CmSaveAs, HasDocument},
};

}  // namespace

std::string FilterList(const std::vector<TDocTemplate*>& formats) {
  std::string list;
  for (const TDocTemplate* format : formats) {
    list += format->Description();
    list += '|';
    list += format->Filter();
    list += '|';
  }
  return list;
}

std::string DirectoryOf(const std::string& path) {
  std::string folder = sys::FolderPart(path);
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

TDocManager::~TDocManager() {
  DropCurrent();
}

// Destroying the view detaches it from the document, which is why the document has to outlive it
// here. With nothing open this does nothing, so the destructor can call it at any time.
void TDocManager::DropCurrent() {
  // The view goes first: it may still talk to its document on the way out.
  if (CurrentView) {
    if (ViewEvents.Closing) ViewEvents.Closing(*CurrentView);
    CurrentView.reset();
  }
  Current.reset();
}

TDocument* TDocManager::FindDocument(const std::string& path) const {
  const TFileDocument* document = AsFileDocument(Current.get());
  // A document that has not been given a path matches nothing, and neither does an empty path; two
  // untitled documents are not the same file.
  if (!document || path.empty() || document->DocPath().empty()) return nullptr;
  return sys::EqualIgnoringCase(document->DocPath(), path) ? Current.get() : nullptr;
}

TDocument* TDocManager::CreateDocument(TDocTemplate& format, const std::string& path) {
  // Single-document mode: there is room for one.
  if (Current) return nullptr;
  std::unique_ptr<TDocument> document = format.ConstructDoc();
  if (!document) return nullptr;
  // Preparation comes before Reset and Open so that both already run on a prepared document.
  PrepareDocument(*document);
  document->Reset();
  // On failure the local pointer destroys the half-opened document; Current was not touched and
  // stays null.
  if (!path.empty() && !document->Open(path)) {
    ShowError(TDocError::UnableToOpen, path);
    return nullptr;
  }
  // The document is stored first because the view is built on a reference to it. A format may give
  // no view; the document is then open without one and Created is not called.
  Current = std::move(document);
  CurrentView = format.ConstructView(*Current);
  if (CurrentView && ViewEvents.Created) ViewEvents.Created(*CurrentView);
  return Current.get();
}

// An unmodified document may go without a question. After Yes the answer is the result of the
// save, so a cancelled Save As or a failed Commit also keeps the document.
bool TDocManager::CanClose() {
  TDocument* document = Current.get();
  if (!document || !document->IsDirty()) return true;
  switch (AskSaveChanges(*document)) {
    case TSaveAnswer::No:
      return true;
    case TSaveAnswer::Cancel:
      return false;
    case TSaveAnswer::Yes:
      break;
  }
  const TFileDocument* file = AsFileDocument(document);
  if (!file || file->DocPath().empty()) return SaveAsDialog(*document);
  return document->Commit(true);
}

bool TDocManager::CloseDocument(TDocument& document) {
  // Only the current document can be closed; another one is refused before any question is asked.
  if (&document != Current.get()) return false;
  if (!CanClose()) return false;
  if (!document.Close()) {
    ShowError(TDocError::UnableToClose,
              AsFileDocument(&document) ? AsFileDocument(&document)->DocPath() : std::string());
    return false;
  }
  DropCurrent();
  return true;
}

bool TDocManager::EvCommand(unsigned id) {
  return RunCommand(FileCommands, *this, id);
}

bool TDocManager::EvCommandEnable(TCommandEnabler& enabler) {
  return EnableCommand(FileCommands, *this, enabler);
}

TDocTemplate* TDocManager::DefaultFormat() const {
  for (TDocTemplate* format : Formats)
    if (!format->IsHidden()) return format;
  return nullptr;
}

std::vector<TDocTemplate*> TDocManager::ShownFormats() const {
  std::vector<TDocTemplate*> shown;
  for (TDocTemplate* format : Formats)
    if (!format->IsHidden()) shown.push_back(format);
  return shown;
}

bool TDocManager::NewDocument() {
  TDocTemplate* format = DefaultFormat();
  // Checked before closing, so that the current document is not lost when there is no format to
  // replace it.
  if (!format) return false;
  if (Current && !CloseDocument(*Current)) return false;
  return CreateDocument(*format, std::string()) != nullptr;
}

void TDocManager::CmOpen() {
  std::string path;
  bool readOnly = false;
  // The dialog runs before the current document is closed: cancelling it, or choosing the file
  // already open, leaves that document as it was. Once it is closed, a failed open leaves no
  // document at all.
  TDocTemplate* format = SelectOpenPath(ShownFormats(), path, readOnly);
  if (!format) return;
  if (Current && !CloseDocument(*Current)) return;
  CreateDocument(*format, path);
}

void TDocManager::CmSave() {
  TDocument* document = Current.get();
  if (!document) return;
  const TFileDocument* file = AsFileDocument(document);
  if (!file || file->DocPath().empty()) {
    CmSaveAs();
    return;
  }
  // The enabling rule greys Save in this case, but RunCommand does not consult rules, so the
  // command can still arrive here.
  if (!document->IsDirty()) {
    ShowError(TDocError::NotChanged, file->DocPath());
    return;
  }
  document->Commit(false);
}

void TDocManager::CmSaveAs() {
  if (Current) SaveAsDialog(*Current);
}

bool TDocManager::SaveAsDialog(TDocument& document) {
  std::string path;
  TDocTemplate* format = SelectSavePath(ShownFormats(), document, path);
  auto* file = dynamic_cast<TFileDocument*>(&document);
  if (!format || !file) return false;
  // Format and path are set before Commit so that the save already sees the new ones. Commit is
  // forced, because Save As applies to an unmodified document too.
  document.SetTemplate(format);
  file->SetDocPath(path);
  return document.Commit(true);
}

TDocTemplate* TDocManager::SelectOpenPath(const std::vector<TDocTemplate*>& formats,
                                          std::string& path, bool& readOnly) {
  if (formats.empty()) return nullptr;
  TFileDialogRequest request;
  request.Formats = formats;
  // The dialog offers the format marked at the last choice; with no mark Selected stays 0, a valid
  // index since the list is not empty.
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i]->IsSelected()) {
      request.Selected = static_cast<int>(i);
      break;
    }
  request.Directory = formats[static_cast<std::size_t>(request.Selected)]->Directory();
  const bool chosen = RunFileDialog(request, false);
  readOnly = request.ReadOnly;
  // The index comes back from the hook, so it is checked before it is used: with 3 formats only 0
  // to 2 pass. Cancelling clears the marks, and the next dialog then starts from the first format.
  if (!chosen || request.Selected < 0 || request.Selected >= static_cast<int>(formats.size())) {
    for (TDocTemplate* format : formats) format->SetSelected(false);
    return nullptr;
  }
  if (FindDocument(request.Path)) {
    ShowError(TDocError::AlreadyLoaded, request.Path);
    return nullptr;
  }
  path = request.Path;
  TDocTemplate* format = formats[static_cast<std::size_t>(request.Selected)];
  for (TDocTemplate* each : formats) each->SetSelected(each == format);
  const std::string directory = DirectoryOf(path);
  if (format->Directory() != directory) format->SetDirectory(directory);
  return format;
}

TDocTemplate* TDocManager::SelectSavePath(const std::vector<TDocTemplate*>& formats,
                                          TDocument& document, std::string& path) {
  if (formats.empty()) return nullptr;
  TFileDialogRequest request;
  request.Formats = formats;
  // Offers the document's own format, or the first when that one is not in the list, as with a
  // hidden format.
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i] == document.GetTemplate()) request.Selected = static_cast<int>(i);
  if (const TFileDocument* file = AsFileDocument(&document)) {
    request.Path = file->DocPath();
    request.Directory = DirectoryOf(file->DocPath());
  }
  // A document without a path has no directory of its own, so the format's directory is the
  // starting place.
  if (request.Directory.empty())
    request.Directory = formats[static_cast<std::size_t>(request.Selected)]->Directory();
  if (!RunFileDialog(request, true) || request.Path.empty() || request.Selected < 0 ||
      request.Selected >= static_cast<int>(formats.size()))
    return nullptr;
  path = request.Path;
  return formats[static_cast<std::size_t>(request.Selected)];
}
