/*
 * These tests drive the list that a search walks through, over two notes whose texts are "first"
 * and "second". The list edits a working copy of the current note: ReplaceSelection changes that
 * copy, and the note itself gets the text when MakeCurrent moves on or Commit is called.
 * Selections are compared as "start-end" strings.
 */
#include "search/SearchNoteList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SearchNoteListTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* text : {"first", "second"}) {
      auto note = std::make_unique<TVelNote>(text, text);
      Notes.Add(note);
    }
  }

  std::string Selection(const TSearchNoteList& list) {
    int start = 0;
    int end = 0;
    list.GetSelection(start, end);
    return std::to_string(start) + "-" + std::to_string(end);
  }

  TNoteArray Notes;
};

TEST_F(SearchNoteListTest, StartsAtTheFirstNote) {
  TSearchNoteList list(Notes);
  EXPECT_EQ(list.NoteCount(), 2);
  EXPECT_EQ(list.CurrentNote(), 0);
  EXPECT_EQ(list.EditorText(), "first");
  EXPECT_EQ(Selection(list), "0-0");
  EXPECT_FALSE(list.IsReadOnly());
  EXPECT_EQ(list.NoteText(1), "second");
  // An index past the last note gives an empty text, not a failure.
  EXPECT_EQ(list.NoteText(2), "");

  TNoteArray none;
  TSearchNoteList empty(none, true);
  // Without notes there is no current one, and replacing is refused.
  EXPECT_EQ(empty.CurrentNote(), -1);
  EXPECT_TRUE(empty.IsReadOnly());
  EXPECT_FALSE(empty.ReplaceSelection("x"));
}

TEST_F(SearchNoteListTest, KeepsTheSelectionInTheText) {
  TSearchNoteList list(Notes);
  // The end is cut to the text's length, 5 for "first".
  list.SetSelection(3, 99);
  EXPECT_EQ(Selection(list), "3-5");
  // An end before the start is raised to the start, leaving an empty selection.
  list.SetSelection(4, 2);
  EXPECT_EQ(Selection(list), "4-4");
  list.SetSelection(-1, 1);
  EXPECT_EQ(Selection(list), "0-1");
}

TEST_F(SearchNoteListTest, StoresEditsWhenMovingOn) {
  TSearchNoteList list(Notes);
  list.SetSelection(0, 5);
  ASSERT_TRUE(list.ReplaceSelection("1st"));
  // The selection collapses behind the inserted text, so a search can go on after it.
  EXPECT_EQ(Selection(list), "3-3");
  EXPECT_EQ(list.EditorText(), "1st");
  EXPECT_EQ(Notes.At(0)->Text, "first");
  ASSERT_TRUE(list.MakeCurrent(1));
  EXPECT_EQ(Notes.At(0)->Text, "1st");
  EXPECT_EQ(list.EditorText(), "second");
  // A refused move leaves the current note as it was.
  EXPECT_FALSE(list.MakeCurrent(2));
  EXPECT_EQ(list.CurrentNote(), 1);
}

TEST_F(SearchNoteListTest, RefusesToGrowANotePastItsLimit) {
  // One character below the limit: "y" fills the note, "z" would exceed it.
  auto full = std::make_unique<TVelNote>("full", std::string(TVelNote::MaxText - 1, 'x'));
  const int index = Notes.Add(full);
  TSearchNoteList list(Notes);
  ASSERT_TRUE(list.MakeCurrent(index));
  EXPECT_TRUE(list.ReplaceSelection("y"));
  EXPECT_FALSE(list.ReplaceSelection("z"));
  // Two characters replaced by two keep the length, so even a full note accepts this.
  list.SetSelection(0, 2);
  EXPECT_TRUE(list.ReplaceSelection("zz"));
  list.Commit();
  EXPECT_EQ(Notes.At(static_cast<unsigned>(index))->Text.substr(0, 3), "zzx");
}

}  // namespace
