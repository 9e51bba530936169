/*
 * Checks the document that owns the sorted notes and tells its views about changes. A
 * RecordingView registers with the document, writes down the notifications it receives, and can
 * hold an unsaved edit that it stores when asked to commit. A typical test brings a document to a
 * settled state, clears the view's list, performs one operation, and then compares the notes, the
 * modified flag and the exact sequence of notices. Flag and notices are separate: SetDirty changes
 * the flag without telling the views, and a new document title marks the document without a
 * notice.
 */
#include "model/VelDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sys/Sys.h"

namespace {

// One notification as a view saw it; NoteMoved's indexes are copied out,
// since the item points to them only during the call.
struct Notice {
  unsigned Event;
  std::intptr_t Item;
  std::uint32_t From = 0;
  std::uint32_t To = 0;

  // For NoteMoved the address in Item is left out, since it may differ from call to call; the
  // copied indexes are compared instead. For other events From and To stay 0 on both sides.
  bool operator==(const Notice& other) const {
    return Event == other.Event && From == other.From && To == other.To &&
           (Event == TVelDocument::NoteMoved || Item == other.Item);
  }
};

// GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure messages, so it
// must stay in the namespace of Notice.
void PrintTo(const Notice& notice, std::ostream* out) {
  *out << '(' << notice.Event;
  if (notice.Event == TVelDocument::NoteMoved)
    *out << ' ' << notice.From << "->" << notice.To;
  else
    *out << ' ' << notice.Item;
  *out << ')';
}

using Notices = std::vector<Notice>;

Notice Moved(std::uint32_t from, std::uint32_t to) {
  return {TVelDocument::NoteMoved, 0, from, to};
}

// A view as the note view behaves towards its document: it can hold an
// unsaved edit of one note and stores it when the document asks it to commit.
class RecordingView : public TView {
public:
  explicit RecordingView(TVelDocument& document) : TView(document), VelDocument(document) {}

  // The notice is recorded before the edit is stored. SetNoteText makes the document notify this
  // same view again from inside the call, so the order in Seen is CommitRequest first and the
  // Modified it caused second.
  bool Notify(unsigned event, std::intptr_t item) override {
    Notice notice{event, item};
    if (event == TVelDocument::NoteMoved) {
      // For this event item is the address of two 32-bit indexes, the old one and then the new
      // one.
      const auto* move = reinterpret_cast<const std::uint32_t*>(item);
      notice.From = move[0];
      notice.To = move[1];
    }
    Seen.push_back(notice);
    // A non-zero item forces the store even without a pending edit. With Current still -1 the
    // document refuses that store, so no further notice follows.
    if (event == TDocument::CommitRequest && (PendingEdit || item != 0)) {
      VelDocument.SetNoteText(Current, PendingText);
      // Once the text is stored, the view must stop reporting itself dirty, or the document would
      // stay modified even after SetDirty(false).
      PendingEdit = false;
    }
    return Answer;
  }

  bool IsDirty() const override { return PendingEdit; }

  void Edit(int index, const std::string& text) {
    Current = index;
    PendingText = text;
    PendingEdit = true;
  }

  TVelDocument& VelDocument;
  Notices Seen;
  int Current = -1;
  std::string PendingText;
  bool PendingEdit = false;
  // Returned from Notify in place of a real result; setting it to false plays a failing view,
  // though a pending edit is still stored.
  bool Answer = true;
};

// Records every path change, to show that they go through the hook.
class PathRecordingDocument : public TVelDocument {
public:
  using TVelDocument::TVelDocument;
  void SetDocPath(const std::string& path) override {
    PathChanges.push_back(path);
    ReadOnlyAtPathChange = IsReadOnly();
    TVelDocument::SetDocPath(path);
  }
  std::vector<std::string> PathChanges;
  bool ReadOnlyAtPathChange = false;
};

std::unique_ptr<TVelNote> MakeNote(const std::string& title, const std::string& text = "") {
  return std::make_unique<TVelNote>(title, text);
}

std::vector<std::string> Titles(const TVelDocument& document) {
  std::vector<std::string> titles;
  for (unsigned i = 0; i < document.NoteCount(); ++i)
    titles.push_back(document.GetNote(static_cast<int>(i))->Title);
  return titles;
}

class VelDocumentTest : public ::testing::Test {
protected:
  // Notes with these titles, then a document that is not modified and a view
  // that has seen nothing.
  void Fill(const std::vector<std::string>& titles) {
    for (const auto& title : titles) {
      auto note = MakeNote(title, "text of " + title);
      ASSERT_GE(Document.AddNote(note), 0);
    }
    Settle();
  }

  // Leaves the notes as they are and does not touch an edit the view holds, so a document with
  // such an edit still counts as modified afterwards.
  void Settle() {
    Document.SetDirty(false);
    View.Seen.clear();
  }

  // Document must stay declared before View: members are built in this order and destroyed in
  // reverse, so the view finds its document at both ends of its life.
  PathRecordingDocument Document;
  RecordingView View{Document};
};

}  // namespace

TEST_F(VelDocumentTest, AddNoteOwnsTheNoteAndAnnouncesIt) {
  Fill({"b", "d"});
  auto note = MakeNote("c");
  const TVelNote* added = note.get();
  EXPECT_EQ(Document.AddNote(note), 1);
  EXPECT_EQ(note, nullptr);
  EXPECT_EQ(Document.GetNote(1), added);
  EXPECT_TRUE(Document.IsDirty());
  EXPECT_EQ(View.Seen, (Notices{{TVelDocument::NoteAdded, 1}, {TVelDocument::Modified, 1}}));
}

TEST_F(VelDocumentTest, FullDocumentRefusesANoteSilently) {
  for (unsigned i = 0; i < TNoteArray::MaxNotes; ++i) {
    char title[16];
    std::snprintf(title, sizeof title, "n%05u", i);
    auto note = MakeNote(title);
    ASSERT_GE(Document.AddNote(note), 0);
  }
  for (bool modified : {false, true}) {
    Settle();
    // Settle has just cleared both flag and list; the flag is then set to each value in turn, to
    // show that a refusal neither sets nor clears it.
    Document.SetDirty(modified);
    auto rejected = MakeNote("a");
    const TVelNote* rejectedNote = rejected.get();
    EXPECT_EQ(Document.AddNote(rejected), -1);
    EXPECT_EQ(rejected.get(), rejectedNote);
    EXPECT_EQ(Document.NoteCount(), 8000u);
    EXPECT_EQ(Document.IsDirty(), modified);
    EXPECT_EQ(View.Seen, Notices{});
  }
}

// Many notes at once: each lands where AddNote would put it, and the views
// hear of them once, with the last note added to be made current.
TEST_F(VelDocumentTest, AddNotesPlacesEachAsAddNoteAndAnnouncesThemOnce) {
  Fill({"b", "d"});
  const TVelNote* firstB = Document.GetNote(0);
  std::vector<std::unique_ptr<TVelNote>> notes;
  // Traced from b, d: c goes to 1, b to 1 behind the first b, a to 0, and the last b to 3 behind
  // the other two. So lastIndex is 3, counted with all four in place.
  for (const char* title : {"c", "b", "a", "b"}) notes.push_back(MakeNote(title, "new"));
  // The pointers are taken now because AddNotes empties the slots it takes from. The notice
  // carries the last note's address, not its index.
  const TVelNote* secondB = notes[1].get();
  const TVelNote* thirdB = notes[3].get();
  int lastIndex = -1;
  EXPECT_EQ(Document.AddNotes(notes, lastIndex), 4u);
  EXPECT_EQ(Titles(Document), (std::vector<std::string>{"a", "b", "b", "b", "c", "d"}));
  EXPECT_EQ(Document.GetNote(1), firstB);
  EXPECT_EQ(Document.GetNote(2), secondB);
  EXPECT_EQ(Document.GetNote(3), thirdB);
  EXPECT_EQ(lastIndex, 3);
  for (const auto& note : notes) EXPECT_EQ(note, nullptr) << "taken";
  EXPECT_TRUE(Document.IsDirty());
  EXPECT_EQ(View.Seen,
            (Notices{{TVelDocument::NotesInserted, reinterpret_cast<std::intptr_t>(thirdB)},
                     {TVelDocument::Modified, 1}}));
}

TEST_F(VelDocumentTest, AddNotesStopsAtAFullDocumentAndLeavesTheRest) {
  // Stops one short of the limit: 7999 notes leave room for exactly one more.
  for (unsigned i = 0; i + 1 < TNoteArray::MaxNotes; ++i) {
    char title[16];
    std::snprintf(title, sizeof title, "n%05u", i);
    auto note = MakeNote(title);
    ASSERT_GE(Document.AddNote(note), 0);
  }
  Settle();
  std::vector<std::unique_ptr<TVelNote>> notes;
  notes.push_back(MakeNote("a"));
  notes.push_back(MakeNote("z"));
  const TVelNote* first = notes[0].get();
  const TVelNote* refused = notes[1].get();
  int lastIndex = -1;
  // The note a takes the last free place, at index 0 before n00000, and z finds the document full.
  EXPECT_EQ(Document.AddNotes(notes, lastIndex), 1u);
  EXPECT_EQ(lastIndex, 0);
  EXPECT_EQ(notes[0], nullptr);
  EXPECT_EQ(notes[1].get(), refused) << "left with the caller";
  EXPECT_EQ(View.Seen,
            (Notices{{TVelDocument::NotesInserted, reinterpret_cast<std::intptr_t>(first)},
                     {TVelDocument::Modified, 1}}));

  // Nothing taken: nothing told, nothing changed.
  Settle();
  // Called again with an empty first slot and a full document; lastIndex goes back to -1 instead
  // of keeping the 0 from before.
  EXPECT_EQ(Document.AddNotes(notes, lastIndex), 0u);
  EXPECT_EQ(lastIndex, -1);
  EXPECT_EQ(notes[1].get(), refused);
  EXPECT_FALSE(Document.IsDirty());
  EXPECT_EQ(View.Seen, Notices{});
  std::vector<std::unique_ptr<TVelNote>> none;
  EXPECT_EQ(Document.AddNotes(none, lastIndex), 0u);
  EXPECT_EQ(View.Seen, Notices{});
}

TEST_F(VelDocumentTest, DeleteNoteRemovesAndAnnounces) {
  struct Case {
    int index;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {0, {"b", "c"}},
      {1, {"a", "c"}},
      {2, {"a", "b"}},
  };
  for (const auto& c : cases) {
    TVelDocument document;
    RecordingView view(document);
    for (const char* title : {"a", "b", "c"}) {
      auto note = MakeNote(title);
      document.AddNote(note);
    }
    document.SetDirty(false);
    view.Seen.clear();

    EXPECT_TRUE(document.DeleteNote(c.index));
    EXPECT_EQ(Titles(document), c.left) << c.index;
    EXPECT_TRUE(document.IsDirty());
    EXPECT_EQ(view.Seen,
              (Notices{{TVelDocument::NoteDeleted, c.index}, {TVelDocument::Modified, 1}}));
  }
}

TEST_F(VelDocumentTest, RenameNoteMovesTheNoteAndReportsBothIndexes) {
  struct Case {
    const char* name;
    std::vector<std::string> titles;
    int index;
    std::string title;
    int newIndex;
    std::vector<std::string> order;
  };
  // A renamed note is placed like a fresh add, so it goes behind its equals: with x, x, x,
  // renaming index 0 to x ends at 2. An unchanged place is still announced, as a move from 1 to 1,
  // and marks the document.
  const std::vector<Case> cases = {
      {"first to last", {"a", "b", "c"}, 0, "z", 2, {"b", "c", "z"}},
      {"last to first", {"a", "b", "c"}, 2, "", 0, {"", "a", "b"}},
      {"same title stays", {"a", "b", "c"}, 1, "b", 1, {"a", "b", "c"}},
      {"among equals to the end", {"x", "x", "x"}, 0, "x", 2, {"x", "x", "x"}},
  };
  for (const auto& c : cases) {
    TVelDocument document;
    RecordingView view(document);
    for (const auto& title : c.titles) {
      auto note = MakeNote(title);
      document.AddNote(note);
    }
    document.SetDirty(false);
    view.Seen.clear();
    const TVelNote* renamed = document.GetNote(c.index);

    EXPECT_EQ(document.RenameNote(c.index, c.title), c.newIndex) << c.name;
    EXPECT_EQ(document.GetNote(c.newIndex), renamed) << c.name;
    EXPECT_EQ(Titles(document), c.order) << c.name;
    EXPECT_TRUE(document.IsDirty()) << c.name;
    EXPECT_EQ(view.Seen, (Notices{Moved(c.index, c.newIndex), {TVelDocument::Modified, 1}}))
        << c.name;
  }
}

TEST_F(VelDocumentTest, RenameNoteTruncatesTheTitle) {
  Fill({"a"});
  EXPECT_EQ(Document.RenameNote(0, std::string(300, 'q')), 0);
  EXPECT_EQ(Document.GetNote(0)->Title, std::string(255, 'q'));
}

TEST_F(VelDocumentTest, SetNoteTextAlwaysCountsAsAChange) {
  Fill({"a", "b"});
  // A copy, because the cases overwrite the note's text. The unchanged case has to run first,
  // while the note still holds this text.
  const std::string sameText = Document.GetNote(1)->Text;
  struct Case {
    const char* name;
    std::function<bool()> set;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"unchanged text", [&] { return Document.SetNoteText(1, sameText); }, sameText},
      {"new text", [&] { return Document.SetNoteText(1, std::string("new")); }, "new"},
      {"buffer", [&] { return Document.SetNoteText(1, "from\r\nbuffer"); }, "from\r\nbuffer"},
      {"too long", [&] { return Document.SetNoteText(1, std::string(70000, 'y')); },
       std::string(65000, 'y')},
  };
  for (const auto& c : cases) {
    Settle();
    EXPECT_TRUE(c.set()) << c.name;
    EXPECT_EQ(Document.GetNote(1)->Text, c.text) << c.name;
    EXPECT_TRUE(Document.IsDirty()) << c.name;
    EXPECT_EQ(View.Seen, (Notices{{TVelDocument::Modified, 1}})) << c.name;
  }
  EXPECT_EQ(Document.GetNote(0)->Text, "text of a");
}

TEST_F(VelDocumentTest, SetNoteViewStateIsNoChangeOfTheDocument) {
  Fill({"a"});
  EXPECT_TRUE(Document.SetNoteViewState(0, 12, 4));
  EXPECT_EQ(Document.GetNote(0)->CaretPos, 12u);
  EXPECT_EQ(Document.GetNote(0)->TopLine, 4u);
  EXPECT_FALSE(Document.IsDirty());
  EXPECT_EQ(View.Seen, Notices{});
}

TEST_F(VelDocumentTest, NoteOperationsOutOfRangeDoNothing) {
  Fill({"a", "b"});
  // Just below the range, just past it (two notes, so 2 equals the count) and far beyond.
  for (int index : {-1, 2, 1000}) {
    EXPECT_EQ(Document.GetNote(index), nullptr) << index;
    EXPECT_FALSE(Document.DeleteNote(index)) << index;
    EXPECT_FALSE(Document.SetNoteText(index, std::string("x"))) << index;
    EXPECT_FALSE(Document.SetNoteText(index, "x")) << index;
    EXPECT_EQ(Document.RenameNote(index, "x"), -1) << index;
    EXPECT_FALSE(Document.SetNoteViewState(index, 1, 1)) << index;
  }
  EXPECT_EQ(Titles(Document), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(Document.IsDirty());
  EXPECT_EQ(View.Seen, Notices{});
}

TEST_F(VelDocumentTest, IndexOfNoteGoesByIdentity) {
  Fill({"same", "same"});
  EXPECT_EQ(Document.IndexOfNote(Document.GetNote(0)), 0);
  EXPECT_EQ(Document.IndexOfNote(Document.GetNote(1)), 1);
  const TVelNote outsider("same", "text of same");
  EXPECT_EQ(Document.IndexOfNote(&outsider), -1);
  EXPECT_EQ(Document.IndexOfNote(nullptr), -1);
}

TEST_F(VelDocumentTest, PropertySettersMarkAndAnnounceOnlyRealChanges) {
  using D = TVelDocument;
  struct Case {
    const char* name;
    std::function<void(D&)> before;  // runs on a document that then counts as unmodified
    std::function<void(D&)> change;
    bool dirty;
    Notices seen;
  };
  // The overlong title is cut from 300 to 254 characters before it is compared, so it equals the
  // stored one and nothing changes. Becoming read-only announces itself, asks the views to commit,
  // and ends with Modified 0; becoming writable sends one notice.
  const std::vector<Case> cases = {
      {"encrypt",
       [](D& d) { d.SetPassword("pw"); },
       [](D& d) { d.SetEncrypted(true); },
       true,
       {{D::Modified, 1}}},
      {"decrypt",
       [](D& d) {
         // In this order, since switching encryption on drops a password set earlier.
         d.SetEncrypted(true);
         d.SetPassword("pw");
       },
       [](D& d) { d.SetEncrypted(false); },
       true,
       {{D::Modified, 1}}},
      {"encryption unchanged", [](D&) {}, [](D& d) { d.SetEncrypted(false); }, false, {}},
      {"new password", [](D&) {}, [](D& d) { d.SetPassword("pw"); }, true, {{D::Modified, 1}}},
      {"same password",
       [](D& d) { d.SetPassword("pw"); },
       [](D& d) { d.SetPassword("pw"); },
       false,
       {}},
      {"new document title", [](D&) {}, [](D& d) { d.SetDocTitle("Recipes"); }, true, {}},
      {"same document title",
       [](D& d) { d.SetDocTitle("Recipes"); },
       [](D& d) { d.SetDocTitle("Recipes"); },
       false,
       {}},
      {"overlong document title kept to the record's limit",
       [](D& d) { d.SetDocTitle(std::string(254, 'x')); },
       [](D& d) { d.SetDocTitle(std::string(300, 'x')); },
       false,
       {}},
      {"become read-only",
       [](D&) {},
       [](D& d) { d.SetReadOnly(true); },
       false,
       {{D::ReadOnlyChanged, 1}, {D::CommitRequest, 0}, {D::Modified, 0}}},
      {"become writable",
       [](D& d) { d.SetReadOnly(true); },
       [](D& d) { d.SetReadOnly(false); },
       false,
       {{D::ReadOnlyChanged, 0}}},
      {"read-only again",
       [](D& d) { d.SetReadOnly(true); },
       [](D& d) { d.SetReadOnly(true); },
       false,
       {}},
  };
  for (const auto& c : cases) {
    TVelDocument document;
    RecordingView view(document);
    c.before(document);
    document.SetDirty(false);
    view.Seen.clear();
    c.change(document);
    EXPECT_EQ(document.IsDirty(), c.dirty) << c.name;
    EXPECT_EQ(view.Seen, c.seen) << c.name;
  }
}

TEST_F(VelDocumentTest, EncryptingForgetsThePassword) {
  Document.SetPassword("old");
  Document.SetEncrypted(true);
  EXPECT_TRUE(Document.IsEncrypted());
  EXPECT_EQ(Document.GetPassword(), "");
  Document.SetPassword("new");
  // Encryption is already on, so this call leaves the password alone; it is the switch from plain
  // to encrypted that clears it.
  Document.SetEncrypted(true);
  EXPECT_EQ(Document.GetPassword(), "new");
}

TEST_F(VelDocumentTest, ReadOnlyStoresPendingEditsAndLeavesTheDocumentUnmodified) {
  Fill({"a", "b"});
  View.Edit(1, "typed");
  Document.SetDirty(true);
  Document.SetReadOnly(true);
  EXPECT_TRUE(Document.IsReadOnly());
  EXPECT_EQ(Document.GetNote(1)->Text, "typed");
  EXPECT_FALSE(Document.IsDirty());
  // The view stores its edit inside the CommitRequest call, which gives Modified 1; the document
  // then clears its flag and says so with Modified 0. The store has to be accepted although
  // ReadOnlyChanged has already gone out.
  EXPECT_EQ(View.Seen, (Notices{{TVelDocument::ReadOnlyChanged, 1},
                                {TVelDocument::CommitRequest, 0},
                                {TVelDocument::Modified, 1},
                                {TVelDocument::Modified, 0}}));
}

TEST_F(VelDocumentTest, ModifiedWhenOnlyAViewHoldsAnEdit) {
  Fill({"a"});
  EXPECT_FALSE(Document.IsDirty());
  View.Edit(0, "typed");
  // Nothing in the document has changed yet: IsDirty is true because it asks the views as well as
  // its own flag.
  EXPECT_TRUE(Document.IsDirty());

  // A second, clean view does not hide the first one's edit.
  RecordingView clean(Document);
  EXPECT_TRUE(Document.IsDirty());
  EXPECT_TRUE(Document.Commit(false));
  EXPECT_EQ(Document.GetNote(0)->Text, "typed");
  // The commit moved the change from the view to the document's flag, so clearing the flag is now
  // enough.
  Document.SetDirty(false);
  EXPECT_FALSE(Document.IsDirty());
}

TEST(VelDocument, CommitPassesTheForceFlagAndFailsWhenAViewFails) {
  TVelDocument document;
  RecordingView failing(document);
  RecordingView other(document);
  failing.Answer = false;
  // Each view sees one notice and no Modified: forced, it tries to store to index -1, which the
  // document refuses. One view answering false is enough to make the result false.
  EXPECT_FALSE(document.Commit(true));
  // Every view hears the request, also after one has failed.
  EXPECT_EQ(failing.Seen, (Notices{{TDocument::CommitRequest, 1}}));
  EXPECT_EQ(other.Seen, (Notices{{TDocument::CommitRequest, 1}}));
  failing.Answer = true;
  EXPECT_TRUE(document.Commit(false));
  EXPECT_EQ(other.Seen.back(), (Notice{TDocument::CommitRequest, 0}));
}

TEST_F(VelDocumentTest, RestoreStatePutsBackWhatAFailedSaveAsOrInsertChanged) {
  TDocTemplate native("Vel Files", "*.vel", "vel");
  TDocTemplate csv("CSV Data", "*.csv", "csv");
  struct Case {
    const char* name;
    std::string path;
    bool encrypted;
    std::string password;
    bool readOnly;
    bool modified;
    bool readOnlyMeanwhile;  // as after inserting a read-only file
  };
  const std::vector<Case> cases = {
      {"encrypted and modified", "C:\\docs\\notes.vel", true, "secret", false, true, false},
      {"plain and saved", "C:\\docs\\notes.vel", false, "", false, false, false},
      {"read-only", "C:\\docs\\notes.vel", false, "", true, false, false},
      {"new document", "", true, "pw", false, true, false},
      {"read-only meanwhile", "C:\\docs\\notes.vel", true, "secret", false, true, true},
      {"read-only before and meanwhile", "C:\\docs\\notes.vel", false, "", true, false, true},
  };
  for (const auto& c : cases) {
    PathRecordingDocument document(&native);
    RecordingView view(document);
    document.SetDocPath(c.path);
    // Encryption comes before the password because switching it on clears the password, and
    // SetDirty comes last because the other setters change the flag.
    document.SetEncrypted(c.encrypted);
    document.SetPassword(c.password);
    document.SetReadOnly(c.readOnly);
    document.SetDirty(c.modified);
    document.SaveState();

    // What a save under another name or an insert changes before it fails.
    document.SetDocPath("D:\\elsewhere\\copy.csv");
    document.SetTemplate(&csv);
    document.SetReadOnly(false);
    document.SetEncrypted(!c.encrypted);
    document.SetPassword("typed for the copy");
    document.SetReadOnly(c.readOnlyMeanwhile);
    document.SetDirty(false);
    document.PathChanges.clear();
    view.Seen.clear();

    ASSERT_TRUE(document.RestoreState()) << c.name;
    EXPECT_EQ(document.PathChanges, std::vector<std::string>{c.path}) << c.name;
    // Read-only is lifted first, so the path change may clean up after the old name.
    EXPECT_FALSE(document.ReadOnlyAtPathChange) << c.name;
    EXPECT_EQ(document.DocPath(), c.path) << c.name;
    EXPECT_EQ(document.GetTemplate(), &native) << c.name;
    EXPECT_EQ(document.IsEncrypted(), c.encrypted) << c.name;
    // An unencrypted document must come back with no password, so the one typed for the copy may
    // not remain.
    EXPECT_EQ(document.GetPassword(), c.encrypted ? c.password : "") << c.name;
    EXPECT_EQ(document.IsReadOnly(), c.readOnly) << c.name;
    EXPECT_EQ(document.IsDirty(), c.modified) << c.name;
    // Guards end() - 2 below. Just the last two notices are compared, because lifting read-only
    // and other steps may send more before them.
    ASSERT_GE(view.Seen.size(), 2u) << c.name;
    const Notices last(view.Seen.end() - 2, view.Seen.end());
    EXPECT_EQ(last, (Notices{{TVelDocument::ReadOnlyChanged, c.readOnly},
                             {TVelDocument::Modified, c.modified}}))
        << c.name;
    // The snapshot is gone.
    EXPECT_FALSE(document.RestoreState()) << c.name;
  }
}

TEST_F(VelDocumentTest, SnapshotRemembersAnEditOnlyAViewHeld) {
  Fill({"a"});
  View.Edit(0, "typed");
  // The document's own flag is false here; the snapshot has to take the combined answer, including
  // the view's edit.
  Document.SaveState();
  EXPECT_TRUE(Document.Commit(false));
  // Commit and SetDirty leave neither view nor document modified, so the true after the restore
  // can only come from the snapshot.
  Document.SetDirty(false);
  ASSERT_TRUE(Document.RestoreState());
  EXPECT_TRUE(Document.IsDirty());
}

TEST_F(VelDocumentTest, DiscardedSnapshotCannotBeRestored) {
  Document.SetDocPath("C:\\a.vel");
  Document.SaveState();
  Document.SetDocPath("C:\\b.vel");
  Document.DiscardState();
  View.Seen.clear();
  EXPECT_FALSE(Document.RestoreState());
  EXPECT_EQ(Document.DocPath(), "C:\\b.vel");
  EXPECT_EQ(View.Seen, Notices{});
}

TEST_F(VelDocumentTest, ResetGivesANewDocumentsProperties) {
  Fill({"a"});
  Document.SetEncrypted(true);
  Document.SetPassword("pw");
  Document.SetDocTitle("Title");
  // Taken so that the failing RestoreState below shows that Reset drops the snapshot too.
  Document.SaveState();
  Document.SetReadOnly(true);
  // Set after SetReadOnly, which clears the flag when it turns read-only on.
  Document.SetDirty(true);

  // The creation time is bracketed by two clock readings, since the clock may move on during the
  // call.
  const std::uint32_t before = sys::Now();
  EXPECT_TRUE(Document.Reset());
  const std::uint32_t after = sys::Now();
  EXPECT_FALSE(Document.IsEncrypted());
  EXPECT_EQ(Document.GetPassword(), "");
  EXPECT_FALSE(Document.IsReadOnly());
  EXPECT_FALSE(Document.IsDirty());
  EXPECT_FALSE(Document.RestoreState());
  EXPECT_GE(Document.GetCreated(), before);
  EXPECT_LE(Document.GetCreated(), after);
  EXPECT_EQ(Document.GetSaved(), 0u);
  EXPECT_EQ(Document.GetDocTitle(), "");
  EXPECT_EQ(Document.GetReserved(), 0u);
  EXPECT_EQ(Document.GetSaveCount(), 0u);
}

TEST(VelDocument, FileTitleIsTheFileNamePartOfThePath) {
  struct Case {
    const char* path;
    const char* title;
  };
  // The name starts after the last backslash, slash or colon, whichever comes last:
  // C:\docs/mixed\both.vel gives both.vel. When nothing follows, as in an empty path or one ending
  // in a separator, the title is Document.
  const std::vector<Case> cases = {
      {"", "Document"},
      {"C:\\docs\\notes.vel", "notes.vel"},
      {"/home/user/notes.vel", "notes.vel"},
      {"C:\\docs/mixed\\both.vel", "both.vel"},
      {"C:\\docs\\mixed/both.vel", "both.vel"},
      {"notes.vel", "notes.vel"},
      {"C:notes.vel", "notes.vel"},
      {"C:\\docs\\", "Document"},
  };
  for (const auto& c : cases) {
    TVelDocument document;
    document.SetDocPath(c.path);
    EXPECT_EQ(document.FileTitle(), c.title) << c.path;
  }
}

TEST(VelDocument, ViewsAndDocumentOutliveEachOtherSafely) {
  auto document = std::make_unique<TVelDocument>();
  auto first = std::make_unique<RecordingView>(*document);
  {
    RecordingView second(*document);
    EXPECT_EQ(document->Views().size(), 2u);
  }
  // The destructor of second took it off the document's list, so the next notification does not
  // reach a dead view.
  ASSERT_EQ(document->Views().size(), 1u);
  auto note = MakeNote("a");
  document->AddNote(note);
  EXPECT_EQ(first->Seen.size(), 2u);

  // The document goes first this time and clears the view's pointer to it.
  document.reset();
  EXPECT_EQ(first->GetDocument(), nullptr);
  first.reset();  // must not reach the deleted document
}
