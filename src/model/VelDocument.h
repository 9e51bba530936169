// The open note collection: the notes, the document's properties and the
// notifications that keep its views in step. Every change of a note goes
// through here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "files/VelFile.h"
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
    NotesInserted = 104,    // item: 0; views rebuild their lists
    ReadOnlyChanged = 105,  // item: ReadOnly now, 0 or 1
  };

  // What a save under another name, a write or an insert may change, kept so
  // that it can be put back when the operation fails or is done.
  struct TState {
    std::string Path;  // empty: none
    bool Encrypted = false;
    std::string Password;
    bool ReadOnly = false;
    bool Dirty = false;  // the modified query, views included
    TDocTemplate* Format = nullptr;
  };

  explicit TVelDocument(TDocTemplate* format = nullptr);
  ~TVelDocument() override;

  bool Reset() override;

  // Sets the path when one is given and reads the document's file, when it
  // has one, replacing its properties; the document is then unmodified.
  // A failed read fails (the reader has told the user why).
  bool Open(const std::string& path) override;
  // Reads the file in the document's format (detecting it for the formats
  // that do not fix one) into the notes held already, and takes the file's
  // properties. False when the read failed.
  bool ReadDocument(const std::string& path);
  // Writes the notes in the document's format; a save (not an autosave)
  // stamps the save time and counts the save when it succeeds.
  bool WriteDocument(const std::string& path, bool autosave);
  // The save: through a temporary file in the document's directory that
  // then takes the document file's place, so a failed write never damages
  // the file. Without changes and without force nothing is written. A
  // document without a path has no file: only the views store their edits.
  bool Commit(bool force) override;

  // The periodic safety copy of a modified document, in its own format, in
  // the temporary directory (AutosaveName). Changes neither the save time,
  // the save count, the modified state nor the path. Nothing to do, or an
  // encrypted document still without password: success without a copy.
  bool Autosave();
  // The temporary directory, a separator and the file title with the
  // extension .asv; documents with the same file title share it.
  std::string AutosaveName() const;
  // TMP, else TEMP, else "."; looked up once. Tests may set it.
  static const std::string& TempDirectory();
  static void SetTempDirectory(const std::string& directory);

  // Leaving a name also leaves its autosave copy behind: it is deleted.
  void SetDocPath(const std::string& path) override;

  // Asks the user for a new password (entered twice); false when refused.
  using TNewPasswordSource = std::function<bool(std::string& password)>;
  // Used when an encrypted document without a password is saved; without
  // a source such a save fails and nothing is written.
  void SetNewPasswordSource(TNewPasswordSource source) { NewPassword = std::move(source); }

  // Where reads and writes ask for passwords and report problems: the
  // program's main window. Not owned; null shows nothing and gives no password.
  void SetFileSink(TUFileSink* sink) { FileSink = sink; }
  TUFileSink* GetFileSink() const { return FileSink; }

  // Notes by zero-based index; an index out of range does nothing and fails.
  unsigned NoteCount() const { return Notes.Count(); }
  const TVelNote* GetNote(int index) const;
  int IndexOfNote(const TVelNote* note) const;
  // Takes the note and answers its index; -1 when the document is full, and
  // the caller keeps the note.
  int AddNote(std::unique_ptr<TVelNote>& note);
  bool DeleteNote(int index);
  // Marks the document modified even when the text is the same.
  bool SetNoteText(int index, const std::string& text);
  bool SetNoteText(int index, const char* text);
  // Answers the note's new index, or -1.
  int RenameNote(int index, const std::string& title);
  // Where the editor was; not a change of the document.
  bool SetNoteViewState(int index, std::uint32_t caretPos, std::uint32_t topLine);

  bool IsEncrypted() const { return Encrypted; }
  const std::string& GetPassword() const { return Password; }
  bool IsReadOnly() const { return ReadOnly; }
  const std::string& GetDocTitle() const { return DocTitle; }
  std::uint32_t GetCreated() const { return Created; }
  std::uint32_t GetSaved() const { return Saved; }
  std::uint16_t GetReserved() const { return Reserved; }
  std::uint32_t GetSaveCount() const { return SaveCount; }

  // A read-only document stays unmodified: entering read-only stores the
  // views' pending edits and then clears the modified state.
  void SetReadOnly(bool readOnly);
  // Changing the encryption forgets the password, so the next save asks.
  void SetEncrypted(bool encrypted);
  void SetPassword(const std::string& password);
  void SetDocTitle(const std::string& title);

  // The file format the template stands for; Native without a template.
  TVelFormat Format() const;

  void SaveState();
  // Puts the snapshot back and drops it; false when there is none.
  bool RestoreState();
  void DiscardState();

private:
  void NoteChanged();
  void DeleteAutosave() const;

  TNoteArray Notes;
  std::string Password;
  bool Encrypted = false;
  bool ReadOnly = false;
  std::unique_ptr<TState> SavedState;
  std::uint32_t Created = 0;
  std::uint32_t Saved = 0;
  std::string DocTitle;
  std::uint16_t Reserved = 0;
  std::uint32_t SaveCount = 0;
  TUFileSink* FileSink = nullptr;
  TNewPasswordSource NewPassword;
};
