/*
 * Checks the note's value rules through its public interface: the limits of 255 title and 65000
 * text characters, the cut at a NUL, null buffers, the view state and the checksum. The two table
 * tests send the same input through the constructor and the setters, because each way in has to
 * give the same stored value. Each case starts from a fresh note, so nothing carries over between
 * them.
 */
#include "model/VelNote.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(VelNote, EverySetterKeepsOnlyTheFirst255TitleAnd65000TextCharacters) {
  // Distinct characters near the cut show which part was kept.
  std::string title(300, 't');
  // Index 254 holds the 255th character, the last one kept, and index 255 the first one dropped. A
  // cut one place off would lose the L or let the X in.
  title[254] = 'L';
  title[255] = 'X';
  std::string text(70000, 'x');
  text[64999] = 'L';
  text[65000] = 'X';
  const std::string keptTitle = title.substr(0, 255);
  const std::string keptText = text.substr(0, 65000);

  struct Case {
    const char* name;
    std::function<void(TVelNote&)> set;
  };
  const std::vector<Case> cases = {
      {"constructor", [&](TVelNote& n) { n = TVelNote(title, text); }},
      {"SetTitle and SetText",
       [&](TVelNote& n) {
         n.SetTitle(title);
         n.SetText(text);
       }},
      {"SetText from a buffer",
       [&](TVelNote& n) {
         n.SetTitle(title);
         n.SetText(text.c_str());
       }},
      {"SetText with a length",
       [&](TVelNote& n) {
         n.SetTitle(title);
         n.SetText(text.data(), text.size());
       }},
  };
  for (const auto& c : cases) {
    TVelNote note;
    c.set(note);
    EXPECT_EQ(note.Title, keptTitle) << c.name;
    EXPECT_EQ(note.Text, keptText) << c.name;
  }
}

// A note never holds a NUL: whatever gives it one, the value ends there.
TEST(VelNote, EverySetterEndsTheValueAtItsFirstNul) {
  // The lengths are given because a string built from a bare literal would stop at the NUL: 6 + 1
  // + 5 = 12 here, and 14 + 1 + 4 = 19 for the text.
  const std::string title("before\0after", 12);
  const std::string text("line one\r\nline\0 two", 19);
  // The NUL sits at index 65000, just behind the last character kept, so both rules must agree on
  // 65000 characters.
  const std::string lateText = std::string(65000, 'x') + std::string("\0y", 2);
  struct Case {
    const char* Name;
    std::function<void(TVelNote&)> Set;
    std::string Text;
  };
  const std::vector<Case> cases = {
      {"constructor", [&](TVelNote& n) { n = TVelNote(title, text); }, "line one\r\nline"},
      {"SetTitle and SetText",
       [&](TVelNote& n) {
         n.SetTitle(title);
         n.SetText(text);
       },
       "line one\r\nline"},
      {"SetText with a length",
       [&](TVelNote& n) {
         n.SetTitle(title);
         n.SetText(text.data(), text.size());
       },
       "line one\r\nline"},
      {"NUL past the limit",
       [&](TVelNote& n) {
         n.SetTitle(title);
         n.SetText(lateText);
       },
       std::string(65000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TVelNote note;
    c.Set(note);
    EXPECT_EQ(note.Title, "before");
    EXPECT_EQ(note.Text, c.Text);
  }
  // With the NUL at index 0 nothing comes before it, so both values are empty.
  TVelNote leading(std::string("\0title", 6), std::string("\0text", 5));
  EXPECT_EQ(leading.Title, "");
  EXPECT_EQ(leading.Text, "");
}

TEST(VelNote, LimitsThemselvesAreKept) {
  const TVelNote note(std::string(255, 'a'), std::string(65000, 'b'));
  EXPECT_EQ(note.Title.size(), 255u);
  EXPECT_EQ(note.Text.size(), 65000u);
}

TEST(VelNote, NullBufferGivesAnEmptyText) {
  TVelNote note("t", "old");
  note.SetText(static_cast<const char*>(nullptr));
  EXPECT_EQ(note.Text, "");
  // Text is filled again, or the second null call would pass on what the first one left.
  note.SetText("old");
  note.SetText(nullptr, 5);
  EXPECT_EQ(note.Text, "");
}

TEST(VelNote, ViewStateIsSetOnlyBySetViewStateAndTravelsWithCopies) {
  TVelNote note("title", "text");
  EXPECT_EQ(note.CaretPos, 0u);
  EXPECT_EQ(note.TopLine, 0u);
  // Two different nonzero values, so that swapped or reset fields would show.
  note.SetViewState(17, 3);
  note.SetTitle("other");
  note.SetText("other text");
  EXPECT_EQ(note.CaretPos, 17u);
  EXPECT_EQ(note.TopLine, 3u);

  const TVelNote copy(note);
  EXPECT_EQ(copy.Title, "other");
  EXPECT_EQ(copy.Text, "other text");
  EXPECT_EQ(copy.CaretPos, 17u);
  EXPECT_EQ(copy.TopLine, 3u);
}

TEST(VelNote, ChecksumCoversTitleThenTextWithoutSeparator) {
  struct Case {
    std::string title;
    std::string text;
    std::uint32_t crc;
  };
  // Four rows split "abc" differently and share one checksum; a separator or a length mixed in
  // would tell them apart.
  const std::vector<Case> cases = {
      {"", "", 0x00000000u},    {"a", "bc", 0x352441C2u}, {"ab", "c", 0x352441C2u},
      {"abc", "", 0x352441C2u}, {"", "abc", 0x352441C2u}, {"1234", "56789", 0xCBF43926u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TVelNote(c.title, c.text).Crc(), c.crc) << c.title << '|' << c.text;
}

TEST(VelNote, ChecksumFollowsEveryChange) {
  TVelNote note("a", "bc");
  const std::uint32_t before = note.Crc();
  note.SetText("bd");
  EXPECT_NE(note.Crc(), before);
  note.SetText("bc");
  EXPECT_EQ(note.Crc(), before);
  // Title is assigned directly, past the setters, so a checksum stored by them would be stale
  // here.
  note.Title = "A";
  EXPECT_NE(note.Crc(), before);
}
