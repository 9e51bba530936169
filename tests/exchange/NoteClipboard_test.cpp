/*
 * Checks both directions of the clipboard text: the bytes a note is copied as, and the notes that
 * pasted text leaves in a document. The copy side compares bytes, size and stream output for the
 * same note. The paste side passes raw bytes with their length to PasteTextNotes, then reads the
 * document back through Notes and checks the outcome's counts and index. The two directions are
 * not exact mirrors, since a pasted text gains a final line break when it lacks one.
 */
#include "exchange/NoteClipboard.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/NoteArray.h"
#include "model/VelDocument.h"
#include "platform/Document.h"

namespace {

using namespace std::string_literals;

struct TNoteCase {
  std::string Title;
  std::string Text;
};

bool operator==(const TNoteCase& a, const TNoteCase& b) {
  return a.Title == b.Title && a.Text == b.Text;
}

// Must stay in the namespace of TNoteCase, where the test library finds it by argument lookup.
// PrintToString escapes control bytes, so a failure shows a missing CR or NUL instead of printing
// it raw.
std::ostream& operator<<(std::ostream& out, const TNoteCase& n) {
  return out << "{" << ::testing::PrintToString(n.Title) << ", " << ::testing::PrintToString(n.Text)
             << "}";
}

// Copies in index order, so comparing the result with a list also checks where the document placed
// each note.
std::vector<TNoteCase> Notes(const TVelDocument& document) {
  std::vector<TNoteCase> notes;
  for (unsigned i = 0; i < document.NoteCount(); ++i) {
    const TVelNote* note = document.GetNote(static_cast<int>(i));
    notes.push_back({note->Title, note->Text});
  }
  return notes;
}

// Records the notifications, to show that pasted notes reach the views.
class RecordingView : public TView {
public:
  explicit RecordingView(TDocument& document) : TView(document) {}
  bool Notify(unsigned event, std::intptr_t item) override {
    Seen.emplace_back(event, item);
    return true;
  }
  // Kept in order of arrival, so a test can check the sequence of events as well as their number.
  std::vector<std::pair<unsigned, std::intptr_t>> Seen;
};

// Fills the document with `count` notes titled n00000, n00001, ... (added in
// order, so every insertion lands at the end).
void Fill(TVelDocument& document, unsigned count) {
  char title[16];
  for (unsigned i = 0; i < count; ++i) {
    // The zero padding makes string order equal number order: n00009 sorts before n00010, where n9
    // would sort after n10.
    std::snprintf(title, sizeof title, "n%05u", i);
    auto note = std::make_unique<TVelNote>(title, "");
    // A negative result means the note was refused. The assertion leaves only this helper, not the
    // test that called it, and compiles only because the helper returns void.
    ASSERT_GE(document.AddNote(note), 0);
  }
}

TEST(NoteClipboard, TheClipboardFormIsTitleLineEndTextAndNul) {
  struct TCase {
    TNoteCase Note;
    std::string Form;
  };
  // The s suffix keeps the final NUL, which a plain literal would lose on its way into a
  // std::string. The first form is thus 11 bytes: 4 of title, 2 of line end, 4 of text and the
  // NUL.
  const std::vector<TCase> cases = {
      {{"Plan", "a\r\nb"}, "Plan\r\na\r\nb\0"s},
      {{"", ""}, "\r\n\0"s},
      {{"Title only", ""}, "Title only\r\n\0"s},
      // The text goes as stored: its own last line break and leading blanks stay.
      {{"t", "\r\n  x\r\n"}, "t\r\n\r\n  x\r\n\0"s},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Note.Title);
    const TVelNote note(c.Note.Title, c.Note.Text);
    EXPECT_EQ(NoteClipboardForm(note), c.Form);
    // The size counts the NUL too: "Title only" gives 10 + 2 + 1 = 13.
    EXPECT_EQ(NoteClipboardSize(note), c.Form.size());
    std::ostringstream out;
    EXPECT_TRUE(WriteNoteClipboardForm(out, note));
    EXPECT_EQ(out.str(), c.Form);
  }
}

TEST(NoteClipboard, AFailingStreamReportsTheWriteFailed) {
  std::ostringstream out;
  // The stream is broken before the first byte, so the false result has to come from the stream's
  // state.
  out.setstate(std::ios_base::badbit);
  EXPECT_FALSE(WriteNoteClipboardForm(out, TVelNote("Plan", "a")));
}

TEST(NoteClipboard, PastedTextBecomesNotes) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<TNoteCase> Notes;  // in title order
  };
  // A separator line may end in LF or CR LF, and one before the first note makes no empty note.
  // The blank line after a title is dropped, but a line of blanks further down stays. Sections
  // One, Two, Three are expected as One, Three, Two because the document sorts by title.
  const std::vector<TCase> cases = {
      {"a copied note", "Plan\r\na\r\nb\0"s, {{"Plan", "a\r\nb\r\n"}}},
      {"three sections",
       "One\r\n1\r\n\f\nTwo\r\n2\r\n\f\r\nThree\r\n3"s,
       {{"One", "1\r\n"}, {"Three", "3\r\n"}, {"Two", "2\r\n"}}},
      {"a leading form-feed line", "\f\r\nFirst\r\nx\r\n"s, {{"First", "x\r\n"}}},
      {"leading white space kept",
       "  Title\r\n\r\n\tindented\r\n   \r\nend\r\n"s,
       {{"  Title", "\tindented\r\n   \r\nend\r\n"}}},
      {"bare line feeds", "T\nline\n"s, {{"T", "line\r\n"}}},
      {"a title alone", "Just a title"s, {{"Just a title", ""}}},
      {"text after the first NUL ignored", "A\r\nx\0B\r\ny"s, {{"A", "x\r\n"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVelDocument document;
    // The length covers the whole string, bytes after a NUL included, so it is the paste that has
    // to stop at the NUL.
    const TPasteOutcome outcome = PasteTextNotes(c.Text.data(), c.Text.size(), document);
    EXPECT_EQ(Notes(document), c.Notes);
    EXPECT_EQ(outcome.Added, c.Notes.size());
    EXPECT_FALSE(outcome.DocumentFull);
    EXPECT_TRUE(document.IsDirty());
  }
}

TEST(NoteClipboard, ACopiedNotePastesBackWithALineBreakAtTheEnd) {
  TVelDocument document;
  const std::string form = NoteClipboardForm(TVelNote("Plan", "a\r\nb"));
  PasteTextNotes(form.data(), form.size(), document);
  EXPECT_EQ(Notes(document), (std::vector<TNoteCase>{{"Plan", "a\r\nb\r\n"}}));
}

TEST(NoteClipboard, NoTextAddsNothing) {
  // Three ways to have no note: no bytes, a NUL as the first byte, and a separator with nothing
  // after it. None may mark the document as changed.
  const std::vector<std::string> texts = {""s, "\0Hidden\r\n"s, "\f\r\n"s};
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    TVelDocument document;
    const TPasteOutcome outcome = PasteTextNotes(text.data(), text.size(), document);
    EXPECT_EQ(document.NoteCount(), 0u);
    EXPECT_EQ(outcome.Added, 0u);
    EXPECT_EQ(outcome.LastIndex, -1);
    EXPECT_FALSE(outcome.DocumentFull);
    EXPECT_FALSE(document.IsDirty());
  }
  TVelDocument document;
  // A null pointer must not be read, even when the length claims 10 bytes.
  EXPECT_EQ(PasteTextNotes(nullptr, 10, document).Added, 0u);
}

// The views hear of a paste once, after every note is in: they rebuild
// their lists and make the last pasted note current.
TEST(NoteClipboard, PastedNotesAreAnnouncedOnceWithTheLastToBeCurrent) {
  TVelDocument document;
  // Attached before the paste, so that it hears what the paste announces.
  RecordingView view(document);
  const std::string text = "b\r\n\f\r\na\r\n\f\r\nc\r\n";
  const TPasteOutcome outcome = PasteTextNotes(text.data(), text.size(), document);
  EXPECT_EQ(outcome.Added, 3u);
  // The notes arrive as b, a, c and sort to a, b, c, so the last one pasted stands at index 2.
  EXPECT_EQ(outcome.LastIndex, 2);
  const TVelNote* last = document.GetNote(2);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Title, "c");
  // The item is the address of the note held by the document, so GetNote must supply it. Three
  // notes give two events in all, the insertion first and the change of the modified state after
  // it.
  const std::vector<std::pair<unsigned, std::intptr_t>> expected = {
      {TVelDocument::NotesInserted, reinterpret_cast<std::intptr_t>(last)},
      {TVelDocument::Modified, 1}};
  EXPECT_EQ(view.Seen, expected);
}

// Pasted notes go after notes of equal title already there, in the order
// of the clipboard.
TEST(NoteClipboard, EqualTitlesKeepTheirOrder) {
  TVelDocument document;
  auto note = std::make_unique<TVelNote>("b", "held");
  ASSERT_GE(document.AddNote(note), 0);
  const std::string text = "b\r\nfirst\r\n\f\r\na\r\n\f\r\nb\r\nsecond\r\n";
  // The first pasted b goes to index 1, after the held one. The a then enters at 0 and moves both
  // up, which leaves index 3 for the second b.
  const TPasteOutcome outcome = PasteTextNotes(text.data(), text.size(), document);
  EXPECT_EQ(
      Notes(document),
      (std::vector<TNoteCase>{{"a", ""}, {"b", "held"}, {"b", "first\r\n"}, {"b", "second\r\n"}}));
  EXPECT_EQ(outcome.LastIndex, 3);
}

TEST(NoteClipboard, AFullDocumentKeepsTheNotesAlreadyPasted) {
  struct TCase {
    unsigned Before;
    std::string Text;
    unsigned Added;
    bool Full;
  };
  // Full tells that a note was left over, not that the count is at the limit. From 7999, x1 takes
  // the last place and x2 is refused, while x1 alone also ends at 8000 but reports false. Empty
  // text leaves nothing over even at 8000.
  const std::vector<TCase> cases = {
      {7999, "x1\r\none\r\n\f\r\nx2\r\ntwo\r\n", 1, true},
      {7999, "x1\r\none\r\n", 1, false},  // fills the document, nothing left over
      {8000, "x1\r\none\r\n", 0, true},
      {8000, "", 0, false},
  };
  // Filling costs time: one document, trimmed back for each case.
  TVelDocument document;
  Fill(document, TNoteArray::MaxNotes);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Before);
    while (document.NoteCount() > c.Before) document.DeleteNote(0);
    // Needed when a case starts higher than the one before it left off, as in the step from 7999
    // to 8000.
    while (document.NoteCount() < c.Before) {
      auto note = std::make_unique<TVelNote>("a", "");
      ASSERT_GE(document.AddNote(note), 0);
    }
    const TPasteOutcome outcome = PasteTextNotes(c.Text.data(), c.Text.size(), document);
    EXPECT_EQ(outcome.Added, c.Added);
    EXPECT_EQ(outcome.DocumentFull, c.Full);
    EXPECT_EQ(document.NoteCount(), c.Before + c.Added);
    // x1 sorts after the n and a titles, so a pasted note is the last one. Deleting it brings the
    // count back to Before for the next case.
    if (c.Added) {
      const TVelNote* last = document.GetNote(static_cast<int>(document.NoteCount() - 1));
      EXPECT_EQ(last->Title, "x1");
      EXPECT_EQ(last->Text, "one\r\n");
      document.DeleteNote(static_cast<int>(document.NoteCount() - 1));
    }
  }
}

}  // namespace
