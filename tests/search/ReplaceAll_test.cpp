/*
 * Runs ReplaceAll on a small in-memory note array and checks what it leaves behind: the stored
 * texts, the outcome it returns and the stores it made on the way. A request carries the pattern,
 * the flags and the starting selection. The sink stands between the walk and the notes, so a
 * counting sink can record the stores as they pass through. The rules that turn a typed
 * replacement into the new text are checked on their own, without notes.
 */
#include "search/ReplaceAll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/NoteArray.h"
#include "search/SearchRegex.h"

namespace {

using Texts = std::vector<std::string>;

// Replace All straight over a note array, as velconv runs it; its walk
// through the Replace dialog is tried in SearchCommands_test.cpp.
class ReplaceAllTest : public ::testing::Test {
protected:
  // Notes titled 0, 1, 2, ... so that they stay in the order given.
  void Open(const Texts& texts) {
    // The table test opens a new set of notes for each case on the same fixture, so the notes of
    // the case before have to go first.
    Notes.Clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      auto note = std::make_unique<TVelNote>(std::to_string(i), texts[i]);
      Notes.Add(note);
    }
  }
  Texts Stored() const {
    Texts texts;
    for (unsigned i = 0; i < Notes.Count(); ++i) texts.push_back(Notes.At(i)->Text);
    return texts;
  }

  TNoteArray Notes;
};

// Stores what it is given, and says which notes and in what order.
class TCountingSink : public TNoteArrayReplaceSink {
public:
  using TNoteArrayReplaceSink::TNoteArrayReplaceSink;
  void StoreNoteText(int index, std::string text) override {
    // Noted before the base class does the storing. An index is added for each store, so a note
    // stored once per replacement, and not once at the end, would show up twice.
    Stored.push_back(index);
    TNoteArrayReplaceSink::StoreNoteText(index, std::move(text));
  }
  std::vector<int> Stored;
};

TEST_F(ReplaceAllTest, EndsWhereTheLastReplacementWas) {
  const struct {
    const char* Name;
    Texts Notes;
    std::string Pattern;
    bool Regex;
    std::string With;
    unsigned Flags;
    bool AllNotes;
    int Note, Start, End;  // where it starts
    Texts Expected;
    unsigned Count;
    // Going forward, the caret ends behind the last new text: a<11> b<2222> is 13 characters long,
    // hence 0:13-13. Going backward it ends in front of it, hence 0:0-0. With nothing found the
    // starting selection comes back unchanged.
    std::string Outcome;  // note:start-end, then "+" for an empty match at the caret
    std::vector<int> Stored;
  } cases[] = {
      // clang-format off
      {"through the notes", {"a cat", "no", "cat"}, "cat", false, "dog", SearchIgnoreCase, true,
       0, 0, 0, {"a dog", "no", "dog"}, 2, "2:3-3", {0, 2}},
      {"this note only", {"cat cat", "cat"}, "cat", false, "dog", 0, false,
       0, 0, 0, {"dog dog", "cat"}, 2, "0:7-7", {0}},
      {"from the selection on, passing over a selected match", {"cat cat cat"}, "cat", false,
       "dog", 0, true, 0, 4, 7, {"cat cat dog"}, 1, "0:11-11", {0}},
      {"backwards, before the caret", {"cat", "cat cat x"}, "cat", false, "[%]", SearchBackward,
       true, 1, 7, 7, {"[cat]", "[cat] [cat] x"}, 3, "0:0-0", {1, 0}},
      {"nothing found", {"cat"}, "bird", false, "x", 0, true,
       0, 1, 2, {"cat"}, 0, "0:1-2", {}},
      {"empty matches", {"ab"}, "x*", true, "-", 0, true,
       0, 0, 0, {"-a-b-"}, 3, "0:5-5+", {0}},
      {"a regular expression's % in the new text", {"a1 b22"}, "[0-9]+", true, "<%%>", 0, true,
       0, 0, 0, {"a<11> b<2222>"}, 2, "0:13-13", {0}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Notes);
    std::unique_ptr<TUSearchString> search;
    if (c.Regex)
      search = std::make_unique<TURegexSearchString>(c.Pattern);
    else
      search = std::make_unique<TUSimpleSearchString>(c.Pattern);
    TReplaceRequest request;
    // The request is given a plain pointer, so the search object has to live until ReplaceAll
    // returns.
    request.Search = search.get();
    request.Flags = c.Flags;
    request.AllNotes = c.AllNotes;
    request.ReplaceText = c.With;
    request.Note = c.Note;
    request.Start = c.Start;
    request.End = c.End;
    TCountingSink sink(Notes);
    const TReplaceOutcome outcome = ReplaceAll(sink, request);
    EXPECT_EQ(Stored(), c.Expected);
    EXPECT_EQ(outcome.Count, c.Count);
    EXPECT_EQ(outcome.Found, c.Count > 0);
    EXPECT_FALSE(outcome.TooLong);
    EXPECT_EQ(std::to_string(outcome.Note) + ":" + std::to_string(outcome.Start) + "-" +
                  std::to_string(outcome.End) + (outcome.EndsOnEmptyMatch ? "+" : ""),
              c.Outcome);
    EXPECT_EQ(sink.Stored, c.Stored) << "each changed note once, in the order of the walk";
  }
}

TEST_F(ReplaceAllTest, StopsAtAMatchThatWouldOverfillItsNote) {
  // 64995 x's and four more characters make 64999, one below the limit of 65000. The first a
  // becomes bb and fills the note; the second, moved on by one to 64999, would make it 65001 and
  // stops the walk.
  const std::string full = std::string(TVelNote::MaxText - 5, 'x') + " a a";
  Open({"a", full, "a"});
  TUSimpleSearchString search("a");
  TReplaceRequest request;
  request.Search = &search;
  request.ReplaceText = "bb";
  request.Note = 0;
  TNoteArrayReplaceSink sink(Notes);
  const TReplaceOutcome outcome = ReplaceAll(sink, request);
  EXPECT_EQ(outcome.Count, 2u);
  EXPECT_TRUE(outcome.Found);
  EXPECT_TRUE(outcome.TooLong);
  EXPECT_EQ(outcome.Note, 1);
  EXPECT_EQ(outcome.Start, 64999) << "the match that did not fit";
  EXPECT_EQ(outcome.End, 65000);
  EXPECT_EQ(Stored()[0], "bb");
  EXPECT_EQ(Stored()[1].substr(TVelNote::MaxText - 5), " bb a");
  EXPECT_EQ(Stored()[2], "a") << "nothing after it is replaced";
}

TEST(ReplacementText, EscapesAndTheMatchedText) {
  const struct {
    std::string Replace;
    std::string Expected;
  } cases[] = {
      {"[%]", "[abc]"},
      {"\\%", "%"},
      {"\\t", "\t"},
      {"%%", "abcabc"},
      {"100\\%: %", "100%: abc"},
      // an escaped backslash before the match
      {"\\\\%", "\\abc"},
      {"\\x5c%", "\\abc"},
      {"\\x4%", "@4abc"},
      // the control escape takes the sign
      {"\\^%", "@"},
      {"a\\r\\nb", "a\r\nb"},
      {"", ""},
      {"\\", "\\"},
      // a note holds no NUL: the new text ends at the first
      {"X\\x00Y", "X"},
      {"\\x00%", ""},
      {"%\\x00%", "abc"},
  };
  // A backslash that comes out of an escape does not escape what follows: \x5c% gives a backslash
  // and then the match, whereas \% gives a plain percent sign.
  for (const auto& c : cases) EXPECT_EQ(ReplacementText(c.Replace, "abc"), c.Expected) << c.Replace;
  EXPECT_EQ(ReplacementText("<%>", "%1 \\%"), "<%1 \\%>");  // the match is not read again
}

}  // namespace
