#include "files/VelFileDocument.h"

#include <cstdio>
#include <string>

#include "resources/Strings.h"
#include "sys/Path.h"
#include "sys/Sys.h"
#include "sys/SysFiles.h"

namespace {

// Program-wide, so that two saves in one run never reuse a name.
std::uint16_t TempCounter = 1;

// "vel%04x.tmp" in the document's directory: the next name nothing holds.
std::string NextTempName(const std::string& path) {
  const std::string directory = sys::FolderPart(path);
  for (unsigned tries = 0; tries < 0x10000; ++tries) {
    char name[16];
    std::snprintf(name, sizeof name, "vel%04x.tmp", static_cast<unsigned>(TempCounter++));
    if (!sys::Files().Exists(directory + name)) return directory + name;
  }
  return std::string();
}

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

TVelFileDocument::TVelFileDocument(TDocTemplate* format) : TVelDocument(format) {}

TVelFileDocument::~TVelFileDocument() {
  DeleteAutosave();
}

const std::string& TVelFileDocument::TempDirectory() {
  std::string& directory = TempDirectoryCache();
  // A variable set to nothing names no folder: the next one is asked.
  if (directory.empty() && (!sys::GetEnv("TMP", directory) || directory.empty()) &&
      (!sys::GetEnv("TEMP", directory) || directory.empty()))
    directory = ".";
  return directory;
}

void TVelFileDocument::SetTempDirectory(const std::string& directory) {
  TempDirectoryCache() = directory;
}

std::string TVelFileDocument::AutosaveName() const {
  return sys::WithExtension(TempDirectory() + sys::PathSeparator() + FileTitle(), ".asv");
}

void TVelFileDocument::DeleteAutosave() const {
  // A read-only document never autosaves, so a copy under its name is
  // another editor's; and a document opened from its autosave copy must
  // not delete the very file the user is recovering from.
  if (IsReadOnly()) return;
  const std::string name = AutosaveName();
  if (name == DocPath()) return;
  sys::Files().Delete(name);
}

void TVelFileDocument::SetDocPath(const std::string& path) {
  if (!DocPath().empty()) DeleteAutosave();
  const bool sameFile = sys::EqualIgnoringCase(path, DocPath());
  TFileDocument::SetDocPath(path);
  // A name newly given stands for its file as it is now: the user chose it.
  if (!sameFile) Known = StampOf(path);
}

TVelFileDocument::TFileStamp TVelFileDocument::StampOf(const std::string& path) {
  TFileStamp stamp;
  sys::FileTimes times;
  if (path.empty() || !sys::Files().GetTimes(path, times)) return stamp;
  stamp.Exists = true;
  stamp.Size = times.Size;
  stamp.WriteStamp = times.WriteStamp;
  return stamp;
}

void TVelFileDocument::ReportWriteError(std::uint32_t error) {
  if (!FileSink) return;
  if (error == 0)
    FileSink->ShowMessage(IDS_ERROR_WRITING);
  else
    FileSink->ShowMessageWith(IDS_ERROR_WRITING_BECAUSE, sys::Files().ErrorText(error),
                              std::string());
}

bool TVelFileDocument::LacksPassword() const {
  return NativeWriterServes(Format()) && IsEncrypted() && !HasSecret();
}

bool TVelFileDocument::HasSecret() const {
  return Sealed() ? SealKey.HasKey() : TVelDocument::HasSecret();
}

void TVelFileDocument::DeriveKey(const std::string& password) {
  TBusy busy(FileSink);
  SealKey.SetPassword(password);
}

void TVelFileDocument::SetEncrypted(bool encrypted) {
  if (encrypted != IsEncrypted()) SealKey.Clear();
  TVelDocument::SetEncrypted(encrypted);
}

void TVelFileDocument::SetEncryptionLevel(TEncryptionLevel level) {
  if (level == GetEncryptionLevel()) return;
  SealKey.Clear();
  if (IsEncrypted() && level == TEncryptionLevel::Strong && !GetPassword().empty())
    DeriveKey(GetPassword());
  // The password of the compatible level goes with it.
  TVelDocument::SetEncryptionLevel(level);
}

void TVelFileDocument::SetPassword(const std::string& password) {
  if (!Sealed()) {
    TVelDocument::SetPassword(password);
    return;
  }
  SealKey.Clear();
  if (!password.empty()) DeriveKey(password);
  NoteChanged();
}

bool TVelFileDocument::EnsurePassword() {
  if (!LacksPassword()) return true;
  std::string password;
  if (!NewPassword || !NewPassword(password) || password.empty()) return false;
  SetPassword(password);
  return true;
}

bool TVelFileDocument::Autosave() {
  if (!IsDirty()) return true;
  if (LacksPassword()) return true;
  // The copy is for recovering work, so it takes what is being typed too;
  // but the note gets its own text back and the editor keeps its change
  // and its Undo, so that Revert and Undo still work after the copy.
  TPendingEdit pending;
  NotifyViews(PendingEdit, reinterpret_cast<std::intptr_t>(&pending));
  TVelNote* note = pending.Index >= 0 ? Notes.At(static_cast<unsigned>(pending.Index)) : nullptr;
  TVelNote typed;
  if (note) typed.SetText(pending.Text);
  // Like a save, through a new file that then takes the copy's place: a
  // full disk or a crash meanwhile leaves the last good copy whole.
  const std::string name = AutosaveName();
  std::string temp;
  {
    TLentText lent(note, typed.Text);
    temp = WriteTemporary(name, true);
  }
  if (temp.empty()) {
    ReportWriteError(WriteError);
    return false;
  }
  std::uint32_t error = 0;
  if (PutInPlace(temp, name, std::string(), error) == sys::Replaced::No) {
    sys::Files().Delete(temp);
    ReportWriteError(error);
    return false;
  }
  return true;
}

bool TVelFileDocument::Reset() {
  Known = TFileStamp();
  SealKey.Clear();
  SavedKey.Clear();
  return TVelDocument::Reset();
}

bool TVelFileDocument::Open(const std::string& path) {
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

bool TVelFileDocument::OfferDamagedNotes(const TVelFile& file, unsigned notesRead) {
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

int TVelFileDocument::RunReader(TVelFile& file, const std::string& path) {
  TBusy busy(FileSink);
  return FileFormats->ReadAny(file, path, Format());
}

void TVelFileDocument::TakeProperties(const TVelFile& file, bool withReadOnly) {
  Created = file.Created;
  Saved = file.Saved;
  SaveCount = file.SaveCount;
  Reserved = file.Reserved;
  DocTitle = file.DocTitle;
  SetEncrypted(file.Encrypted);
  if (file.Encrypted) {
    SetEncryptionLevel(file.Level);
    // A sealed file's reader left its key, and no password.
    if (file.Level == TEncryptionLevel::Strong)
      SealKey = file.SealKey.Copy();
    else
      SetPassword(file.Password);
  }
  if (withReadOnly) SetReadOnly(file.OpenedReadOnly);
}

bool TVelFileDocument::ReadDocument(const std::string& path) {
  TVelFile file(&Notes, FileSink);
  if (RunReader(file, path) != StatusOk) return false;
  TakeProperties(file, true);
  return true;
}

bool TVelFileDocument::WriteDocument(const std::string& path, bool autosave) {
  return Write(path, autosave, false) == StatusOk;
}

int TVelFileDocument::Write(const std::string& path, bool autosave, bool createNew) {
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
    // An autosave never gets here without a password (Autosave skips it).
    if (!EnsurePassword()) {
      Saved = previousSaved;
      return StatusBadPassword;
    }
    file.Encrypted = IsEncrypted();
    file.Level = GetEncryptionLevel();
    if (Sealed())
      file.SealKey = SealKey.Copy();
    else
      file.Password = GetPassword();
  }
  const int status = FileFormats->WriteFormat(file, path, format);
  if (status != StatusOk) {
    Saved = previousSaved;
    WriteError = file.WriteError;
    return status;
  }
  if (!autosave) ++SaveCount;
  return StatusOk;
}

std::string TVelFileDocument::WriteTemporary(const std::string& path, bool autosave) {
  // The file is created, never opened: a name someone took between our look
  // and our create (a planted link, say) is passed by, never written through
  // nor deleted.
  for (unsigned tries = 0; tries < 0x10000; ++tries) {
    const std::string temp = NextTempName(path);
    if (temp.empty()) break;
    const int status = Write(temp, autosave, true);
    if (status == StatusOk) return temp;
    if (status == StatusCannotCreate && sys::Files().Exists(temp)) continue;
    // Ours, and broken.
    if (status != StatusCannotCreate && status != StatusBadPassword) sys::Files().Delete(temp);
    break;
  }
  return std::string();
}

sys::Replaced TVelFileDocument::PutInPlace(const std::string& temp, const std::string& target,
                                           const std::string& backup, std::uint32_t& error) {
  sys::FileSystem& files = sys::Files();
  files.ClearLastError();
  const sys::Replaced replaced =
      backup.empty() ? files.Replace(temp, target) : files.ReplaceWithBackup(temp, target, backup);
  error = files.LastError();
  return replaced;
}

TUAnswer TVelFileDocument::MayReplace(const std::string& path) {
  const TFileStamp now = StampOf(path);
  // A file gone since holds no one's work; one changed, or come, since does.
  if (!now.Exists || now == Known) return TUAnswer::Yes;
  return FileSink ? FileSink->Ask(IDS_CHANGED_ELSEWHERE, true, path, std::string())
                  : TUAnswer::Cancel;
}

bool TVelFileDocument::Commit(bool force) {
  // Without a file there is nothing to write: only the views' edits are stored.
  if (DocPath().empty()) return TFileDocument::Commit(force);
  if (!IsDirty() && !force) return true;
  if (!TFileDocument::Commit(force)) return false;
  const std::string path = DocPath();
  // A refused new password is the user's choice: no write, no message.
  if (!EnsurePassword()) return false;
  sys::FileSystem& files = sys::Files();
  // A document opened through a symbolic link is saved into the file the
  // link names, so that the link stays and the file stays in its folder:
  // the temporary file and the backup are made beside that file.
  std::string target;
  if (!files.FinalPath(path, target)) {
    ReportWriteError(files.LastError());
    return false;
  }
  const std::uint32_t previousSaved = Saved;
  const std::uint32_t previousSaveCount = SaveCount;
  const std::string temp = WriteTemporary(target, false);
  if (temp.empty()) {
    ReportWriteError(WriteError);
    return false;
  }
  const TUAnswer answer = MayReplace(path);
  if (answer != TUAnswer::Yes) {
    files.Delete(temp);
    Saved = previousSaved;
    SaveCount = previousSaveCount;
    // Inside Save As, Write or Insert the name was just chosen; the user
    // chooses again by giving the command again.
    return answer == TUAnswer::No && SaveAs && !HasSavedState() && SaveAs();
  }
  // The document file keeps its name until the new file, flushed to the
  // disk by the writer, takes its place in one step: it holds a whole
  // document at every moment. When that step fails the new contents stay
  // in the temporary file, the document stays modified and the user learns
  // where. A document named like its own backup (notes.bak) has no backup.
  const std::string backup = sys::WithExtension(target, ".bak");
  const bool withBackup = MakeBackups && MakeBackups() && !sys::EqualIgnoringCase(backup, target);
  std::uint32_t error = 0;
  const sys::Replaced replaced = PutInPlace(temp, target, withBackup ? backup : "", error);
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

TVelFormat TVelFileDocument::Format() const {
  const TDocTemplate* format = GetTemplate();
  return format ? FormatFromExtension("x." + format->DefaultExt()) : TVelFormat::Native;
}

void TVelFileDocument::SaveState() {
  TVelDocument::SaveState();
  SavedKnown = Known;
  SavedKey = SealKey.Copy();
}

bool TVelFileDocument::RestoreState() {
  // Known is put back after the path, whose change would stamp it afresh.
  if (!TVelDocument::RestoreState()) return false;
  Known = SavedKnown;
  SealKey = std::move(SavedKey);
  return true;
}

void TVelFileDocument::DiscardState() {
  TVelDocument::DiscardState();
  SavedKey.Clear();
}
