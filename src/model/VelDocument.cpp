/*
 * Keeps one document's notes, encryption settings and read-only state, and tells the views what
 * changed. Note edits follow one order: change the array, mark the document dirty, send the
 * specific event if there is one, then Modified, so views that read the document back find the new
 * state. SaveState and RestoreState carry the path, format and flags across an operation that may
 * have to be undone, but not the notes.
 */
#include "model/VelDocument.h"

#include <string>

#include "sys/Sys.h"

TVelDocument::TVelDocument(TDocTemplate* format) : TFileDocument(format), Created(sys::Now()) {}

// Assigns the fields directly because the setters would mark the document dirty and notify views.
// The notes are not touched here.
bool TVelDocument::Reset() {
  Encrypted = false;
  Level = TEncryptionLevel::Strong;
  Password.clear();
  ReadOnly = false;
  SetDirty(false);
  SavedState.reset();
  Created = sys::Now();
  Saved = 0;
  DocTitle.clear();
  Reserved = 0;
  SaveCount = 0;
  return true;
}

// Also the range check for the methods below that take an index: null means there is no such note.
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
    // Taken before Add, which empties the caller's pointer on success. When the array is full the
    // loop stops, and the remaining notes stay with the caller.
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
  // Sent once for the whole batch, and with the note itself, since earlier indexes may have
  // shifted: adding B and then A to an empty document moves B from 0 to 1.
  NotifyViews(NotesInserted, reinterpret_cast<std::intptr_t>(last));
  NotifyViews(Modified, 1);
  return added;
}

bool TVelDocument::DeleteNote(int index) {
  if (!GetNote(index)) return false;
  // The returned owner is dropped at once, which deletes the note; views get an index whose note
  // is already gone.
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

// The note is taken out and added again because Add's binary search relies on title order. In A,
// B, D, renaming A to C leaves B, D and inserts at 1, so views get the pair 0, 1; the second index
// counts after the removal.
int TVelDocument::RenameNote(int index, const std::string& title) {
  if (!GetNote(index)) return -1;
  SetDirty(true);
  std::unique_ptr<TVelNote> note = Notes.Detach(static_cast<unsigned>(index));
  note->SetTitle(title);
  // There is room again: the note has just left the array.
  const int newIndex = Notes.Add(note);
  const std::uint32_t move[2] = {static_cast<std::uint32_t>(index),
                                 static_cast<std::uint32_t>(newIndex)};
  // The pair lives on this stack frame, so a view must read it during the call and not keep the
  // pointer.
  NotifyViews(NoteMoved, reinterpret_cast<std::intptr_t>(move));
  NotifyViews(Modified, 1);
  return newIndex;
}

// Caret and scroll position do not count as a change: the document is not marked dirty and no view
// is told.
bool TVelDocument::SetNoteViewState(int index, std::uint32_t caretPos, std::uint32_t topLine) {
  if (!GetNote(index)) return false;
  Notes.At(static_cast<unsigned>(index))->SetViewState(caretPos, topLine);
  return true;
}

// The commit request must come before the dirty flag is cleared, since text that views hand over
// then can set the flag again.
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

// Both this and a change of level clear the password, so SetPassword has to come after them.
void TVelDocument::SetEncrypted(bool encrypted) {
  if (encrypted == Encrypted) return;
  Encrypted = encrypted;
  if (encrypted) Level = TEncryptionLevel::Strong;
  Password.clear();
  NoteChanged();
}

void TVelDocument::SetEncryptionLevel(TEncryptionLevel level) {
  if (level == Level) return;
  Level = level;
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
  // Compared after shortening, so titles that differ only beyond the limit do not make the
  // document dirty.
  if (kept == DocTitle) return;
  DocTitle = kept;
  SetDirty(true);
}

// Replaces any earlier snapshot.
void TVelDocument::SaveState() {
  auto state = std::make_unique<TState>();
  state->Path = DocPath();
  state->Encrypted = Encrypted;
  state->Level = Level;
  state->Password = Password;
  state->ReadOnly = ReadOnly;
  state->Dirty = IsDirty();
  state->Format = GetTemplate();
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
  // Put back as they were, not set anew: the modified state follows, and
  // the file's side puts its key back itself.
  Encrypted = state->Encrypted;
  Level = state->Level;
  Password = state->Encrypted ? state->Password : std::string();
  SetDirty(state->Dirty);
  // Must follow SetDirty, because entering read-only clears the flag: a snapshot both dirty and
  // read-only ends up not dirty.
  SetReadOnly(state->ReadOnly);
  // Needed for a writable snapshot: ReadOnly is already false by then, so SetReadOnly returns
  // early without telling the views.
  NotifyViews(ReadOnlyChanged, ReadOnly);
  // Entering read-only above has cleared the flag again.
  NotifyViews(Modified, state->Dirty && !ReadOnly);
  return true;
}

void TVelDocument::DiscardState() {
  SavedState.reset();
}
