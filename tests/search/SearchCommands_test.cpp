/*
 * Drives the Find, Find Next and Replace commands over a list of notes, with a scripted user
 * interface that answers the dialogs and questions and records the messages. A test opens texts,
 * sets a pattern directly or through a dialog, runs a command and compares selections, stored
 * texts and messages as short strings. The search goes on from the target's current note and
 * selection, so these carry over from one command to the next. Edits stay in the target until they
 * are committed or the search moves to another note. The replace tests add a dialog filled in from
 * a table row.
 */
#include "search/SearchCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "search/SearchNoteList.h"
#include "search/SearchRegex.h"

namespace {

using Texts = std::vector<std::string>;

// Notes titled 0, 1, 2, ... so that they stay in the order given.
void Fill(TNoteArray& notes, const Texts& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto note = std::make_unique<TVelNote>(std::to_string(i), texts[i]);
    notes.Add(note);
  }
}

// The dialogs answer as the test says; messages and questions are kept.
class TScriptedPrompts : public TUSearchPromptSink {
public:
  bool RunSearchDialog(USearchDialogXfer& xfer) override {
    ++Dialogs;
    // Without a function set, the dialog counts as cancelled. The counter goes up either way, so a
    // test can tell that no dialog came up at all.
    return SearchDialog ? SearchDialog(xfer) : false;
  }
  TReplaceDialogEnd RunReplaceDialog(UReplaceDialogXfer& xfer) override {
    ++Dialogs;
    return ReplaceDialog ? ReplaceDialog(xfer) : TReplaceDialogEnd::Cancelled;
  }
  void ShowError(unsigned messageId, const std::string& argument, bool beep) override {
    // The beep goes into the same string, so that one comparison covers both the message and
    // whether it was sounded.
    Shown.push_back(FormatText(messageId, argument) + (beep ? " (beep)" : ""));
  }
  void ShowInformation(const std::string& text) override { Shown.push_back(text); }
  TReplaceAnswer AskReplace(const std::string& matched, const std::string& replacement) override {
    // A question asked while the wait cursor is up is marked, so an expected "cat -> dog" also
    // demands that the cursor was taken away first.
    Asked.push_back(matched + " -> " + replacement + (Busy() ? " (busy)" : ""));
    if (Answers.empty()) return TReplaceAnswer::Cancel;
    const TReplaceAnswer answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  void ShowBusy(bool busy) override { Cursor += busy ? "+" : "-"; }
  // The last sign decides: after "+-+" the cursor is up, after "+-" it is not, and neither is it
  // before the first sign.
  bool Busy() const { return !Cursor.empty() && Cursor.back() == '+'; }

  std::function<bool(USearchDialogXfer&)> SearchDialog;
  std::function<TReplaceDialogEnd(UReplaceDialogXfer&)> ReplaceDialog;
  std::vector<TReplaceAnswer> Answers;  // in turn; Cancel when they run out
  int Dialogs = 0;
  Texts Shown;
  Texts Asked;
  std::string Cursor;  // "+" for each wait cursor shown, "-" for each taken away
};

class SearchCommandsTest : public ::testing::Test {
protected:
  void Open(const Texts& texts, bool readOnly = false) {
    Notes.Clear();
    Fill(Notes, texts);
    // Made anew after the notes are filled in, so a case begins without the selection or unsaved
    // edits of the one before. The pattern and Config stay as they were.
    Target = std::make_unique<TSearchNoteList>(Notes, readOnly);
  }

  void Plain(const std::string& pattern) {
    Search.SetSearchString(std::make_unique<TUSimpleSearchString>(pattern));
  }
  // The two options stay changed afterwards, so a table that mixes plain and regular expressions
  // has to set them back before each case.
  void Regex(const std::string& pattern) {
    Config.RegularExpression = true;
    Config.IgnoreCase = false;
    Search.SetSearchString(std::make_unique<TURegexSearchString>(pattern));
  }

  // What each Find Next selects, as "note:start-end", until it finds no more.
  Texts Walk(int most = 20) {
    // The limit ends the walk if the search kept finding the same match, as a mistake with empty
    // matches could make it do. Walk(1) is a single Find Next.
    Texts selected;
    while (most-- > 0 && Search.FindNext(*Target)) selected.push_back(Selection());
    return selected;
  }
  std::string Selection() const {
    int start = 0;
    int end = 0;
    Target->GetSelection(start, end);
    return std::to_string(Target->CurrentNote()) + ":" + std::to_string(start) + "-" +
           std::to_string(end);
  }
  // The texts with the editor's edits stored.
  Texts Stored() {
    // An edit to the current note is not in the array until it is committed; without this, the
    // last note changed would be read with its old text.
    Target->Commit();
    Texts texts;
    for (unsigned i = 0; i < Notes.Count(); ++i) texts.push_back(Notes.At(i)->Text);
    return texts;
  }

  // The order matters: Search is built from Config and Target works on Notes, so each is declared
  // after what it uses and destroyed before it.
  TSearchConfig Config;
  TSearchCommands Search{Config};
  TNoteArray Notes;
  std::unique_ptr<TSearchNoteList> Target;
  TScriptedPrompts Ui;
};

TEST_F(SearchCommandsTest, ForwardGoesOnIntoTheNextNotesAndNeverWraps) {
  Open({"cat x", "no", "a cat cat"});
  Plain("cat");
  EXPECT_EQ(Walk(), (Texts{"0:0-3", "2:2-5", "2:6-9"}));
  EXPECT_EQ(Selection(), "2:6-9");  // the last match stays selected

  Open({"cat x", "no", "a cat"});
  Config.AllNotes = false;
  EXPECT_EQ(Walk(), (Texts{"0:0-3"}));
  // The first walk ended in note 0 and cannot leave it, so the other note has to be chosen by hand
  // to show that the search keeps to whichever note is current.
  Target->MakeCurrent(2);
  EXPECT_EQ(Walk(), (Texts{"2:2-5"}));
}

TEST_F(SearchCommandsTest, BackwardGoesIntoThePrecedingNotesFromTheirEnd) {
  Open({"cat cat", "no", "cat cat"});
  Plain("cat");
  Config.Forward = false;
  Target->MakeCurrent(2);
  // 7 is the end of the note. A backward search takes what lies before the caret, so from here
  // both of its matches are found.
  Target->SetSelection(7, 7);
  EXPECT_EQ(Walk(), (Texts{"2:4-7", "2:0-3", "0:4-7", "0:0-3"}));

  // A caret at the very start leaves the current note out.
  Target->MakeCurrent(2);
  Target->SetSelection(0, 0);
  EXPECT_EQ(Walk(), (Texts{"0:4-7", "0:0-3"}));
}

TEST_F(SearchCommandsTest, WithoutCurrentNoteEveryNoteIsSearched) {
  // The view can have no current note; this list lets go of its own.
  class TNoCurrent : public TSearchNoteList {
  public:
    using TSearchNoteList::TSearchNoteList;
    // -1 says that no note is current. It lasts until the search itself calls MakeCurrent; from
    // then on the true index shows and the walk goes on from there.
    int CurrentNote() const override { return Chosen ? TSearchNoteList::CurrentNote() : -1; }
    bool MakeCurrent(int index) override {
      Chosen = true;
      return TSearchNoteList::MakeCurrent(index);
    }
    bool Chosen = false;
  };
  for (const bool forward : {true, false}) {
    Open({"cat", "cat"});
    Target = std::make_unique<TNoCurrent>(Notes);
    static_cast<TNoCurrent&>(*Target).Chosen = false;
    Plain("cat");
    Config.Forward = forward;
    // Without a current note the walk begins at the first note going forward and at the last one
    // going backward.
    EXPECT_EQ(Walk(), forward ? (Texts{"0:0-3", "1:0-3"}) : (Texts{"1:0-3", "0:0-3"}));
  }
}

TEST_F(SearchCommandsTest, PassesOverASelectedMatch) {
  // The next search starts one character behind the start of the selected match, not behind its
  // end: in aaaa the match 0-2 is followed by 1-3 and then by 2-4.
  const struct {
    const char* Name;
    std::string Text;
    std::string Pattern;
    bool IsRegex;
    Texts Expected;
  } cases[] = {
      {"overlapping by all but one character", "aaaa", "aa", false, {"0:0-2", "0:1-3", "0:2-4"}},
      {"a line break", "a\r\nb\r\nc", "\\r\\n", false, {"0:1-3", "0:4-6"}},
      {"a line that ends in its break",
       "line\r\nline\r\n",
       "line\\r\\n",
       false,
       {"0:0-6", "0:6-12"}},
      {"a regular expression across lines", "ab\r\nab\r\n", "b\\r\\na", true, {"0:1-5"}},
      {"letter case ignored", "Cat CAT", "cat", false, {"0:0-3", "0:4-7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open({c.Text});
    Config.RegularExpression = false;
    Config.IgnoreCase = true;
    if (c.IsRegex)
      Regex(c.Pattern);
    else
      Plain(c.Pattern);
    EXPECT_EQ(Walk(), c.Expected);
  }
}

TEST_F(SearchCommandsTest, ASelectionOfTheUsersOwn) {
  Open({"cat cat"});
  Plain("cat");
  Target->SetSelection(0, 3);  // a match: passed over
  EXPECT_EQ(Walk(1), (Texts{"0:4-7"}));
  Target->SetSelection(0, 2);  // not a match: searched from its start
  EXPECT_EQ(Walk(1), (Texts{"0:0-3"}));
  // Were the caret passed over like a match, the search would start at 5 and miss the cat at 4.
  Target->SetSelection(4, 4);  // a caret is no match
  EXPECT_EQ(Walk(1), (Texts{"0:4-7"}));
}

TEST_F(SearchCommandsTest, EmptyMatchesAreFoundOnce) {
  // The caret at 0 looks the same before and after the empty match there is found, yet the second
  // Find Next has to move on. With b* in abb, the match 1-3 is passed over by one character, so
  // 2-3 comes next and then the empty match at 3.
  const struct {
    std::string Pattern;
    Texts Notes;
    Texts Expected;
  } cases[] = {
      {"x*", {"ab", "x"}, {"0:0-0", "0:1-1", "0:2-2", "1:0-1", "1:1-1"}},
      {"$", {"a\nb"}, {"0:1-1", "0:3-3"}},
      // "^" matches wherever a search starts.
      {"^", {"ab", "c"}, {"0:0-0", "0:1-1", "0:2-2", "1:0-0", "1:1-1"}},
      {"b*", {"abb"}, {"0:0-0", "0:1-3", "0:2-3", "0:3-3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    Open(c.Notes);
    Regex(c.Pattern);
    EXPECT_EQ(Walk(), c.Expected);
  }
}

TEST_F(SearchCommandsTest, TheCurrentNoteIsSearchedAsEditedAndStoredBeforeMoving) {
  Open({"one", "two cat"});
  Plain("cat");
  Target->SetSelection(3, 3);
  Target->ReplaceSelection(" cat");  // typed, not yet stored
  Target->SetSelection(0, 0);
  EXPECT_EQ(Walk(1), (Texts{"0:4-7"}));
  // The match was found in the editor's text while the array still had the old one; going on to
  // note 1 is what stores it.
  EXPECT_EQ(Notes.At(0)->Text, "one");
  EXPECT_EQ(Walk(1), (Texts{"1:4-7"}));
  EXPECT_EQ(Notes.At(0)->Text, "one cat");
}

TEST_F(SearchCommandsTest, FindAsksTheDialogAndSearches) {
  Open({"one cat\r\ntwo", "dog"});
  Search.SetSearchString(std::make_unique<TUSimpleSearchString>("old"));
  Config.FindHistory.Add("earlier");
  // Characters 4 to 12 are cat, the line break and two, so the selection runs over the end of a
  // line.
  Target->SetSelection(4, 12);
  USearchDialogXfer seen;
  Ui.SearchDialog = [&](USearchDialogXfer& xfer) {
    // Copied before the test changes the dialog's data, so it holds what the command put there.
    seen = xfer;
    EXPECT_EQ(Search.SearchString(), nullptr);  // deleted before the dialog
    xfer.FindText.Text = "DOG";
    return true;
  };
  Search.CmFind(*Target, Ui);
  EXPECT_EQ(seen.FindText.Text, "cat");  // the selection up to its line break
  EXPECT_EQ(seen.FindText.Items, (Texts{"earlier"}));
  EXPECT_EQ(Selection(), "1:0-3");
  EXPECT_EQ(Ui.Shown, Texts{});
  // The new pattern goes in at the front, and after the dialog: the items seen there held just the
  // earlier one.
  EXPECT_EQ(Config.FindHistory.At(0), "DOG");

  // Nothing more: the message names the pattern; Find Next says the same.
  Search.CmFindNext(*Target, Ui);
  EXPECT_EQ(Ui.Shown, (Texts{"Text not found:\n'DOG' (beep)"}));
  Ui.SearchDialog = [](USearchDialogXfer& xfer) {
    EXPECT_EQ(xfer.FindText.Text, "DOG");  // no selection: the last pattern
    xfer.FindText.Text = "bird";
    return true;
  };
  // A caret without a selection, so that the dialog has to offer the last pattern and not selected
  // text.
  Target->SetSelection(1, 1);
  Search.CmFind(*Target, Ui);
  EXPECT_EQ(Ui.Shown.back(), "Text not found:\n'bird' (beep)");
}

TEST_F(SearchCommandsTest, FindThatEndsWithoutASearchString) {
  const struct {
    const char* Name;
    std::function<bool(USearchDialogXfer&)> Dialog;
    Texts Shown;
  } cases[] = {
      {"cancelled", [](USearchDialogXfer&) { return false; }, {}},
      {"empty text",
       [](USearchDialogXfer& xfer) {
         xfer.FindText.Text.clear();
         return true;
       },
       {"No search string"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open({"cat"});
    // A pattern is set beforehand, so that the null pointer below shows that the command removed
    // it, even when the dialog is cancelled.
    Plain("cat");
    Ui.Shown.clear();
    Ui.SearchDialog = c.Dialog;
    Search.CmFind(*Target, Ui);
    EXPECT_EQ(Ui.Shown, c.Shown);
    EXPECT_EQ(Search.SearchString(), nullptr);
    EXPECT_FALSE(Search.HasSearchString());
    Search.CmFindNext(*Target, Ui);
    // Find reports an empty text without a beep and a cancelled dialog not at all; Find Next beeps
    // after both.
    EXPECT_EQ(Ui.Shown.back(), "No search string (beep)");
    EXPECT_EQ(Selection(), "0:0-0");
  }
}

TEST_F(SearchCommandsTest, FindWithAnInvalidExpression) {
  Open({"cat"});
  Ui.SearchDialog = [](USearchDialogXfer& xfer) {
    xfer.FindText.Text = "*cat";
    xfer.RegularExpression = true;
    return true;
  };
  Search.CmFind(*Target, Ui);
  EXPECT_EQ(Ui.Shown, (Texts{"Invalid search string (beep)"}));
  // Unlike an empty one, an invalid pattern is kept, so a pointer that is not null does not mean
  // that there is something to search for. HasSearchString tells whether there is.
  ASSERT_NE(Search.SearchString(), nullptr);
  EXPECT_FALSE(Search.SearchString()->IsValid());
  EXPECT_FALSE(Search.HasSearchString());
  Search.CmFindNext(*Target, Ui);
  EXPECT_EQ(Ui.Shown.back(), "No search string (beep)");
}

TEST(QuotedText, AtMostALineWithAnEllipsis) {
  // QuoteLength counts the text without the ellipsis: a line of just that length stays whole, and
  // one character more gives the full length plus three dots. The first \r or \n cuts the text
  // too, even when nothing follows it.
  const std::string line(QuoteLength, 'x');
  const struct {
    std::string Text;
    std::string Expected;
  } cases[] = {
      {"", ""},
      {"cat", "cat"},
      {line, line},
      {line + "y", line + "..."},
      {std::string(3213, 'x'), line + "..."},
      {"one\r\ntwo", "one..."},
      {"one\ntwo", "one..."},
      {"one\r", "one..."},
      {"\r\n", "..."},
      {line + "y\r\ntwo", line + "..."},
      {"a\tb", "a\tb"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedText(c.Text), c.Expected) << Visible(c.Text);
}

TEST(ReplacementText, CountMessage) {
  EXPECT_EQ(ReplacementsMadeText(0), "0 replacements made");
  EXPECT_EQ(ReplacementsMadeText(1), "1 replacement made");
  EXPECT_EQ(ReplacementsMadeText(3), "3 replacements made");
}

// Runs Replace with the dialog filled in as given.
struct TReplaceRun {
  // The table rows fill these in by position, so their order must stay: {"a", "aa", true, false,
  // false, true} sets All and Backward and leaves Prompt and IsRegex off.
  std::string Find;
  std::string With;
  bool All = false;
  bool Prompt = false;
  bool IsRegex = false;
  bool Backward = false;
};

class ReplaceTest : public SearchCommandsTest {
protected:
  void Replace(const TReplaceRun& run) {
    // The run is copied because the function stays in Ui after this call, while the argument may
    // be a temporary.
    Ui.ReplaceDialog = [run](UReplaceDialogXfer& xfer) {
      xfer.FindText.Text = run.Find;
      xfer.NewText.Text = run.With;
      xfer.CaseSensitive = false;
      xfer.WholeWords = false;
      xfer.AllNotes = true;
      // Has to be set either way, since the dialog comes up with Prompt switched on, as
      // SetsUpTheDialogAndItsHistory shows.
      xfer.Prompt = run.Prompt;
      xfer.RegularExpression = run.IsRegex;
      xfer.Forward = !run.Backward;
      xfer.Backward = run.Backward;
      return run.All ? TReplaceDialogEnd::ReplaceAll : TReplaceDialogEnd::Replace;
    };
    Search.CmReplace(*Target, Ui);
  }
};

TEST_F(ReplaceTest, ReplaceAllCountsThroughAllNotes) {
  // In axxb the pattern x* matches four times: empty at 0, xx at 1-3, empty at 3 and empty at 4,
  // which gives -a--b-. New text is not searched again, or replacing a with aa would never end.
  const struct {
    const char* Name;
    Texts Notes;
    TReplaceRun Run;
    Texts Expected;
    Texts Shown;
  } cases[] = {
      {"three",
       {"a cat", "dog", "cat cat"},
       {"cat", "[%]", true},
       {"a [cat]", "dog", "[cat] [cat]"},
       {"3 replacements made"}},
      {"one", {"cat"}, {"CAT", "dog", true}, {"dog"}, {"1 replacement made"}},
      {"none",
       {"cat"},
       {"bird", "dog", true},
       {"cat"},
       {"Text not found:\n'bird' (beep)", "0 replacements made"}},
      {"the new text holds the pattern",
       {"a a", "a"},
       {"a", "aa", true},
       {"aa aa", "aa"},
       {"3 replacements made"}},
      {"the same backwards",
       {"a a", "a"},
       {"a", "aa", true, false, false, true},
       {"aa aa", "aa"},
       {"3 replacements made"}},
      {"removing", {"a-b-c"}, {"-", "", true}, {"abc"}, {"2 replacements made"}},
      {"empty matches",
       {"ab", ""},
       {"x*", "-", true, false, true},
       {"-a-b-", "-"},
       {"4 replacements made"}},
      {"empty and other matches",
       {"axxb"},
       {"x*", "-", true, false, true},
       {"-a--b-"},
       {"4 replacements made"}},
      {"line ends",
       {"one\ntwo", "three"},
       {"$", "!", true, false, true},
       {"one!\ntwo!", "three!"},
       {"3 replacements made"}},
      {"line breaks", {"a\r\nb\r\n"}, {"\\r\\n", " ", true}, {"a b "}, {"2 replacements made"}},
      {"a NUL ends the new text",
       {"one cat two cat three", "cat"},
       {"cat", "X\\x00Y", true},
       {"one X two X three", "X"},
       {"3 replacements made"}},
      {"one only without Replace All", {"cat cat", "cat"}, {"cat", "dog"}, {"dog cat", "cat"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Notes);
    if (c.Run.Backward) {
      Target->MakeCurrent(static_cast<int>(c.Notes.size()) - 1);
      // 1000 lies beyond the one-character last note, so the backward walk begins behind its whole
      // text; a caret at 0 would leave that note out.
      Target->SetSelection(1000, 1000);
    }
    Ui.Shown.clear();
    Replace(c.Run);
    EXPECT_EQ(Stored(), c.Expected);
    EXPECT_EQ(Ui.Shown, c.Shown);
    EXPECT_TRUE(Ui.Asked.empty());
  }
}

TEST_F(ReplaceTest, AsksAboutEachMatch) {
  // The last answer decides the final selection: a yes leaves the caret behind the new text, as
  // 0:3-3 after dog, while a no or a cancel leaves the match in question selected, as 0:4-7.
  const struct {
    const char* Name;
    bool All;
    std::vector<TReplaceAnswer> Answers;
    Texts Expected;
    int Asked;
    std::string Selection;
  } cases[] = {
      {"yes to one", false, {TReplaceAnswer::Yes}, {"dog cat", "cat"}, 1, "0:3-3"},
      {"no to one", false, {TReplaceAnswer::No}, {"cat cat", "cat"}, 1, "0:0-3"},
      {"yes, no, yes",
       true,
       {TReplaceAnswer::Yes, TReplaceAnswer::No, TReplaceAnswer::Yes},
       {"dog cat", "dog"},
       3,
       "1:3-3"},
      {"cancel after one",
       true,
       {TReplaceAnswer::Yes, TReplaceAnswer::Cancel},
       {"dog cat", "cat"},
       2,
       "0:4-7"},
      {"no to all",
       true,
       {TReplaceAnswer::No, TReplaceAnswer::No, TReplaceAnswer::No},
       {"cat cat", "cat"},
       3,
       "1:0-3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open({"cat cat", "cat"});
    Ui.Answers = c.Answers;
    Ui.Asked.clear();
    Ui.Shown.clear();
    Replace({"cat", "dog", c.All, true});
    EXPECT_EQ(Selection(), c.Selection);
    EXPECT_EQ(Stored(), c.Expected);
    EXPECT_EQ(Ui.Asked.size(), static_cast<std::size_t>(c.Asked));
    EXPECT_EQ(Ui.Shown, Texts{});  // no count when asking
  }
  EXPECT_EQ(Ui.Asked.front(), "cat -> dog");
}

TEST_F(ReplaceTest, AskedAboutANewTextThatHoldsANul) {
  Open({"one cat two cat three"});
  Ui.Answers = {TReplaceAnswer::Yes, TReplaceAnswer::Yes};
  Replace({"cat", "X\\x00Y", true, true});
  // The question shows the new text as it will be stored, cut at the NUL, and not as it was typed.
  EXPECT_EQ(Ui.Asked, (Texts{"cat -> X", "cat -> X"}));
  EXPECT_EQ(Stored(), (Texts{"one X two X three"}));
}

TEST_F(ReplaceTest, MessagesQuoteALineOfALongText) {
  const std::string word(100, 'x');
  const std::string quoted = std::string(QuoteLength, 'x') + "...";
  Open({"a " + word + " b", "line\r\nline"});
  Ui.Answers = {TReplaceAnswer::No, TReplaceAnswer::No};
  Replace({"x+", word, false, true, true});
  Replace({"line\\r\\nline", "one\\r\\ntwo", false, true});
  EXPECT_EQ(Ui.Asked, (Texts{quoted + " -> " + quoted, "line... -> one..."}));
  Ui.Shown.clear();
  // The question before left note 1 current and the search does not wrap, so the long word back in
  // note 0 is not found.
  Replace({word, "", true, true});
  EXPECT_EQ(Ui.Shown, (Texts{"Text not found:\n'" + quoted + "' (beep)"}));
  Ui.SearchDialog = [&](USearchDialogXfer& xfer) {
    xfer.FindText.Text = "line\\r\\nnone";
    return true;
  };
  Search.CmFind(*Target, Ui);
  Search.CmFindNext(*Target, Ui);
  EXPECT_EQ(Ui.Shown, (Texts{"Text not found:\n'" + quoted + "' (beep)",
                             "Text not found:\n'line\\r\\nnone' (beep)",
                             "Text not found:\n'line\\r\\nnone' (beep)"}))
      << "a pattern as typed has its line breaks as escapes";
}

TEST_F(ReplaceTest, EmptyMatchesWithQuestions) {
  Open({"ab"});
  Ui.Answers = {TReplaceAnswer::No, TReplaceAnswer::Yes, TReplaceAnswer::No};
  // The places asked about are 0, 1 and 2 of ab. The yes at 1 puts the caret behind the new dash,
  // in front of b; that place has had its answer, so the third question has to be about the end of
  // the text.
  Replace({"x*", "-", true, true, true});
  EXPECT_EQ(Stored(), (Texts{"a-b"}));
  EXPECT_EQ(Ui.Asked, (Texts{" -> -", " -> -", " -> -"}));
}

TEST_F(ReplaceTest, TheWaitCursorCoversEachWalkButNoQuestion) {
  // Two matches take three walks when asking: one to each match and a last one that finds no more.
  // Without questions the whole run is a single walk.
  const struct {
    const char* Name;
    TReplaceRun Run;
    std::string Cursor;
  } cases[] = {
      {"asking", {"cat", "dog", true, true}, "+-+-+-"},
      {"without asking", {"cat", "dog", true, false}, "+-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open({"cat", "cat"});
    Ui.Cursor.clear();
    Ui.Answers = {TReplaceAnswer::Yes, TReplaceAnswer::Yes};
    Replace(c.Run);
    EXPECT_EQ(Ui.Cursor, c.Cursor);
    for (const std::string& asked : Ui.Asked) EXPECT_EQ(asked, "cat -> dog");
  }
  Ui.Cursor.clear();
  Ui.SearchDialog = [](USearchDialogXfer& xfer) {
    xfer.FindText.Text = "cat";
    return true;
  };
  Search.CmFind(*Target, Ui);
  Search.CmFindNext(*Target, Ui);
  EXPECT_EQ(Ui.Cursor, "+-+-");
}

TEST_F(ReplaceTest, SetsUpTheDialogAndItsHistory) {
  Open({"one cat"});
  Config.ReplaceText = "old";
  Config.ReplaceHistory.Add("earlier");
  Target->SetSelection(4, 7);
  UReplaceDialogXfer seen;
  Ui.ReplaceDialog = [&](UReplaceDialogXfer& xfer) {
    seen = xfer;
    EXPECT_EQ(Config.ReplaceText, "");
    xfer.NewText.Text = "dog";
    return TReplaceDialogEnd::Replace;
  };
  Ui.Answers = {TReplaceAnswer::Yes};
  Search.CmReplace(*Target, Ui);
  EXPECT_EQ(seen.FindText.Text, "cat");
  EXPECT_EQ(seen.NewText.Items, (Texts{"earlier"}));
  EXPECT_TRUE(seen.Prompt);
  // The selected match itself is passed over.
  EXPECT_EQ(Ui.Shown, (Texts{"Text not found:\n'cat' (beep)"}));
  // Both are kept although nothing was replaced: they are taken over once the dialog is accepted,
  // whether or not a match is found.
  EXPECT_EQ(Config.ReplaceHistory.At(0), "dog");
  EXPECT_EQ(Config.ReplaceText, "dog");
}

TEST_F(ReplaceTest, InvalidOrEmptyPatternsReplaceNothing) {
  const struct {
    TReplaceRun Run;
    Texts Shown;
  } cases[] = {
      {{"*", "x", true, false, true}, {"Invalid search string (beep)"}},
      {{"", "x", true}, {"No search string"}},
  };
  for (const auto& c : cases) {
    // The note holds a star itself, so an invalid * that was searched for as plain text would
    // change it and be noticed.
    Open({"a*"});
    Ui.Shown.clear();
    Replace(c.Run);
    EXPECT_EQ(Stored(), (Texts{"a*"}));
    EXPECT_EQ(Ui.Shown, c.Shown);
  }
}

TEST_F(ReplaceTest, NeverChangesAReadOnlyDocument) {
  Open({"cat"}, true);
  Replace({"cat", "dog", true});
  // The command has to give up before the dialog and not after it, since the script would have
  // answered Replace All.
  EXPECT_EQ(Ui.Dialogs, 0);
  EXPECT_EQ(Stored(), (Texts{"cat"}));
  EXPECT_EQ(Ui.Shown, Texts{});
}

TEST_F(ReplaceTest, StopsWhenTheNoteIsFullAndSaysWhy) {
  const std::string tooLong =
      "Replacing this match would make the note longer than 65000 characters.\n"
      "Replace stopped here. (beep)";
  const std::string full = std::string(TVelNote::MaxText - 5, 'x') + " a a";
  const struct {
    const char* Name;
    TReplaceRun Run;
    Texts Shown;
  } cases[] = {
      {"Replace All", {"a", "bb", true}, {tooLong, "1 replacement made"}},
      {"asking", {"a", "bb", true, true}, {tooLong}},
      {"one match", {"a", "bb", false, true}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open({full, "a"});
    Ui.Shown.clear();
    // Enough answers for both matches, so that the stop comes from the full note and not from the
    // Cancel given when the answers run out.
    Ui.Answers = {TReplaceAnswer::Yes, TReplaceAnswer::Yes};
    Replace(c.Run);
    EXPECT_EQ(Ui.Shown, c.Shown);
    const std::string text = Stored()[0];
    EXPECT_EQ(text.size(), TVelNote::MaxText);
    EXPECT_EQ(text.substr(text.size() - 5), " bb a");
    // The second a has moved from 64998 to 64999 because the first became bb. Where one match
    // alone is replaced, the caret stands behind that bb, at 64996 + 2.
    EXPECT_EQ(Selection(), c.Run.All ? "0:64999-65000" : "0:64998-64998")
        << "the match that did not fit stays selected";
    EXPECT_EQ(Stored()[1], "a") << "nothing after it is replaced";
  }
}

}  // namespace
