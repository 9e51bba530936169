// The program driven by other programs through its DDE service: a client
// with DDEML code of its own in this process, the raw protocol for wild
// connects, and velctl in processes of its own, against the real vel32.exe.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DdeTestWin32.h"
#include "Documents.h"
#include "VelTest.h"
#include "resources/Strings.h"
#include "resources/resource.h"

namespace e2e {
namespace {

using TTexts = std::vector<std::string>;

// "a" holds three lines, which start at 0, 5 and 11; the text ends at 13.
const TNoteList& Notes() {
  // Not in title order: the tests find a at index 0, b at 1 and c at 2, so an index used below
  // counts in the order of the titles, not in this one.
  static const TNoteList notes = {{"b", "second"}, {"a", "abc\r\ndefg\r\nhi"}, {"c", ""}};
  return notes;
}
// Repeats the text of "a" in Notes(), so the two must change together. It is what the editor shows
// while index 0 is current.
const char FirstText[] = "abc\r\ndefg\r\nhi";

// The saved file holds its three notes, one of them this.
::testing::AssertionResult Holds(const TSavedDocument& saved, const std::string& title,
                                 const std::string& text) {
  // Looked at first, so that a file that could not be read is reported as such and not as a wrong
  // number of notes.
  if (saved.Status != 0) return ::testing::AssertionFailure() << "unreadable: " << saved.Status;
  // The count is fixed, so this serves documents whose notes were edited or renamed. A test that
  // adds a note has to count for itself.
  if (saved.Notes.size() != 3)
    return ::testing::AssertionFailure() << saved.Notes.size() << " notes";
  // Title and text must both match exactly, but the note may stand anywhere in the file.
  if (std::find(saved.Notes.begin(), saved.Notes.end(), std::make_pair(title, text)) ==
      saved.Notes.end())
    return ::testing::AssertionFailure() << "no note " << title << " with its text";
  return ::testing::AssertionSuccess();
}

std::string VelctlExe() {
  return BuiltProgram("..\\..\\src\\velctl.exe");
}

// A path as an argument of the command language: quoted, backslashes doubled.
std::string Quoted(const std::string& path) {
  // For example C:\t\a.vel becomes "C:\\t\\a.vel", quotes included. A quote inside the path gets
  // no treatment, as Windows file names cannot hold one.
  std::string quoted = "\"";
  for (char c : path) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return quoted + "\"";
}

// Each case starts the program on the notes with the client connected to "Editor".
class VelAutomation : public NoteTest {
protected:
  // The order matters: the program has to be up with its document before the client can find its
  // service.
  void SetUp() override {
    NoteTest::SetUp();
    // A fatal failure in a called function ends just that function, so it has to be asked for here
    // before going on.
    if (HasFatalFailure()) return;
    Open(App, Notes());
    if (HasFatalFailure()) return;
    Editor = Client.Connect("Editor");
    ASSERT_NE(Editor, nullptr) << "no conversation with the program";
  }

  // The outcome of the commands as the client reads it from a result item.
  std::string Run(const std::string& commands) {
    // The result item is named before the commands run, since it takes the outcome of what
    // follows. Reading it uses it up, which is why the same name serves for each call:
    // Run("[NoteSelect(3)]") gives "Error: Invalid index", and the next Run starts afresh.
    EXPECT_TRUE(Client.Execute(Editor, "[Result(r)]"));
    // The acknowledgement is left unchecked because callers also run commands that are meant to
    // fail; the text read next tells the outcome.
    Client.Execute(Editor, commands);
    return Client.RequestText(Editor, "r");
  }
  std::string Get(const std::string& item) { return Client.RequestText(Editor, item); }
  // False means that the program refused the value; a poke brings back no text that says why.
  bool Put(const std::string& item, const std::string& text) {
    return Client.Poke(Editor, item, text);
  }
  // For commands that finish by themselves, since the exit code and the output are known on
  // return. A command that waits in a dialog needs StartVelctl, so that this thread is free to
  // answer the dialog.
  static TVelctlRun Velctl(const std::string& arguments, const std::string& input = "") {
    return RunVelctlAt(VelctlExe(), arguments, input);
  }
  // velctl started and left running, for commands that wait in a dialog.
  static std::unique_ptr<TChildProcess> StartVelctl(const std::string& arguments,
                                                    const std::string& input = "") {
    return std::make_unique<TChildProcess>("\"" + VelctlExe() + "\" " + arguments, input);
  }

  // Members are destroyed in reverse order, so the client goes before App, whose destructor
  // terminates a program that a failed test left running.
  TVelProcess App;
  TRawClient Client;
  HCONV Editor = nullptr;
};

TEST_F(VelAutomation, ConnectsOnItsTwoTopicsAndAnswersWildConnects) {
  EXPECT_NE(Client.Connect("System"), nullptr);
  // A second client beside the fixture's. The case of the topic does not matter, while an unknown
  // topic or an unknown service name gives no conversation.
  TRawClient other;
  EXPECT_NE(other.Connect("eDITOR"), nullptr);
  EXPECT_EQ(other.Connect("Nowhere"), nullptr);
  EXPECT_EQ(other.Connect("Editor", "vel32x"), nullptr);

  // A null topic asks for whatever the service offers and brings back both pairs; a named topic
  // brings back its own pair or nothing.
  EXPECT_EQ(TWildConnect::Topics(Service, nullptr), (TTexts{"vel32|Editor", "vel32|System"}));
  EXPECT_EQ(TWildConnect::Topics(Service, "Editor"), TTexts{"vel32|Editor"});
  EXPECT_TRUE(TWildConnect::Topics(Service, "Nowhere").empty());
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, SystemItems) {
  // A second conversation of the same client. The one on "Editor" stays open, so the cases below
  // can put items to either topic.
  const HCONV system = Client.Connect("System");
  ASSERT_NE(system, nullptr);
  ExpectReplies(Client, SystemReplies(system));
  // The item list is one tab-separated text whose order counts here. An item belongs to its topic:
  // NoteCount, answered on "Editor", is no data on "System".
  const std::vector<TReplyCase> editorCases = {
      {Editor, "TopicItemList",
       Sent("Paste\tCaret\tResult\tNoteCurrent\tNoteText\tNoteTitle\tNoteCount\tStatus\t"
            "FileWritable\tFileName\tFileChanged\tFormats\tTopicItemList")},
      {Editor, "Formats", Sent("TEXT")},
      {system, "NoteCount", NoData},
  };
  ExpectReplies(Client, editorCases);
  // Both items exist, but are served in the one format that Formats lists, so asking for another
  // one gives no data.
  EXPECT_EQ(Client.Request(system, "Version", CF_OEMTEXT), NoData);
  EXPECT_EQ(Client.Request(Editor, "NoteCount", CF_UNICODETEXT), NoData);
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, TheCommandLanguage) {
  // Done is whether the program acknowledged the command string, Result the text left in the
  // result item. Check, where there is one, looks at the program's state after both.
  struct TCase {
    std::string Text;
    bool Done;
    std::string Result;
    std::function<void()> Check;
  };
  // The rows run in order on one document and build on each other: the note added by the fourth
  // row is the fourth note that a later row finds in the saved file. Mistakes in the language
  // itself come back as bare text, without the "Error: " that a refused command such as
  // [NoteSelect(3)] gets.
  const std::vector<TCase> cases = {
      {"[FileSave]", true, "OK", nullptr},
      {"[FileSave()]", false, "Too many arguments", nullptr},
      {"[ noteselect ( 2 ) ]", true, "OK",
       [&] {
         // Blanks around the name, the parentheses and the argument are skipped and the case of
         // the name is ignored. Indexes start at 0, so 2 is the third note.
         EXPECT_EQ(Get("NoteCurrent"), "2");
         EXPECT_EQ(App.Selection(), 2);
       }},
      {"[NoteAdd(\"a, \"\"b\"\" and c\")]", true, "OK",
       [&] {
         // Inside quotes a comma belongs to the argument and a doubled quote stands for one, so
         // this is a single argument and adds a single note to the three.
         EXPECT_EQ(Get("NoteTitle"), "a, \"b\" and c");
         EXPECT_EQ(Get("NoteCount"), "4");
       }},
      {"[Insert(a,b)]", false, "Too many arguments", nullptr},
      {"[Insert(\"a\" ,\"b\")]", false, "Missing ')'", nullptr},
      // Saved, then stopped: the new document never came.
      {"[FileSave][Bogus][FileNew]", false, "Invalid Command",
       [&] {
         // Commands run one by one up to the first bad one. FileSave had its effect and is not
         // undone, and FileNew after the bad name did not run.
         EXPECT_EQ(Get("FileName"), Path);
         EXPECT_EQ(Get("FileChanged"), "no");
         EXPECT_EQ(ReadSaved(Path).Notes.size(), 4u);
       }},
      {" \t\r\n", false, "Missing '['", nullptr},
      {"[NoteSelect(0)][CaretRight(2,1)] \r\n", true, "OK",
       [&] { EXPECT_EQ(App.EditorSelection(), std::make_pair(0, 2)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Fatal, because without a fresh item the outcome read below would say nothing about this row.
    ASSERT_TRUE(Client.Execute(Editor, "[Result(r)]"));
    EXPECT_EQ(Client.Execute(Editor, c.Text), c.Done);
    EXPECT_EQ(Client.RequestText(Editor, "r"), c.Result);
    if (c.Check) c.Check();
  }
  // A result item is read once, and holds nothing when no command followed.
  ASSERT_TRUE(Client.Execute(Editor, "[Result(r)]"));
  // The first read finds the item with an empty text, the second finds no item at all; Request
  // keeps the two apart.
  EXPECT_EQ(Client.Request(Editor, "r"), Sent(""));
  EXPECT_EQ(Client.Request(Editor, "r"), NoData);
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, NotesAndTheCaret) {
  // Three notes make 0 to 2 the valid range. An index past it is refused and leaves the current
  // note as it was.
  EXPECT_FALSE(Put("NoteCurrent", "3"));
  EXPECT_EQ(Get("NoteCurrent"), "0");
  EXPECT_TRUE(Put("NoteCurrent", "2"));
  EXPECT_TRUE(WaitCurrent(App, 2, ""));
  EXPECT_EQ(Get("NoteTitle"), "c");
  EXPECT_EQ(Run("[NoteSelect(3)]"), "Error: Invalid index");
  // Unlike a named result item, Result is not used up by reading and still holds the outcome that
  // Run has just fetched.
  EXPECT_EQ(Get("Result"), "Error: Invalid index");
  EXPECT_EQ(Run("[NoteSelect(0)]"), "OK");
  EXPECT_TRUE(WaitCurrent(App, 0, FirstText));

  // Selection is the start and the end of what the editor has selected; both are equal when there
  // is just a caret.
  struct TCase {
    const char* Caret;  // poked first
    const char* Commands;
    std::string Result;
    std::pair<int, int> Selection;
  };
  // CaretDown keeps the column: from 1 in the first line it goes to 5 + 1 = 6, and with a count of
  // 5 it stops in the last line at 11 + 1 = 12. A second argument of 1 extends the selection
  // instead of moving the caret, so CaretBottom(1) from 7 selects 7 to 13. A caret poked past the
  // end, such as 99, lands at 13.
  const std::vector<TCase> cases = {
      {"5", "[CaretLeft(0)]", "Error: Invalid count", {5, 5}},
      {"6", "[CaretLeft]", "OK", {5, 5}},
      {"1", "[CaretDown]", "OK", {6, 6}},
      {"1", "[CaretDown(5)]", "OK", {12, 12}},
      {"8", "[CaretUp]", "OK", {2, 2}},
      {"5", "[CaretRight(2,1)]", "OK", {5, 7}},
      {"7", "[CaretHome(1)]", "OK", {5, 7}},
      {"7", "[CaretEnd]", "OK", {9, 9}},
      {"7", "[CaretBottom(1)]", "OK", {7, 13}},
      {"7", "[CaretTop]", "OK", {0, 0}},
      {"99", "[CaretRight]", "OK", {13, 13}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Caret) + " " + c.Commands);
    EXPECT_TRUE(Put("Caret", c.Caret));
    EXPECT_EQ(Run(c.Commands), c.Result);
    EXPECT_EQ(App.EditorSelection(), c.Selection);
    // Caret tells the start of the selection: after CaretBottom(1) from 7 it is 7, not 13.
    EXPECT_EQ(Get("Caret"), std::to_string(c.Selection.first));
  }
  EXPECT_EQ(Get("FileChanged"), "no") << "moving the caret changes nothing";
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, EditingTheCurrentNote) {
  // Typed and not yet stored: NoteText has it, and stores it.
  App.Type("typed ");
  // Type posts its characters and returns before the program has handled them, so the text is
  // waited for; a request made at once could still see the old text.
  ASSERT_EQ(WaitFor(std::string("typed ") + FirstText, [&] { return App.EditorText(); }),
            std::string("typed ") + FirstText);
  EXPECT_EQ(Get("NoteText"), std::string("typed ") + FirstText);
  EXPECT_EQ(Get("FileChanged"), "yes");

  EXPECT_TRUE(Put("NoteText", "one\r\ntwo"));
  // Read without waiting, since the poke is answered after the editor has the new text. The mark
  // in the status bar may follow later and is polled.
  EXPECT_EQ(App.EditorText(), "one\r\ntwo");
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(App); }), "#");
  // The caret at 3 stands after "one", so the comma goes there; the insertion then goes to the
  // very end, after "two".
  EXPECT_TRUE(Put("Caret", "3"));
  EXPECT_TRUE(Put("Paste", ","));
  EXPECT_EQ(Run("[CaretBottom][Insert(\" three\")]"), "OK");
  EXPECT_EQ(App.EditorText(), "one,\r\ntwo three");
  // A new title moves the note to its place in title order.
  EXPECT_TRUE(Put("NoteTitle", "d"));
  EXPECT_EQ(WaitTitles(App, {"b", "c", "d"}), (TTexts{"b", "c", "d"}));
  // The current index follows the renamed note. It was 0 while the title was "a" and is 2 now that
  // "d" comes after "b" and "c".
  EXPECT_EQ(Get("NoteCurrent"), "2");
  EXPECT_EQ(Run("[FileSave]"), "OK");
  EXPECT_TRUE(Holds(ReadSaved(Path), "d", "one,\r\ntwo three"));
  EXPECT_EQ(Get("FileChanged"), "no");
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, AReadOnlyDocumentTakesNoChange) {
  const std::string other = File("other.vel");
  // The bytes are known in advance, so the end of the test can show that the file was not
  // rewritten.
  ASSERT_TRUE(WriteFileBytes(other, NativeImage(Notes())));
  EXPECT_EQ(Run("[FileView(" + Quoted(other) + ")]"), "OK");
  EXPECT_TRUE(App.WaitShown("other.vel - Vel", 3)) << App.DescribeBoxes();
  EXPECT_EQ(Get("FileWritable"), "no");
  EXPECT_EQ(WaitFor("RO", [&] { return ReadOnlyMark(App); }), "RO");
  // Each one is refused for the document's sake before its own conditions count: EditCut says the
  // same although nothing is selected.
  for (const char* commands : {"[Insert(abc)]", "[EditCut]", "[EditPaste]", "[NoteAdd(x)]"}) {
    SCOPED_TRACE(commands);
    EXPECT_EQ(Run(commands), "Error: Document read-only");
    EXPECT_EQ(Get("Result"), "Error: Document read-only");
  }
  for (const char* item : {"NoteTitle", "NoteText", "Paste"}) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(Put(item, "x"));
  }
  // Moving the caret and copying leave the document alone, so they still work.
  EXPECT_EQ(Run("[CaretRight][EditCopy]"), "OK");
  EXPECT_EQ(App.EditorText(), FirstText);
  EXPECT_EQ(Get("NoteCount"), "3");
  EXPECT_EQ(ReadFileBytes(other), NativeImage(Notes()));
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, BusyWhileACommandOrTheUserWaitsInADialog) {
  ASSERT_TRUE(Put("NoteText", "changed"));
  // velctl's FileNew waits in the save question, and this client asks.
  const auto newDocument = StartVelctl("exec [FileNew]");
  const TBox question = App.WaitBox("Vel");
  ASSERT_TRUE(question.Window) << App.DescribeBoxes();
  EXPECT_EQ(Get("Status"), "Busy");
  EXPECT_EQ(Get("Result"), "Busy");
  EXPECT_EQ(Run("[NoteAdd(x)]"), "Error: Busy");
  EXPECT_FALSE(Put("NoteTitle", "x"));
  // Not everything is held off: moving the caret works while the question is open, whereas adding
  // a note does not.
  EXPECT_EQ(Run("[CaretRight]"), "OK");
  ASSERT_TRUE(App.Press(question, IDNO));
  ASSERT_TRUE(newDocument->Wait(10000));
  EXPECT_EQ(newDocument->ExitCode(), 0u) << newDocument->Errors();
  EXPECT_EQ(newDocument->Output(), "OK\r\n");
  EXPECT_EQ(Get("Status"), "Ready");
  EXPECT_EQ(Get("Result"), "OK");
  EXPECT_EQ(Get("NoteCount"), "0");
  // A new document has no file, and the item then answers with this word instead of a name.
  EXPECT_EQ(Get("FileName"), "Error");
  EXPECT_EQ(ReadFileBytes(Path), Original) << "the changes were dropped";

  // The user's own dialog holds commands off the same way.
  App.Command(CM_NOTE_ADD);
  const TBox input = WaitInput(App, "Add Note");
  ASSERT_TRUE(input.Window) << App.DescribeBoxes();
  EXPECT_EQ(Get("Status"), "Busy");
  EXPECT_EQ(Run("[FileNew]"), "Error: Busy");
  ASSERT_TRUE(App.Press(input, IDCANCEL));
  // Polled, because Press returns as soon as the box is gone from the screen, which can be before
  // the program has left its busy state.
  EXPECT_EQ(WaitFor("Ready", [&] { return Get("Status"); }), "Ready");
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, PokesReachEveryLinkedClient) {
  TRawClient linked;
  const HCONV link = linked.Connect("Editor");
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(linked.StartHotLink(link, "NoteCurrent"));
  const auto watcher = StartVelctl("watch NoteCurrent");
  ASSERT_TRUE(PokeUntilLinked(*watcher, [&] { Put("NoteCurrent", "1"); })) << watcher->Errors();
  // What the watcher printed while it was being linked is measured here and cut off below, so that
  // just the later output is compared.
  const std::size_t seen = watcher->Output().size();
  // The list of advices is shared by the clients of this process, so those from the pokes above
  // have to go.
  TRawClient::Advised().clear();

  // A refused poke must send no advice. The comparisons below would show it, since they allow for
  // the 2 and nothing else.
  EXPECT_FALSE(Put("NoteCurrent", "9"));
  EXPECT_TRUE(Put("NoteCurrent", "2"));
  EXPECT_TRUE(PumpUntil([&] { return watcher->Output().size() > seen; }, 5000));
  EXPECT_TRUE(PumpUntil([&] { return !TRawClient::Advised().empty(); }, 5000));
  // Time for an unwanted second advice to arrive before the lists are compared.
  PumpMessages(200);
  EXPECT_EQ(watcher->Output().substr(seen), "2\r\n");
  EXPECT_EQ(TRawClient::Advised(), TTexts{TRawClient::Advice(link, "NoteCurrent", "2")});
  EXPECT_TRUE(WaitCurrent(App, 2, ""));
  watcher->Kill();
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, EachClientReadsItsOwnOutcome) {
  TRawClient second;
  const HCONV other = second.Connect("Editor");
  ASSERT_NE(other, nullptr);
  // Both name the same result item.
  ASSERT_TRUE(Client.Execute(Editor, "[Result(r)]"));
  ASSERT_TRUE(second.Execute(other, "[Result(r)]"));
  // The failure comes first and the success of the other client after it, so an outcome shared
  // between conversations would show up as "OK" here.
  EXPECT_FALSE(second.Execute(other, "[NoteSelect(7)]"));
  EXPECT_TRUE(Client.Execute(Editor, "[CaretRight]"));
  EXPECT_EQ(second.RequestText(other, "r"), "Error: Invalid index");
  EXPECT_EQ(Client.RequestText(Editor, "r"), "OK");
  // The Result item tells the last outcome of anyone's command.
  EXPECT_EQ(Get("Result"), "OK");
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, FileCommands) {
  const std::string copy = File("copy.vel");
  EXPECT_EQ(Run("[FileSaveAs(" + Quoted(copy) + ")]"), "OK");
  EXPECT_TRUE(App.WaitShown("copy.vel - Vel", 3)) << App.DescribeBoxes();
  EXPECT_EQ(Get("FileName"), copy);
  EXPECT_EQ(ReadSaved(copy).Notes.size(), 3u);

  // A copy in the document's own format; the document stays as it was.
  ASSERT_TRUE(Put("NoteText", "changed"));
  const std::string written = File("written.vel");
  EXPECT_EQ(Run("[FileWrite(" + Quoted(written) + ")]"), "OK");
  EXPECT_TRUE(Holds(ReadSaved(written), "a", "changed"));
  EXPECT_EQ(Get("FileName"), copy);
  EXPECT_EQ(Get("FileChanged"), "yes");
  EXPECT_EQ(Run("[FileSave]"), "OK");
  EXPECT_EQ(Get("FileChanged"), "no");
  EXPECT_TRUE(Holds(ReadSaved(copy), "a", "changed"));

  EXPECT_EQ(Run("[FileOpen(" + Quoted(Path) + ")]"), "OK");
  EXPECT_TRUE(App.WaitShown("notes.vel - Vel", 3)) << App.DescribeBoxes();
  // Without a name the user chooses in the open dialog; cancelled, nothing changes.
  const auto choose = StartVelctl("exec [FileOpen()]");
  const TBox dialog = App.WaitBox("Open");
  ASSERT_TRUE(dialog.Window) << App.DescribeBoxes();
  ASSERT_TRUE(App.Press(dialog, IDCANCEL));
  ASSERT_TRUE(choose->Wait(10000));
  EXPECT_EQ(choose->Output(), "Error\r\n");
  EXPECT_EQ(Get("FileName"), Path);
  // Abandoned: no question, and nothing written.
  ASSERT_TRUE(Put("NoteText", "dropped"));
  EXPECT_EQ(Run("[FileAbandon]"), "OK");
  EXPECT_TRUE(App.WaitShown("Document - Vel", 0)) << App.DescribeBoxes();
  EXPECT_EQ(ReadFileBytes(Path), Original);

  // A file that cannot be opened: the program says so, and the user has a
  // document again afterwards.
  const auto open = StartVelctl("exec -", "[FileOpen(" + Quoted(File("missing.vel")) + ")]");
  ASSERT_TRUE(Acknowledge(App, FormatText(IDS_ERROR_READING_NAMED, File("missing.vel"))));
  ASSERT_TRUE(Acknowledge(App, "Unable to open document."));
  ASSERT_TRUE(open->Wait(10000));
  EXPECT_EQ(open->ExitCode(), 1u) << open->Errors();
  EXPECT_EQ(open->Output(), "Error\r\n");
  EXPECT_TRUE(App.WaitShown("Document - Vel", 0)) << App.DescribeBoxes();
  EXPECT_EQ(Get("NoteCount"), "0");

  // A document without a file has nowhere to be saved.
  EXPECT_EQ(Run("[NoteAdd(new)][FileSave]"), "Error");
  EXPECT_EQ(Run("[FileAbandon]"), "OK");
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, Velctl) {
  struct TCase {
    std::string Arguments;
    std::string Input;
    DWORD Exit;
    std::string Output;
  };
  const std::vector<TCase> cases = {
      {"request NoteCount", "", 0, "3\r\n"},
      {"--topic System request Version", "", 0, "1.2.0\r\n"},
      {"poke NoteCurrent 1", "", 0, ""},
      {"request NoteTitle", "", 0, "b\r\n"},
      {"poke NoteCurrent 7", "", 1, ""},
      {"exec [NoteSelect(7)]", "", 1, "Error: Invalid index\r\n"},
      {"exec -", "[NoteSelect(0)]\r\n[CaretEnd]", 0, "OK\r\n"},
      {"request Caret", "", 0, "3\r\n"},
      {"poke NoteText -", "line one\r\nline two\r\n", 0, ""},
      {"request NoteText", "", 0, "line one\r\nline two\r\n"},
      // A value after the item, hyphen or not.
      {"poke Caret -5", "", 0, ""},
      {"request Caret", "", 0, "0\r\n"},
      // A NUL would cut the commands short: refused, and nothing is sent.
      {"exec -", std::string("[NoteAdd(x)]\0[Bogus]", 21), 64, ""},
      {"request NoteCount", "", 0, "3\r\n"},
      {"exec [FileAbandon]", "", 0, "OK\r\n"},
      {"request Nothing", "", 1, ""},
      {"--topic Nowhere request Topics", "", 2, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const TVelctlRun run = Velctl(c.Arguments, c.Input);
    EXPECT_EQ(run.Exit, c.Exit) << run.Errors;
    EXPECT_EQ(run.Output, c.Output);
  }
  EXPECT_TRUE(CloseQuietly(App));
}

// What a note cannot hold is refused whole, with the reason, where the
// editor would keep only its beginning and the command would say "OK".
TEST_F(VelAutomation, TextBeyondANotesLimitsIsRefusedWhole) {
  ASSERT_EQ(Get("NoteText"), FirstText);
  const std::size_t length = std::string(FirstText).size();
  EXPECT_EQ(Run("[Insert(" + std::string(1 << 20, 'x') + ")]"), "Error: Text too long");
  std::string paste;
  while (paste.size() < 70000) paste += "a line of the pasted text\r\n";
  EXPECT_FALSE(Put("Paste", paste));
  EXPECT_FALSE(Put("NoteText", std::string(65001, 'x')));
  EXPECT_EQ(App.EditorText(), FirstText);
  EXPECT_EQ(Get("FileChanged"), "no");

  // Up to the note's own limit it goes in whole, past what the user may type.
  EXPECT_EQ(Run("[CaretBottom][Insert(" + std::string(65000 - length, 'y') + ")]"), "OK");
  const std::string whole = Get("NoteText");
  EXPECT_EQ(whole.size(), 65000u);
  EXPECT_TRUE(whole == FirstText + std::string(65000 - length, 'y'));
  EXPECT_EQ(Run("[Insert(z)]"), "Error: Text too long");

  EXPECT_EQ(Run("[NoteAdd(" + std::string(256, 't') + ")]"), "Error: Text too long");
  EXPECT_FALSE(Put("NoteTitle", std::string(256, 't')));
  EXPECT_EQ(Get("NoteCount"), "3");
  EXPECT_EQ(Get("NoteTitle"), "a");
  EXPECT_EQ(Run("[FileAbandon]"), "OK");
  EXPECT_TRUE(CloseQuietly(App));
}

// velctl gives up after its time-out while Vel waits in a question, and
// Vel then runs nothing of what velctl gave up on.
TEST_F(VelAutomation, VelctlKeepsItsTimeoutAndLeavesTheRestUnrun) {
  ASSERT_TRUE(Put("NoteText", "changed"));
  const auto late = StartVelctl("--timeout 1 exec [FileNew][NoteAdd(late)]");
  const TBox question = App.WaitBox("Vel");
  ASSERT_TRUE(question.Window) << App.DescribeBoxes();
  ASSERT_TRUE(late->Wait(5000)) << "velctl waited for the question";
  EXPECT_EQ(late->ExitCode(), 2u);
  EXPECT_NE(late->Errors().find("did not answer in time"), std::string::npos) << late->Errors();
  ASSERT_TRUE(IsWindow(question.Window));
  ASSERT_TRUE(App.Press(question, IDNO));
  EXPECT_TRUE(App.WaitShown("Document - Vel", 0)) << App.DescribeBoxes();
  EXPECT_EQ(WaitFor("Ready", [&] { return Get("Status"); }), "Ready");
  EXPECT_EQ(Get("NoteCount"), "0");
  EXPECT_TRUE(CloseQuietly(App));
}

TEST_F(VelAutomation, ExitEndsTheProgram) {
  const TVelctlRun exit = Velctl("exec [Exit]");
  EXPECT_EQ(exit.Exit, 0u) << exit.Errors;
  EXPECT_EQ(exit.Output, "OK\r\n");
  // The command has ended the program, so there is nothing left to close here.
  EXPECT_TRUE(Ended(App));
}

TEST_F(VelAutomation, ExitAsksAboutChangesAsTheUsersExitDoes) {
  ASSERT_TRUE(Put("NoteText", "changed"));
  // The question comes after the command has answered.
  EXPECT_EQ(Run("[Exit]"), "OK");
  const TBox question = App.WaitBox("Vel");
  ASSERT_TRUE(question.Window) << App.DescribeBoxes();
  ASSERT_TRUE(App.Press(question, IDNO));
  EXPECT_TRUE(Ended(App));
  EXPECT_EQ(ReadFileBytes(Path), Original);
}

// Exit's own close waits until the question of a command after it has been
// answered: one question at a time, and a Yes saves.
TEST_F(VelAutomation, ExitWaitsForTheQuestionOfTheCommandAfterIt) {
  ASSERT_TRUE(Put("NoteText", "changed"));
  const auto commands = StartVelctl("exec [Exit][FileNew]");
  const TBox question = App.WaitBox("Vel");
  ASSERT_TRUE(question.Window) << App.DescribeBoxes();
  EXPECT_FALSE(WaitUntil([&] { return App.Boxes().size() > 1; }, 1500)) << App.DescribeBoxes();
  ASSERT_TRUE(App.Press(question, IDYES));
  EXPECT_TRUE(Ended(App)) << App.DescribeBoxes();
  EXPECT_TRUE(Holds(ReadSaved(Path), "a", "changed"));
  ASSERT_TRUE(commands->Wait(10000));
  EXPECT_EQ(commands->ExitCode(), 0u) << commands->Errors();
}

}  // namespace
}  // namespace e2e
