// Whole notes on the system clipboard as CF_TEXT.
#include "exchange/win32/Clipboard.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "exchange/NoteClipboard.h"
#include "model/NoteArray.h"
#include "model/VelDocument.h"
#include "resources/Strings.h"
#include "resources/win32/Message.h"

namespace {

// The clipboard wants movable memory; GMEM_SHARE is what 16-bit programs looked for.
constexpr UINT ClipAllocation = GMEM_MOVEABLE | GMEM_SHARE;

void ShowClipboardMessage(HWND owner, unsigned stringId) {
  VelMessageBox(owner, stringId, TMessageKind::UserError);
}

// Shows the wait cursor for the life of the object.
class TWaitCursor {
public:
  // SetCursor answers the cursor it replaces, which the destructor puts back. Copying is deleted
  // because each copy would restore the cursor again.
  TWaitCursor() : Previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~TWaitCursor() { SetCursor(Previous); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
  HCURSOR Previous;
};

}  // namespace

// ---- UClipStreamBuf

UClipStreamBuf::UClipStreamBuf(std::size_t size) : Size(size ? size : 1) {}

UClipStreamBuf::UClipStreamBuf(HGLOBAL block) : Block(block), Attached(true), Size(0) {
  if (!block) return;
  BlockSize = GlobalSize(block);
  Size = BlockSize;
  Locked = static_cast<char*>(GlobalLock(block));
  // A failed lock leaves the get area empty, so a reader sees the end of the stream at once.
  if (!Locked) {
    BlockSize = 0;
    return;
  }
  // GlobalSize may answer more than was asked for when the block was allocated, so the NUL, not
  // the block's size, normally marks where the text stops.
  const void* nul = std::memchr(Locked, '\0', BlockSize);
  const std::size_t length =
      nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - Locked) : BlockSize;
  setg(Locked, Locked, Locked + length);
}

UClipStreamBuf::~UClipStreamBuf() {
  Unlock();
  if (Owned && Block) GlobalFree(Block);
}

// Block keeps its value while Owned goes false: with the put area gone the next write reaches
// Grow, which refuses a block it does not own.
HGLOBAL UClipStreamBuf::Release() {
  if (Attached || !Owned) return nullptr;
  Unlock();
  Owned = false;
  setp(nullptr, nullptr);
  return Block;
}

std::size_t UClipStreamBuf::Written() const {
  return static_cast<std::size_t>(pptr() - pbase());
}

void UClipStreamBuf::Unlock() {
  if (Locked && Block) GlobalUnlock(Block);
  Locked = nullptr;
}

// The old block is freed only after the new one is allocated, locked and filled, so a failure
// leaves the bytes written so far intact. With a Size of 1024 the block goes from nothing to 1024,
// 2048, then 3072 bytes.
bool UClipStreamBuf::Grow() {
  // A block that is someone else's, or already handed over, stays as it is.
  if (Attached || (Block && !Owned)) return false;
  const std::size_t written = Written();
  const std::size_t newSize = BlockSize + Size;
  HGLOBAL newBlock = GlobalAlloc(ClipAllocation, newSize);
  char* memory = newBlock ? static_cast<char*>(GlobalLock(newBlock)) : nullptr;
  if (!memory) {
    if (newBlock) GlobalFree(newBlock);
    return false;
  }
  if (written) std::memcpy(memory, Locked, written);
  Unlock();
  if (Block) GlobalFree(Block);
  Block = newBlock;
  Owned = true;
  BlockSize = newSize;
  Locked = memory;
  setp(memory, memory + newSize);
  // setp puts the write position back at the start, so it is moved past the copied bytes.
  pbump(static_cast<int>(written));
  return true;
}

std::streambuf* UClipStreamBuf::setbuf(char_type* /*buffer*/, std::streamsize size) {
  if (size > 0) Size = static_cast<std::size_t>(size);
  return this;
}

// The whole text is in the get area from the start, so there is never more to fetch. to_int_type
// keeps a byte of 0xFF distinct from eof.
UClipStreamBuf::int_type UClipStreamBuf::underflow() {
  return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

UClipStreamBuf::int_type UClipStreamBuf::overflow(int_type c) {
  // An eof argument carries no character to store; not_eof turns it into a value that reports
  // success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (pptr() == epptr() && !Grow()) return traits_type::eof();
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

UClipStreamBuf::pos_type UClipStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode which) {
  const pos_type failed(off_type(-1));
  if (Attached) {
    // Reading: anywhere within the text.
    if (!(which & std::ios_base::in)) return failed;
    const off_type end = egptr() - eback();
    off_type base = 0;
    if (dir == std::ios_base::cur) base = gptr() - eback();
    if (dir == std::ios_base::end) base = end;
    const off_type target = base + offset;
    if (target < 0 || target > end) return failed;
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
  }
  // Writing: back within what was written, so a stream can tell its position.
  if (!(which & std::ios_base::out)) return failed;
  const off_type written = static_cast<off_type>(Written());
  off_type base = 0;
  if (dir == std::ios_base::cur || dir == std::ios_base::end) base = written;
  // The write position is also the end of what was written, so cur and end share a base. After 10
  // bytes, an offset of -4 gives 6: Written() then answers 6, and seeking forward to 10 fails.
  const off_type target = base + offset;
  if (target < 0 || target > written) return failed;
  if (target != written) {
    // pbump moves relative to the current position, so setp first returns it to the start of the
    // block.
    setp(pbase(), epptr());
    pbump(static_cast<int>(target));
  }
  return pos_type(target);
}

UClipStreamBuf::pos_type UClipStreamBuf::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

int UClipStreamBuf::sync() {
  return 0;
}

// ---- The note commands

bool CopyNoteToClipboard(TUNoteClipboardSink& sink, int index) {
  // Storing comes before the note is fetched, so that the copy includes what was just typed.
  sink.StorePendingEdits();
  const TVelNote* note = sink.ClipboardDocument().GetNote(index);
  if (!note) return false;
  HWND owner = sink.ClipboardWindow();
  if (!OpenClipboard(owner)) {
    ShowClipboardMessage(owner, IDS_CLIPBOARD_OPEN_FAILED);
    return false;
  }
  // Messages wait until the clipboard is closed again: a modal box must not
  // keep it from every other program.
  if (!EmptyClipboard()) {
    CloseClipboard();
    ShowClipboardMessage(owner, IDS_CLIPBOARD_EMPTY_FAILED);
    return false;
  }
  // The exact size makes the first allocation the only one: a title of 4 and a text of 8
  // characters need 4 + 2 + 8 + 1 = 15 bytes.
  UClipStreamBuf buffer(NoteClipboardSize(*note));
  std::ostream out(&buffer);
  const bool written = WriteNoteClipboardForm(out, *note);
  // Release also unlocks the block, which SetClipboardData requires. It runs even after a failed
  // write, so from here freeing an unplaced block falls to this function.
  HGLOBAL block = buffer.Release();
  // The clipboard owns the block once SetClipboardData has taken it.
  const bool placed = written && block && SetClipboardData(CF_TEXT, block);
  if (!placed && block) GlobalFree(block);
  CloseClipboard();
  if (!placed) ShowClipboardMessage(owner, IDS_CLIPBOARD_WRITE_FAILED);
  return placed;
}

bool CutNote(TUNoteClipboardSink& sink) {
  const int index = sink.ClipboardCurrent();
  if (index < 0) return false;
  if (!CopyNoteToClipboard(sink, index)) return false;
  return sink.ClipboardDocument().DeleteNote(index);
}

unsigned PasteNotes(TUNoteClipboardSink& sink) {
  HWND owner = sink.ClipboardWindow();
  TVelDocument& document = sink.ClipboardDocument();
  // Checked up front because an empty paste does not report a full document.
  if (document.NoteCount() >= TNoteArray::MaxNotes) {
    ShowClipboardMessage(owner, IDS_DOCUMENT_FULL);
    return 0;
  }
  // The editor's text goes into its note before the clipboard is touched.
  sink.StorePendingEdits();
  if (!OpenClipboard(owner)) {
    ShowClipboardMessage(owner, IDS_CLIPBOARD_OPEN_FAILED);
    return 0;
  }
  TPasteOutcome outcome;
  {
    // The inner scope ends before the message below, so the wait cursor is gone by the time a box
    // appears.
    TWaitCursor wait;
    TPastedNotes pasted;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
      // Buffer and stream end with this block, which unlocks the clipboard's memory before
      // CloseClipboard.
      UClipStreamBuf buffer(static_cast<HGLOBAL>(block));
      std::istream in(&buffer);
      // With 7998 of 8000 notes present the room is 2: two sections are read, and a third only
      // sets DocumentFull.
      pasted = ReadPastedNotes(in, TNoteArray::MaxNotes - document.NoteCount());
    }
    // Other programs may have the clipboard again while the views catch up.
    CloseClipboard();
    outcome = AddPastedNotes(pasted, document);
  }
  if (outcome.DocumentFull) ShowClipboardMessage(owner, IDS_DOCUMENT_FULL);
  return outcome.Added;
}

bool ClipboardHasText() {
  return IsClipboardFormatAvailable(CF_TEXT) != FALSE;
}
