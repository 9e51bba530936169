/*
 * Turns menu commands, paths and dialog choices into opening, saving, inserting and closing of the
 * one current document. A path finds its format template by extension, while a dialog returns the
 * template itself; either way the file goes through CreateDocument, which adds the read-only state
 * held in OpenReadOnly. That field and the shown formats outlast a call, so the methods here set
 * them before the dialog or creation that reads them. Saves by dialog and inserts alter the
 * document temporarily, between SaveState and RestoreState or DiscardState. Successful opens and
 * saves under a name feed the recent list, which drives commands 191 to 194.
 */
#include "files/DocManager.h"

#include "sys/Sys.h"

namespace {

// The enumerator's value is the position in Formats, so the enum and the constructor's initializer
// list must keep the same order.
std::size_t Index(TVelFormat format) {
  return static_cast<std::size_t>(format);
}

// A damaged file's notes open as a document without a name: it is not that
// file, so it neither becomes read-only nor enters the recent files.
bool OpenedAs(const TDocument* document, const std::string& path) {
  // The cast of a null document gives null, so callers may pass the result of a failed creation
  // and get false.
  const auto* file = dynamic_cast<const TFileDocument*>(document);
  return file && !path.empty() && sys::EqualIgnoringCase(file->DocPath(), path);
}

// What the rules of the manager's own commands look at.
struct TOwnCommandState {
  const UDocManager& Manager;
  unsigned Id;
};

bool HasDocument(const TOwnCommandState& state) {
  return state.Manager.GetCurrentVelDoc() != nullptr;
}

bool WritableDocument(const TOwnCommandState& state) {
  const TVelFileDocument* document = state.Manager.GetCurrentVelDoc();
  return document && !document->IsReadOnly();
}

// Id 193 asks for entry 2 and so needs at least three files in the list.
bool RecentEntryExists(const TOwnCommandState& state) {
  return static_cast<int>(state.Id - CmRecentFirst) < state.Manager.RecentFiles().Count();
}

// One table serves both EvCommand and EvCommandEnable, so a command and its rule cannot drift
// apart. The last row covers a range of ids, which is why CmRecent takes the id.
const TCommandRow<UDocManager, TOwnCommandState> OwnCommands[] = {
    {CmFileInsert, &UDocManager::CmInsert, WritableDocument},
    {CmFileWrite, &UDocManager::CmWrite, HasDocument},
    {CmRecentFirst, CmRecentLast, &UDocManager::CmRecent, RecentEntryExists},
};

}  // namespace

// With the directory "C:\Docs", entry 0 "C:\Docs\a.vel" becomes "&1 a.vel". "C:\Docs2\a.vel" stays
// whole, because the character after the matching part is "2" and not a separator.
std::string RecentMenuText(int index, const std::string& entry, const std::string& currentDir) {
  std::string shown = entry;
  if (!currentDir.empty() && entry.size() > currentDir.size() &&
      entry.compare(0, currentDir.size(), currentDir) == 0 &&
      (entry[currentDir.size()] == '\\' || entry[currentDir.size()] == '/'))
    shown = entry.substr(currentDir.size() + 1);
  std::string text = "&" + std::to_string(index + 1) + " " + shown;
  // The limit counts the number prefix too: after "&1 " there is room for 256 characters of the
  // entry.
  if (text.size() > 259) text.resize(259);
  return text;
}

UDocManager::UDocManager(TUFileSink* fileSink, const TFormatTable& formats)
    : Formats{{"Vel Files", "*.vel", "vel"},  {"MS Cardfiles", "*.crd", "crd"},
              {"CSV Data", "*.csv", "csv"},   {"Autosave Files", "*.asv", "asv"},
              {"Text Files", "*.txt", "txt"}, {"All Files", "*.*", ""}},
      FileSink(fileSink),
      FileFormats(formats) {
  for (TDocTemplate& format : Formats) AddTemplate(format);
}

TDocTemplate& UDocManager::Template(TVelFormat format) {
  return Formats[Index(format)];
}

void UDocManager::SetViewFactory(const TDocTemplate::TViewFactory& factory) {
  for (TDocTemplate& format : Formats) format.SetViewFactory(factory);
}

// Null both when no document is open and when the current one is of another type; the commands
// test for it before going on.
TVelFileDocument* UDocManager::GetCurrentVelDoc() const {
  return dynamic_cast<TVelFileDocument*>(GetCurrentDoc());
}

// Hides everything first, so nothing from an earlier call stays shown. The choice holds until the
// next call.
void UDocManager::ShowOnly(std::initializer_list<TVelFormat> formats) {
  for (TDocTemplate& format : Formats) format.SetHidden(true);
  for (TVelFormat format : formats) Formats[Index(format)].SetHidden(false);
}

// By the extension alone, as every other part of the program chooses: what
// the last file dialog happened to show has no say in it.
TDocTemplate& UDocManager::FormatFor(const std::string& path) {
  return Template(FormatFromExtension(path));
}

void UDocManager::PrepareDocument(TDocument& document) {
  if (auto* velDocument = dynamic_cast<TVelFileDocument*>(&document)) {
    velDocument->SetFileSink(FileSink);
    velDocument->SetFileFormats(FileFormats);
    velDocument->SetBackupRule(MakeBackups);
    velDocument->SetNewPasswordSource(
        [this](std::string& password) { return AskNewPassword(password); });
    // The handler leads a document's own request for a name back to SaveAsDialog. It captures a
    // plain pointer to the document that holds it, so it must not be called once that document is
    // gone.
    velDocument->SetSaveAsHandler([this, velDocument] { return SaveAsDialog(*velDocument); });
  }
}

TDocument* UDocManager::CreateDocument(TDocTemplate& format, const std::string& path) {
  TDocument* document = TDocManager::CreateDocument(format, path);
  auto* velDocument = dynamic_cast<TVelFileDocument*>(document);
  // OpenedAs keeps the dialog's choice away from a new document, whose path is empty, and from the
  // nameless one a damaged file leaves.
  if (velDocument && OpenedAs(velDocument, path) && OpenReadOnly) velDocument->SetReadOnly(true);
  return document;
}

TDocument* UDocManager::OpenDocument(const std::string& path, bool readOnly) {
  if (path.empty()) {
    CmOpen();
    return GetCurrentDoc();
  }
  // Drops the choice left from the last open dialog; otherwise CreateDocument would make this file
  // read-only too.
  OpenReadOnly = false;
  TDocTemplate& format = FormatFor(path);
  // Looked up before anything is closed, so asking for the current file again leaves it open with
  // its changes.
  if (TDocument* open = FindDocument(path)) {
    ShowError(TDocError::AlreadyLoaded, path);
    return open;
  }
  if (TDocument* current = GetCurrentDoc())
    if (!CloseDocument(*current)) return current;
  TDocument* document = CreateDocument(format, path);
  // Neither a failed open nor a document that did not take the path gets into the recent files.
  if (!document || !OpenedAs(document, path)) return document;
  if (readOnly)
    if (auto* velDocument = dynamic_cast<TVelFileDocument*>(document))
      velDocument->SetReadOnly(true);
  Recent.Add(path);
  return document;
}

void UDocManager::OpenRecent(int index) {
  if (index < 0 || index >= Recent.Count()) return;
  OpenReadOnly = false;
  // A copy: opening moves the entry to the front of the list.
  const std::string path = Recent.At(index);
  // Null means the previous document is closed already and the file did not open, so a new
  // document fills the gap. A refused close returns the current document and does not get here.
  TDocument* document = OpenDocument(path);
  if (!document) CmNew();
}

bool UDocManager::NewDocument() {
  ShowOnly({TVelFormat::Native});
  return TDocManager::NewDocument();
}

void UDocManager::CmOpen() {
  ShowOnly({TVelFormat::Native, TVelFormat::Cardfile, TVelFormat::Csv, TVelFormat::Autosave,
            TVelFormat::Text, TVelFormat::AllFiles});
  OpenReadOnly = false;
  std::string path;
  bool readOnly = false;
  TDocTemplate* format = SelectOpenPath(ShownFormats(), path, readOnly);
  // Must be set before CreateDocument below, which reads it.
  OpenReadOnly = readOnly;
  TDocument* document = nullptr;
  if (format) {
    TDocument* current = GetCurrentDoc();
    if (current && !CloseDocument(*current)) return;
    document = CreateDocument(*format, path);
    if (OpenedAs(document, path)) Recent.Add(path);
  }
  // Reached with no document when the dialog was cancelled while none was open, or when the chosen
  // file failed after the old one was closed. Cancelling over an open document changes nothing.
  if (!document && !GetCurrentDoc()) CmNew();
}

void UDocManager::CmSaveAs() {
  if (TDocument* document = GetCurrentDoc()) SaveAsDialog(*document);
}

bool UDocManager::SaveAsDialog(TDocument& document) {
  auto* velDocument = dynamic_cast<TVelFileDocument*>(&document);
  if (!velDocument) return TDocManager::SaveAsDialog(document);
  ShowOnly({TVelFormat::Native, TVelFormat::Cardfile, TVelFormat::Csv, TVelFormat::Text});
  // Taken before the path, read-only state and template change, so that a cancelled dialog or a
  // failed commit can be undone below.
  velDocument->SaveState();
  std::string path;
  bool saved = false;
  if (TDocTemplate* format = SelectSavePath(ShownFormats(), document, path)) {
    velDocument->SetDocPath(path);
    // A new name is a file the user chose to write: no longer read-only.
    velDocument->SetReadOnly(false);
    velDocument->SetTemplate(format);
    saved = velDocument->Commit(true);
  }
  if (saved) {
    velDocument->DiscardState();
    Recent.Add(velDocument->DocPath());
  } else {
    velDocument->RestoreState();
  }
  return saved;
}

void UDocManager::CmWrite() {
  TVelFileDocument* document = GetCurrentVelDoc();
  if (!document) return;
  // Lets the views hand over what is still being edited before the document is written.
  document->NotifyViews(TDocument::CommitRequest, false);
  ShowOnly({TVelFormat::Native, TVelFormat::Cardfile, TVelFormat::Csv, TVelFormat::Text});
  document->SaveState();
  std::string path;
  if (TDocTemplate* format = SelectSavePath(ShownFormats(), *document, path)) {
    document->SetDocPath(path);
    document->SetTemplate(format);
    document->Commit(true);
  }
  // The copy is written; the document stays what it was.
  document->RestoreState();
}

void UDocManager::CmInsert() {
  TVelFileDocument* document = GetCurrentVelDoc();
  if (!document || document->IsReadOnly()) return;
  document->NotifyViews(TDocument::CommitRequest, false);
  ShowOnly({TVelFormat::Native, TVelFormat::Cardfile, TVelFormat::Csv, TVelFormat::Text,
            TVelFormat::AllFiles});
  std::string path;
  bool readOnly = false;
  TDocTemplate* format = SelectOpenPath(ShownFormats(), path, readOnly);
  if (!format) return;
  // Shows whether a failed read still added notes: 10 before and 13 after means three came in and
  // the views must be told.
  const unsigned before = document->NoteCount();
  document->SaveState();
  // The template is switched for the read alone, so the file is taken in its own format;
  // RestoreState puts the document's back.
  document->SetTemplate(format);
  // Read without taking the file's name: the document keeps its own, and
  // no autosave copy changes hands.
  const bool read = document->ReadDocument(path);
  document->RestoreState();
  // Notes read before a failure stay too, so the views must hear of them.
  if (read || document->NoteCount() != before) {
    // Set after RestoreState, so that the restored state cannot cover the modification.
    document->SetDirty(true);
    document->NotifyViews(TVelDocument::NotesInserted, 0);
    document->NotifyViews(TVelDocument::Modified, 1);
  }
}

bool UDocManager::SaveDocumentAs(const std::string& path, bool encrypt) {
  TVelFileDocument* document = GetCurrentVelDoc();
  if (!document) return false;
  // Returns before any setting is touched, so `encrypt` has no effect without a path.
  if (path.empty()) return document->Commit(false);
  document->SetDocPath(path);
  document->SetTemplate(&FormatFor(path));
  document->SetEncrypted(encrypt);
  document->SetReadOnly(false);
  const bool dirty = document->IsDirty();
  if (document->Commit(true)) {
    Recent.Add(path);
    return true;
  }
  document->SetDirty(dirty);
  return false;
}

bool UDocManager::EvCommand(unsigned id) {
  // The base class gets the ids that the table did not handle.
  return RunCommand(OwnCommands, *this, id) || TDocManager::EvCommand(id);
}

bool UDocManager::EvCommandEnable(TCommandEnabler& enabler) {
  const unsigned id = enabler.GetId();
  // Before the File menu opens: its recent entries follow the list.
  if (id == CmRecentFirst && Recent.Count() > 0) UpdateRecentMenu();
  return EnableCommand(OwnCommands, TOwnCommandState{*this, id}, enabler) ||
         TDocManager::EvCommandEnable(enabler);
}

void UDocManager::CmRecent(unsigned id) {
  // Id 192 gives index 1, the second newest; OpenRecent ignores an index beyond the list.
  OpenRecent(static_cast<int>(id - CmRecentFirst));
}

void UDocManager::UpdateRecentMenu() {}

bool UDocManager::AutosaveCurrent() {
  TVelFileDocument* document = GetCurrentVelDoc();
  // The document asks its views for what is being typed itself.
  return !document || document->Autosave();
}

std::vector<std::string> UDocManager::RecentMenuTexts(const std::string& currentDir) const {
  std::vector<std::string> texts;
  // Text i belongs to command CmRecentFirst + i, so the order must stay that of the list.
  for (int i = 0; i < Recent.Count(); ++i)
    texts.push_back(RecentMenuText(i, Recent.At(i), currentDir));
  return texts;
}
