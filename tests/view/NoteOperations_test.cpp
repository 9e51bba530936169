/*
 * Drives TNoteOperations and the TNoteCommands on top of it over a real document and a test view
 * that answers questions from a queue. The view also logs what was asked and shown, so a test can
 * check the dialogue as well as the notes. Menu commands go through their table row by way of Run,
 * while other tests call the operations directly and look at the TNoteRefusal they return. Open
 * builds a fresh set of these objects and has to come before any setting made on the view, which
 * it replaces.
 */
#include "view/NoteOperations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NoteTestView.h"
#include "resources/Strings.h"
#include "view/NoteCommands.h"

namespace {

using Texts = std::vector<std::string>;

// A document of notes titled a, b, c... with texts "text of a"..., its view
// on note b, and the operations and menu commands over them.
class NoteOperationsTest : public ::testing::Test {
protected:
  NoteOperationsTest() { Open(3); }

  // The view is built on the document, the operations on both, and the commands on the operations
  // and the view. They are released in the opposite order before the document is replaced, so none
  // outlives what it was given.
  void Open(unsigned count) {
    Commands.reset();
    Operations.reset();
    View.reset();
    Document = std::make_unique<TVelDocument>();
    for (unsigned i = 0; i < count; ++i) {
      // The first 26 notes are a to z. Later ones get a number, as n10026 for i = 26, which keeps
      // the titles distinct in a document of any size used here.
      const std::string title =
          i < 26 ? std::string(1, static_cast<char>('a' + i)) : "n" + std::to_string(10000 + i);
      auto note = std::make_unique<TVelNote>(title, "text of " + title);
      Document->AddNote(note);
    }
    // Clears the mark left by filling the document, so that IsDirty later speaks only of the
    // operation under test.
    Document->SetDirty(false);
    View = std::make_unique<TNoteTestView>(*Document);
    // Shows b, at index 1, unless the document is too small to have it.
    View->Show(count > 1 ? 1 : 0);
    Operations = std::make_unique<TNoteOperations>(*Document, *View);
    Commands = std::make_unique<TNoteCommands>(*Operations, *View);
  }

  // Runs the menu's command as its row does.
  void Run(unsigned id, std::vector<std::string> answers = {}) {
    View->Answers.assign(answers.begin(), answers.end());
    const auto* row = FindCommand(NoteOperationRows, id);
    // A missing row ends Run but not the test that called it, which goes on with its own checks.
    ASSERT_NE(row, nullptr) << id;
    row->Run(*Commands, id);
    // A leftover answer means that a question the test counted on was never asked.
    EXPECT_TRUE(View->Answers.empty()) << "command " << id << " asked less than expected";
  }

  // Members are destroyed from the last to the first, so this order lets the document go after
  // everything built on it.
  std::unique_ptr<TVelDocument> Document;
  std::unique_ptr<TNoteTestView> View;
  std::unique_ptr<TNoteOperations> Operations;
  std::unique_ptr<TNoteCommands> Commands;
};

TEST_F(NoteOperationsTest, MenuCommandsAskThenRunTheirOperation) {
  const std::string full = std::to_string(IDS_DOCUMENT_FULL);
  // Asked holds each question as caption, prompt and, for a title, the initial text in brackets.
  // Titles lists the notes in document order, which is by title: "bb" lands between b and c, and
  // an empty title comes first. After b is deleted or cut, c takes its index and becomes current.
  // Renaming a note to its own title still marks the document as changed, while a cancelled or
  // refused question leaves it as it was.
  const struct {
    const char* Name;
    unsigned Id;
    std::vector<std::string> Answers;
    Texts Asked;
    Texts Titles;
    std::string Current;
    bool Dirty;
  } cases[] = {
      {"add",
       CM_NOTE_ADD,
       {"bb"},
       {"Add Note: Title for new note: []"},
       {"a", "b", "bb", "c"},
       "bb",
       true},
      {"add with an empty title",
       CM_NOTE_ADD,
       {""},
       {"Add Note: Title for new note: []"},
       {"", "a", "b", "c"},
       "",
       true},
      {"add cancelled",
       CM_NOTE_ADD,
       {TNoteTestView::Cancel},
       {"Add Note: Title for new note: []"},
       {"a", "b", "c"},
       "b",
       false},
      {"rename",
       CM_NOTE_RENAME,
       {"zulu"},
       {"Rename Note: New title for note: [b]"},
       {"a", "c", "zulu"},
       "zulu",
       true},
      {"rename to its own title",
       CM_NOTE_RENAME,
       {"b"},
       {"Rename Note: New title for note: [b]"},
       {"a", "b", "c"},
       "b",
       true},
      {"rename cancelled",
       CM_NOTE_RENAME,
       {TNoteTestView::Cancel},
       {"Rename Note: New title for note: [b]"},
       {"a", "b", "c"},
       "b",
       false},
      {"delete",
       CM_NOTE_DELETE,
       {"yes"},
       {"Delete Note: Okay to delete note:\n'b' ?"},
       {"a", "c"},
       "c",
       true},
      {"delete answered no",
       CM_NOTE_DELETE,
       {"no"},
       {"Delete Note: Okay to delete note:\n'b' ?"},
       {"a", "b", "c"},
       "b",
       false},
      {"duplicate", CM_NOTE_DUPLICATE, {}, {}, {"a", "b", "b", "c"}, "b", true},
      {"cut", CM_NOTE_CUT, {}, {}, {"a", "c"}, "c", true},
      {"copy", CM_NOTE_COPY, {}, {}, {"a", "b", "c"}, "b", false},
      {"paste", CM_NOTE_PASTE, {}, {}, {"a", "b", "c", "pasted"}, "pasted", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts each case with three notes, b current, and empty logs.
    Open(3);
    View->ClipboardNotes = {TVelNote("pasted", "")};
    Run(c.Id, c.Answers);
    EXPECT_EQ(View->Asked, c.Asked);
    Texts titles;
    for (unsigned i = 0; i < Document->NoteCount(); ++i)
      titles.push_back(Document->GetNote(static_cast<int>(i))->Title);
    EXPECT_EQ(titles, c.Titles);
    EXPECT_EQ(View->CurrentTitle(), c.Current);
    EXPECT_EQ(Document->IsDirty(), c.Dirty);
    // None of these commands shows a message when it succeeds or is cancelled.
    EXPECT_EQ(View->Shown, Texts{});
  }
}

TEST_F(NoteOperationsTest, TheNoteLeftKeepsWhatWasTypedInIt) {
  // Typed is the title to look for afterwards. For rename that is "x", because the note typed in
  // is the one that got the new title; in the other cases it is still b.
  const struct {
    const char* Name;
    std::function<TNoteRefusal(TNoteOperations&)> Operation;
    const char* Typed;  // the note that holds the typing afterwards
  } cases[] = {
      {"add", [](TNoteOperations& notes) { return notes.AddNote("x"); }, "b"},
      {"select", [](TNoteOperations& notes) { return notes.SelectNote(0); }, "b"},
      {"rename", [](TNoteOperations& notes) { return notes.RenameNote("x"); }, "x"},
      {"duplicate", [](TNoteOperations& notes) { return notes.DuplicateNote(); }, "b"},
      {"copy", [](TNoteOperations& notes) { return notes.CopyNote(); }, "b"},
      {"paste", [](TNoteOperations& notes) { return notes.PasteNotes(); }, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(3);
    View->ClipboardNotes = {TVelNote("pasted", "")};
    View->Type("typed");
    EXPECT_EQ(c.Operation(*Operations), TNoteRefusal::None);
    bool stored = false;
    // Notes gives one "title=text" string for each note, so rename looks for "x=typed". One match
    // is enough, since a duplicate may hold the same text.
    for (const std::string& note : View->Notes())
      stored = stored || note == c.Typed + std::string("=typed");
    EXPECT_TRUE(stored) << testing::PrintToString(View->Notes());
  }
}

TEST_F(NoteOperationsTest, PasteAddsTheClipboardsNotesAndCopyPutsTheCurrentOneThere) {
  View->Type("new text");
  EXPECT_EQ(Operations->CopyNote(), TNoteRefusal::None);
  ASSERT_EQ(View->ClipboardNotes.size(), 1u);
  EXPECT_EQ(View->ClipboardNotes[0].Title, "b");
  EXPECT_EQ(View->ClipboardNotes[0].Text, "new text") << "what was typed goes with it";
  // Makes c current, so the pasted text can only have come from the clipboard.
  View->Show(2);
  EXPECT_EQ(Operations->PasteNotes(), TNoteRefusal::None);
  // The pasted note is sorted in by its title and so stands beside the b it was copied from.
  EXPECT_EQ(View->Notes(), (Texts{"a=text of a", "b=new text", "b=new text", "c=text of c"}));
  EXPECT_EQ(View->CurrentTitle(), "b") << "the last note pasted is current";
}

TEST_F(NoteOperationsTest, CutDeletesNothingWhenTheCopyFailed) {
  View->ClipboardWorks = false;
  Run(CM_NOTE_CUT);
  // The list must hold exactly this entry: the command adds no message of its own to the view's,
  // and the delete that would follow the copy does not happen.
  EXPECT_EQ(View->Shown, Texts{"clipboard failed"}) << "the view told the user, once";
  EXPECT_EQ(Document->NoteCount(), 3u);
  EXPECT_FALSE(Document->IsDirty());
}

TEST_F(NoteOperationsTest, AFullDocumentSaysSoBeforeAnyQuestion) {
  Open(TNoteArray::MaxNotes);
  View->Show(0);
  for (unsigned id : {CM_NOTE_ADD, CM_NOTE_DUPLICATE, CM_NOTE_PASTE}) {
    SCOPED_TRACE(id);
    // The document is opened once for all three commands, so the logs are emptied here to keep one
    // command's message out of the next one's check.
    View->Shown.clear();
    View->Asked.clear();
    View->ClipboardNotes = {TVelNote("pasted", "")};
    // No answers are queued: adding must notice the full document before it asks for a title.
    Run(id);
    EXPECT_EQ(View->Shown, Texts{std::to_string(IDS_DOCUMENT_FULL)});
    EXPECT_EQ(View->Asked, Texts{});
    EXPECT_EQ(Document->NoteCount(), TNoteArray::MaxNotes);
  }
}

// Titles and texts past what a note holds are refused whole, never cut.
TEST_F(NoteOperationsTest, TextBeyondANotesLimitsIsRefusedWhole) {
  const std::string original = "text of b";  // 9 characters
  // What can still be added to b's 9 characters: with the limit of 65000 that the text cases show,
  // 64991.
  const std::size_t room = TVelNote::MaxText - original.size();
  // Each limit is tried at its last accepted value and one past it: 255 and 256 for titles, 65000
  // and 65001 for texts. The last case counts the replaced selection as free room: 9 - 4 + (64991
  // + 4) = 65000, which just fits.
  const struct {
    const char* Name;
    std::function<TNoteRefusal(TNoteOperations&)> Change;
    std::pair<int, int> Selection;
    TNoteRefusal Refusal;
  } cases[] = {
      {"a title of the most",
       [](TNoteOperations& n) { return n.AddNote(std::string(255, 't')); },
       {0, 0},
       TNoteRefusal::None},
      {"a title past it",
       [](TNoteOperations& n) { return n.AddNote(std::string(256, 't')); },
       {0, 0},
       TNoteRefusal::TooLong},
      {"a new title past it",
       [](TNoteOperations& n) { return n.RenameNote(std::string(256, 't')); },
       {0, 0},
       TNoteRefusal::TooLong},
      {"text of the most",
       [](TNoteOperations& n) { return n.SetText(std::string(65000, 'x')); },
       {0, 0},
       TNoteRefusal::None},
      {"text past it",
       [](TNoteOperations& n) { return n.SetText(std::string(65001, 'x')); },
       {0, 0},
       TNoteRefusal::TooLong},
      {"an insert up to the most",
       [&](TNoteOperations& n) { return n.InsertText(std::string(room, 'x')); },
       {9, 9},
       TNoteRefusal::None},
      {"an insert past it",
       [&](TNoteOperations& n) { return n.InsertText(std::string(room + 1, 'x')); },
       {9, 9},
       TNoteRefusal::TooLong},
      {"an insert over a selection that makes room",
       [&](TNoteOperations& n) { return n.InsertText(std::string(room + 4, 'x')); },
       {0, 4},
       TNoteRefusal::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(3);
    View->Edit.SetSelection(c.Selection.first, c.Selection.second);
    EXPECT_EQ(c.Change(*Operations), c.Refusal);
    // A refusal has to leave the editor, every note and the changed mark untouched.
    if (c.Refusal != TNoteRefusal::None) {
      EXPECT_EQ(View->Edit.GetText(), original);
      EXPECT_EQ(View->Notes(), (Texts{"a=text of a", "b=text of b", "c=text of c"}));
      EXPECT_FALSE(Document->IsDirty());
    }
  }
}

TEST_F(NoteOperationsTest, SelectRemembersTheNoteLeft) {
  EXPECT_EQ(Operations->SelectNote(2), TNoteRefusal::None);
  EXPECT_EQ(View->CurrentTitle(), "c");
  EXPECT_EQ(View->Previous, 1);
  // From here on the view fails to show a note. A valid index then gives Failed, while 3, one past
  // the last, and -1 still give InvalidIndex, so a bad index is told apart from a view that cannot
  // follow.
  View->Shows = false;
  EXPECT_EQ(Operations->SelectNote(0), TNoteRefusal::Failed);
  EXPECT_EQ(Operations->SelectNote(3), TNoteRefusal::InvalidIndex);
  EXPECT_EQ(Operations->SelectNote(-1), TNoteRefusal::InvalidIndex);
}

}  // namespace
