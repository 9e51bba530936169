/*
 * Runs MoveCaret and PlaceCaret against an editor held in memory and compares the selection they
 * leave with an expected one. Each case builds its own editor from a text and a starting
 * selection, makes one call and checks both ends, so no case depends on the one before. The two
 * tables together fix how far the caret may go, which end of a selection moves, and which column a
 * line change lands in.
 */
#include "view/CaretMovement.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "CaretTestEditor.h"

namespace {

// Before and After are start and end positions counted in characters, where CR and LF take one
// each. Extend tells whether the selection grows or collapses to a caret.
struct TCase {
  const char* Label;
  std::string Text;
  std::pair<int, int> Before;
  TCaretMove Move;
  int Count;
  bool Extend;
  std::pair<int, int> After;
};

TEST(CaretMovement, MovesAndExtends) {
  // Lines of "abc", "defg" and "hi" start at 0, 5 and 11; the text ends at 13.
  const std::string three = "abc\r\ndefg\r\nhi";
  using C = TCaretMove;
  // Extending towards the text's start moves the start and keeps the end: Left by 2 turns {7, 8}
  // into {5, 8}. Extending the other way moves the end, except for End, which begins at the old
  // end: {5, 7} becomes {7, 9}. A change of line lands on a character, not behind the last one:
  // position 8 is column 3 of "defg", and "hi" has only columns 0 and 1, so Down gives 11 + 1 =
  // 12.
  const std::vector<TCase> cases = {
      {"top", three, {6, 8}, C::Top, 1, false, {0, 0}},
      {"top extending", three, {6, 8}, C::Top, 1, true, {0, 8}},
      {"bottom", three, {6, 8}, C::Bottom, 1, false, {13, 13}},
      {"bottom extending", three, {6, 8}, C::Bottom, 1, true, {6, 13}},
      {"left by one", three, {6, 6}, C::Left, 1, false, {5, 5}},
      {"left from a selection leaves its start", three, {7, 8}, C::Left, 2, false, {5, 5}},
      {"left stops at 0", three, {1, 1}, C::Left, 5, false, {0, 0}},
      {"left extending", three, {7, 8}, C::Left, 2, true, {5, 8}},
      {"right from a selection leaves its end", three, {6, 8}, C::Right, 1, false, {9, 9}},
      {"right extending", three, {5, 5}, C::Right, 2, true, {5, 7}},
      {"right stops at the end", three, {12, 12}, C::Right, 5, false, {13, 13}},
      {"right by the largest count", three, {12, 12}, C::Right, INT_MAX, true, {12, 13}},
      {"down keeps the column", three, {1, 1}, C::Down, 1, false, {6, 6}},
      {"down stops at the last line", three, {1, 1}, C::Down, 5, false, {12, 12}},
      {"down by the largest count", three, {1, 1}, C::Down, INT_MAX, false, {12, 12}},
      {"down to a shorter line takes its last character",
       three,
       {8, 8},
       C::Down,
       1,
       false,
       {12, 12}},
      {"down extending", three, {1, 2}, C::Down, 1, true, {1, 7}},
      {"down in a single line stays in it", "abcdef", {2, 2}, C::Down, 1, false, {2, 2}},
      {"up keeps the column", three, {7, 7}, C::Up, 1, false, {2, 2}},
      {"up stops at the first line", three, {12, 12}, C::Up, INT_MAX, false, {1, 1}},
      {"up to a shorter line takes its last character", three, {9, 9}, C::Up, 1, false, {2, 2}},
      {"up in the first line keeps the column rule", three, {3, 3}, C::Up, 1, false, {2, 2}},
      {"up extending", three, {12, 13}, C::Up, 1, true, {6, 13}},
      {"down to an empty line goes to its start",
       "abc\r\n\r\nxyz",
       {2, 2},
       C::Down,
       1,
       false,
       {5, 5}},
      {"up to an empty line goes to its start", "\r\nxyz", {3, 3}, C::Up, 1, false, {0, 0}},
      {"home of the end's line", three, {2, 7}, C::Home, 1, false, {5, 5}},
      {"home extending", three, {6, 7}, C::Home, 1, true, {5, 7}},
      {"end of the end's line", three, {2, 6}, C::End, 1, false, {9, 9}},
      {"end extending from the old end", three, {5, 7}, C::End, 1, true, {7, 9}},
      {"end of the last line", three, {11, 11}, C::End, 1, false, {13, 13}},
      {"an empty text", "", {0, 0}, C::Down, 3, true, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TCaretTestEditor editor(c.Text, c.Before.first, c.Before.second);
    MoveCaret(editor, c.Move, c.Count, c.Extend);
    EXPECT_EQ(editor.Selection(), c.After);
  }
}

TEST(CaretMovement, PlaceCaretCollapsesWithinTheText) {
  const std::vector<std::pair<int, int>> cases = {{2, 2},   {0, 0},       {-5, 0},     {6, 6},
                                                  {100, 6}, {INT_MIN, 0}, {INT_MAX, 6}};
  for (const auto& [position, expected] : cases) {
    SCOPED_TRACE(position);
    // The text has 6 characters, so positions are held to 0 to 6. Starting with 1 to 4 selected
    // shows that both ends are set.
    TCaretTestEditor editor("ab\r\ncd", 1, 4);
    PlaceCaret(editor, position);
    EXPECT_EQ(editor.Selection(), std::make_pair(expected, expected));
  }
}

}  // namespace
