/*
 * Sends command strings, item requests and pokes through a TDdeRegistry to a TAutomation whose
 * sink is a document in memory, then compares the replies with the state of the document, the
 * editor view and the sink's log. The table-driven tests reset the sink, apply the row's setup and
 * only then act, since a later reset would undo the setup. Two clients are connected, so that one
 * can ask or command while the other's command is still running. The last two tests call
 * SetCommandResult and ParseNumber directly, without the registry.
 */
#include "app/Automation.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "AutomationTestSink.h"
#include "dde/DdeRegistry.h"
#include "resources/Strings.h"
#include "view/NoteCommands.h"

namespace {

// The ids only have to differ. Run() acts as Client unless told otherwise and Request() asks as
// OtherClient, so Request("Result") reads the topic's shared item and not the result item that
// Run() set up.
constexpr dde::TConversationId Client = 1;
constexpr dde::TConversationId OtherClient = 2;

class AutomationTest : public ::testing::Test {
protected:
  // The topics are registered before the clients connect to one of them. Sink has already been
  // reset by its own constructor, as members are built before this body runs.
  AutomationTest() {
    Registry.AddSystemTopic();
    Automation.Register(Registry);
    Registry.Connected(Client, "Editor");
    Registry.Connected(OtherClient, "Editor");
  }

  // The commands' outcome as a client reads it from a result item.
  std::string Run(const std::string& commands, dde::TConversationId client = Client) {
    // The prefix names r as the item that receives the outcome, so it has to come first:
    // "[FileSave]" goes out as "[Result(r)][FileSave]", and the request below then reads "OK" from
    // r.
    Registry.Execute(client, "Editor", "[Result(r)]" + commands);
    std::string text;
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void.
    EXPECT_EQ(Registry.Request(client, "Editor", "r", dde::FormatText, text), TDdeReply::Done);
    return text;
  }
  // "<refused>" marks a request that got no data. That is different from the text "Error", which
  // is an answer: items give it when they have nothing to report.
  std::string Request(const std::string& item, const std::string& topic = "Editor") {
    std::string data;
    const TDdeReply reply = Registry.Request(OtherClient, topic, item, dde::FormatText, data);
    return reply == TDdeReply::Done ? data : "<refused>";
  }
  // Any reply but Done gives false, so callers cannot tell a busy server from an item that cannot
  // be written.
  bool Poke(const std::string& item, const std::string& text) {
    return Registry.Poke("Editor", item, dde::FormatText, text) == TDdeReply::Done;
  }

  // The order of these members matters: Automation is constructed from Sink, so Sink must be built
  // first, and being destroyed in reverse order it also outlives both others.
  TTestSink Sink;
  TAutomation Automation{Sink};
  TDdeRegistry Registry;
};

TEST_F(AutomationTest, RegistersItsItemsInTableOrder) {
  EXPECT_EQ(Request("Version", "System"), "1.2.0");
  EXPECT_EQ(Request("Topics", "System"), "Editor\tSystem");
  EXPECT_EQ(Request("SysItems", "System"),
            "Version\tProtocols\tSysItems\tTopics\tFormats\tTopicItemList");
  // The list is compared as one tab-separated string, so adding, dropping or moving an item fails
  // here. Paste is listed although a request for it is refused below.
  EXPECT_EQ(Request("TopicItemList"),
            "Paste\tCaret\tResult\tNoteCurrent\tNoteText\tNoteTitle\tNoteCount\tStatus\t"
            "FileWritable\tFileName\tFileChanged\tFormats\tTopicItemList");
  EXPECT_EQ(Request("Formats"), "TEXT");
  // Paste can only be written.
  EXPECT_EQ(Request("Paste"), "<refused>");
}

// Runs each command with one argument more than it takes and, if it needs any, with none at all.
// The arguments are counted before the command acts, so no sink operation may be logged.
TEST_F(AutomationTest, ArgumentCounts) {
  struct TCount {
    const char* Name;
    std::size_t Min;
    std::size_t Max;
  };
  const std::vector<TCount> counts = {
      {"EditCopy", 0, 0},    {"EditCut", 0, 0},    {"EditPaste", 0, 0}, {"FileNew", 0, 0},
      {"FileAbandon", 0, 0}, {"FileOpen", 1, 1},   {"FileView", 1, 1},  {"FileWrite", 1, 1},
      {"FileSave", 0, 0},    {"FileSaveAs", 1, 1}, {"Insert", 1, 1},    {"Exit", 0, 0},
      {"NoteAdd", 1, 1},     {"NoteSelect", 1, 1}, {"CaretTop", 0, 1},  {"CaretBottom", 0, 1},
      {"CaretLeft", 0, 2},   {"CaretRight", 0, 2}, {"CaretUp", 0, 2},   {"CaretDown", 0, 2},
      {"CaretHome", 0, 1},   {"CaretEnd", 0, 1},
  };
  for (const TCount& count : counts) {
    SCOPED_TRACE(count.Name);
    // Starting from one argument and adding Max more gives Max + 1: CaretLeft takes up to 2 and is
    // sent "1,1,1", EditCopy takes none and is sent "1".
    std::string arguments = "1";
    for (std::size_t i = 0; i < count.Max; ++i) arguments += ",1";
    EXPECT_EQ(Run("[" + std::string(count.Name) + "(" + arguments + ")]"), "Too many arguments");
    if (count.Min > 0) {
      EXPECT_EQ(Run("[" + std::string(count.Name) + "]"), "Too few arguments");
    }
  }
  // Empty parentheses count as one empty argument, so a command that takes none refuses them,
  // while "[FileSave]" without them is accepted.
  EXPECT_EQ(Run("[FileSave()]"), "Too many arguments");
  EXPECT_TRUE(Sink.Calls.empty());
}

// Checks the outcome a client reads together with the operations that reached the sink. Commands
// run from left to right and stop at the first failure: "[FileSave][Bogus][FileNew]" logs "save"
// and never gets to "new".
TEST_F(AutomationTest, CommandOutcomes) {
  struct TCase {
    const char* Commands;
    std::function<void(TTestSink&)> Setup;
    std::string Result;
    // The sink logs an operation before it succeeds or fails, so a failing row still lists its
    // call. An empty list means the command was refused earlier or does not use the document
    // manager.
    std::vector<std::string> Calls;
  };
  const auto readOnly = [](TTestSink& sink) { sink.Document->SetReadOnly(true); };
  const auto noNote = [](TTestSink& sink) { sink.View->Show(-1); };
  // The document object stays in the sink, but Notes() returns null, which is how automation sees
  // that there is no document.
  const auto noDocument = [](TTestSink& sink) { sink.Present = false; };
  const auto failing = [](TTestSink& sink) { sink.Succeeds = false; };
  const auto full = [](TTestSink& sink) { sink.Fill(); };
  const auto typed = [](TTestSink& sink) { sink.View->Type("typed"); };
  const auto none = [](TTestSink&) {};
  // Indexes count from 0, so with three notes 3 is the first invalid one. NoteSelect without a
  // document answers "Invalid index" and not "No document", as no index is valid then. Inside
  // quotes a doubled backslash stands for one: the client sends C:\\a.vel and the log shows
  // C:\a.vel. An empty path fails before the sink is asked, so its log stays empty.
  const std::vector<TCase> cases = {
      {"[FileSave]", none, "OK", {"save"}},
      {"[FileSave][Bogus][FileNew]", none, "Invalid Command", {"save"}},
      {"[FileSave][NoteSelect(9)][FileNew]", none, "Error: Invalid index", {"save"}},
      {"[ noteselect ( 2 ) ]", none, "OK", {}},
      {"[NoteSelect(3)]", none, "Error: Invalid index", {}},
      {"[NoteSelect(\"-1\")]", none, "Error: Invalid index", {}},
      {"[NoteSelect(0)]", noDocument, "Error: Invalid index", {}},
      {"[CaretLeft]", none, "OK", {}},
      {"[CaretLeft(0)]", none, "Error: Invalid count", {}},
      {"[CaretDown(\"-2\",1)]", none, "Error: Invalid count", {}},
      {"[CaretTop(1)]", noDocument, "Error: No document", {}},
      {"[Insert(abc)]", readOnly, "Error: Document read-only", {}},
      {"[EditCut]", readOnly, "Error: Document read-only", {}},
      {"[EditPaste]", readOnly, "Error: Document read-only", {}},
      {"[NoteAdd(x)]", readOnly, "Error: Document read-only", {}},
      {"[EditCopy]", readOnly, "OK", {}},
      {"[Insert(abc)]", noNote, "Error: No current note", {}},
      {"[EditCut]", noNote, "Error: No current note", {}},
      {"[EditPaste]", noNote, "Error: No current note", {}},
      {"[Insert(abc)]", noDocument, "Error: No document", {}},
      {"[EditCopy]", noDocument, "Error: No document", {}},
      {"[NoteAdd(x)]", noDocument, "Error: No document", {}},
      {"[NoteAdd(x)]", full, "Error", {}},
      {"[FileSave]", noDocument, "Error", {}},
      {"[FileSave]", failing, "Error", {"save"}},
      {"[FileWrite(\"C:\\\\copy.csv\")]", none, "OK", {"write C:\\copy.csv"}},
      {"[FileWrite(\"\")]", none, "Error", {}},
      {"[FileWrite(x.vel)]", failing, "Error", {"write x.vel"}},
      {"[FileSaveAs(x.vel)]", none, "OK", {"save as x.vel"}},
      {"[FileSaveAs(x.vel)]", failing, "Error", {"save as x.vel"}},
      {"[FileNew]", none, "OK", {"new"}},
      {"[FileNew]", failing, "Error", {"new"}},
      {"[FileNew]", typed, "OK", {"new of a changed document"}},
      // The changes are dropped without the question.
      {"[FileAbandon]", typed, "OK", {"new"}},
      {"[FileOpen(\"C:\\\\a.vel\")]", none, "OK", {"open C:\\a.vel"}},
      {"[FileOpen(a.vel)]", failing, "Error", {"open a.vel"}},
      {"[FileView(a.vel)]", none, "OK", {"view a.vel"}},
      {"[Exit]", none, "OK", {"exit"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Commands);
    // Without the reset a row would inherit the calls, flags and notes of the one before it. Setup
    // has to follow, because Reset() sets Present, Succeeds and the document anew.
    Sink.Reset();
    c.Setup(Sink);
    EXPECT_EQ(Run(c.Commands), c.Result);
    EXPECT_EQ(Sink.Calls, c.Calls);
    // The Result item reads what the last command said.
    if (c.Result == "OK" || c.Result.rfind("Error", 0) == 0) {
      // The condition lets through "OK" and texts that begin with "Error". The row that ends in
      // "Invalid Command" is left out of this check.
      EXPECT_EQ(Request("Result"), c.Result);
    }
  }
}

// Follows one document through several command strings, each building on the state the previous
// one left, so the steps cannot be reordered.
TEST_F(AutomationTest, CommandsChangeTheDocumentAsTheMenusDo) {
  // Within a quoted argument a comma does not separate, and two quotes stand for one. The title
  // that arrives is: a, "b" and c.
  EXPECT_EQ(Run("[NoteAdd(\"a, \"\"b\"\" and c\")]"), "OK");
  ASSERT_EQ(Sink.Document->NoteCount(), 4u);
  // In title order, and current.
  EXPECT_EQ(Sink.Note(0).Title, "a, \"b\" and c");
  EXPECT_EQ(Sink.View->CurrentNote(), 0);

  // The new note has moved "first" from index 0 to 1. CaretEnd goes to the end of the first line,
  // position 5, where " more" is inserted. CaretTop returns to 0, and CaretRight(2,1) moves two
  // characters while extending the selection, which leaves 0 to 2, the letters "fi".
  EXPECT_EQ(Run("[NoteSelect(1)][CaretEnd][Insert(\" more\")][CaretTop][CaretRight(2,1)]"), "OK");
  EXPECT_EQ(Sink.View->Edit.GetText(), "first more\r\nline");
  EXPECT_EQ(Sink.View->Edit.Selection(), std::make_pair(0, 2));
  // Cutting "fi" leaves "rst more\r\nline"; CaretBottom goes behind the last character, so the
  // paste appends "fi" there.
  EXPECT_EQ(Run("[EditCut][CaretBottom][EditPaste]"), "OK");
  EXPECT_EQ(Sink.View->Edit.GetText(), "rst more\r\nlinefi");

  // The editor's change goes into the note before a file command.
  EXPECT_EQ(Run("[FileSave]"), "OK");
  EXPECT_EQ(Sink.Note(1).Text, "rst more\r\nlinefi");
}

// Reads the items in three states: the document as reset, then read-only without a path or a
// current note, then no document at all. An item with nothing to report still answers, with the
// text "Error".
TEST_F(AutomationTest, Items) {
  EXPECT_EQ(Request("FileChanged"), "no");
  EXPECT_EQ(Request("FileName"), "C:\\notes.vel");
  EXPECT_EQ(Request("FileWritable"), "yes");
  EXPECT_EQ(Request("Status"), "Ready");
  EXPECT_EQ(Request("NoteCount"), "3");
  EXPECT_EQ(Request("NoteTitle"), "first");
  EXPECT_EQ(Request("NoteText"), "first\r\nline");
  EXPECT_EQ(Request("NoteCurrent"), "0");
  // No command has run in this test yet, so there is no outcome to read.
  EXPECT_EQ(Request("Result"), "");
  // With a selection, Caret gives its start: 4 for the range 4 to 6.
  Sink.View->Edit.SetSelection(4, 6);
  EXPECT_EQ(Request("Caret"), "4");

  Sink.Document->SetReadOnly(true);
  Sink.Document->SetDocPath("");
  Sink.View->Show(-1);
  EXPECT_EQ(Request("FileWritable"), "no");
  EXPECT_EQ(Request("FileName"), "Error");
  EXPECT_EQ(Request("NoteTitle"), "Error");
  EXPECT_EQ(Request("NoteText"), "Error");
  EXPECT_EQ(Request("NoteCurrent"), "Error");

  // Even NoteCount and FileChanged, which need no current note, answer "Error" now. Status does
  // not depend on a document and stays "Ready".
  Sink.Present = false;
  for (const char* item : {"FileChanged", "FileName", "FileWritable", "NoteCount", "NoteTitle",
                           "NoteText", "NoteCurrent", "Caret"}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(Request(item), "Error");
  }
  EXPECT_EQ(Request("Status"), "Ready");
}

// Typed text counts as a change before anything is saved, and reading it through automation leaves
// it in the note as well, with the view no longer Modified.
TEST_F(AutomationTest, NoteTextGivesWhatWasTypedAndStoresIt) {
  Sink.View->Type("typed");
  EXPECT_EQ(Request("FileChanged"), "yes");
  EXPECT_EQ(Request("NoteText"), "typed");
  EXPECT_EQ(Sink.Note(0).Text, "typed");
  EXPECT_FALSE(Sink.View->Modified);
}

// Runs pokes against documents in different states, then a sequence whose steps build on each
// other. A refused poke must leave the current note, the editor's text and the notes as they were.
TEST_F(AutomationTest, Pokes) {
  struct TCase {
    const char* Item;
    const char* Text;
    std::function<void(TTestSink&)> Setup;
    bool Accepted;
  };
  const auto none = [](TTestSink&) {};
  const auto readOnly = [](TTestSink& sink) { sink.Document->SetReadOnly(true); };
  const auto noNote = [](TTestSink& sink) { sink.View->Show(-1); };
  const auto noDocument = [](TTestSink& sink) { sink.Present = false; };
  const auto modal = [](TTestSink& sink) { sink.Modal = true; };
  // Choosing a note is allowed in a read-only document, changing its title or text is not. While a
  // dialog is open the caret may still be moved, but neither the current note nor a title may be
  // changed. A number too large for an int is refused like any other index out of range.
  const std::vector<TCase> cases = {
      {"NoteCurrent", "2", none, true},     {"NoteCurrent", "3", none, false},
      {"NoteCurrent", "-1", none, false},   {"NoteCurrent", "99999999999", none, false},
      {"NoteCurrent", "1", readOnly, true}, {"NoteCurrent", "1", modal, false},
      {"NoteTitle", "new", none, true},     {"NoteTitle", "new", readOnly, false},
      {"NoteTitle", "new", noNote, false},  {"NoteTitle", "new", modal, false},
      {"NoteText", "new", none, true},      {"NoteText", "new", readOnly, false},
      {"NoteText", "new", noNote, false},   {"Paste", "new", none, true},
      {"Paste", "new", readOnly, false},    {"Paste", "new", noNote, false},
      {"Caret", "3", none, true},           {"Caret", "3", modal, true},
      {"Caret", "3", noDocument, false},    {"NoteCount", "3", none, false},
      {"FileName", "x.vel", none, false},   {"Status", "Busy", none, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Item) + "=" + c.Text);
    Sink.Reset();
    c.Setup(Sink);
    // Taken after Setup, which may itself change the view: Show(-1) leaves no current note, and
    // that is the state a refusal has to keep.
    const int current = Sink.View->Current;
    const std::string text = Sink.View->Edit.GetText();
    const std::vector<std::string> notes = Sink.View->Notes();
    EXPECT_EQ(Poke(c.Item, c.Text), c.Accepted);
    if (!c.Accepted) {
      EXPECT_EQ(Sink.View->Current, current);
      EXPECT_EQ(Sink.View->Edit.GetText(), text);
      EXPECT_EQ(Sink.View->Notes(), notes);
    }
  }

  Sink.Reset();
  // The range 1 to 3 of "first" is "ir", which the paste replaces: "fXst".
  Sink.View->Edit.SetSelection(1, 3);
  EXPECT_TRUE(Poke("Paste", "X"));
  EXPECT_EQ(Sink.View->Edit.GetText(), "fXst\r\nline");
  EXPECT_TRUE(Poke("Caret", "99"));
  // The text is now 4 + 2 + 4 = 10 characters long, so a caret position of 99 is held at its end,
  // with nothing selected.
  EXPECT_EQ(Sink.View->Edit.Selection(), std::make_pair(10, 10));
  EXPECT_TRUE(Poke("NoteTitle", "renamed"));
  // The rename stored the editor's change first.
  EXPECT_EQ(Sink.Note(0).Title, "renamed");
  EXPECT_EQ(Sink.Note(0).Text, "fXst\r\nline");
  EXPECT_TRUE(Poke("NoteCurrent", "2"));
  EXPECT_EQ(Request("NoteTitle"), "third");
}

// Text beyond a note's limits is refused whole, with nothing changed, where
// the editor or the note would keep only its beginning. A note holds 255
// characters of title and 65000 of text; note "first" holds 11.
TEST_F(AutomationTest, TextBeyondANotesLimitsIsRefusedWhole) {
  // Together with the 11 characters of the note, nine makes 64989 + 11 = 65000, exactly the limit,
  // and ten makes one too many. twenty fills a note on its own.
  const std::string nine(TVelNote::MaxText - 11, 'x');
  const std::string ten(TVelNote::MaxText - 10, 'x');
  const std::string twenty(TVelNote::MaxText, 'x');
  struct TCase {
    const char* Name;
    // A function and not a result, because the change may only happen in the loop below, after the
    // reset and the selection.
    std::function<bool()> Change;
    std::pair<int, int> Selection;  // before the change
    bool Accepted;
    std::string Text;  // the editor's afterwards
  };
  const auto run = [this](const std::string& commands, const std::string& result) {
    // Captured by value, since the returned function runs long after the parameters of this call
    // are gone. It checks the exact outcome and reports only whether that was "OK".
    return [=] {
      const std::string outcome = Run(commands);
      EXPECT_EQ(outcome, result);
      return outcome == "OK";
    };
  };
  const auto poke = [this](const char* item, const std::string& text) {
    return [=] { return Poke(item, text); };
  };
  const std::string original = "first\r\nline";
  // What counts is the length after the change, so selected text that gets replaced makes room:
  // ten over the 5 characters of "first" gives 64990 + 11 - 5 = 64996, which fits, while the same
  // text at an empty selection gives 65001 and is refused.
  const std::vector<TCase> cases = {
      {"Insert up to the limit",
       run("[Insert(" + nine + ")]", "OK"),
       {0, 0},
       true,
       nine + original},
      {"Insert past it",
       run("[Insert(" + ten + ")]", "Error: Text too long"),
       {0, 0},
       false,
       original},
      {"Insert over a selection that makes room",
       run("[Insert(" + ten + ")]", "OK"),
       {0, 5},
       true,
       ten + "\r\nline"},
      {"Paste up to the limit", poke("Paste", nine), {11, 11}, true, original + nine},
      {"Paste past it", poke("Paste", ten), {11, 11}, false, original},
      {"Paste over the whole text", poke("Paste", twenty), {0, 11}, true, twenty},
      {"NoteText up to the limit", poke("NoteText", twenty), {0, 0}, true, twenty},
      {"NoteText past it", poke("NoteText", twenty + "x"), {0, 0}, false, original},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Sink.Reset();
    Sink.View->Edit.SetSelection(c.Selection.first, c.Selection.second);
    EXPECT_EQ(c.Change(), c.Accepted);
    EXPECT_EQ(Sink.View->Edit.GetText(), c.Text);
    // An accepted change, a NoteText poke included, is left in the editor and marked Modified; a
    // refused one must not set the mark.
    EXPECT_EQ(Sink.View->Modified, c.Accepted);
  }

  struct TTitleCase {
    std::string Title;
    bool Accepted;
  };
  // One title of exactly the limit, 255 characters, and one of 256.
  for (const TTitleCase& c : {TTitleCase{std::string(TVelNote::MaxTitle, 't'), true},
                              TTitleCase{std::string(TVelNote::MaxTitle + 1, 't'), false}}) {
    SCOPED_TRACE(c.Title.size());
    Sink.Reset();
    EXPECT_EQ(Poke("NoteTitle", c.Title), c.Accepted);
    // A renamed note stays current.
    EXPECT_EQ(Sink.View->CurrentTitle(), c.Accepted ? c.Title : "first");
    // By now an accepted title already belongs to the renamed note, so this also shows that two
    // notes may have the same title.
    EXPECT_EQ(Run("[NoteAdd(" + c.Title + ")]"), c.Accepted ? "OK" : "Error: Text too long");
    EXPECT_EQ(Sink.Document->NoteCount(), c.Accepted ? 4u : 3u);
  }
}

// One client's FileNew is held inside a dialog while the other client asks, commands and pokes.
// The answers are collected in order and compared after the dialog has returned.
TEST_F(AutomationTest, BusyWhileACommandWaitsInADialog) {
  std::vector<std::string> seen;
  // The sink's Log() calls this once, with Modal set, from within NewDocument(). The old notes are
  // still open then, as they are replaced only after the logging.
  Sink.InDialog = [&] {
    seen.push_back(Request("Status"));
    seen.push_back(Request("Result"));
    // Nothing that could change documents may start meanwhile.
    seen.push_back(Run("[FileOpen(other.vel)]", OtherClient));
    seen.push_back(Run("[NoteSelect(1)]", OtherClient));
    seen.push_back(Poke("NoteTitle", "x") ? "poked" : "refused");
    // Moving the caret may.
    seen.push_back(Run("[CaretRight]", OtherClient));
  };
  EXPECT_EQ(Run("[FileNew]"), "OK");
  EXPECT_EQ(seen, (std::vector<std::string>{"Busy", "Busy", "Error: Busy", "Error: Busy", "refused",
                                            "OK"}));
  // The other client's FileOpen was turned away before it reached the sink, otherwise its "open"
  // would follow here.
  EXPECT_EQ(Sink.Calls, std::vector<std::string>{"new"});
  EXPECT_EQ(Request("Status"), "Ready");
  EXPECT_EQ(Request("Result"), "OK");
}

TEST_F(AutomationTest, BusyWhileTheUserIsInADialog) {
  // Set without any command running: the modal loop alone is enough to report "Busy" and to refuse
  // commands, Exit included.
  Sink.Modal = true;
  EXPECT_EQ(Request("Status"), "Busy");
  EXPECT_EQ(Run("[NoteAdd(x)]"), "Error: Busy");
  EXPECT_EQ(Run("[Exit]"), "Error: Busy");
  // The last result stays readable: no command of automation is running.
  EXPECT_EQ(Request("Result"), "Error: Busy");
  // A fourth note or a logged "exit" would show that a command had acted in spite of its answer.
  EXPECT_EQ(Sink.Document->NoteCount(), 3u);
  EXPECT_TRUE(Sink.Calls.empty());
}

// Every refusal of the note operations, from the menu (its command run as
// an accelerator runs it past a menu item's old state) and from automation
// (a command, or a poke given as "Item=text"): one guard, told in each
// one's words, and nothing changed either way. A way that cannot reach a
// refusal has no entry.
TEST_F(AutomationTest, TheNoteOperationsRefuseAlikeFromTheMenuAndFromAutomation) {
  const std::string longTitle(TVelNote::MaxTitle + 1, 't');
  const std::string longText(TVelNote::MaxText + 1, 'x');
  // The view records this message by its resource id, so the expected text is the id in decimal
  // digits.
  const std::string full = std::to_string(IDS_DOCUMENT_FULL);
  const auto none = [](TTestSink&) {};
  const auto readOnly = [](TTestSink& sink) { sink.Document->SetReadOnly(true); };
  const auto noNote = [](TTestSink& sink) { sink.View->Show(-1); };
  const auto filled = [](TTestSink& sink) { sink.Fill(); };
  const auto noDocument = [](TTestSink& sink) { sink.Present = false; };
  // A cut whose copy to the clipboard fails must not remove the note.
  const auto noClipboard = [](TTestSink& sink) { sink.View->ClipboardWorks = false; };
  struct TCase {
    const char* Name;
    std::function<void(TTestSink&)> Setup;
    unsigned Menu;  // 0: none
    // What the user answers when the command asks: a title, or "yes" to the deletion. With an
    // answer ready, a row is refused for its own reason and not because the prompt was cancelled.
    std::string Typed;
    std::vector<std::string> Shown;  // the menu's messages
    std::string Automation;          // empty: none
    std::string Result;              // its answer; "refused" for a poke
  };
  // An empty list of messages means that the menu command does nothing and says nothing. Where
  // automation can do the same, it tells the client why, except for a full document, which gives a
  // plain "Error".
  const std::vector<TCase> cases = {
      {"add, read-only",
       readOnly,
       CM_NOTE_ADD,
       "x",
       {},
       "[NoteAdd(x)]",
       "Error: Document read-only"},
      {"add, full", filled, CM_NOTE_ADD, "x", {full}, "[NoteAdd(x)]", "Error"},
      {"add, a title too long",
       none,
       CM_NOTE_ADD,
       longTitle,
       {},
       "[NoteAdd(" + longTitle + ")]",
       "Error: Text too long"},
      {"add, no document", noDocument, 0, "", {}, "[NoteAdd(x)]", "Error: No document"},
      {"rename, read-only", readOnly, CM_NOTE_RENAME, "x", {}, "NoteTitle=x", "refused"},
      {"rename, no current note", noNote, CM_NOTE_RENAME, "x", {}, "NoteTitle=x", "refused"},
      {"rename, a title too long",
       none,
       CM_NOTE_RENAME,
       longTitle,
       {},
       "NoteTitle=" + longTitle,
       "refused"},
      {"select, no such note", none, 0, "", {}, "[NoteSelect(3)]", "Error: Invalid index"},
      {"select, no such note, poked", none, 0, "", {}, "NoteCurrent=3", "refused"},
      {"set the text, read-only", readOnly, 0, "", {}, "NoteText=x", "refused"},
      {"set the text, too long", none, 0, "", {}, "NoteText=" + longText, "refused"},
      {"insert, read-only", readOnly, 0, "", {}, "[Insert(x)]", "Error: Document read-only"},
      {"insert, no current note", noNote, 0, "", {}, "[Insert(x)]", "Error: No current note"},
      {"insert, too long", none, 0, "", {}, "[Insert(" + longText + ")]", "Error: Text too long"},
      {"insert, poked, no current note", noNote, 0, "", {}, "Paste=x", "refused"},
      {"cut the selection, read-only",
       readOnly,
       0,
       "",
       {},
       "[EditCut]",
       "Error: Document read-only"},
      {"paste over the selection, no current note",
       noNote,
       0,
       "",
       {},
       "[EditPaste]",
       "Error: No current note"},
      {"delete, read-only", readOnly, CM_NOTE_DELETE, "yes", {}, "", ""},
      {"delete, no current note", noNote, CM_NOTE_DELETE, "yes", {}, "", ""},
      {"duplicate, no current note", noNote, CM_NOTE_DUPLICATE, "", {}, "", ""},
      {"duplicate, full", filled, CM_NOTE_DUPLICATE, "", {full}, "", ""},
      {"cut, read-only", readOnly, CM_NOTE_CUT, "", {}, "", ""},
      {"cut, the clipboard fails", noClipboard, CM_NOTE_CUT, "", {"clipboard failed"}, "", ""},
      {"copy, no current note", noNote, CM_NOTE_COPY, "", {}, "", ""},
      {"paste, read-only", readOnly, CM_NOTE_PASTE, "", {}, "", ""},
      {"paste, full", filled, CM_NOTE_PASTE, "", {full}, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool fromMenu : {true, false}) {
      if (fromMenu ? c.Menu == 0 : c.Automation.empty()) continue;
      SCOPED_TRACE(fromMenu ? "from the menu" : "from automation");
      // Both ways start from the same fresh state, so the second one cannot be affected by the
      // first.
      Sink.Reset();
      c.Setup(Sink);
      // Something to paste, so that the paste rows are refused for the state of the document and
      // not for an empty clipboard.
      Sink.View->ClipboardNotes = {TVelNote("pasted", "")};
      const std::vector<std::string> notes = Sink.View->Notes();
      const int current = Sink.View->Current;
      if (fromMenu) {
        Sink.View->Answers = {c.Typed};
        // Built anew for each row, because Reset() replaces the view and the operations it refers
        // to.
        TNoteCommands commands(*Sink.Operations, *Sink.View);
        // The result of FindCommand is used at once, so a row's Menu must be an id that
        // NoteOperationRows contains.
        FindCommand(NoteOperationRows, c.Menu)->Run(commands, c.Menu);
        EXPECT_EQ(Sink.View->Shown, c.Shown);
      } else if (c.Automation[0] == '[') {
        EXPECT_EQ(Run(c.Automation), c.Result);
      } else {
        // Split at the first equals sign: "NoteTitle=x" pokes "x" to NoteTitle. A poke has no text
        // for an answer, so only its refusal is checked.
        const std::size_t equals = c.Automation.find('=');
        EXPECT_FALSE(Poke(c.Automation.substr(0, equals), c.Automation.substr(equals + 1)));
      }
      EXPECT_EQ(Sink.View->Notes(), notes);
      EXPECT_EQ(Sink.View->Current, current);
      // Fill() clears the flag after adding its notes, so a changed document here could only come
      // from the refused operation.
      EXPECT_FALSE(Sink.Document->IsDirty());
    }
  }
}

// SetCommandResult returns the success it was given, writes the text for the client and keeps the
// same text as the last result. A reason is ignored on success, and a failure without one reads
// just "Error".
TEST_F(AutomationTest, SetCommandResult) {
  TCommandResult result;
  EXPECT_TRUE(Automation.SetCommandResult(result, true, "ignored"));
  EXPECT_EQ(result.Text(), "OK");
  EXPECT_FALSE(Automation.SetCommandResult(result, false));
  EXPECT_EQ(result.Text(), "Error");
  EXPECT_FALSE(Automation.SetCommandResult(result, false, "Document read-only"));
  EXPECT_EQ(result.Text(), "Error: Document read-only");
  EXPECT_EQ(Automation.LastResult(), "Error: Document read-only");
  // With "Error: " in front this makes 307 characters, more than a result holds. The text is cut
  // at Capacity, and the last result keeps the cut text too.
  const std::string reason(300, 'r');
  Automation.SetCommandResult(result, false, reason.c_str());
  EXPECT_EQ(result.Size(), TCommandResult::Capacity);
  EXPECT_EQ(Automation.LastResult(), result.Text());
}

// Leading blanks are skipped, one sign is accepted and digits are read up to the first other
// character. Text without digits gives 0, so a caller cannot tell "abc" from "0". Values outside
// the range of int stop at its ends: 2147483648 gives INT_MAX, while -2147483648 is INT_MIN
// itself.
TEST(ParseNumber, ReadsLikeADecimalInteger) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"12", 12},
      {"-3", -3},
      {"+4", 4},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"--1", 0},
      {" \t7", 7},
      {"7x", 7},
      {"1 2", 1},
      {"2\r\n", 2},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseNumber(text), value);
  }
}

}  // namespace
