/*
 * Checks an owning array of notes that keeps itself sorted by title, with equal titles in the
 * order they were added. Add takes a unique_ptr by reference: on success it empties the pointer
 * and answers the note's index, and on refusal it answers -1 and leaves the note with the caller.
 * Detach gives ownership back. Since titles may repeat, several tests take raw pointers before
 * adding and use them to tell notes apart.
 */
#include "model/NoteArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TVelNote> MakeNote(const std::string& title, const std::string& text = "") {
  return std::make_unique<TVelNote>(title, text);
}

// Adds a note and answers where it went, keeping a pointer for identity checks.
int AddTitled(TNoteArray& notes, const std::string& title, TVelNote** added = nullptr) {
  auto note = MakeNote(title);
  // The raw pointer has to be read before Add, which empties the unique_ptr when it takes the
  // note.
  if (added) *added = note.get();
  return notes.Add(note);
}

std::vector<std::string> Titles(const TNoteArray& notes) {
  std::vector<std::string> titles;
  for (unsigned i = 0; i < notes.Count(); ++i) titles.push_back(notes.At(i)->Title);
  return titles;
}

std::string NumberedTitle(unsigned number) {
  char title[16];
  // Zeros pad the number to five digits, so text order is number order up to 99999: n00009 comes
  // before n00010.
  std::snprintf(title, sizeof title, "n%05u", number);
  return title;
}

void FillToLimit(TNoteArray& notes) {
  for (unsigned i = 0; i < TNoteArray::MaxNotes; ++i)
    ASSERT_GE(AddTitled(notes, NumberedTitle(i)), 0);
}

}  // namespace

TEST(NoteArray, EqualTitlesKeepTheOrderOfAdding) {
  TNoteArray notes;
  TVelNote* firstB = nullptr;
  TVelNote* a = nullptr;
  TVelNote* secondB = nullptr;
  EXPECT_EQ(AddTitled(notes, "b", &firstB), 0);
  EXPECT_EQ(AddTitled(notes, "a", &a), 0);
  // The array is a, b by now; the second b goes behind its equal, at index 2.
  EXPECT_EQ(AddTitled(notes, "b", &secondB), 2);
  ASSERT_EQ(notes.Count(), 3u);
  EXPECT_EQ(notes.At(0), a);
  EXPECT_EQ(notes.At(1), firstB);
  EXPECT_EQ(notes.At(2), secondB);
}

TEST(NoteArray, AddKeepsTitleOrderWithTheEmptyTitleFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"empty title last added", {"b", "a", ""}, {"", "a", "b"}},
      {"empty title first added", {"", "b", "a"}, {"", "a", "b"}},
      {"two empty titles", {"m", "", "a", ""}, {"", "", "a", "m"}},
      {"reverse order", {"e", "d", "c", "b", "a"}, {"a", "b", "c", "d", "e"}},
      {"prefixes", {"abc", "ab", "a", "abcd"}, {"a", "ab", "abc", "abcd"}},
  };
  for (const auto& c : cases) {
    TNoteArray notes;
    for (const auto& title : c.added) AddTitled(notes, title);
    EXPECT_EQ(Titles(notes), c.order) << c.name;
  }
  EXPECT_EQ(CompareTitles("", ""), 0);
  EXPECT_LT(CompareTitles("", "a"), 0);
  EXPECT_GT(CompareTitles("a", ""), 0);
}

// The place a note takes is the one the plain rule gives: walk from the end
// while the new title compares below the one before. Titles from a few
// characters, so that many are equal, and orders that favour and defeat
// the first guesses; notes also leave in between, as renaming does.
TEST(NoteArray, PlacesEachNoteAsTheWalkFromTheEndWould) {
  struct TOrder {
    const char* Name;
    std::function<std::string(unsigned i, std::uint32_t random)> Title;
  };
  const char alphabet[] = {'a', 'A', 'b', 'B', ' ', '-', '\'', '1', '9', '\xE9'};
  auto randomTitle = [&](unsigned, std::uint32_t random) {
    std::string title;
    // A length of 0 to 3 makes empty titles and repeats common. Dividing by 11 each round changes
    // the value the next character is picked from.
    for (unsigned length = random % 4; length > 0; --length, random /= 11)
      title += alphabet[(random >> 3) % sizeof alphabet];
    return title;
  };
  // In the order of descending runs, i = 50 gives n99900 and i = 99 gives n99949, then i = 100
  // drops back to n99800.
  const std::vector<TOrder> orders = {
      {"random with many equal", randomTitle},
      {"ascending", [](unsigned i, std::uint32_t) { return NumberedTitle(i); }},
      {"descending", [](unsigned i, std::uint32_t) { return NumberedTitle(100000 - i); }},
      {"all equal", [](unsigned, std::uint32_t) { return std::string("same"); }},
      {"descending runs of ascending titles",
       [](unsigned i, std::uint32_t) { return NumberedTitle((1000 - i / 50) * 100 + i % 50); }},
      {"two interleaved sequences",
       [](unsigned i, std::uint32_t) { return NumberedTitle(i % 2 ? i : 100000 - i); }},
  };
  for (const TOrder& order : orders) {
    SCOPED_TRACE(order.Name);
    TNoteArray notes;
    std::vector<const TVelNote*> expected;
    std::uint32_t random = 12345;
    for (unsigned i = 0; i < 1500; ++i) {
      // The arithmetic wraps modulo 2^32, so each run sees the same sequence. The title uses
      // random >> 8 because the low bits of such a generator repeat after short periods.
      random = random * 1103515245u + 12345u;
      auto note = MakeNote(order.Title(i, random >> 8));
      // Works out the expected place independently of Add. The strict comparison stops at an equal
      // title, so for a, b, b a new b gets place 3, behind both.
      std::size_t place = expected.size();
      while (place > 0 && CompareTitles(note->Title, expected[place - 1]->Title) < 0) --place;
      // note.get() must be read here, since the Add that follows empties note.
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), note.get());
      ASSERT_EQ(notes.Add(note), static_cast<int>(place)) << "note " << i;
      // First true at i = 96, with 97 notes held. The pointer Detach returns is dropped, which
      // destroys the note, so expected must lose its entry before the next comparison reads it.
      if (i % 97 == 96) {
        const unsigned gone = (random >> 4) % notes.Count();
        notes.Detach(gone);
        expected.erase(expected.begin() + gone);
      }
    }
    ASSERT_EQ(notes.Count(), expected.size());
    for (unsigned i = 0; i < notes.Count(); ++i) ASSERT_EQ(notes.At(i), expected[i]) << i;
  }
}

TEST(NoteArray, AddAnswersTheIndexWhereTheNoteNowStands) {
  TNoteArray notes;
  std::uint32_t state = 7;
  for (int i = 0; i < 300; ++i) {
    state = state * 1103515245u + 12345u;
    TVelNote* added = nullptr;
    // Titles come from 500 possibilities and may repeat, so the pointer, not the title, proves
    // which note stands at the index.
    const int index = AddTitled(notes, NumberedTitle((state >> 16) % 500), &added);
    ASSERT_GE(index, 0);
    ASSERT_EQ(notes.At(static_cast<unsigned>(index)), added) << i;
  }
  for (unsigned i = 1; i < notes.Count(); ++i)
    ASSERT_LE(CompareTitles(notes.At(i - 1)->Title, notes.At(i)->Title), 0) << i;
}

TEST(NoteArray, FullArrayRefusesTheNextNoteAndLeavesItWithTheCaller) {
  TNoteArray notes;
  FillToLimit(notes);
  ASSERT_EQ(notes.Count(), 8000u);

  // The title a sorts before n00000, so a note wrongly let in would show at index 0.
  auto rejected = MakeNote("a", "kept");
  TVelNote* const rejectedNote = rejected.get();
  EXPECT_EQ(notes.Add(rejected), -1);
  EXPECT_EQ(notes.Count(), 8000u);
  ASSERT_EQ(rejected.get(), rejectedNote);
  EXPECT_EQ(rejected->Text, "kept");
  EXPECT_EQ(notes.At(0)->Title, NumberedTitle(0));
  EXPECT_EQ(notes.IndexOf(rejectedNote), -1);

  // After a detach there is room again.
  notes.Detach(0);
  EXPECT_EQ(notes.Add(rejected), 0);
  EXPECT_EQ(rejected, nullptr);
}

TEST(NoteArray, NullNoteIsRefused) {
  TNoteArray notes;
  std::unique_ptr<TVelNote> none;
  EXPECT_EQ(notes.Add(none), -1);
  EXPECT_EQ(notes.Count(), 0u);
}

TEST(NoteArray, SlotsStartAt101AndGrowByHundreds) {
  TNoteArray notes;
  EXPECT_EQ(notes.Capacity(), 101u);
  // 101 notes just fill the first slots; the next one is what makes the array grow.
  for (unsigned i = 0; i < 101; ++i) AddTitled(notes, NumberedTitle(i));
  EXPECT_EQ(notes.Capacity(), 101u);
  AddTitled(notes, NumberedTitle(101));
  EXPECT_EQ(notes.Capacity(), 201u);
}

TEST(NoteArray, ReserveStopsAtTheNoteLimit) {
  TNoteArray notes;
  notes.Reserve(10000);
  EXPECT_GE(notes.Capacity(), 8000u);
  // Growth goes in steps of 100, so the capacity may pass the limit of 8000 by less than one step.
  EXPECT_LT(notes.Capacity(), 8100u);

  TNoteArray small;
  small.Reserve(450);
  EXPECT_GE(small.Capacity(), 450u);
  EXPECT_LT(small.Capacity(), 550u);
}

TEST(NoteArray, AtOutOfRangeIsNull) {
  TNoteArray notes;
  EXPECT_EQ(notes.At(0), nullptr);
  AddTitled(notes, "a");
  AddTitled(notes, "b");
  EXPECT_NE(notes.At(1), nullptr);
  EXPECT_EQ(notes.At(notes.Count()), nullptr);
  // This is the value -1 takes when converted to unsigned.
  EXPECT_EQ(notes.At(0xFFFFFFFFu), nullptr);
}

TEST(NoteArray, DetachHandsTheNoteBackAndClosesTheGap) {
  TNoteArray notes;
  TVelNote* b = nullptr;
  for (const char* title : {"a", "b", "c", "d"})
    AddTitled(notes, title, title[0] == 'b' ? &b : nullptr);

  std::unique_ptr<TVelNote> detached = notes.Detach(1);
  ASSERT_EQ(detached.get(), b);
  EXPECT_EQ(Titles(notes), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(notes.IndexOf(b), -1);

  // Three notes are left, so index 3 equals Count and is already out of range.
  EXPECT_EQ(notes.Detach(3), nullptr);
  EXPECT_EQ(notes.Count(), 3u);
}

// A title change is a detach, a new title and a new add.
TEST(NoteArray, RetitledNoteMovesToItsNewPlace) {
  TNoteArray notes;
  TVelNote* a = nullptr;
  AddTitled(notes, "a", &a);
  AddTitled(notes, "b");
  AddTitled(notes, "c");
  std::unique_ptr<TVelNote> note = notes.Detach(0);
  // The title changes while the note is outside the array; changed in place, it would leave the
  // note out of order.
  note->SetTitle("z");
  EXPECT_EQ(notes.Add(note), 2);
  EXPECT_EQ(notes.At(2), a);
  EXPECT_EQ(Titles(notes), (std::vector<std::string>{"b", "c", "z"}));
}

TEST(NoteArray, IndexOfFindsThisVeryNoteNotAnEqualTitle) {
  TNoteArray notes;
  TVelNote* first = nullptr;
  TVelNote* second = nullptr;
  AddTitled(notes, "same", &first);
  AddTitled(notes, "same", &second);
  EXPECT_EQ(notes.IndexOf(first), 0);
  EXPECT_EQ(notes.IndexOf(second), 1);

  const TVelNote outsider("same", "");
  EXPECT_EQ(notes.IndexOf(&outsider), -1);
  EXPECT_EQ(notes.IndexOf(nullptr), -1);
}
