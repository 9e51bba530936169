/*
 * Exercises the note view as a real Win32 window: each test fills an in-memory document, opens the
 * view inside a frame window and drives it with window messages or calls on the document. Results
 * are read back from the list, the editor, the document's notes and a fake status bar. Typed text
 * lives in the editor until a commit copies it into the note, and many tests turn on that
 * difference. The fixture routes the view's indicator output through the global ProgramIndicators
 * and sets the global EditorConfig before a view exists. Notes are normally added before the view
 * is opened, so that opening starts from a clean document.
 */
#include "view/win32/VelView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SavedSettings.h"
#include "WindowHelpers.h"
#include "config/UserConfig.h"
#include "config/win32/DefaultFont.h"
#include "search/SearchCommands.h"
#include "view/Indicators.h"

namespace {

// The status bar as the view sees it: four texts.
class FakeIndicators : public TIndicators {
public:
  void SetPositionText(const std::string& text) override { Position = text; }
  void SetEncryptionText(const std::string& text) override { Encryption = text; }
  void SetReadOnlyText(const std::string& text) override { ReadOnly = text; }
  void SetModifiedText(const std::string& text) override { Modified = text; }

  // "unset" tells a text that was never written from one the view deliberately set to empty, which
  // several tests expect.
  std::string Position = "unset";
  std::string Encryption = "unset";
  std::string ReadOnly = "unset";
  std::string Modified = "unset";
};

// Lines end in CR LF, the break a Windows edit control needs. The last line has one too, so the
// editor shows an empty line after the numbered ones.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// The window above the view in the command chain: records what reaches it.
class RecordingFrame : public TWindow {
public:
  RecordingFrame() : TWindow(nullptr, "View test") {}
  // Keeps the id instead of acting on it, so a test can prove that a command was, or was not, left
  // for the frame.
  bool EvCommand(unsigned id) override {
    Commands.push_back(id);
    return true;
  }
  std::vector<unsigned> Commands;
};

// A top-level window holding a view of a document of three notes, with the
// view's client area 400 by 405 pixels and the editor settings the tests
// rely on.
class ViewTest : public testing::Test {
protected:
  void SetUp() override {
    // These are process-wide settings that the view reads when it is opened, so a test that wants
    // another split must change them before OpenView. SplitVertical true puts the list above the
    // editor; false puts it beside.
    EditorConfig.ListSize = 50;
    EditorConfig.SplitVertical = true;
    // Must point at the fake before any view opens, because the tests check texts that are written
    // during opening.
    ProgramIndicators = &Indicators;

    Frame.Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    Frame.Attr.X = 0;
    Frame.Attr.Y = 0;
    Frame.Attr.W = 600;
    Frame.Attr.H = 600;
    ASSERT_TRUE(Frame.Create());
  }

  // The view goes first, while its parent window and the document it refers to still exist. The
  // global pointer is cleared last, since it points into this fixture, which is about to be
  // destroyed.
  void TearDown() override {
    View.reset();
    Frame.Destroy();
    PumpMessages();
    ProgramIndicators = nullptr;
  }

  void AddNotes(const std::vector<std::pair<std::string, std::string>>& notes) {
    for (const auto& [title, text] : notes) {
      auto note = std::make_unique<TVelNote>(title, text);
      // A negative index means that the note was not added. In a helper, a failed ASSERT only
      // returns from the helper, so the calling test still runs on.
      ASSERT_GE(Document.AddNote(note), 0);
    }
    // Adding notes counts as a change to the document; clearing the flag lets tests attribute any
    // later dirtiness to the view.
    Document.SetDirty(false);
  }

  void AddThreeNotes() {
    AddNotes({{"bravo", "second note"}, {"alpha", "first note"}, {"charlie", "third note"}});
  }

  // The default height of 405 leaves 400 pixels to share after the 5 pixel bar, so half is exactly
  // 200. The function can be called again after View.reset() to reopen the same document with
  // other settings.
  void OpenView(int width = 400, int height = 405) {
    View = std::make_unique<TVelView>(Document, &Frame, Search);
    View->Attr.X = 0;
    View->Attr.Y = 0;
    View->Attr.W = width;
    View->Attr.H = height;
    ASSERT_TRUE(View->CreateView());
    // Lets messages queued during creation be handled before the test looks at the controls.
    PumpMessages();
  }

  TEdit64& Editor() { return View->GetEditor(); }
  TUListBox& List() { return View->GetTitleList(); }

  // What the list does when the user clicks an item.
  void ClickTitle(int index) {
    // Selecting an item from code does not make a Windows list box send LBN_SELCHANGE, so the
    // notification is sent by hand. The selection has to be set first, as it would be after a real
    // click.
    List().SetSelIndex(index);
    View->SendMessage(WM_COMMAND, MAKEWPARAM(TVelView::TitleListId, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(List().GetHandle()));
  }

  void Type(const std::string& text) {
    // Each character goes straight to the editor's window procedure and is handled before
    // SendMessage returns, so no pumping is needed. The cast keeps characters above 127 from being
    // sign-extended into a wrong code.
    for (char c : text) Editor().SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  }

  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (int i = 0; i < List().GetCount(); ++i) {
      const std::string* title = List().GetTitle(i);
      titles.push_back(title ? *title : "<none>");
    }
    return titles;
  }

  // Members are built in this order and destroyed in reverse. Settings therefore outlives all the
  // others, and View, declared last, goes before the document, frame and search commands it was
  // constructed with.
  TSavedSettings Settings;
  FakeIndicators Indicators;
  RecordingFrame Frame;
  TVelDocument Document;
  TSearchCommands Search{SearchConfig};
  std::unique_ptr<TVelView> View;
};

TEST_F(ViewTest, OpensWithTheFirstNoteCurrent) {
  AddThreeNotes();
  OpenView();
  // The notes were added as bravo, alpha, charlie; the document keeps them in title order, so
  // index 0 is alpha. Later tests rely on these indices: 0 alpha, 1 bravo, 2 charlie.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
  EXPECT_EQ(View->GetCurrent(), 0);
  EXPECT_EQ(List().GetSelIndex(), 0);
  EXPECT_EQ(Editor().GetText(), "first note");
  EXPECT_TRUE(Editor().IsEnabled());
  EXPECT_FALSE(Editor().IsModified());
  int start = -1, end = -1;
  Editor().GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  // The position text counts from 1 while GetCurrent counts from 0.
  EXPECT_EQ(Indicators.Position, "1/3");
  EXPECT_EQ(Indicators.Modified, "");
  EXPECT_EQ(Indicators.Encryption, "");
  EXPECT_EQ(Indicators.ReadOnly, "");
}

TEST_F(ViewTest, AnEmptyDocumentHasNoCurrentNote) {
  OpenView();
  EXPECT_EQ(List().GetCount(), 0);
  EXPECT_EQ(View->GetCurrent(), -1);
  EXPECT_EQ(Editor().GetText(), "");
  EXPECT_FALSE(Editor().IsEnabled());
  EXPECT_EQ(Indicators.Position, "0/0");
}

TEST_F(ViewTest, ControlsHaveTheirIdentifiersAndStyles) {
  AddThreeNotes();
  OpenView();
  EXPECT_EQ(GetDlgCtrlID(List().GetHandle()), 101);
  EXPECT_EQ(GetDlgCtrlID(Editor().GetHandle()), 102);
  const LONG listStyle = GetWindowLongA(List().GetHandle(), GWL_STYLE);
  EXPECT_TRUE(listStyle & LBS_OWNERDRAWFIXED);
  // An owner-drawn box without LBS_HASSTRINGS holds no text, and so could not sort by it; the
  // order must come from the document.
  EXPECT_FALSE(listStyle & (LBS_HASSTRINGS | LBS_SORT));
  const LONG editStyle = GetWindowLongA(Editor().GetHandle(), GWL_STYLE);
  EXPECT_TRUE(editStyle & ES_MULTILINE);
  EXPECT_TRUE(editStyle & WS_VSCROLL);
  // Without these two styles a multiline edit control wraps long lines at its width instead of
  // scrolling sideways.
  EXPECT_FALSE(editStyle & (WS_HSCROLL | ES_AUTOHSCROLL));
  EXPECT_EQ(Editor().GetTextLimit(), 63999u);
  // Typing stops at the limit.
  std::string text;
  for (int i = 0; i < 999; ++i) text += std::string(62, 'a') + "\r\n";
  text += std::string(54, 'a');
  // 999 lines of 64 characters with their breaks make 63936, and 54 more give 63990. Of the 20
  // characters typed below, only 9 fit before the limit of 63999.
  ASSERT_EQ(text.size(), 63990u);
  Editor().SetText(text);
  Editor().SetSelection(63990, 63990);
  Type("bbbbbbbbbbbbbbbbbbbb");
  EXPECT_EQ(Editor().GetTextLength(), 63999);
}

TEST_F(ViewTest, TypingShowsTheModifiedMarkAndMakesTheDocumentDirty) {
  AddThreeNotes();
  OpenView();
  ASSERT_FALSE(Document.IsDirty());
  Type("x");
  EXPECT_EQ(Indicators.Modified, "#");
  EXPECT_TRUE(View->IsDirty());
  // The document already reports the change although the typed character is still only in the
  // editor.
  EXPECT_TRUE(Document.IsDirty());
  // Stored in the note only on commit.
  EXPECT_EQ(Document.GetNote(0)->Text, "first note");
}

TEST_F(ViewTest, CommitWritesTheTextBackAndClearsTheEditorsFlag) {
  AddThreeNotes();
  OpenView();
  Editor().SetSelection(0, 0);
  Type("new ");
  View->Commit(false);
  EXPECT_EQ(Document.GetNote(0)->Text, "new first note");
  EXPECT_FALSE(Editor().IsModified());
  // The caret stood at 0 and four characters were typed, so the commit stores 4 along with the
  // text.
  EXPECT_EQ(Document.GetNote(0)->CaretPos, 4u);
  // The mark stays although the editor's own flag is now clear: the change has moved into the
  // document, which is not saved yet.
  EXPECT_EQ(Indicators.Modified, "#");

  // Saving clears the mark through the document's notification.
  Document.SetDirty(false);
  Document.NotifyViews(TVelDocument::Modified, 0);
  EXPECT_EQ(Indicators.Modified, "");
}

TEST_F(ViewTest, CommitWithoutChangesStoresOnlyTheViewStateUnlessForced) {
  AddThreeNotes();
  OpenView();
  Editor().SetSelection(3, 3);
  View->Commit(false);
  // Caret position is view state, not content, so storing it must not make the document dirty.
  EXPECT_EQ(Document.GetNote(0)->CaretPos, 3u);
  EXPECT_FALSE(Document.IsDirty());
  // The document's commit request with force stores the text as it is.
  Document.NotifyViews(TDocument::CommitRequest, 1);
  // The second argument of 1 asks for a forced commit, which writes the text and marks the
  // document dirty even though the text is identical.
  EXPECT_TRUE(Document.IsDirty());
  EXPECT_EQ(Document.GetNote(0)->Text, "first note");
}

TEST_F(ViewTest, ChoosingATitleCommitsAndLoadsThatNote) {
  AddThreeNotes();
  OpenView();
  Type("!");
  ClickTitle(2);
  EXPECT_EQ(View->GetCurrent(), 2);
  EXPECT_EQ(Editor().GetText(), "third note");
  // The caret starts at 0 in a freshly opened note, so the mark lands in front. Its presence in
  // the note shows that the commit ran before the editor was loaded with the other text.
  EXPECT_EQ(Document.GetNote(0)->Text, "!first note");
  EXPECT_EQ(View->GetPrevious(), Document.GetNote(0));
  EXPECT_EQ(Indicators.Position, "3/3");
}

TEST_F(ViewTest, ReturningToANoteRestoresCaretAndFirstVisibleLine) {
  AddNotes({{"long", NumberedLines(100)}, {"short", "x"}});
  OpenView();
  const int caret = Editor().GetLineIndex(40);
  ASSERT_GT(caret, 0);
  Editor().SetSelection(caret, caret);
  Editor().Scroll(0, 30 - Editor().GetFirstVisibleLine());
  ASSERT_EQ(Editor().GetFirstVisibleLine(), 30);

  ClickTitle(1);
  // The other note must really have replaced the text; otherwise the caret and scroll position
  // would match without having been restored.
  ASSERT_EQ(Editor().GetText(), "x");
  ClickTitle(0);
  int start = -1, end = -1;
  Editor().GetSelection(start, end);
  EXPECT_EQ(start, caret);
  EXPECT_EQ(end, caret);
  EXPECT_EQ(Editor().GetFirstVisibleLine(), 30);
}

TEST_F(ViewTest, ClickingTheCurrentTitleReloadsItWithTheStoredCaret) {
  AddThreeNotes();
  OpenView();
  Editor().SetSelection(5, 5);
  Type("X");
  ClickTitle(0);
  EXPECT_EQ(Editor().GetText(), "firstX note");
  EXPECT_FALSE(Editor().IsModified());
  int start = -1, end = -1;
  Editor().GetSelection(start, end);
  // "X" typed at 5 moves the caret to 6. The commit before the reload stores that position, so the
  // reload does not fall back to 0 or 5.
  EXPECT_EQ(start, 6);
}

TEST_F(ViewTest, DeletingNotesMovesTheCurrentNote) {
  AddThreeNotes();
  OpenView();
  ClickTitle(2);
  ASSERT_TRUE(Document.DeleteNote(2));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha", "bravo"}));
  // The current note was the last one and has been deleted, so the view falls back to the new last
  // index, 1.
  EXPECT_EQ(View->GetCurrent(), 1);
  EXPECT_EQ(Editor().GetText(), "second note");
  EXPECT_EQ(Indicators.Position, "2/2");
  EXPECT_EQ(Indicators.Modified, "#");

  ASSERT_TRUE(Document.DeleteNote(0));
  // Deleting a note in front of the current one shifts its index from 1 to 0, but the same note
  // stays in the editor.
  EXPECT_EQ(View->GetCurrent(), 0);
  EXPECT_EQ(Editor().GetText(), "second note");
  ASSERT_TRUE(Document.DeleteNote(0));
  // With no notes left the view returns to the state of an empty document: index -1 and a
  // disabled, empty editor.
  EXPECT_EQ(View->GetCurrent(), -1);
  EXPECT_EQ(List().GetCount(), 0);
  EXPECT_FALSE(Editor().IsEnabled());
  EXPECT_EQ(Editor().GetText(), "");
  EXPECT_EQ(Indicators.Position, "0/0");
}

TEST_F(ViewTest, AddedAndRenamedNotesBecomeCurrentInTitleOrder) {
  AddThreeNotes();
  OpenView();
  auto note = std::make_unique<TVelNote>("beta", "added");
  ASSERT_EQ(Document.AddNote(note), 1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha", "beta", "bravo", "charlie"}));
  EXPECT_EQ(View->GetCurrent(), 1);
  EXPECT_EQ(Editor().GetText(), "added");
  EXPECT_EQ(View->GetPrevious(), Document.GetNote(0));
  EXPECT_EQ(Indicators.Position, "2/4");

  // RenameNote returns the index after re-sorting. The note moves from 1 to 3, and the view must
  // follow the note rather than stay at its old index.
  ASSERT_EQ(Document.RenameNote(1, "zulu"), 3);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha", "bravo", "charlie", "zulu"}));
  EXPECT_EQ(View->GetCurrent(), 3);
  EXPECT_EQ(List().GetSelIndex(), 3);
  EXPECT_EQ(Editor().GetText(), "added");
}

// The view carries the rename out itself (its dialog is tested with the
// commands); here the read-only document keeps it from asking at all.
TEST_F(ViewTest, DoubleClickingATitleIsTheViewsOwnRenameCommand) {
  AddThreeNotes();
  Document.SetReadOnly(true);
  Document.SetDirty(false);
  OpenView();
  View->SendMessage(WM_COMMAND, MAKEWPARAM(TVelView::TitleListId, LBN_DBLCLK),
                    reinterpret_cast<LPARAM>(List().GetHandle()));
  // An empty record shows that the view dealt with the double click itself instead of passing a
  // command up to the frame.
  EXPECT_TRUE(Frame.Commands.empty());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
  EXPECT_FALSE(Document.IsDirty());
}

TEST_F(ViewTest, TheRightButtonLeavesTheSelectionAlone) {
  AddThreeNotes();
  OpenView();
  RECT item;
  // Item 2 is used because it is not the selected one; a right click that did select would show up
  // as a changed index.
  ASSERT_TRUE(List().GetItemRect(2, item));
  List().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(item.left + 5, item.top + 1));
  List().SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(item.left + 5, item.top + 1));
  EXPECT_EQ(List().GetSelIndex(), 0);
  EXPECT_EQ(View->GetCurrent(), 0);
}

TEST_F(ViewTest, ReadOnlyShowsTheMarkAndLocksTheEditor) {
  AddThreeNotes();
  OpenView();
  Document.SetReadOnly(true);
  EXPECT_EQ(Indicators.ReadOnly, "RO");
  EXPECT_TRUE(Editor().IsReadOnly());
  Document.SetReadOnly(false);
  EXPECT_EQ(Indicators.ReadOnly, "");
  EXPECT_FALSE(Editor().IsReadOnly());
}

TEST_F(ViewTest, TheEncryptionIndicatorNamesTheLevel) {
  AddThreeNotes();
  OpenView();
  EXPECT_EQ(Indicators.Encryption, "");
  Document.SetEncrypted(true);
  EXPECT_EQ(Indicators.Encryption, "AES-256") << "a newly encrypted document is strong";
  Document.SetEncryptionLevel(TEncryptionLevel::Compatible);
  EXPECT_EQ(Indicators.Encryption, "Compatible");
  Document.SetEncrypted(false);
  EXPECT_EQ(Indicators.Encryption, "");
}

// What is searched for while an encrypted document is open stays out of
// the settings for the rest of the run.
TEST_F(ViewTest, AnEncryptedDocumentKeepsTheRunsSearchesOutOfTheSettings) {
  AddThreeNotes();
  OpenView();
  EXPECT_FALSE(SearchConfig.SawEncryptedDocument);
  Document.SetEncrypted(true);
  EXPECT_TRUE(SearchConfig.SawEncryptedDocument) << "encrypted while open";
  Document.SetEncrypted(false);
  EXPECT_TRUE(SearchConfig.SawEncryptedDocument) << "what was searched for meanwhile is kept";

  // The flag does not fall back by itself, so it is cleared by hand. The view is closed first and
  // the document encrypted without one, so that only opening the view can set the flag again.
  View.reset();
  SearchConfig.SawEncryptedDocument = false;
  Document.SetEncrypted(true);
  Document.SetEncryptionLevel(TEncryptionLevel::Compatible);
  OpenView();
  EXPECT_TRUE(SearchConfig.SawEncryptedDocument) << "opened encrypted, at either level";
}

TEST_F(ViewTest, EnteringReadOnlyStoresPendingTyping) {
  AddThreeNotes();
  OpenView();
  Editor().SetSelection(0, 0);
  Type("kept ");
  Document.SetReadOnly(true);
  // The pending text has to be written to the note before the editor is locked, or it would exist
  // only in a control that can no longer be edited.
  EXPECT_EQ(Document.GetNote(0)->Text, "kept first note");
  EXPECT_FALSE(Document.IsDirty());
  EXPECT_EQ(Indicators.Modified, "");
}

TEST_F(ViewTest, RevertReloadsTheNoteFromTheDocument) {
  AddThreeNotes();
  OpenView();
  Type("zz");
  Document.Revert();
  EXPECT_EQ(Editor().GetText(), "first note");
  EXPECT_FALSE(View->IsDirty());
}

// One way of reverting in one starting state. Mark is the expected text of the modified indicator
// afterwards.
struct TRevertCase {
  const char* Name;
  bool StoredBefore;  // a change to another note was committed first
  bool ByCommand;     // the Revert command, else the document's revert request
  const char* Mark;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TRevertCase& c, std::ostream* out) {
  *out << c.Name;
}

class RevertTest : public ViewTest, public testing::WithParamInterface<TRevertCase> {};

// Revert shows the document's real state: the mark goes unless changes were
// stored in the document before.
TEST_P(RevertTest, LeavesTheModifiedMarkAsTheDocumentIs) {
  const TRevertCase& c = GetParam();
  AddThreeNotes();
  OpenView();
  if (c.StoredBefore) {
    Type("kept ");
    // Changing notes commits "kept " into note 0. The revert then acts on note 1, so it must drop
    // the typing there and leave the stored change, and the mark, alone.
    ClickTitle(1);
  }
  // Taken after the possible change of note, so it is the text of whichever note the revert will
  // reload.
  const std::string text = Editor().GetText();
  Type("dropped ");
  ASSERT_EQ(Indicators.Modified, "#");
  if (c.ByCommand)
    View->CmRevert();
  else
    Document.Revert();
  EXPECT_EQ(Editor().GetText(), text);
  EXPECT_FALSE(Editor().IsModified());
  EXPECT_EQ(Indicators.Modified, c.Mark);
  EXPECT_EQ(Document.IsDirty(), c.StoredBefore);
}

// Covers both starting states with both ways of reverting. The expected mark depends only on the
// state, so command and request must behave alike.
INSTANTIATE_TEST_SUITE_P(Reverts, RevertTest,
                         testing::Values(TRevertCase{"TypingOnlyByCommand", false, true, ""},
                                         TRevertCase{"TypingOnlyByRequest", false, false, ""},
                                         TRevertCase{"StoredChangeByCommand", true, true, "#"},
                                         TRevertCase{"StoredChangeByRequest", true, false, "#"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The editor refuses a keystroke at its limit; that is no change to the note.
TEST_F(ViewTest, AKeystrokeRefusedAtTheLimitLeavesTheNoteUnchanged) {
  std::string full;
  for (int i = 0; i < 999; ++i) full += std::string(62, 'a') + "\r\n";
  full += std::string(63, 'a');
  // 999 × 64 + 63 = 63999, exactly the limit, so there is no room for even one more character.
  ASSERT_EQ(full.size(), 63999u);
  AddNotes({{"full", full}});
  OpenView();
  ASSERT_EQ(Editor().GetTextLength(), 63999);
  Editor().SetSelection(63999, 63999);
  // A letter, Enter and Tab are each tried, since every one of them would insert text.
  Type("x\r\t");
  EXPECT_EQ(Editor().GetTextLength(), 63999);
  EXPECT_FALSE(Editor().IsModified());
  EXPECT_EQ(Indicators.Modified, "");
  EXPECT_FALSE(Document.IsDirty());

  // A key that replaces a selection by as much still types.
  Editor().SetSelection(0, 1);
  // One selected character is replaced by one typed, so the length stays at 63999 and the limit
  // does not stand in the way.
  Type("b");
  EXPECT_EQ(Editor().GetText().substr(0, 2), "ba");
  EXPECT_TRUE(Editor().IsModified());
  EXPECT_EQ(Indicators.Modified, "#");
}

TEST_F(ViewTest, InsertedNotesRebuildTheList) {
  AddThreeNotes();
  OpenView();
  ClickTitle(2);
  // A merge announces its notes at once; the list is rebuilt from the start.
  Document.NotifyViews(TVelDocument::NotesInserted, 0);
  EXPECT_EQ(List().GetCount(), 3);
  // No note was really added here; the notification alone moves the current note from 2 back to 0.
  EXPECT_EQ(View->GetCurrent(), 0);
}

// Notes added at once (a paste): one rebuild of the list, the last of them
// current, and going back leads where the current note stood.
TEST_F(ViewTest, NotesAddedAtOnceEndWithTheLastOfThemCurrent) {
  AddThreeNotes();
  OpenView();
  ClickTitle(1);
  std::vector<std::unique_ptr<TVelNote>> notes;
  notes.push_back(std::make_unique<TVelNote>("delta", "fourth"));
  notes.push_back(std::make_unique<TVelNote>("able", "pasted last"));
  int lastIndex = -1;
  // AddNotes returns how many notes went in and reports through lastIndex where the last of them
  // landed. "able" was handed over last but sorts first, so index 0 becomes current.
  ASSERT_EQ(Document.AddNotes(notes, lastIndex), 2u);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"able", "alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(View->GetCurrent(), 0);
  EXPECT_EQ(List().GetSelIndex(), 0);
  EXPECT_EQ(Editor().GetText(), "pasted last");
  EXPECT_TRUE(Editor().IsEnabled());
  // Going back follows the index, not the note: bravo was current at 1, and after the insertion
  // alpha stands there while bravo has moved to 2.
  EXPECT_EQ(View->GetPrevious(), Document.GetNote(1)) << "the note now where bravo stood";
  EXPECT_EQ(Indicators.Position, "1/5");
  EXPECT_EQ(Indicators.Modified, "#");
}

TEST_F(ViewTest, LaysTheListAboveOrBesideTheEditor) {
  AddThreeNotes();
  OpenView(400, 405);
  RECT list = RectIn(List().GetHandle(), View->GetHandle());
  RECT editor = RectIn(Editor().GetHandle(), View->GetHandle());
  EXPECT_EQ(list.top, 0);
  // 405 pixels less the 5 pixel bar leave 400, and half of that is 200. The editor begins below
  // the bar at 205.
  EXPECT_EQ(list.bottom, 200);
  EXPECT_EQ(list.right, 400);
  EXPECT_EQ(editor.top, 205);
  EXPECT_EQ(editor.bottom, 405);
  EXPECT_EQ(View->GetPercent(), 50u);

  EXPECT_TRUE(View->SetStacked(false));
  View->SetPercent(25);  // of 395 pixels: 98
  list = RectIn(List().GetHandle(), View->GetHandle());
  editor = RectIn(Editor().GetHandle(), View->GetHandle());
  // 395 × 25 / 100 is 98.75, cut down to 98. The bar takes the next 5 pixels, so the editor starts
  // at 103.
  EXPECT_EQ(list.right, 98);
  EXPECT_EQ(list.bottom, 405);
  EXPECT_EQ(editor.left, 103);
  EXPECT_EQ(editor.right, 400);
}

TEST_F(ViewTest, TheSplitFollowsTheSettingsAndIsKept) {
  EditorConfig.ListSize = 2;  // below the view's limit of 5
  EditorConfig.SplitVertical = false;
  AddThreeNotes();
  OpenView(405, 300);
  // The setting of 2 is raised to the minimum of 5 on opening.
  EXPECT_EQ(View->GetPercent(), 5u);
  EXPECT_FALSE(View->IsStacked());
  View->SetPercent(70);  // the bar at 280 of 400 pixels
  // Moving the bar stores the split at once: 278 * 100 / 400.
  View->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(282, 150));
  View->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(282, 150));
  // 278 × 100 / 400 is 69.5, cut down to 69, so a press and release at one spot can still store a
  // value other than the 70 set before.
  EXPECT_EQ(EditorConfig.ListSize, 69);
  View->SetPercent(80);
  View.reset();
  // Destroying the view must leave its last split in the settings, here one that was set from code
  // without moving the bar.
  EXPECT_EQ(EditorConfig.ListSize, 80);
}

TEST_F(ViewTest, ALongNoteIsShownWhole) {
  // 1000 lines of 63 characters and a line break: 65000 characters.
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::string(63, 'a' + i % 26) + "\r\n";
  ASSERT_EQ(text.size(), 65000u);
  AddNotes({{"long", text}});
  OpenView();
  // The text is longer than the limit of 63999, which holds back typing but must not cut a note
  // that is being loaded.
  EXPECT_EQ(Editor().GetTextLength(), 65000);
}

int CharacterHeight(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  // The old font is put back before the device context is released, so the measured font is not
  // left selected in it and its owner can delete it.
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return metrics.tmHeight;
}

TEST_F(ViewTest, ItemHeightFollowsTheFont) {
  AddThreeNotes();
  OpenView();
  const int height = List().GetItemHeight();
  EXPECT_EQ(height, List().GetFixedItemHeight());
  EXPECT_GE(height, CharacterHeight(MessageFont()));
  // A negative height asks for the size of the characters without internal leading. The real line
  // height can differ from 60, which is why the check measures the font.
  HFONT big = CreateFontA(-60, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  List().SetWindowFont(big);
  EXPECT_GE(List().GetItemHeight(), CharacterHeight(big));
  EXPECT_EQ(List().GetItemHeight(), List().GetFixedItemHeight());
  // The list must stop using the big font before it is deleted below. Going back must also restore
  // the first height, so items shrink as well as grow.
  List().SetWindowFont(MessageFont());
  EXPECT_EQ(List().GetItemHeight(), height);
  DeleteObject(big);
}

// Without fonts in the settings, the list and the editor use the system's
// message font, and the settings stay without fonts; a configured font wins.
TEST_F(ViewTest, ControlsUseTheMessageFontUnlessTheSettingsNameOne) {
  ASSERT_NE(MessageFont(), nullptr);
  AddThreeNotes();
  OpenView();
  EXPECT_EQ(List().SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(MessageFont()));
  EXPECT_EQ(Editor().SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(MessageFont()));
  EXPECT_EQ(EditorConfig.TitleFont, nullptr);
  EXPECT_EQ(EditorConfig.TextFont, nullptr);
  // The editor's text keeps off its border.
  const LRESULT margins = Editor().SendMessage(EM_GETMARGINS);
  // EM_GETMARGINS packs the left margin into the low word and the right margin into the high word.
  EXPECT_GT(LOWORD(margins), 0);
  EXPECT_GT(HIWORD(margins), 0);

  // The view is closed and reopened so that the new title font is picked up on opening. Only the
  // title font is set, so the editor must keep the message font.
  View.reset();
  EditorConfig.TitleFont = std::make_unique<UFont>("Arial", 480, UFont::Bold);
  OpenView();
  const HFONT title = EditorConfig.TitleFont->Handle();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(List().SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(title));
  EXPECT_GE(List().GetItemHeight(), CharacterHeight(title));
  EXPECT_EQ(Editor().SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(MessageFont()));
}

TEST_F(ViewTest, EightThousandNotesFillTheList) {
  for (unsigned i = 0; i < TNoteArray::MaxNotes; ++i) {
    char title[16];
    // Zero padding makes title order equal numeric order, so the last index must hold "note
    // 07999". Each title is 10 characters and fits the buffer with its terminator.
    std::snprintf(title, sizeof title, "note %05u", i);
    auto note = std::make_unique<TVelNote>(title, "");
    ASSERT_GE(Document.AddNote(note), 0);
  }
  OpenView();
  EXPECT_EQ(List().GetCount(), 8000);
  ASSERT_NE(List().GetTitle(7999), nullptr);
  EXPECT_EQ(*List().GetTitle(7999), "note 07999");
  EXPECT_EQ(Indicators.Position, "1/8000");
}

TEST_F(ViewTest, WithoutIndicatorsTheViewStillWorks) {
  // A null pointer means that there is no status bar. Typing and changing notes both update
  // indicators, so the view has to check for null on each of these paths.
  ProgramIndicators = nullptr;
  AddThreeNotes();
  OpenView();
  Type("x");
  ClickTitle(1);
  EXPECT_EQ(View->GetCurrent(), 1);
  // Still the initial value, so nothing was written to the fake after it was disconnected.
  EXPECT_EQ(Indicators.Position, "unset");
}

}  // namespace
