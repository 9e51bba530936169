#include "model/VelDocument.h"

#include <cstdio>
#include <string>

#include "config/UserConfig.h"
#include "files/FileSink.h"
#include "resources/Strings.h"
#include "sys/Sys.h"
#include "sys/SysFiles.h"

namespace {

// Program-wide, so that two saves in one run never reuse a name.
std::uint16_t TempCounter = 1;

// "vel%04x.tmp" in the document's directory: the next name nothing holds.
std::string NextTempName(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  const std::string directory = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  for (unsigned tries = 0; tries < 0x10000; ++tries) {
    char name[16];
    std::snprintf(name, sizeof name, "vel%04x.tmp", static_cast<unsigned>(TempCounter++));
    if (!sys::Files().Exists(directory + name)) return directory + name;
  }
  return std::string();
}

// notes.vel -> notes.bak; an "extension" longer than four characters with
// its dot is part of the name, so notes.html -> notes.html.bak.
std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("\\/");
  // A dot in a directory name is no extension.
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator) ||
      path.size() - dot > 4)
    return path + extension;
  return path.substr(0, dot) + extension;
}

#ifdef _WIN32
constexpr char PathSeparator = '\\';
#else
constexpr char PathSeparator = '/';
#endif

std::string& TempDirectoryCache() {
  static std::string directory;
  return directory;
}

bool NativeWriterServes(TVelFormat format) {
  return format == TVelFormat::Native || format == TVelFormat::Autosave ||
         format == TVelFormat::AllFiles;
}

// Whether a failed read was a native or card file damaged after some notes.
bool DamagedAfterNotes(const TVelFile& file) {
  const int status = file.LastReaderStatus;
  const TVelFormat format = file.LastReaderFormat;
  return (status == StatusDamaged || status == StatusReadError) &&
         (format == TVelFormat::Native || format == TVelFormat::Autosave ||
          format == TVelFormat::Cardfile);
}

// The wait cursor, for as long as it lives.
class TBusy {
public:
  explicit TBusy(TUFileSink* sink) : Sink(sink) {
    if (Sink) Sink->ShowBusy(true);
  }
  ~TBusy() {
    if (Sink) Sink->ShowBusy(false);
  }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

private:
  TUFileSink* Sink;
};

// Puts a text into a note for as long as it lives, then gives the note its own back.
class TLentText {
public:
  TLentText(TVelNote* note, std::string& text) : Note(note), Text(text) {
    if (Note) Note->Text.swap(Text);
  }
  ~TLentText() {
    if (Note) Note->Text.swap(Text);
  }
  TLentText(const TLentText&) = delete;
  TLentText& operator=(const TLentText&) = delete;

private:
  TVelNote* Note;
  std::string& Text;
};

}  // namespace

TVelDocument::TVelDocument(TDocTemplate* format) : TFileDocument(format), Created(sys::Now()) {}

TVelDocument::~TVelDocument() {
  DeleteAutosave();
}

const std::string& TVelDocument::TempDirectory() {
  std::string& directory = TempDirectoryCache();
  // A variable set to nothing names no folder: the next one is asked.
  if (directory.empty() && (!sys::GetEnv("TMP", directory) || directory.empty()) &&
      (!sys::GetEnv("TEMP", directory) || directory.empty()))
    directory = ".";
  return directory;
}

void TVelDocument::SetTempDirectory(const std::string& directory) {
  TempDirectoryCache() = directory;
}

std::string TVelDocument::AutosaveName() const {
  return WithExtension(TempDirectory() + PathSeparator + FileTitle(), ".asv");
}

void TVelDocument::DeleteAutosave() const {
  // A read-only document never autosaves, so a copy under its name is
  // another editor's; and a document opened from its autosave copy must
  // not delete the very file the user is recovering from.
  if (ReadOnly) return;
  const std::string name = AutosaveName();
  if (name == DocPath()) return;
  sys::Files().Delete(name);
}

void TVelDocument::SetDocPath(const std::string& path) {
  if (!DocPath().empty()) DeleteAutosave();
  const bool sameFile = sys::EqualIgnoringCase(path, DocPath());
  TFileDocument::SetDocPath(path);
  // A name newly given stands for its file as it is now: the user chose it.
  if (!sameFile) Known = StampOf(path);
}

TVelDocument::TFileStamp TVelDocument::StampOf(const std::string& path) {
  TFileStamp stamp;
  sys::FileTimes times;
  if (path.empty() || !sys::Files().GetTimes(path, times)) return stamp;
  stamp.Exists = true;
  stamp.Size = times.Size;
  stamp.WriteStamp = times.WriteStamp;
  return stamp;
}

void TVelDocument::ReportWriteError(std::uint32_t error) {
  if (!FileSink) return;
  if (error == 0)
    FileSink->ShowMessage(IDS_ERROR_WRITING);
  else
    FileSink->ShowMessageWith(IDS_ERROR_WRITING_BECAUSE, sys::Files().ErrorText(error),
                              std::string());
}

bool TVelDocument::Autosave() {
  if (!IsDirty()) return true;
  if (NativeWriterServes(Format()) && Encrypted && Password.empty()) return true;
  // The copy is for recovering work, so it takes what is being typed too;
  // but the note gets its own text back and the editor keeps its change
  // and its Undo, so that Revert and Undo still work after the copy.
  TPendingEdit pending;
  NotifyViews(PendingEdit, reinterpret_cast<std::intptr_t>(&pending));
  TVelNote* note = pending.Index >= 0 ? Notes.At(static_cast<unsigned>(pending.Index)) : nullptr;
  TVelNote typed;
  if (note) typed.SetText(pending.Text);
  int status;
  {
    TLentText lent(note, typed.Text);
    status = Write(AutosaveName(), true, false);
  }
  if (status != StatusOk) {
    ReportWriteError(WriteError);
    return false;
  }
  return true;
}

bool TVelDocument::Reset() {
  Encrypted = false;
  Password.clear();
  ReadOnly = false;
  SetDirty(false);
  SavedState.reset();
  Created = sys::Now();
  Saved = 0;
  DocTitle.clear();
  Reserved = 0;
  SaveCount = 0;
  Known = TFileStamp();
  return true;
}

bool TVelDocument::Open(const std::string& path) {
  if (!path.empty()) SetDocPath(path);
  if (!DocPath().empty()) {
    const unsigned before = Notes.Count();
    TVelFile file(&Notes, FileSink);
    if (RunReader(file, DocPath()) != StatusOk)
      return OfferDamagedNotes(file, Notes.Count() - before);
    TakeProperties(file, true);
    Known = StampOf(DocPath());
  }
  SetDirty(false);
  NotifyViews(Modified, 0);
  return true;
}

bool TVelDocument::OfferDamagedNotes(const TVelFile& file, unsigned notesRead) {
  if (notesRead == 0 || !FileSink || !DamagedAfterNotes(file)) return false;
  if (FileSink->Ask(IDS_OPEN_DAMAGED, false, DocPath(), std::to_string(notesRead)) != TUAnswer::Yes)
    return false;
  // The notes keep what the file said of them (an encrypted document stays
  // encrypted under its password) but not its name, so that no save goes
  // over the damaged file. The name is dropped without the path change:
  // an autosave copy under it may be what the user recovers from next.
  TakeProperties(file, false);
  TFileDocument::SetDocPath(std::string());
  Known = TFileStamp();
  SetDirty(true);
  NotifyViews(Modified, 1);
  return true;
}

int TVelDocument::RunReader(TVelFile& file, const std::string& path) {
  TBusy busy(FileSink);
  return file.ReadAny(path, Format());
}

void TVelDocument::TakeProperties(const TVelFile& file, bool withReadOnly) {
  Created = file.Created;
  Saved = file.Saved;
  SaveCount = file.SaveCount;
  Reserved = file.Reserved;
  DocTitle = file.DocTitle;
  SetEncrypted(file.Encrypted);
  if (file.Encrypted) SetPassword(file.Password);
  if (withReadOnly) SetReadOnly(file.OpenedReadOnly);
}

bool TVelDocument::ReadDocument(const std::string& path) {
  TVelFile file(&Notes, FileSink);
  if (RunReader(file, path) != StatusOk) return false;
  TakeProperties(file, true);
  return true;
}

bool TVelDocument::WriteDocument(const std::string& path, bool autosave) {
  return Write(path, autosave, false) == StatusOk;
}

int TVelDocument::Write(const std::string& path, bool autosave, bool createNew) {
  TBusy busy(FileSink);
  WriteError = 0;
  const std::uint32_t previousSaved = Saved;
  if (!autosave) Saved = sys::Now();
  TVelFile file(&Notes, FileSink);
  file.Created = Created;
  file.Saved = Saved;
  file.SaveCount = SaveCount + 1;
  file.DocTitle = DocTitle;
  file.Reserved = Reserved;
  file.CreateNew = createNew;
  const TVelFormat format = Format();
  if (NativeWriterServes(format)) {
    file.Encrypted = Encrypted;
    file.Level = TEncryptionLevel::Compatible;
    // An autosave never gets here without a password (Autosave skips it).
    if (Encrypted && Password.empty()) {
      std::string password;
      if (!NewPassword || !NewPassword(password) || password.empty()) {
        Saved = previousSaved;
        return StatusBadPassword;
      }
      SetPassword(password);
    }
    file.Password = Password;
  }
  const int status = file.WriteFormat(path, format);
  if (status != StatusOk) {
    Saved = previousSaved;
    WriteError = file.WriteError;
    return status;
  }
  if (!autosave) ++SaveCount;
  return StatusOk;
}

std::string TVelDocument::WriteTemporary(const std::string& path) {
  // The file is created, never opened: a name someone took between our look
  // and our create (a planted link, say) is passed by, never written through
  // nor deleted.
  for (unsigned tries = 0; tries < 0x10000; ++tries) {
    const std::string temp = NextTempName(path);
    if (temp.empty()) break;
    const int status = Write(temp, false, true);
    if (status == StatusOk) return temp;
    if (status == StatusCannotCreate && sys::Files().Exists(temp)) continue;
    // Ours, and broken.
    if (status != StatusCannotCreate && status != StatusBadPassword) sys::Files().Delete(temp);
    break;
  }
  return std::string();
}

TUAnswer TVelDocument::MayReplace(const std::string& path) {
  const TFileStamp now = StampOf(path);
  // A file gone since holds no one's work; one changed, or come, since does.
  if (!now.Exists || now == Known) return TUAnswer::Yes;
  return FileSink ? FileSink->Ask(IDS_CHANGED_ELSEWHERE, true, path, std::string())
                  : TUAnswer::Cancel;
}

bool TVelDocument::Commit(bool force) {
  // Without a file there is nothing to write: only the views' edits are stored.
  if (DocPath().empty()) return TFileDocument::Commit(force);
  if (!IsDirty() && !force) return true;
  if (!TFileDocument::Commit(force)) return false;
  const std::string path = DocPath();
  // A refused new password is the user's choice: no write, no message.
  if (NativeWriterServes(Format()) && Encrypted && Password.empty()) {
    std::string password;
    if (!NewPassword || !NewPassword(password) || password.empty()) return false;
    SetPassword(password);
  }
  const std::uint32_t previousSaved = Saved;
  const std::uint32_t previousSaveCount = SaveCount;
  const std::string temp = WriteTemporary(path);
  if (temp.empty()) {
    ReportWriteError(WriteError);
    return false;
  }
  sys::FileSystem& files = sys::Files();
  const TUAnswer answer = MayReplace(path);
  if (answer != TUAnswer::Yes) {
    files.Delete(temp);
    Saved = previousSaved;
    SaveCount = previousSaveCount;
    // Inside Save As, Write or Insert the name was just chosen; the user
    // chooses again by giving the command again.
    return answer == TUAnswer::No && SaveAs && !SavedState && SaveAs();
  }
  // The document file keeps its name until the new file, flushed to the
  // disk by the writer, takes its place in one step: it exists, whole, at
  // every moment. When that step fails the new contents stay in the
  // temporary file, the document stays modified and the user learns where.
  const std::string backup = WithExtension(path, ".bak");
  files.ClearLastError();
  // A document named like its own backup (notes.bak) has no backup.
  const sys::Replaced replaced = EditorConfig.MakeBackups && !sys::EqualIgnoringCase(backup, path)
                                     ? files.ReplaceWithBackup(temp, path, backup)
                                     : files.Replace(temp, path);
  const std::uint32_t error = files.LastError();
  const std::string reason = error != 0 ? files.ErrorText(error) : std::string();
  if (replaced == sys::Replaced::No) {
    Saved = previousSaved;
    SaveCount = previousSaveCount;
    if (FileSink) {
      if (reason.empty())
        FileSink->ShowMessageWith(IDS_SAVE_KEPT_IN_TEMP, temp, std::string());
      else
        FileSink->ShowMessageWith(IDS_SAVE_KEPT_IN_TEMP_BECAUSE, temp, reason);
    }
    return false;
  }
  // Replaced, though the system could not say the change is on the disk:
  // the document is saved, and the user hears of the doubt.
  if (replaced == sys::Replaced::NotSynced && FileSink)
    FileSink->ShowMessageWith(IDS_SAVE_NOT_CONFIRMED, reason, std::string());
  Known = StampOf(path);
  DeleteAutosave();
  SetDirty(false);
  NotifyViews(Modified, 0);
  return true;
}

const TVelNote* TVelDocument::GetNote(int index) const {
  return index < 0 ? nullptr : Notes.At(static_cast<unsigned>(index));
}

int TVelDocument::IndexOfNote(const TVelNote* note) const {
  return Notes.IndexOf(note);
}

void TVelDocument::NoteChanged() {
  SetDirty(true);
  NotifyViews(Modified, 1);
}

int TVelDocument::AddNote(std::unique_ptr<TVelNote>& note) {
  const int index = Notes.Add(note);
  if (index < 0) return -1;
  SetDirty(true);
  NotifyViews(NoteAdded, index);
  NotifyViews(Modified, 1);
  return index;
}

unsigned TVelDocument::AddNotes(std::vector<std::unique_ptr<TVelNote>>& notes, int& lastIndex) {
  lastIndex = -1;
  const TVelNote* last = nullptr;
  unsigned added = 0;
  for (std::unique_ptr<TVelNote>& note : notes) {
    const TVelNote* adding = note.get();
    if (!adding) continue;
    const int index = Notes.Add(note);
    if (index < 0) break;
    last = adding;
    lastIndex = index;
    ++added;
  }
  if (!added) return 0;
  // The last note added went in last, so its index is final.
  SetDirty(true);
  NotifyViews(NotesInserted, reinterpret_cast<std::intptr_t>(last));
  NotifyViews(Modified, 1);
  return added;
}

bool TVelDocument::DeleteNote(int index) {
  if (!GetNote(index)) return false;
  Notes.Detach(static_cast<unsigned>(index));
  SetDirty(true);
  NotifyViews(NoteDeleted, index);
  NotifyViews(Modified, 1);
  return true;
}

bool TVelDocument::SetNoteText(int index, const std::string& text) {
  if (!GetNote(index)) return false;
  Notes.At(static_cast<unsigned>(index))->SetText(text);
  NoteChanged();
  return true;
}

bool TVelDocument::SetNoteText(int index, const char* text) {
  if (!GetNote(index)) return false;
  Notes.At(static_cast<unsigned>(index))->SetText(text);
  NoteChanged();
  return true;
}

int TVelDocument::RenameNote(int index, const std::string& title) {
  if (!GetNote(index)) return -1;
  SetDirty(true);
  std::unique_ptr<TVelNote> note = Notes.Detach(static_cast<unsigned>(index));
  note->SetTitle(title);
  // There is room again: the note has just left the array.
  const int newIndex = Notes.Add(note);
  const std::uint32_t move[2] = {static_cast<std::uint32_t>(index),
                                 static_cast<std::uint32_t>(newIndex)};
  NotifyViews(NoteMoved, reinterpret_cast<std::intptr_t>(move));
  NotifyViews(Modified, 1);
  return newIndex;
}

bool TVelDocument::SetNoteViewState(int index, std::uint32_t caretPos, std::uint32_t topLine) {
  if (!GetNote(index)) return false;
  Notes.At(static_cast<unsigned>(index))->SetViewState(caretPos, topLine);
  return true;
}

void TVelDocument::SetReadOnly(bool readOnly) {
  if (readOnly == ReadOnly) return;
  ReadOnly = readOnly;
  NotifyViews(ReadOnlyChanged, readOnly);
  if (!readOnly) return;
  // Keep what the user typed, but stop asking to save it.
  NotifyViews(CommitRequest, false);
  SetDirty(false);
  NotifyViews(Modified, 0);
}

void TVelDocument::SetEncrypted(bool encrypted) {
  if (encrypted == Encrypted) return;
  Encrypted = encrypted;
  Password.clear();
  NoteChanged();
}

void TVelDocument::SetPassword(const std::string& password) {
  if (password == Password) return;
  Password = password;
  NoteChanged();
}

void TVelDocument::SetDocTitle(const std::string& title) {
  // The document information record holds at most this many characters.
  const std::string kept = title.substr(0, MaxDocTitle);
  if (kept == DocTitle) return;
  DocTitle = kept;
  SetDirty(true);
}

TVelFormat TVelDocument::Format() const {
  const TDocTemplate* format = GetTemplate();
  return format ? FormatFromExtension("x." + format->DefaultExt()) : TVelFormat::Native;
}

void TVelDocument::SaveState() {
  auto state = std::make_unique<TState>();
  state->Path = DocPath();
  state->Encrypted = Encrypted;
  state->Password = Password;
  state->ReadOnly = ReadOnly;
  state->Dirty = IsDirty();
  state->Format = GetTemplate();
  state->Known = Known;
  SavedState = std::move(state);
}

bool TVelDocument::RestoreState() {
  if (!SavedState) return false;
  // A snapshot is put back once.
  const std::unique_ptr<TState> state = std::move(SavedState);
  // Silently writable, so the path change may clean up after the other name.
  ReadOnly = false;
  SetTemplate(state->Format);
  SetDocPath(state->Path);
  Known = state->Known;
  SetEncrypted(state->Encrypted);
  if (state->Encrypted) SetPassword(state->Password);
  SetDirty(state->Dirty);
  SetReadOnly(state->ReadOnly);
  NotifyViews(ReadOnlyChanged, ReadOnly);
  // Entering read-only above has cleared the flag again.
  NotifyViews(Modified, state->Dirty && !ReadOnly);
  return true;
}

void TVelDocument::DiscardState() {
  SavedState.reset();
}
