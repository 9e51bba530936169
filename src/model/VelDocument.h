// The open note collection: the notes, the document's properties and the
// notifications that keep its views in step. Every change of a note goes
// through here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/FileSink.h"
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

  // What the document knows of its file as this program last read or wrote
  // it, to tell whether someone else has written it since.
  struct TFileStamp {
    bool Exists = false;
    std::uint64_t Size = 0;
    std::uint64_t WriteStamp = 0;
    bool operator==(const TFileStamp& other) const {
      return Exists == other.Exists && Size == other.Size && WriteStamp == other.WriteStamp;
    }
  };
  static TFileStamp StampOf(const std::string& path);

  // What a save under another name, a write or an insert may change, kept so
  // that it can be put back when the operation fails or is done.
  struct TState {
    std::string Path;  // empty: none
    bool Encrypted = false;
    std::string Password;
    bool ReadOnly = false;
    bool Dirty = false;  // the modified query, views included
    TDocTemplate* Format = nullptr;
    TFileStamp Known;  // of the file at Path
  };

  explicit TVelDocument(TDocTemplate* format = nullptr);
  ~TVelDocument() override;

  bool Reset() override;

  // Sets the path when one is given and reads the document's file, when it
  // has one, replacing its properties; the document is then unmodified.
  // A failed read fails (the reader has told the user why); but when a
  // damaged native or card file gave some notes, the user may take them as
  // a new, unnamed, modified document, and the open succeeds.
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
  // When the file has changed since this program last read or wrote it,
  // the user decides first: replace it, save under another name, or not.
  bool Commit(bool force) override;

  // The periodic safety copy of a modified document, in its own format, in
  // the temporary directory (AutosaveName). Changes neither the save time,
  // the save count, the modified state nor the path, and takes the text
  // being typed without taking it from the editor. Nothing to do, or an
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

  // Saves the document under a name the user chooses (Save As); false when
  // cancelled or failed. Used when the user would rather not replace a file
  // that changed elsewhere; without it that answer saves nothing.
  using TSaveAsHandler = std::function<bool()>;
  void SetSaveAsHandler(TSaveAsHandler handler) { SaveAs = std::move(handler); }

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
  // Runs the readers with the wait cursor shown; ReadAny's status.
  int RunReader(TVelFile& file, const std::string& path);
  // Takes the properties a read found; the read-only state only when asked.
  void TakeProperties(const TVelFile& file, bool withReadOnly);
  // Offers the notes a damaged file gave as a new, unnamed document.
  bool OfferDamagedNotes(const TVelFile& file, unsigned notesRead);
  // The writer of the document's format, with the wait cursor shown; the
  // status, and the system's reason in WriteError.
  int Write(const std::string& path, bool autosave, bool createNew);
  // Writes a new temporary file beside `path`; its name, or empty.
  std::string WriteTemporary(const std::string& path);
  // Whether the save may replace the file: asked when it changed elsewhere.
  TUAnswer MayReplace(const std::string& path);
  // "Error writing file", with the system's reason when there is one.
  void ReportWriteError(std::uint32_t error);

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
  TSaveAsHandler SaveAs;
  TFileStamp Known;              // of the file at DocPath()
  std::uint32_t WriteError = 0;  // the system's reason for the last failed write
};
