// Which note, edit and tool commands the menus and the tool bar offer, for
// an empty document, a document with a current note (with and without a
// selection or typing) and a read-only document.
#include "Documents.h"
#include "VelTest.h"
#include "probe/Probe.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// Starts the program in one of five document states and compares its menu entries and tool bar
// buttons with rule tables, where the state's enumerator is the column read. Enter prepares the
// clipboard, the file and the editor, and the parameterised test then walks both tables and skips
// the cells marked -1. Two further fixtures cover what a table cannot: Paste following the
// clipboard while the program runs, and a read-only document that must resist keys, a double-click
// and its options dialog. Fixtures that set the read-only attribute clear it again before the base
// class cleans up.
enum TState { Empty, Unchanged, Selected, Typed, ReadOnly, StateCount };
// A new state needs an entry in both name arrays, a column in every rule and a value in the
// instantiation. A forgotten column still compiles and reads as 0, so it would silently expect
// grey.
const char* const StateNames[StateCount] = {"empty document", "current note", "with a selection",
                                            "after typing", "read-only document"};
// These become part of the test names, which may hold only letters, digits and underscores, so the
// spaced and hyphenated StateNames cannot serve.
const char* const CaseNames[StateCount] = {"Empty", "Unchanged", "Selected", "Typed", "ReadOnly"};

// 1 enabled, 0 grey, -1 not checked in that state.
struct TRule {
  UINT Command;
  const char* Name;
  // Indexed by TState. Edit Undo's {0, 0, 0, 1, -1}, for example, expects grey until something is
  // typed and is not checked when read-only.
  int Enabled[StateCount];
};

// The clipboard holds text in every state, so that Paste depends only on
// the document.
const TRule MenuRules[] = {
    //                                     Empty Unch Sel Typed RO
    {CM_NOTE_ADD, "Note Add", {1, 1, 1, 1, 0}},
    {CM_NOTE_CUT, "Note Cut", {0, 1, 1, 1, 0}},
    {CM_NOTE_COPY, "Note Copy", {0, 1, 1, 1, 1}},
    {CM_NOTE_PASTE, "Note Paste", {1, 1, 1, 1, 0}},
    {CM_NOTE_DELETE, "Note Delete", {0, 1, 1, 1, 0}},
    {CM_NOTE_DUPLICATE, "Note Duplicate", {0, 1, 1, 1, 0}},
    {CM_NOTE_RENAME, "Note Rename", {0, 1, 1, 1, 0}},
    {CM_NOTE_REVERT, "Note Revert", {0, 0, 0, 1, 0}},
    {CM_GOTO, "Search Goto", {0, 1, 1, 1, 1}},
    {CM_FIND, "Search Find", {0, 1, 1, 1, 1}},
    {CM_REPLACE, "Search Replace", {0, 1, 1, 1, 0}},
    // Nothing has been searched for yet.
    {CM_FIND_NEXT, "Search Next", {0, 0, 0, 0, 0}},
    {CM_SELECT_ALL, "Edit Select All", {0, 1, 1, 1, 1}},
    {CM_FILL_TEXT, "Tool Fill Text", {0, 0, 1, 0, 0}},
    {CM_TIMESTAMP, "Tool Timestamp", {0, 1, 1, 1, 0}},
    {CM_EDIT_UNDO, "Edit Undo", {0, 0, 0, 1, -1}},
    {CM_EDIT_CUT, "Edit Cut", {0, 0, 1, 0, -1}},
    {CM_EDIT_COPY, "Edit Copy", {0, 0, 1, 0, 1}},
    {CM_EDIT_PASTE, "Edit Paste", {-1, 1, 1, 1, -1}},
    {CM_EDIT_CLEAR, "Edit Clear", {0, 0, 1, 0, -1}},
    {CM_EDIT_CLEAR_ALL, "Edit Clear All", {0, 1, 1, 1, -1}},
    {CM_OPTIONS_FILE, "Options File", {1, 1, 1, 1, 1}},
    {CM_OPTIONS_EDITOR, "Options Editor", {1, 1, 1, 1, 1}},
};

// The tool bar's buttons of the same commands.
const TRule ButtonRules[] = {
    {CM_NOTE_ADD, "Add button", {1, 1, 1, 1, 0}},
    {CM_GOTO, "Goto button", {0, 1, 1, 1, 1}},
    {CM_FIND, "Find button", {0, 1, 1, 1, 1}},
    {CM_REPLACE, "Replace button", {0, 1, 1, 1, 0}},
    {CM_FIND_NEXT, "Find Next button", {0, 0, 0, 0, 0}},
    {CM_TIMESTAMP, "Timestamp button", {0, 1, 1, 1, 0}},
    {CM_EDIT_UNDO, "Undo button", {0, 0, 0, 1, -1}},
    {CM_EDIT_CUT, "Cut button", {0, 0, 1, 0, -1}},
    {CM_EDIT_COPY, "Copy button", {0, 0, 1, 0, 1}},
    {CM_EDIT_PASTE, "Paste button", {-1, 1, 1, 1, -1}},
};

class Enabling : public NoteTest, public ::testing::WithParamInterface<TState> {
protected:
  // Brings the program into `state`.
  void Enter(TVelProcess& app, TState state) {
    ASSERT_TRUE(PutClipboardText("Clip\r\nboard text"));
    // With no note there is nothing to select or type into, so this state ends here.
    if (state == Empty) {
      Open(app, {});
      return;
    }
    // The attribute is set after the bytes are written, as Windows refuses to write to a read-only
    // file, and before the start, so that the program finds it when it opens the document.
    if (state == ReadOnly) {
      Original = NativeImage(ThreeNotes());
      ASSERT_TRUE(WriteFileBytes(Path, Original));
      ASSERT_TRUE(SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_READONLY));
      ASSERT_TRUE(Start(app, {Path}));
      ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 3)) << app.DescribeBoxes();
      ASSERT_EQ(WaitFor("RO", [&] { return ReadOnlyMark(app); }), "RO");
    } else {
      Open(app, ThreeNotes());
    }
    // A failed ASSERT inside Open returns only from Open, so the failure has to be looked for here
    // before the editor is touched.
    if (HasFatalFailure()) return;
    // The read-only document gets a selection too. That is why its column expects Edit Copy
    // enabled, while Tool Fill Text stays grey in spite of the selection.
    if (state == Selected || state == ReadOnly) app.SetEditorSelection(0, 4);
    if (state == Typed) {
      app.Type("x");
      // The menus are read only once the letter stands at the front of the text, or they could
      // still show the state before typing.
      ASSERT_TRUE(WaitUntil([&] { return app.EditorText()[0] == 'x'; }));
    }
  }

  void TearDown() override {
    // Windows does not delete a file marked read-only, so the attribute goes before the base
    // class's TearDown. In the other states this changes nothing that matters, and the result is
    // ignored.
    SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_NORMAL);
    NoteTest::TearDown();
  }
};

TEST_P(Enabling, MenusFollowTheRules) {
  const TState state = GetParam();
  TVelProcess app;
  Enter(app, state);
  if (HasFatalFailure()) return;
  SCOPED_TRACE(StateNames[state]);
  for (const TRule& rule : MenuRules) {
    if (rule.Enabled[state] < 0) continue;
    const int menuState = app.MenuState(rule.Command);
    // MF_ENABLED is 0, so a missing entry's -1 would pass for grey in the comparison below; it is
    // reported here and skipped.
    EXPECT_NE(menuState, -1) << rule.Name << " is not in the menu, or the menu cannot be read";
    if (menuState == -1) continue;
    EXPECT_EQ(menuState == MF_ENABLED, rule.Enabled[state] == 1)
        << rule.Name << ": state " << menuState;
  }
  for (const TRule& rule : ButtonRules) {
    if (rule.Enabled[state] < 0) continue;
    // The bar catches up when the program is idle.
    EXPECT_TRUE(
        WaitUntil([&] { return app.ToolButtonEnabled(rule.Command) == rule.Enabled[state]; }, 3000))
        << rule.Name << ": " << app.ToolButtonEnabled(rule.Command);
  }
}

// StateCount is left out: it only sizes the arrays, and as a parameter it would index past their
// ends.
INSTANTIATE_TEST_SUITE_P(States, Enabling,
                         ::testing::Values(Empty, Unchanged, Selected, Typed, ReadOnly),
                         [](const auto& info) { return std::string(CaseNames[info.param]); });

class PasteEnabling : public NoteTest {};

// One running program is asked four times, with the clipboard empty, filled, held and released, so
// the answer has to follow the clipboard at that moment and not at the start.
TEST_F(PasteEnabling, NeedsTextOnAClipboardThatCanBeOpened) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(EmptyClipboardNow());
  EXPECT_FALSE(app.MenuEnabled(CM_NOTE_PASTE)) << "an empty clipboard";
  ASSERT_TRUE(PutClipboardText("Clip\r\ntext"));
  EXPECT_TRUE(app.MenuEnabled(CM_NOTE_PASTE)) << "text on the clipboard";
  {
    // Only one window at a time can have the clipboard open. The inner block ends the hold before
    // the last check, which expects Paste back with the same text.
    TClipboardHold hold;
    ASSERT_TRUE(hold.Held());
    EXPECT_FALSE(app.MenuEnabled(CM_NOTE_PASTE)) << "the clipboard cannot be opened";
  }
  EXPECT_TRUE(app.MenuEnabled(CM_NOTE_PASTE)) << "open to the program again";
  EXPECT_TRUE(CloseQuietly(app));
}

class ReadOnlyDocument : public NoteTest {
protected:
  // Returns once the three notes are shown, without waiting for the "RO" mark; tests that need the
  // mark wait for it themselves.
  void OpenReadOnly(TVelProcess& app) {
    Original = NativeImage(ThreeNotes());
    ASSERT_TRUE(WriteFileBytes(Path, Original));
    ASSERT_TRUE(SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(Start(app, {Path}));
    ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 3)) << app.DescribeBoxes();
  }
  void TearDown() override {
    SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_NORMAL);
    NoteTest::TearDown();
  }
};

TEST_F(ReadOnlyDocument, OffersNoChange) {
  TVelProcess app;
  OpenReadOnly(app);
  if (HasFatalFailure()) return;
  EXPECT_EQ(WaitFor("RO", [&] { return ReadOnlyMark(app); }), "RO");
  EXPECT_TRUE(app.EditorReadOnly());
  // The double-click goes round the menu's rule: it must check for itself.
  ASSERT_TRUE(app.DoubleClickItem(0));
  // Absence can only be shown by letting time pass, so this wait runs its full length when all is
  // well.
  EXPECT_TRUE(NoBoxFor(app, 700)) << "a rename prompt on a read-only document";
  // Nor do the keys of the grey commands do anything. (Ctrl+A is left out:
  // the editor's own select-all answers it first; see CancelledPrompt.)
  struct TKey {
    UINT Key;
    WORD Modifiers;
  };
  // The keys follow one another without a pause, and the single wait after the loop covers a box
  // from any of them.
  for (const TKey& key :
       {TKey{VK_F7, 0}, TKey{'R', ProbeControl}, TKey{VK_F6, 0}, TKey{'T', ProbeControl}}) {
    ASSERT_TRUE(app.Key(key.Key, key.Modifiers));
  }
  EXPECT_TRUE(NoBoxFor(app, 700));
  // The list, the editor, the mark and finally the file's bytes are compared in turn, so a change
  // that shows in only one of them is still caught.
  EXPECT_EQ(app.Titles(),
            (std::vector<std::string>{"Birthdays", "meeting notes", "Shopping list"}));
  EXPECT_EQ(app.EditorText(), ThreeNotesInTitleOrder()[0].second);
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_TRUE(CloseQuietly(app));
  // Compared inside EXPECT_TRUE, so a failure does not print the binary contents of both files.
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
}

TEST_F(ReadOnlyDocument, FileOptionsShowTheStateWithoutOfferingChanges) {
  TVelProcess app;
  OpenReadOnly(app);
  if (HasFatalFailure()) return;
  app.Command(CM_OPTIONS_FILE);
  const TBox box = app.WaitBox("File Options", 5000);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  // The box must show the state as ticked even though the loop below expects it to be disabled.
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_READ_ONLY));
  struct TControl {
    int Id;
    const char* Name;
  };
  const TControl disabled[] = {
      {IDC_READ_ONLY, "Read-Only"},
      {IDC_ENCRYPTED, "Encrypted"},
      {IDC_PASSWORD, "Password"},
      {IDC_PASSWORD_LABEL, "Password label"},
      {IDC_CONFIRM, "Confirm"},
      {IDC_CONFIRM_LABEL, "Confirm label"},
      {IDC_DOC_TITLE, "Title"},
      {IDC_LEVEL_STRONG, "Strong"},
      {IDC_LEVEL_COMPATIBLE, "Compatible"},
  };
  for (const TControl& control : disabled) {
    // EXPECT lets the loop go on, so one run names every control that is wrongly enabled.
    EXPECT_FALSE(TVelProcess::ItemEnabled(box, control.Id)) << control.Name << " is enabled";
  }
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDOK));
  // Accepting the unchanged dialog must neither raise a message nor lift the read-only state,
  // which the next checks confirm.
  ASSERT_TRUE(app.Press(box, IDOK));
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_EQ(WaitFor("RO", [&] { return ReadOnlyMark(app); }), "RO") << "still read-only";
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
