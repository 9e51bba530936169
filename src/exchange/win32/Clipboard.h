// The note commands Cut, Copy and Paste on the system clipboard. Whole notes
// travel as CF_TEXT only; the editor's own clipboard commands are the edit
// control's business.
#pragma once

#include <windows.h>

#include <cstddef>
#include <streambuf>

class TVelDocument;

// A stream buffer over movable, shareable global memory, the kind the
// clipboard takes and gives.
class UClipStreamBuf : public std::streambuf {
public:
  static constexpr std::size_t DefaultSize = 1024;

  // Writing: nothing is allocated before the first character; a full block
  // grows by `size` bytes (at least 1).
  explicit UClipStreamBuf(std::size_t size = DefaultSize);
  // Reading a block that belongs to someone else (the clipboard): its bytes
  // up to the first NUL, or to its end, are the get area. The block is
  // locked while the buffer lives and is never freed or grown here.
  explicit UClipStreamBuf(HGLOBAL block);
  ~UClipStreamBuf() override;
  UClipStreamBuf(const UClipStreamBuf&) = delete;
  UClipStreamBuf& operator=(const UClipStreamBuf&) = delete;

  // Hands the written block over, unlocked, and stops owning it; null when
  // nothing was written or the buffer is attached. Writing afterwards fails.
  HGLOBAL Release();
  // Bytes written so far.
  std::size_t Written() const;

protected:
  // Only records the allocation size for later growth; the buffer argument is ignored.
  std::streambuf* setbuf(char_type* buffer, std::streamsize size) override;
  int_type underflow() override;
  int_type overflow(int_type c) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  int sync() override;

private:
  bool Grow();
  void Unlock();

  HGLOBAL Block = nullptr;
  bool Owned = false;
  bool Attached = false;
  std::size_t Size;  // allocation size, and the step of growth
  std::size_t BlockSize = 0;
  char* Locked = nullptr;  // the block's locked address, null when unlocked
};

// What the clipboard commands need from the view that runs them.
class TUNoteClipboardSink {
public:
  virtual ~TUNoteClipboardSink() = default;
  // Opens the clipboard and owns the message boxes.
  virtual HWND ClipboardWindow() const = 0;
  virtual TVelDocument& ClipboardDocument() const = 0;
  // Index of the current note; -1 when none.
  virtual int ClipboardCurrent() const = 0;
  // Writes the editor's pending changes into the current note.
  virtual void StorePendingEdits() = 0;
};

// Puts note `index` of the sink's document on the clipboard as its title,
// CR LF and text, after storing the pending edits. A failure to open, empty
// or write the clipboard beeps, shows its message and fails; so does an
// index without a note (silently).
bool CopyNoteToClipboard(TUNoteClipboardSink& sink, int index);
// Copies the current note and deletes it only when the copy succeeded.
// Answers whether the note was deleted; choosing the next current note is
// the caller's business (the document has sent NoteDeleted), and so is
// refusing a read-only document (the enabler).
bool CutNote(TUNoteClipboardSink& sink);
// Adds the clipboard's text as notes, one per form-feed section: all are
// read and the clipboard closed, then they go into the document in one
// step, whose NotesInserted has the view rebuild its list once and make the
// last of them current. A full document, or one that fills up on the way,
// shows "Document full"; the notes pasted before stay. No text on the
// clipboard adds nothing and shows nothing. Answers the number of notes added.
unsigned PasteNotes(TUNoteClipboardSink& sink);

// Message boxes come after the clipboard is closed again, so that it is
// never held while the user reads one.

// Whether the clipboard offers CF_TEXT (also when the system makes it from
// another text format). Does not open the clipboard.
bool ClipboardHasText();
