// The note commands on the real clipboard. Message boxes are closed by a
// watcher thread (MessageBoxWatcher.h), which records what they said.
#include "exchange/win32/Clipboard.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <istream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/NoteArray.h"
#include "model/VelDocument.h"
#include "resources/Strings.h"

#include "MessageBoxWatcher.h"

namespace {

using namespace std::string_literals;

// ---- The clipboard as another program sees it

bool SetClipboardBytes(UINT format, const std::string& bytes) {
  // EmptyClipboard and SetClipboardData both need the clipboard open, so nothing is placed when
  // another program holds it and the caller gets false.
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool placed = true;
  // Format 0 places nothing and leaves the clipboard empty, which counts as success; SetUp and the
  // empty clipboard case rely on this.
  if (format) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block) {
      std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
      GlobalUnlock(block);
    }
    placed = block && SetClipboardData(format, block);
    // After a successful SetClipboardData the block belongs to the system and must not be freed
    // here; only a refused block is still ours.
    if (!placed && block) GlobalFree(block);
  }
  CloseClipboard();
  return placed;
}

bool SetClipboardText(const std::string& text) {
  // CF_TEXT ends at a NUL, which the string's size does not count, so it is added as a real byte:
  // "kept" is placed as 5 bytes.
  return SetClipboardBytes(CF_TEXT, text + '\0');
}

// The CF_TEXT block's bytes up to and including its first NUL; "<none>"
// when the clipboard holds no text.
std::string ClipboardText() {
  // A distinct answer keeps a clipboard that could not be opened from passing for one without
  // text.
  if (!OpenClipboard(nullptr)) return "<closed>";
  std::string bytes = "<none>";
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    const char* memory = static_cast<const char*>(GlobalLock(block));
    const std::size_t size = GlobalSize(block);
    bytes.assign(memory, size);
    const std::size_t nul = bytes.find('\0');
    // GlobalSize may exceed the size asked for, so the bytes after the NUL mean nothing. The NUL
    // itself is kept, which lets the tests check that the terminator was placed; a block without
    // one comes back whole.
    if (nul != std::string::npos) bytes.resize(nul + 1);
    GlobalUnlock(block);
  }
  CloseClipboard();
  return bytes;
}

// ---- Message boxes

std::string Box(unsigned id) {
  return "Vel: " + LoadText(id);
}

// ---- Another program holding the clipboard open

// Opens the clipboard for a window of its own thread and keeps it open
// until the object goes.
class TClipboardHolder {
public:
  // Returns only once the thread has tried to open the clipboard, so IsHolding() is settled from
  // the start. The wait is for any result, true or false; a failed attempt does not block it.
  TClipboardHolder() : Thread([this] { Hold(); }) {
    std::unique_lock<std::mutex> lock(Guard);
    Changed.wait(lock, [this] { return Opened.has_value(); });
  }
  ~TClipboardHolder() {
    {
      std::lock_guard<std::mutex> lock(Guard);
      // Set under the lock so that Hold() cannot check the flag, miss the notification and sleep
      // on; the join would then never return.
      Done = true;
    }
    Changed.notify_all();
    Thread.join();
  }
  // Needs no lock: Opened is written once, before the constructor returns.
  bool IsHolding() const { return Opened.value_or(false); }

private:
  // Runs wholly on the holder's own thread, because a window can be destroyed only by the thread
  // that created it and the clipboard is closed by the thread that opened it.
  void Hold() {
    HWND window =
        CreateWindowA("STATIC", "holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool opened = window && OpenClipboard(window);
    {
      std::lock_guard<std::mutex> lock(Guard);
      Opened = opened;
    }
    Changed.notify_all();
    std::unique_lock<std::mutex> lock(Guard);
    // The predicate also covers a destructor that sets Done before this wait begins.
    Changed.wait(lock, [this] { return Done; });
    if (opened) CloseClipboard();
    if (window) DestroyWindow(window);
  }

  std::mutex Guard;
  std::condition_variable Changed;
  std::optional<bool> Opened;
  bool Done = false;
  // Declared last because members are initialised in this order: the thread uses the mutex, the
  // condition and both flags as soon as it starts.
  std::thread Thread;
};

// ---- The view's side

class TTestSink : public TUNoteClipboardSink {
public:
  explicit TTestSink(HWND window) : Window(window) {}
  HWND ClipboardWindow() const override { return Window; }
  TVelDocument& ClipboardDocument() const override { return Document; }
  int ClipboardCurrent() const override { return Current; }
  // Counts each call, even one with nothing pending, so tests can tell whether a command asked for
  // the edits at all. With PendingText set, Current must be the index of the note it belongs to.
  void StorePendingEdits() override {
    ++Stores;
    if (PendingText.empty()) return;
    Document.SetNoteText(Current, PendingText);
    PendingText.clear();
  }

  // The note's index, -1 when the document is full.
  int Add(const std::string& title, const std::string& text) {
    auto note = std::make_unique<TVelNote>(title, text);
    return Document.AddNote(note);
  }
  // The titles in document order, joined by commas: notes added as z, a, k give "a,k,z", as the
  // document sorts by title.
  std::string Titles() const {
    std::string titles;
    for (unsigned i = 0; i < Document.NoteCount(); ++i) {
      titles += (i ? "," : "") + Document.GetNote(static_cast<int>(i))->Title;
    }
    return titles;
  }

  HWND Window;
  // Mutable because the const ClipboardDocument() hands out a reference through which the commands
  // change the document.
  mutable TVelDocument Document;
  int Current = -1;
  std::string PendingText;  // an edit the editor has not stored yet
  int Stores = 0;
};

// Gives each test a window, a sink with an empty document, a watcher for message boxes and an
// empty clipboard. The clipboard is shared by the whole desktop session, so these tests depend on
// no other program using it meanwhile.
class ClipboardWin32 : public ::testing::Test {
protected:
  void SetUp() override {
    Window = CreateWindowA("STATIC", "clipboard test", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_TRUE(Window);
    Sink = std::make_unique<TTestSink>(Window);
    // Watches the thread that runs the tests: a message box opened by a note command would
    // otherwise wait there for a user.
    Watcher = std::make_unique<TBoxWatcher>(GetCurrentThreadId());
    // Text left by an earlier test or program must not pass for this test's result.
    ASSERT_TRUE(SetClipboardBytes(0, ""));
  }
  void TearDown() override {
    // Torn down in reverse order of creation, so that the window outlives the sink holding its
    // handle.
    Watcher.reset();
    Sink.reset();
    DestroyWindow(Window);
  }

  std::vector<std::string> Boxes() { return Watcher->Texts(); }

  HWND Window = nullptr;
  std::unique_ptr<TTestSink> Sink;
  std::unique_ptr<TBoxWatcher> Watcher;
};

const std::vector<std::string> NoBox;

// ---- The buffer

TEST(ClipStreamBuf, WritingGrowsTheBlockByTheAllocationSize) {
  UClipStreamBuf buffer(4);
  std::ostream out(&buffer);
  EXPECT_EQ(buffer.Written(), 0u);
  out << "0123456789";
  out.put('\0');
  ASSERT_TRUE(out);
  // Ten digits and the NUL make 11 bytes; Written() counts these, not the 12 bytes that three
  // steps of 4 allocate.
  EXPECT_EQ(buffer.Written(), 11u);
  EXPECT_EQ(out.tellp(), std::streampos(11));
  HGLOBAL block = buffer.Release();
  ASSERT_TRUE(block);
  EXPECT_GE(GlobalSize(block), 12u);                   // three steps of 4
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);  // handed over unlocked
  const char* memory = static_cast<const char*>(GlobalLock(block));
  EXPECT_EQ(std::string(memory, 11), "0123456789\0"s);
  GlobalUnlock(block);

  // The block is the caller's now: the buffer neither frees nor writes it.
  EXPECT_EQ(buffer.Release(), nullptr);
  out << "more";
  EXPECT_FALSE(out);
  GlobalFree(block);
}

TEST(ClipStreamBuf, ABufferNeverWrittenHoldsNoBlock) {
  UClipStreamBuf buffer;
  EXPECT_EQ(buffer.Release(), nullptr);
}

TEST(ClipStreamBuf, SetbufChangesTheStepOfGrowth) {
  UClipStreamBuf buffer(1);
  // Three characters would need only three steps of 1, so a block of at least 100 bytes shows that
  // the new step is in use.
  buffer.pubsetbuf(nullptr, 100);
  std::ostream out(&buffer);
  out << "abc";
  HGLOBAL block = buffer.Release();
  ASSERT_TRUE(block);
  EXPECT_GE(GlobalSize(block), 100u);
  GlobalFree(block);
}

TEST(ClipStreamBuf, ReadingEndsAtTheFirstNul) {
  struct TCase {
    std::string Block;
    std::string Read;
  };
  // The s suffix keeps the NULs inside the literals; without it "abc\0def" would end after three
  // characters instead of seven.
  const std::vector<TCase> cases = {
      {"abc\0def"s, "abc"},
      {"no terminator"s, "no terminator"},
      {"\0after"s, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Read);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, c.Block.size());
    ASSERT_TRUE(block);
    std::memcpy(GlobalLock(block), c.Block.data(), c.Block.size());
    GlobalUnlock(block);
    {
      // The inner scope destroys the buffer before the lock count is checked, so the check covers
      // what its destructor leaves behind.
      UClipStreamBuf buffer(block);
      std::istream in(&buffer);
      const std::string read((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      // GlobalSize may round up: what lies past the block's bytes is not
      // compared for the case without a NUL.
      EXPECT_EQ(read.substr(0, c.Read.size()), c.Read);
      if (c.Block.find('\0') != std::string::npos) {
        EXPECT_EQ(read, c.Read);
      }
      in.clear();
      // Positions count from the start of the block: after a seek to 1, "abc" must give 'b'. The
      // empty case has no second character to compare.
      in.seekg(1);
      if (c.Read.size() > 1) {
        EXPECT_EQ(in.get(), c.Read[1]);
      }
      EXPECT_EQ(buffer.Release(), nullptr);  // never handed on
    }
    // The attached block is still the owner's, and unlocked.
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    // GlobalFree returns null on success, so this also shows that the buffer did not free a block
    // it was only lent.
    EXPECT_EQ(GlobalFree(block), nullptr);
  }
}

TEST(ClipStreamBuf, ANullBlockReadsNothing) {
  // The cast selects the constructor that attaches a block, not the one that takes a growth step.
  UClipStreamBuf buffer(static_cast<HGLOBAL>(nullptr));
  std::istream in(&buffer);
  EXPECT_EQ(in.get(), EOF);
}

// ---- Copy and cut

TEST_F(ClipboardWin32, CopyPutsTheNoteAsText) {
  struct TCase {
    std::string Title;
    std::string Text;
    std::string Bytes;
  };
  // The expected bytes are the title, a line break, the text and a NUL; even an empty note gives 3
  // bytes. The long note comes to 6 + 5000 + 1 = 5007.
  const std::vector<TCase> cases = {
      {"Plan", "a\r\nb", "Plan\r\na\r\nb\0"s},
      {"", "", "\r\n\0"s},
      {"Long", std::string(5000, 'x'), "Long\r\n"s + std::string(5000, 'x') + '\0'},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    // The index must come from Add, since the notes of earlier cases stay: the empty title sorts
    // before "Plan" and gets index 0, not 1.
    const int index = Sink->Add(c.Title, c.Text);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(CopyNoteToClipboard(*Sink, index));
    EXPECT_EQ(ClipboardText(), c.Bytes);
    EXPECT_TRUE(ClipboardHasText());
  }
  EXPECT_EQ(Sink->Document.NoteCount(), cases.size());
  EXPECT_EQ(Boxes(), NoBox);
}

TEST_F(ClipboardWin32, CopyStoresThePendingEditFirst) {
  Sink->Add("Plan", "old");
  Sink->Current = 0;
  Sink->PendingText = "new\r\ntext";
  EXPECT_TRUE(CopyNoteToClipboard(*Sink, 0));
  EXPECT_EQ(ClipboardText(), "Plan\r\nnew\r\ntext\0"s);
  EXPECT_EQ(Sink->Stores, 1);
}

TEST_F(ClipboardWin32, CopyOfNoNoteLeavesTheClipboardAlone) {
  ASSERT_TRUE(SetClipboardText("kept"));
  // Index 0 names no note in an empty document. The command must find that out before it empties
  // the clipboard, or "kept" would be lost.
  EXPECT_FALSE(CopyNoteToClipboard(*Sink, 0));
  EXPECT_EQ(ClipboardText(), "kept\0"s);
  EXPECT_EQ(Boxes(), NoBox);
}

TEST_F(ClipboardWin32, CutDeletesTheCurrentNoteAfterCopyingIt) {
  Sink->Add("a", "1");
  Sink->Add("b", "2");
  Sink->Add("c", "3");
  Sink->Current = 1;
  EXPECT_TRUE(CutNote(*Sink));
  EXPECT_EQ(ClipboardText(), "b\r\n2\0"s);
  EXPECT_EQ(Sink->Titles(), "a,c");
  EXPECT_TRUE(Sink->Document.IsDirty());
  EXPECT_EQ(Boxes(), NoBox);

  Sink->Current = -1;
  EXPECT_FALSE(CutNote(*Sink));
  EXPECT_EQ(Sink->Titles(), "a,c");
}

TEST_F(ClipboardWin32, AClipboardHeldOpenElsewhereKeepsTheNote) {
  Sink->Add("Plan", "a");
  Sink->Current = 0;
  ASSERT_TRUE(SetClipboardText("before"));
  {
    TClipboardHolder holder;
    // Without a real hold the commands below would succeed, and their failure would not be what is
    // tested.
    ASSERT_TRUE(holder.IsHolding());
    // The cut may delete only after the copy has succeeded; otherwise the note would be gone from
    // both places.
    EXPECT_FALSE(CutNote(*Sink));
    EXPECT_EQ(Sink->Titles(), "Plan");
    EXPECT_FALSE(CopyNoteToClipboard(*Sink, 0));
    EXPECT_EQ(PasteNotes(*Sink), 0u);
    EXPECT_EQ(Sink->Titles(), "Plan");
  }
  const std::string openFailed = Box(IDS_CLIPBOARD_OPEN_FAILED);
  // One box for each of the three refused commands: cut, copy and paste.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{openFailed, openFailed, openFailed}));
  EXPECT_EQ(ClipboardText(), "before\0"s);
  // Once the other program lets go, the same cut goes through.
  EXPECT_TRUE(CutNote(*Sink));
  EXPECT_EQ(Sink->Titles(), "");
}

// ---- Paste

TEST_F(ClipboardWin32, PasteAddsTheClipboardTextAsNotes) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Titles;  // after the paste, in title order
    unsigned Added;
  };
  // A line holding a form feed separates sections, and each section's first line is its title. The
  // sections b, c, a therefore give three notes, listed as "a,b,c".
  const std::vector<TCase> cases = {
      {"a copied note", "Plan\r\na\r\nb", "Plan", 1},
      {"three sections", "b\r\n1\r\n\f\r\nc\r\n2\r\n\f\r\na\r\n3\r\n", "a,b,c", 3},
      {"a leading form-feed line", "\f\r\n  x\r\ntext", "  x", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh document for each case keeps the titles and the store count free of earlier pastes.
    TTestSink site(Window);
    ASSERT_TRUE(SetClipboardText(c.Text));
    EXPECT_EQ(PasteNotes(site), c.Added);
    EXPECT_EQ(site.Titles(), c.Titles);
    EXPECT_EQ(site.Stores, 1);
    EXPECT_EQ(ClipboardText(), c.Text + '\0');  // pasting leaves the clipboard as it was
  }
  EXPECT_EQ(Boxes(), NoBox);
}

// What a view sees of a paste: one notice for all the notes, and the
// clipboard already free for other programs when it comes.
class TPasteWatchingView : public TView {
public:
  explicit TPasteWatchingView(TDocument& document) : TView(document) {}
  bool Notify(unsigned event, std::intptr_t item) override {
    if (event == TVelDocument::NoteAdded) ++Added;
    if (event == TVelDocument::NotesInserted) {
      Inserted.push_back(reinterpret_cast<const TVelNote*>(item));
      // Sampled inside the notice, since by the time PasteNotes returns the clipboard would be
      // closed either way.
      ClipboardOpenMeanwhile = GetOpenClipboardWindow() != nullptr;
    }
    return true;
  }
  int Added = 0;
  std::vector<const TVelNote*> Inserted;
  // Starts as true so that a paste that sends no notice fails the test.
  bool ClipboardOpenMeanwhile = true;
};

TEST_F(ClipboardWin32, PastedNotesReachTheViewsAtOnceAfterTheClipboardIsClosed) {
  TPasteWatchingView view(Sink->Document);
  ASSERT_GE(Sink->Add("m", "there before"), 0);
  // The view was attached before "m" was added, so whatever that addition reported is discarded
  // here.
  view.Inserted.clear();
  view.Added = 0;
  ASSERT_TRUE(SetClipboardText("z\r\n1\r\n\f\r\na\r\n2\r\n\f\r\nk\r\n3\r\n"));
  EXPECT_EQ(PasteNotes(*Sink), 3u);
  EXPECT_EQ(Sink->Titles(), "a,k,m,z");
  EXPECT_EQ(view.Added, 0);
  ASSERT_EQ(view.Inserted.size(), 1u);
  // The clipboard's order is z, a, k, but the document's is a, k, m, z, so the last pasted note
  // stands at index 1.
  EXPECT_EQ(view.Inserted[0], Sink->Document.GetNote(1)) << "the last pasted note, k";
  EXPECT_FALSE(view.ClipboardOpenMeanwhile);
  EXPECT_EQ(Boxes(), NoBox);
}

TEST_F(ClipboardWin32, TextOfferedOnlyAsUnicodeIsPastedToo) {
  // Most programs put Unicode text only; the system offers it as CF_TEXT as well.
  const std::wstring text = L"Wide\r\nline\r\n";
  // CF_UNICODETEXT needs a wide terminator, hence the extra character: 12 + 1 characters of 2
  // bytes make 26 bytes.
  const std::string bytes(reinterpret_cast<const char*>(text.c_str()),
                          (text.size() + 1) * sizeof(wchar_t));
  ASSERT_TRUE(SetClipboardBytes(CF_UNICODETEXT, bytes));
  EXPECT_TRUE(ClipboardHasText());
  EXPECT_EQ(PasteNotes(*Sink), 1u);
  ASSERT_EQ(Sink->Document.NoteCount(), 1u);
  EXPECT_EQ(Sink->Document.GetNote(0)->Title, "Wide");
  EXPECT_EQ(Sink->Document.GetNote(0)->Text, "line\r\n");
}

TEST_F(ClipboardWin32, ACopiedNotePastesBack) {
  Sink->Add("Plan", "a\r\nb");
  ASSERT_TRUE(CopyNoteToClipboard(*Sink, 0));
  TTestSink target(Window);
  EXPECT_EQ(PasteNotes(target), 1u);
  ASSERT_EQ(target.Document.NoteCount(), 1u);
  EXPECT_EQ(target.Document.GetNote(0)->Title, "Plan");
  // Paste ends the last line too, so "a\r\nb" returns with a line break it did not have.
  EXPECT_EQ(target.Document.GetNote(0)->Text, "a\r\nb\r\n");
}

TEST_F(ClipboardWin32, NoTextPastesNothingAndSaysNothing) {
  const UINT privateFormat = RegisterClipboardFormatA("Vel test format");
  struct TCase {
    const char* Name;
    UINT Format;  // 0: an empty clipboard
    std::string Bytes;
  };
  const std::vector<TCase> cases = {
      {"empty clipboard", 0, ""},
      {"no text", privateFormat, "Title\r\ntext\0"s},
      {"empty text", CF_TEXT, "\0"s},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(SetClipboardBytes(c.Format, c.Bytes));
    // The answer depends on the format being present, not on its content: an empty CF_TEXT still
    // counts as text, though it gives no note.
    EXPECT_EQ(ClipboardHasText(), c.Format == CF_TEXT);
    EXPECT_EQ(PasteNotes(*Sink), 0u);
    EXPECT_EQ(Sink->Document.NoteCount(), 0u);
    EXPECT_FALSE(Sink->Document.IsDirty());
  }
  EXPECT_EQ(Boxes(), NoBox);
}

TEST_F(ClipboardWin32, AFullDocumentStopsThePaste) {
  char title[16];
  // Stops one short of the limit to leave a single free place. The padded numbers sort below "x1",
  // which therefore lands at the last index.
  for (unsigned i = 0; i + 1 < TNoteArray::MaxNotes; ++i) {
    std::snprintf(title, sizeof title, "n%05u", i);
    ASSERT_GE(Sink->Add(title, ""), 0);
  }
  ASSERT_TRUE(SetClipboardText("x1\r\none\r\n\f\r\nx2\r\ntwo\r\n"));
  // 7999 notes: the first section fits, the second finds the document full.
  EXPECT_EQ(PasteNotes(*Sink), 1u);
  EXPECT_EQ(Sink->Document.NoteCount(), TNoteArray::MaxNotes);
  EXPECT_EQ(Sink->Document.GetNote(TNoteArray::MaxNotes - 1)->Title, "x1");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(IDS_DOCUMENT_FULL)}));

  // 8000 notes: refused before the clipboard is looked at.
  Watcher->Clear();
  // Reset so that a count of 0 shows the second paste was refused before it even asked for pending
  // edits.
  Sink->Stores = 0;
  EXPECT_EQ(PasteNotes(*Sink), 0u);
  EXPECT_EQ(Sink->Document.NoteCount(), TNoteArray::MaxNotes);
  EXPECT_EQ(Sink->Stores, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(IDS_DOCUMENT_FULL)}));
}

}  // namespace
