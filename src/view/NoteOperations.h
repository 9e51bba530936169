// The note operations: add, select, rename, set the text, insert, delete,
// duplicate, and cut, copy and paste of whole notes and of the editor's
// selection, each written once with its guards. The menu commands ask the
// user what they need and then call them (NoteCommands.h), automation
// calls them as they are; either way a refusal has one reason.
#pragma once

#include <string>

#include "view/CaretMovement.h"

class TVelDocument;

// Why an operation did nothing; None when it was done.
enum class TNoteRefusal {
  None,
  NoDocument,     // nothing to work on: no document, or no view of it
  ReadOnly,       // the document is read-only
  NoCurrentNote,  // the operation is on the current note, and there is none
  InvalidIndex,   // no note has that index
  DocumentFull,   // no more notes fit
  TooLong,        // the title or text would be longer than a note holds
  Failed,         // the view could not, and has told the user why
};

// The reason automation gives after "Error: "; null where it says only
// "Error".
const char* RefusalReason(TNoteRefusal refusal);
// The message a menu command shows for it; 0 for none: the enabling rules
// keep those commands from the user, and a failure was told already.
unsigned RefusalMessage(TNoteRefusal refusal);

// What the operations ask of the view that shows the document: its
// current note, its editor and the clipboard through its window.
class TNoteViewSink {
public:
  virtual ~TNoteViewSink() = default;

  // -1 when no note is current.
  virtual int CurrentNote() const = 0;
  // Stores the editor's caret, scroll position and changed text in the
  // current note.
  virtual void CommitEditor() = 0;
  // Remembers the current note for going back, then makes note index
  // current with its text in the editor; false when it could not, after
  // telling the user.
  virtual bool ShowNote(int index) = 0;

  // The editor of the current note: its selection, length and lines.
  virtual TCaretEditor& Editor() = 0;
  // The program's changes to the editor's text, each an edit of the current
  // note when the text changed. A replaced selection goes in whole, past
  // the editor's limit on typing, without Undo.
  virtual void ReplaceSelection(const std::string& text) = 0;
  virtual void SetEditorText(const std::string& text) = 0;
  virtual void CutSelection() = 0;
  virtual void CopySelection() = 0;
  virtual void PasteSelection() = 0;

  // Whole notes as clipboard text; each tells the user what went wrong.
  // Puts note index on the clipboard; false when it did not.
  virtual bool CopyNoteToClipboard(int index) = 0;
  // Adds the clipboard's notes, the last of them current, telling the user
  // when the document fills up on the way; answers how many.
  virtual unsigned PasteNotesFromClipboard() = 0;
};

class TNoteOperations {
public:
  // Both must outlive the operations.
  TNoteOperations(TVelDocument& document, TNoteViewSink& view) : Document(document), View(view) {}
  TNoteOperations(const TNoteOperations&) = delete;
  TNoteOperations& operator=(const TNoteOperations&) = delete;

  TVelDocument& GetDocument() const { return Document; }
  TNoteViewSink& GetView() const { return View; }
  // -1 when no note is current.
  int CurrentNote() const { return View.CurrentNote(); }
  // Stores what the editor holds in the current note.
  void CommitEditor() { View.CommitEditor(); }

  // The guards alone, for commands that ask the user before they run:
  // adding a note, and changing or taking away the current one.
  TNoteRefusal CanAdd() const;
  TNoteRefusal CanChangeCurrent() const;
  TNoteRefusal CanSelect(int index) const;

  // A new note with that title and no text, current.
  TNoteRefusal AddNote(const std::string& title);
  // The note to go back to becomes the current one, note index current.
  TNoteRefusal SelectNote(int index);
  // The current note gets the title, even its own (a change all the same).
  TNoteRefusal RenameNote(const std::string& title);
  // The editor's whole text, as an edit of the current note.
  TNoteRefusal SetText(const std::string& text);
  // The text in place of the editor's selection.
  TNoteRefusal InsertText(const std::string& text);
  TNoteRefusal DeleteNote();
  // A copy of the current note (title, text, view state) beside it, current.
  TNoteRefusal DuplicateNote();
  // Whole notes through the clipboard: the current one copied (and, cut,
  // deleted once the copy is made), or the clipboard's notes added.
  TNoteRefusal CutNote();
  TNoteRefusal CopyNote();
  TNoteRefusal PasteNotes();
  // The editor's selection through the clipboard.
  TNoteRefusal CutText();
  TNoteRefusal CopyText();
  TNoteRefusal PasteText();

private:
  // Whether the editor's selection can become text with the note still
  // within what it holds.
  bool FitsSelection(const std::string& text);

  TVelDocument& Document;
  TNoteViewSink& View;
};
