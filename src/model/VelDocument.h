// The open note collection: the notes, the document's properties and the
// notifications that keep its views in step. Every change of a note goes
// through here. Its file, how it is read, saved and autosaved, is the files
// layer's (files/VelFileDocument.h), which makes every document the program
// opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Encryption.h"
#include "model/NoteArray.h"
#include "platform/Document.h"

class TVelDocument : public TFileDocument {
public:
  // The longest descriptive document title.
  static constexpr std::size_t MaxDocTitle = 254;

  // Sent to the views after the change has been made.
  enum TNotification : unsigned {
    NoteAdded = 100,        // item: index
    NoteDeleted = 101,      // item: index
    NoteMoved = 102,        // item: pointer to two std::uint32_t, old then new index
    Modified = 103,         // item: the modified state now, 0 or 1
    NotesInserted = 104,    // item: the note to make current, 0: the first; lists are rebuilt
    ReadOnlyChanged = 105,  // item: ReadOnly now, 0 or 1
    // item: pointer to a TPendingEdit for a view to fill with the text being
    // typed, which it keeps (with its Undo) and does not store in the note.
    PendingEdit = 106,
  };

  // A note's text as its editor holds it, not yet stored; Index -1: none.
  struct TPendingEdit {
    int Index = -1;
    std::string Text;
  };

  // What a save under another name, a write or an insert may change, kept so
  // that it can be put back when the operation fails or is done.
  struct TState {
    std::string Path;  // empty: none
    bool Encrypted = false;
    TEncryptionLevel Level = TEncryptionLevel::Strong;
    std::string Password;
    bool ReadOnly = false;
    bool Dirty = false;  // the modified query, views included
    TDocTemplate* Format = nullptr;
  };

  explicit TVelDocument(TDocTemplate* format = nullptr);

  bool Reset() override;

  // Notes by zero-based index; an index out of range does nothing and fails.
  unsigned NoteCount() const { return Notes.Count(); }
  const TVelNote* GetNote(int index) const;
  int IndexOfNote(const TVelNote* note) const;
  // Takes the note and answers its index; -1 when the document is full, and
  // the caller keeps the note.
  int AddNote(std::unique_ptr<TVelNote>& note);
  // Adds the notes in their order, each as AddNote would, and then tells the
  // views once: NotesInserted with the last note added (to be current), and
  // Modified (1). Every note taken leaves its entry empty; when the document
  // fills up, the rest stay with the caller. Answers how many were added,
  // and the index of the last of them (-1 when none) in `lastIndex`.
  unsigned AddNotes(std::vector<std::unique_ptr<TVelNote>>& notes, int& lastIndex);
  bool DeleteNote(int index);
  // Marks the document modified even when the text is the same.
  bool SetNoteText(int index, const std::string& text);
  bool SetNoteText(int index, const char* text);
  // Answers the note's new index, or -1.
  int RenameNote(int index, const std::string& title);
  // Where the editor was; not a change of the document.
  bool SetNoteViewState(int index, std::uint32_t caretPos, std::uint32_t topLine);

  bool IsEncrypted() const { return Encrypted; }
  TEncryptionLevel GetEncryptionLevel() const { return Level; }
  // The password the document keeps; a document whose file keeps a key
  // instead (files/VelFileDocument.h) keeps none at the strong level.
  const std::string& GetPassword() const { return Password; }
  // Whether a save has what it needs to encipher: a password here, or what
  // the file's side keeps instead.
  virtual bool HasSecret() const { return !Password.empty(); }
  bool IsReadOnly() const { return ReadOnly; }
  const std::string& GetDocTitle() const { return DocTitle; }
  std::uint32_t GetCreated() const { return Created; }
  std::uint32_t GetSaved() const { return Saved; }
  std::uint16_t GetReserved() const { return Reserved; }
  std::uint32_t GetSaveCount() const { return SaveCount; }

  // A read-only document stays unmodified: entering read-only stores the
  // views' pending edits and then clears the modified state.
  void SetReadOnly(bool readOnly);
  // Changing the encryption forgets the password, so the next save asks;
  // a newly encrypted document gets the strong level. The file's side
  // overrides these three to keep its key in step.
  virtual void SetEncrypted(bool encrypted);
  // A password belongs to its level: changing the level forgets it.
  virtual void SetEncryptionLevel(TEncryptionLevel level);
  virtual void SetPassword(const std::string& password);
  void SetDocTitle(const std::string& title);

  virtual void SaveState();
  // Puts the snapshot back and drops it; false when there is none.
  virtual bool RestoreState();
  virtual void DiscardState();

protected:
  bool HasSavedState() const { return SavedState != nullptr; }
  // Marks the document modified and tells the views.
  void NoteChanged();

  // The file's side reads these from the file and writes them to it.
  TNoteArray Notes;
  std::uint32_t Created = 0;
  std::uint32_t Saved = 0;
  std::string DocTitle;
  std::uint16_t Reserved = 0;
  std::uint32_t SaveCount = 0;

private:
  std::string Password;
  bool Encrypted = false;
  TEncryptionLevel Level = TEncryptionLevel::Strong;
  bool ReadOnly = false;
  std::unique_ptr<TState> SavedState;
};
