#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "DialogPlayer.h"
#include "ProgramResources.h"
#include "SavedSettings.h"
#include "WindowHelpers.h"
#include "config/UserConfig.h"
#include "resources/resource.h"
#include "search/SearchCommands.h"
#include "view/Indicators.h"
#include "view/win32/VelView.h"

namespace {

// The status bar as the view sees it.
class FakeIndicators : public TIndicators {
public:
  // Each setter keeps the last text it was given, so a test can read what the view most recently
  // reported.
  void SetPositionText(const std::string& text) override { Position = text; }
  void SetEncryptionText(const std::string& text) override { Encryption = text; }
  void SetReadOnlyText(const std::string& text) override { ReadOnly = text; }
  void SetModifiedText(const std::string& text) override { Modified = text; }

  std::string Position;
  std::string Encryption;
  std::string ReadOnly;
  std::string Modified;
};

class FrameWindow : public TWindow {
public:
  FrameWindow() : TWindow(nullptr, "Commands test") {}
};

// A top-level window with a view of the document, the program's resources
// (dialogs, popup menus) from vel32.exe, and the user played by a timer.
class ViewCommandsTest : public testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs without the
    // dialogs and menus it needs.
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";

    EditorConfig.ListSize = 50;
    EditorConfig.SplitVertical = true;
    ProgramIndicators = &Indicators;

    Frame.Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    Frame.Attr.X = 0;
    Frame.Attr.Y = 0;
    Frame.Attr.W = 600;
    Frame.Attr.H = 500;
    ASSERT_TRUE(Frame.Create());
    Frame.Show(SW_SHOW);
    // The player is set before the timer starts, so the first tick already finds it. The timer
    // belongs to no window: its callback runs from whichever message loop is active, including the
    // one inside a modal dialog.
    Playing = &User;
    Timer = SetTimer(nullptr, 0, 20, AnswerTimer);
  }

  void TearDown() override {
    // The timer stops before the player is withdrawn, and the view goes before the frame that is
    // its parent. The indicators are cleared once the view is gone, because they are a member that
    // dies with the fixture.
    KillTimer(nullptr, Timer);
    Playing = nullptr;
    View.reset();
    Frame.Destroy();
    PumpMessages();
    ProgramIndicators = nullptr;
  }

  // Closes the view and empties the document for the next case of a table.
  void Restart() {
    // The view holds on to the document, so it is closed before the notes are deleted beneath it.
    // Index 0 is deleted repeatedly because the remaining notes move down.
    View.reset();
    PumpMessages();
    while (Document.NoteCount() > 0) Document.DeleteNote(0);
    Document.Reset();
  }

  // AddNote answers the position of the note, or a negative number if it was not taken. Notes are
  // kept in title order, so the order given here need not be the order of the indexes.
  void AddNotes(const std::vector<std::pair<std::string, std::string>>& notes) {
    for (const auto& [title, text] : notes) {
      auto note = std::make_unique<TVelNote>(title, text);
      ASSERT_GE(Document.AddNote(note), 0);
    }
  }

  // Opens the view on the notes with the document unchanged.
  void Open(const std::vector<std::pair<std::string, std::string>>& notes = {}) {
    AddNotes(notes);
    Document.SetDirty(false);
    View = std::make_unique<TVelView>(Document, &Frame, Search);
    View->Attr.X = 0;
    View->Attr.Y = 0;
    View->Attr.W = 400;
    View->Attr.H = 400;
    ASSERT_TRUE(View->CreateView());
    PumpMessages();
  }

  // Gives each note a text made from its title, so the editor's contents show which note is
  // loaded.
  void OpenTitles(const std::vector<std::string>& titles) {
    std::vector<std::pair<std::string, std::string>> notes;
    for (const std::string& title : titles) notes.push_back({title, "text of " + title});
    Open(notes);
  }

  // Runs the command as a menu item or key would, with answers for the
  // dialogs it shows.
  void Run(unsigned id, std::vector<Answer> answers = {}) {
    // The answers have to be in place before the command is routed, because the call does not
    // return until its dialogs have closed.
    User.Answers.assign(answers.begin(), answers.end());
    View->RouteCommand(id);
    PumpMessages();
    // A leftover answer means that an expected dialog never appeared. Dialogs beyond the queued
    // answers are not caught here; tests that care check the number recorded.
    EXPECT_TRUE(User.Answers.empty()) << "command " << id << " showed fewer dialogs";
  }

  // A failed assertion leaves only this helper, not the test that called it, though the test is
  // still marked as failed.
  void Go(int index) { ASSERT_TRUE(View->SelectNote(index)); }

  // An empty document has the current index -1 and no note to ask, so the marker text is compared
  // instead of following a null pointer.
  std::string CurrentTitle() {
    const TVelNote* note = Document.GetNote(View->GetCurrent());
    return note ? note->Title : "<none>";
  }

  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (unsigned i = 0; i < Document.NoteCount(); ++i)
      titles.push_back(Document.GetNote(i)->Title);
    return titles;
  }

  // Sends the characters at the caret, as keystrokes would. Since the caret of a freshly opened
  // note is at its start, typed text comes before the existing text. The cast keeps bytes above
  // 127 from being sign-extended.
  void TypeInEditor(const std::string& text) {
    for (char c : text) Editor().SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  }

  // What the view answers for a command; "-" when it leaves it unanswered.
  std::string EnableState(unsigned id) {
    // Three results are told apart: enabled, disabled, and not handled by the view, in which case
    // the question would pass on to someone else.
    TCommandEnabler enabler(id);
    View->RouteCommandEnable(enabler);
    if (!enabler.GetHandled()) return "-";
    return enabler.IsEnabled() ? "Y" : "N";
  }

  // The key as the message loop hands it to the view before dispatching,
  // with Ctrl and Shift held.
  bool PressCtrlShift(unsigned key) {
    // The thread's keyboard state is saved, changed for the one call and put back, so later key
    // tests do not see Ctrl and Shift held. The high bit, 0x80, marks a key as down.
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE held[256];
    memcpy(held, keys, sizeof held);
    held[VK_CONTROL] = held[VK_SHIFT] = 0x80;
    SetKeyboardState(held);
    MSG message{};
    message.hwnd = Editor().GetHandle();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = 1;
    // The message is only offered to the view and never dispatched. The result tells whether the
    // view kept the key for itself.
    const bool swallowed = View->PreProcessMsg(message);
    SetKeyboardState(keys);
    return swallowed;
  }

  // The reference belongs to the present view, so it must be fetched again after Restart or a new
  // Open.
  TEdit64& Editor() { return View->GetEditor(); }

  ProgramResources Resources;
  UINT_PTR Timer = 0;
  TSavedSettings Settings;
  FakeIndicators Indicators;
  Player User;
  FrameWindow Frame;
  TVelDocument Document;
  TSearchCommands Search{SearchConfig};
  std::unique_ptr<TVelView> View;
};

// The title "m" sorts between "a" and "z", which makes the new note index 1. Its editor is empty
// but enabled, ready for typing.
TEST_F(ViewCommandsTest, AddPutsTheNoteInTitleOrderAndMakesItCurrent) {
  OpenTitles({"a", "z"});
  Run(CM_NOTE_ADD, {Type("m")});
  ASSERT_EQ(User.Dialogs.size(), 1u);
  EXPECT_EQ(User.Dialogs[0].Caption, "Add Note");
  EXPECT_EQ(User.Dialogs[0].Text, "Title for new note:");
  EXPECT_EQ(User.Dialogs[0].Initial, "");
  EXPECT_EQ(User.Dialogs[0].Limit, 255);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "m", "z"}));
  EXPECT_EQ(View->GetCurrent(), 1);
  EXPECT_EQ(Editor().GetText(), "");
  EXPECT_TRUE(Editor().IsEnabled());
  EXPECT_TRUE(Document.IsDirty());
}

// Adding makes another note current, so the typing in the note being left has to be stored first
// or it would be lost.
TEST_F(ViewCommandsTest, AddStoresTheTypingOfTheNoteLeft) {
  OpenTitles({"a"});
  TypeInEditor("more ");
  Run(CM_NOTE_ADD, {Type("b")});
  EXPECT_EQ(Document.GetNote(0)->Text, "more text of a");
  EXPECT_EQ(CurrentTitle(), "b");
}

// Covers the three commands that ask for a text. Typed but unstored changes must still be only in
// the editor afterwards, so the note keeps "text of b" while the editor keeps the longer text.
TEST_F(ViewCommandsTest, CancellingADialogChangesNothing) {
  struct Case {
    unsigned Id;
    const char* Caption;
  };
  const Case cases[] = {
      {CM_NOTE_ADD, "Add Note"}, {CM_NOTE_RENAME, "Rename Note"}, {CM_GOTO, "Goto Note"}};
  OpenTitles({"a", "b", "c"});
  SearchConfig.GotoText = "before";
  Go(1);
  Editor().SetSelection(3, 3);
  TypeInEditor("typed");
  const std::string text = Editor().GetText();
  const TVelNote* note = Document.GetNote(1);
  const auto caret = note->CaretPos;
  const auto topLine = note->TopLine;
  for (const Case& c : cases) {
    User.Dialogs.clear();
    Editor().SetFocus();
    // This selection differs from the caret that typing left behind, so a command that reloaded
    // the editor or stored the caret before asking would be noticed.
    Editor().SetSelection(5, 9);
    Run(c.Id, {Type("x", IDCANCEL)});
    int start = 0;
    int end = 0;
    Editor().GetSelection(start, end);
    EXPECT_EQ(start, 5) << c.Caption;
    EXPECT_EQ(end, 9) << c.Caption;
    EXPECT_EQ(Indicators.Modified, "#") << c.Caption << ": the typing shows";
    ASSERT_EQ(User.Dialogs.size(), 1u) << c.Caption;
    EXPECT_EQ(User.Dialogs[0].Caption, c.Caption);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "b", "c"})) << c.Caption;
    EXPECT_EQ(View->GetCurrent(), 1) << c.Caption;
    EXPECT_EQ(Editor().GetText(), text) << c.Caption;
    EXPECT_TRUE(Editor().IsModified()) << c.Caption;
    EXPECT_EQ(note->Text, "text of b") << c.Caption;
    EXPECT_EQ(note->CaretPos, caret) << c.Caption;
    EXPECT_EQ(note->TopLine, topLine) << c.Caption;
    EXPECT_EQ(SearchConfig.GotoText, "before") << c.Caption;
  }
}

// A new title can change the note's place in the order. Renaming "b" to "zulu" moves it from index
// 1 to 2, and the current index has to follow it. Confirming the same title still marks the
// document as changed.
TEST_F(ViewCommandsTest, RenameMovesTheNoteAndKeepsItCurrent) {
  struct Case {
    const char* Name;
    std::string Typed;
    std::vector<std::string> Titles;
    int Current;
  };
  const Case cases[] = {
      {"to its own title", "b", {"a", "b", "c"}, 1},
      {"to the end", "zulu", {"a", "c", "zulu"}, 2},
      {"to the front", "0", {"0", "a", "c"}, 0},
  };
  for (const Case& c : cases) {
    User.Dialogs.clear();
    Restart();
    OpenTitles({"a", "b", "c"});
    Go(1);
    Run(CM_NOTE_RENAME, {Type(c.Typed)});
    ASSERT_EQ(User.Dialogs.size(), 1u) << c.Name;
    EXPECT_EQ(User.Dialogs[0].Caption, "Rename Note");
    EXPECT_EQ(User.Dialogs[0].Text, "New title for note:");
    EXPECT_EQ(User.Dialogs[0].Initial, "b");
    EXPECT_EQ(Titles(), c.Titles) << c.Name;
    EXPECT_EQ(View->GetCurrent(), c.Current) << c.Name;
    EXPECT_EQ(Editor().GetText(), "text of b") << c.Name;
    EXPECT_TRUE(Document.IsDirty()) << c.Name;
  }
}

TEST_F(ViewCommandsTest, DoubleClickRenamesUnlessReadOnly) {
  OpenTitles({"a", "b"});
  // Sends the notification the list box gives its parent on a double click. It does not go through
  // Run and no answer is queued, so the player cancels the dialog and counts it as unexpected.
  View->SendMessage(WM_COMMAND, MAKEWPARAM(TVelView::TitleListId, LBN_DBLCLK),
                    reinterpret_cast<LPARAM>(View->GetTitleList().GetHandle()));
  PumpMessages();
  ASSERT_EQ(User.Dialogs.size(), 1u);
  EXPECT_EQ(User.Dialogs[0].Caption, "Rename Note");
  EXPECT_EQ(User.Unexpected, 1);  // cancelled

  Document.SetReadOnly(true);
  View->SendMessage(WM_COMMAND, MAKEWPARAM(TVelView::TitleListId, LBN_DBLCLK),
                    reinterpret_cast<LPARAM>(View->GetTitleList().GetHandle()));
  PumpMessages();
  // The count is still one from the first double click, so the read-only document showed no second
  // dialog.
  EXPECT_EQ(User.Dialogs.size(), 1u);
}

// Next from the last note leads to the first, and previous from the first leads to the last. With
// a single note both lead back to it, and even then the typing is stored and the note becomes its
// own predecessor.
TEST_F(ViewCommandsTest, MovementWrapsAtBothEnds) {
  struct Case {
    std::vector<std::string> Titles;
    int From;
    unsigned Id;
    int To;
  };
  const std::vector<std::string> three = {"a", "b", "c"};
  const Case cases[] = {
      {three, 1, CM_NOTE_FIRST, 0},    {three, 1, CM_NOTE_LAST, 2},
      {three, 1, CM_NOTE_NEXT, 2},     {three, 2, CM_NOTE_NEXT, 0},
      {three, 1, CM_NOTE_PREVIOUS, 0}, {three, 0, CM_NOTE_PREVIOUS, 2},
      {{"one"}, 0, CM_NOTE_NEXT, 0},   {{"one"}, 0, CM_NOTE_PREVIOUS, 0},
  };
  for (const Case& c : cases) {
    Restart();
    OpenTitles(c.Titles);
    Go(c.From);
    TypeInEditor("x");
    Run(c.Id);
    EXPECT_EQ(View->GetCurrent(), c.To) << c.Id << " from " << c.From;
    EXPECT_EQ(View->GetPrevious(), Document.GetNote(c.From)) << c.Id << " from " << c.From;
    EXPECT_EQ(Document.GetNote(c.From)->Text, "xtext of " + c.Titles[c.From])
        << "committed on leaving";
  }
}

// With no notes the current index is -1, and wrapping arithmetic on a count of zero must not turn
// that into a valid index.
TEST_F(ViewCommandsTest, MovementAndGoBackDoNothingInAnEmptyDocument) {
  Open();
  for (unsigned id : {CM_NOTE_FIRST, CM_NOTE_LAST, CM_NOTE_NEXT, CM_NOTE_PREVIOUS, CM_NOTE_BACK}) {
    Run(id);
    EXPECT_EQ(View->GetCurrent(), -1) << id;
  }
  // The letter jump swallows its key even then.
  EXPECT_TRUE(PressCtrlShift('B'));
  EXPECT_EQ(View->GetCurrent(), -1);
  EXPECT_TRUE(User.Dialogs.empty());
  EXPECT_FALSE(Document.IsDirty());
}

// Going back swaps the current note with the one visited before, so repeating it alternates
// between two notes. Once the current note has been deleted, the command stays where the deletion
// led.
TEST_F(ViewCommandsTest, GoBackAlternatesAndIgnoresADeletedNote) {
  OpenTitles({"a", "b", "c"});
  Run(CM_NOTE_NEXT);
  Run(CM_NOTE_BACK);
  EXPECT_EQ(CurrentTitle(), "a");
  Run(CM_NOTE_BACK);
  EXPECT_EQ(CurrentTitle(), "b");
  Run(CM_NOTE_BACK);
  EXPECT_EQ(CurrentTitle(), "a");

  // Visit b from a, delete b, then go back: a is not where it leads.
  Run(CM_NOTE_NEXT);
  Run(CM_NOTE_DELETE, {Press(IDYES)});
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(CurrentTitle(), "c");
  Run(CM_NOTE_BACK);
  EXPECT_EQ(CurrentTitle(), "c");
}

// The search starts one past the current note, goes round, and looks at the current note last. The
// text may occur anywhere in the title, whatever its case. From index 1, "Note" checks "x", then
// finds "a note" at index 0 before it would come back to "Notebook".
TEST_F(ViewCommandsTest, GotoSearchesFromTheNextNoteAndWraps) {
  struct Case {
    int From;
    std::string Text;
    std::string Found;
  };
  const Case cases[] = {
      {0, "Note", "Notebook"},                       // from "a note"
      {1, "Note", "a note"},                         // from "Notebook": wraps, case ignored
      {2, "NOTE", "a note"},   {0, "", "Notebook"},  // empty text: the first note looked at
      {2, "x", "x"},                                 // the current note comes last
  };
  OpenTitles({"a note", "Notebook", "x"});
  SearchConfig.GotoText = "first";
  std::string previousText = "first";
  for (const Case& c : cases) {
    User.Dialogs.clear();
    Go(c.From);
    Run(CM_GOTO, {Type(c.Text)});
    ASSERT_EQ(User.Dialogs.size(), 1u) << c.Text;
    EXPECT_EQ(User.Dialogs[0].Caption, "Goto Note");
    EXPECT_EQ(User.Dialogs[0].Text, "Text to find:");
    // The dialog offers the text of the previous search, so each row depends on the one before it.
    EXPECT_EQ(User.Dialogs[0].Initial, previousText);
    EXPECT_EQ(CurrentTitle(), c.Found) << "'" << c.Text << "' from " << c.From;
    EXPECT_EQ(SearchConfig.GotoText, c.Text);
    previousText = c.Text;
  }
}

// The second answer closes the message box. The text is remembered even though nothing was found,
// so the next dialog can offer it again.
TEST_F(ViewCommandsTest, GotoWithoutAMatchSaysSoAndStays) {
  OpenTitles({"a", "b"});
  Go(1);
  Run(CM_GOTO, {Type("zz"), Press(IDOK)});
  ASSERT_EQ(User.Dialogs.size(), 2u);
  EXPECT_EQ(User.Dialogs[1].Caption, "Vel");
  EXPECT_EQ(User.Dialogs[1].Text, "Text not found:\n'zz'");
  EXPECT_EQ(User.Dialogs[1].Icon, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(View->GetCurrent(), 1);
  EXPECT_EQ(SearchConfig.GotoText, "zz");
}

// The key looks for the next title with that initial and wraps round. From "Baz", B reaches "Bar",
// then "Baz", then "Bar" again. A letter without a title, such as Z, leaves the note as it is, but
// its key is still swallowed; digits work like letters.
TEST_F(ViewCommandsTest, CtrlShiftLetterWalksTheRunOfAnInitial) {
  OpenTitles({"Bar", "Baz", "Cat", "7up"});
  // Title order: 7up, Bar, Baz, Cat.
  struct Case {
    unsigned Key;
    std::string Found;
  };
  const Case steps[] = {{'B', "Bar"}, {'B', "Baz"}, {'B', "Bar"},
                        {'C', "Cat"}, {'Z', "Cat"}, {'7', "7up"}};
  Go(2);  // Baz
  ASSERT_EQ(CurrentTitle(), "Baz");
  for (const Case& step : steps) {
    EXPECT_TRUE(PressCtrlShift(step.Key)) << static_cast<char>(step.Key);
    EXPECT_EQ(CurrentTitle(), step.Found) << static_cast<char>(step.Key);
  }
  // A key that is neither letter nor digit is left for others even with Ctrl and Shift held.
  EXPECT_FALSE(PressCtrlShift(VK_F5));
  // Without Shift the key goes on to the accelerators.
  MSG message{};
  message.hwnd = Editor().GetHandle();
  message.message = WM_KEYDOWN;
  message.wParam = 'B';
  EXPECT_FALSE(View->PreProcessMsg(message));
  EXPECT_EQ(CurrentTitle(), "7up");
}

TEST_F(ViewCommandsTest, FillTextJoinsTheSelectedLinesWithoutUndo) {
  Open({{"a", "x"}});
  Editor().SetText("one\r\ntwo\r\n\r\nthree\r\n  four\r\nend");
  // Each line break counts as two characters, so the five lines take 5 + 5 + 2 + 7 + 8 = 27.
  Editor().SetSelection(0, 27);  // up to and with the break after "four"
  ASSERT_EQ(Editor().GetSelectedText(), "one\r\ntwo\r\n\r\nthree\r\n  four\r\n");
  Run(CM_FILL_TEXT);
  // The blank line ends the first paragraph and is itself dropped, while the indented line starts
  // a new one and keeps its spaces. Only "one" and "two" are joined.
  EXPECT_EQ(Editor().GetText(), "one two\r\nthree\r\n  four\r\nend");
  EXPECT_FALSE(Editor().CanUndo());
  EXPECT_TRUE(Editor().IsModified());

  // An empty selection: nothing.
  Editor().SetSelection(2, 2);
  // The mark is cleared first, so that it would show a replacement that left the text identical.
  Editor().ClearModify();
  Run(CM_FILL_TEXT);
  EXPECT_EQ(Editor().GetText(), "one two\r\nthree\r\n  four\r\nend");
  EXPECT_FALSE(Editor().IsModified());
}

TEST_F(ViewCommandsTest, TimestampReplacesTheSelection) {
  Open({{"a", "aXXb"}});
  Editor().SetSelection(1, 3);
  // Builds the expected text with the user's own date and time formats, so the test does not
  // depend on the regional settings.
  auto stamp = [] {
    char date[80] = "";
    char time[80] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, sizeof time);
    return std::string(date) + " " + time + " - ";
  };
  // The minute may change while the command runs, so a stamp is taken on either side and the text
  // may match one or the other.
  const std::string before = stamp();
  Run(CM_TIMESTAMP);
  const std::string after = stamp();
  const std::string text = Editor().GetText();
  EXPECT_TRUE(text == "a" + before + "b" || text == "a" + after + "b") << text;
  // A time with seconds would normally hold two colons. The comparison also holds for a format
  // without colons, where both searches find nothing.
  EXPECT_EQ(text.find(':'), text.rfind(':')) << "no seconds: " << text;
  EXPECT_FALSE(Editor().CanUndo());
  EXPECT_TRUE(Editor().IsModified());
}

// Answering no must not store or drop the typing. After yes, the note that followed takes over
// index 1 and becomes current, so "c" is shown.
TEST_F(ViewCommandsTest, DeleteAsksAndNoKeepsTheNoteAndItsTyping) {
  struct Case {
    int Button;
    std::vector<std::string> Titles;
    std::string Current;
  };
  const Case cases[] = {
      {IDNO, {"a", "b", "c"}, "b"},
      {IDYES, {"a", "c"}, "c"},
  };
  for (const Case& c : cases) {
    User.Dialogs.clear();
    Restart();
    OpenTitles({"a", "b", "c"});
    Go(1);
    TypeInEditor("typed ");
    Run(CM_NOTE_DELETE, {Press(c.Button)});
    ASSERT_EQ(User.Dialogs.size(), 1u);
    EXPECT_EQ(User.Dialogs[0].Caption, "Delete Note");
    EXPECT_EQ(User.Dialogs[0].Text, "Okay to delete note:\n'b' ?");
    EXPECT_EQ(User.Dialogs[0].Icon, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(Titles(), c.Titles) << c.Button;
    EXPECT_EQ(CurrentTitle(), c.Current) << c.Button;
    if (c.Button == IDNO) {
      EXPECT_EQ(Editor().GetText(), "typed text of b");
      EXPECT_TRUE(Editor().IsModified());
    }
  }
}

// The typing is stored before copying, so both notes hold "te!xt of b". Their titles are equal and
// either order is accepted, which is why the current index may be 1 or 2. The caret position is 3,
// just after the typed character.
TEST_F(ViewCommandsTest, DuplicateAddsACopyNextToItAndMakesItCurrent) {
  OpenTitles({"a", "b", "c"});
  Go(1);
  Editor().SetSelection(2, 2);
  TypeInEditor("!");
  Run(CM_NOTE_DUPLICATE);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "b", "b", "c"}));
  ASSERT_GE(View->GetCurrent(), 1);
  ASSERT_LE(View->GetCurrent(), 2);
  EXPECT_EQ(Editor().GetText(), "te!xt of b");
  EXPECT_EQ(Document.GetNote(1)->Text, "te!xt of b");
  EXPECT_EQ(Document.GetNote(2)->Text, "te!xt of b");
  EXPECT_EQ(Document.GetNote(View->GetCurrent())->CaretPos, 3u);
}

// Reverting loads the stored text again and clears the modified mark, since the typing never
// reached the note.
TEST_F(ViewCommandsTest, RevertAndSelectAll) {
  OpenTitles({"a"});
  TypeInEditor("junk ");
  Run(CM_NOTE_REVERT);
  EXPECT_EQ(Editor().GetText(), "text of a");
  EXPECT_FALSE(Editor().IsModified());
  Run(CM_SELECT_ALL);
  EXPECT_EQ(Editor().GetSelectedText(), "text of a");
}

TEST_F(ViewCommandsTest, CopyCutAndPasteGoThroughTheClipboard) {
  OpenTitles({"a", "b", "c"});
  Go(1);
  TypeInEditor("new ");
  Run(CM_NOTE_COPY);
  // The clipboard is opened by one user at a time, so it is closed again before the next command
  // needs it. The memory belongs to the clipboard, hence the copy into a string while it is
  // locked.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  std::string copied = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  // The title forms the first line and the text follows, including what was typed but not yet
  // stored.
  EXPECT_EQ(copied, "b\r\nnew text of b");

  Run(CM_NOTE_CUT);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(CurrentTitle(), "c");
  // Leaves "c" before pasting, so the result shows that the pasted note finds its place by title,
  // between "a" and "c", and becomes current.
  Go(0);
  Run(CM_NOTE_PASTE);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(CurrentTitle(), "b");
  // Read back as a text file's note: its last line ends with a line break.
  EXPECT_EQ(Editor().GetText(), "new text of b\r\n");
}

// The state each command's menu item or button gets, by document state.
TEST_F(ViewCommandsTest, EnablingRulesFollowTheDocumentAndEditor) {
  struct Case {
    unsigned Id;
    const char* Empty;     // no notes
    const char* Plain;     // a note current, editor unchanged, no selection
    const char* Selected;  // typed in it, text selected
    const char* ReadOnly;  // read-only with a note current
  };
  const Case cases[] = {
      {CM_NOTE_ADD, "Y", "Y", "Y", "N"},
      {CM_NOTE_CUT, "N", "Y", "Y", "N"},
      {CM_NOTE_COPY, "N", "Y", "Y", "Y"},
      {CM_NOTE_DELETE, "N", "Y", "Y", "N"},
      {CM_NOTE_DUPLICATE, "N", "Y", "Y", "N"},
      {CM_NOTE_RENAME, "N", "Y", "Y", "N"},
      {CM_NOTE_REVERT, "N", "N", "Y", "N"},
      {CM_NOTE_BACK, "Y", "Y", "Y", "Y"},
      {CM_NOTE_NEXT, "N", "Y", "Y", "Y"},
      {CM_GOTO, "N", "Y", "Y", "Y"},
      {CM_SELECT_ALL, "N", "Y", "Y", "Y"},
      {CM_FILL_TEXT, "N", "N", "Y", "N"},
      {CM_TIMESTAMP, "N", "Y", "Y", "N"},
      {CM_FIND, "N", "Y", "Y", "Y"},
      {CM_REPLACE, "N", "Y", "Y", "N"},
      // Nothing has been searched for.
      {CM_FIND_NEXT, "N", "N", "N", "N"},
      // The application's and the document manager's: the view leaves them
      // (the option commands: OptionCommandsWin32_test.cpp).
      {CM_OPTIONS_FILE, "-", "-", "-", "-"},
      {CM_AUTODIAL, "-", "-", "-", "-"},
      {CM_FILE_PRINT, "-", "-", "-", "-"},
      {CM_HELP_CONTENTS, "-", "-", "-", "-"},
      {CM_FILE_SAVE, "-", "-", "-", "-"},
  };
  Open();
  for (const Case& c : cases) EXPECT_EQ(EnableState(c.Id), c.Empty) << c.Id << " empty";
  View.reset();
  Document.Reset();
  OpenTitles({"a"});
  View->GetTitleList().SetFocus();
  for (const Case& c : cases) EXPECT_EQ(EnableState(c.Id), c.Plain) << c.Id << " plain";
  Editor().SetFocus();
  TypeInEditor("x");
  Editor().SetSelection(0, 3);
  for (const Case& c : cases) EXPECT_EQ(EnableState(c.Id), c.Selected) << c.Id << " selected";
  Document.SetReadOnly(true);
  Editor().ClearModify();
  for (const Case& c : cases) EXPECT_EQ(EnableState(c.Id), c.ReadOnly) << c.Id << " read-only";
}

// Empties the clipboard first, because what other programs left there would decide the result.
// Copying a note then supplies the text, and making the document read-only disables pasting again
// although the text is still there.
TEST_F(ViewCommandsTest, PasteNeedsTextOnTheClipboardAndAWritableDocument) {
  OpenTitles({"a"});
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(EnableState(CM_NOTE_PASTE), "N");
  Run(CM_NOTE_COPY);
  EXPECT_EQ(EnableState(CM_NOTE_PASTE), "Y");
  Document.SetReadOnly(true);
  EXPECT_EQ(EnableState(CM_NOTE_PASTE), "N");
  // The command itself keeps to the rule (an accelerator may come first).
  Run(CM_NOTE_PASTE);
  EXPECT_EQ(Titles(), std::vector<std::string>{"a"});
}

TEST_F(ViewCommandsTest, CommandsKeepTheirRulesWhenRunDirectly) {
  OpenTitles({"a"});
  Document.SetReadOnly(true);
  Document.SetDirty(false);
  for (unsigned id : {CM_NOTE_ADD, CM_NOTE_CUT, CM_NOTE_DELETE, CM_NOTE_DUPLICATE, CM_NOTE_RENAME,
                      CM_TIMESTAMP, CM_FILL_TEXT}) {
    Editor().SetSelection(0, -1);
    Run(id);
  }
  EXPECT_TRUE(User.Dialogs.empty());
  EXPECT_EQ(Titles(), std::vector<std::string>{"a"});
  EXPECT_EQ(Editor().GetText(), "text of a");
  EXPECT_FALSE(Document.IsDirty());

  // Nor do the handlers when called directly.
  TNoteCommands& commands = View->GetNoteCommands();
  commands.CmAdd();
  commands.CmCut();
  commands.CmPaste();
  commands.CmDelete();
  commands.CmDuplicate();
  commands.CmRename();
  Editor().SetSelection(0, -1);
  View->CmTimestamp();
  View->CmFillText();
  PumpMessages();
  EXPECT_TRUE(User.Dialogs.empty());
  EXPECT_EQ(Titles(), std::vector<std::string>{"a"});
  EXPECT_EQ(Editor().GetText(), "text of a");
  EXPECT_FALSE(Document.IsDirty());
}

// The editor's own commands, answered by the editor while it has the focus
// and greyed by the view otherwise.
TEST_F(ViewCommandsTest, EditorCommandsFollowTheFocusAndTheEditor) {
  struct Case {
    unsigned Id;
    const char* ListFocus;
    const char* EditorPlain;
    const char* EditorSelected;
  };
  const Case cases[] = {
      {CM_EDIT_UNDO, "N", "N", "Y"},      {CM_EDIT_CUT, "N", "N", "Y"},
      {CM_EDIT_COPY, "N", "N", "Y"},      {CM_EDIT_CLEAR, "N", "N", "Y"},
      {CM_EDIT_CLEAR_ALL, "N", "Y", "Y"},
  };
  OpenTitles({"a"});
  // The focus decides who answers these commands, so the frame is brought forward and the focus is
  // asserted before the editor columns are checked.
  SetForegroundWindow(Frame.GetHandle());
  View->GetTitleList().SetFocus();
  for (const Case& c : cases) EXPECT_EQ(EnableState(c.Id), c.ListFocus) << c.Id;
  Editor().SetFocus();
  ASSERT_EQ(GetFocus(), Editor().GetHandle());
  for (const Case& c : cases) EXPECT_EQ(EnableState(c.Id), c.EditorPlain) << c.Id;
  TypeInEditor("x");
  Editor().SetSelection(0, 2);
  for (const Case& c : cases) EXPECT_EQ(EnableState(c.Id), c.EditorSelected) << c.Id;

  // Clearing everything goes through the editor's undo buffer, unlike filling and stamping, so one
  // undo brings back the text together with the typed "x".
  Run(CM_EDIT_CLEAR_ALL);
  EXPECT_EQ(Editor().GetText(), "");
  Run(CM_EDIT_UNDO);
  EXPECT_EQ(Editor().GetText(), "xtext of a");
}

// The popups get their item states from the same rules.
TEST_F(ViewCommandsTest, PopupMenusShowTheRules) {
  OpenTitles({"a"});
  Document.SetReadOnly(true);
  HMENU listMenu = View->GetTitleList().GetPopupMenu();
  ASSERT_NE(listMenu, nullptr);
  // Sends the message that Windows sends just before a popup opens. The item states are updated
  // without showing the menu, which would wait for the user in a loop of its own.
  View->GetTitleList().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(listMenu), 0);
  auto grey = [](HMENU menu, unsigned id) {
    // GetMenuState answers with all bits set for a command the menu lacks, so a result of not grey
    // also proves that the item is present.
    return (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
  };
  EXPECT_TRUE(grey(listMenu, CM_NOTE_ADD));
  EXPECT_FALSE(grey(listMenu, CM_NOTE_COPY));
  EXPECT_TRUE(grey(listMenu, CM_NOTE_DELETE));

  HMENU editorMenu = Editor().GetPopupMenu();
  ASSERT_NE(editorMenu, nullptr);
  Editor().SetFocus();
  // Copying needs a selection but changes nothing, so it stays available in a read-only document.
  // Undo is grey because nothing has been typed.
  Editor().SetSelection(0, 4);
  Editor().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(editorMenu), 0);
  EXPECT_FALSE(grey(editorMenu, CM_EDIT_COPY));
  EXPECT_TRUE(grey(editorMenu, CM_EDIT_UNDO));
}

// The dialog on its own: limit, transfer in and out, cancel.
}  // namespace
