#include "view/CaretMovement.h"

#include <algorithm>

namespace {

// Wide enough for any position plus any count.
using TWide = long long;

int Clamp(TWide position, int length) {
  return static_cast<int>(std::clamp<TWide>(position, 0, length));
}

// The position in `line` at `column`, or at the line's last character when
// the line is shorter; an empty line has only its start.
int AtColumn(const TCaretEditor& editor, int line, int column) {
  const int length = editor.LineLength(line);
  if (column >= length) column = length > 0 ? length - 1 : 0;
  return editor.LineStart(line) + column;
}

}  // namespace

void MoveCaret(TCaretEditor& editor, TCaretMove move, int count, bool extend) {
  int start = 0;
  int end = 0;
  editor.GetSelection(start, end);
  const int length = editor.TextLength();
  // The new ends, before they are kept within the text.
  TWide from = start;
  TWide to = end;
  switch (move) {
    case TCaretMove::Top:
      from = 0;
      if (!extend) to = 0;
      break;
    case TCaretMove::Bottom:
      to = length;
      if (!extend) from = length;
      break;
    case TCaretMove::Left:
      from = std::max<TWide>(0, TWide{start} - count);
      if (!extend) to = from;
      break;
    case TCaretMove::Right:
      to = TWide{end} + count;
      if (!extend) from = to;
      break;
    case TCaretMove::Up: {
      const int line = editor.LineFromPosition(start);
      const int column = start - editor.LineStart(line);
      const int target = static_cast<int>(std::max<TWide>(0, TWide{line} - count));
      from = AtColumn(editor, target, column);
      if (!extend) to = from;
      break;
    }
    case TCaretMove::Down: {
      const int line = editor.LineFromPosition(end);
      const int column = end - editor.LineStart(line);
      const int last = std::max(0, editor.LineCount() - 1);
      const int target = static_cast<int>(std::min<TWide>(last, TWide{line} + count));
      to = AtColumn(editor, target, column);
      if (!extend) from = to;
      break;
    }
    case TCaretMove::Home: {
      const int line = editor.LineFromPosition(end);
      from = editor.LineStart(line);
      if (!extend) to = from;
      break;
    }
    case TCaretMove::End: {
      const int line = editor.LineFromPosition(end);
      // From the old end to the end of its line when extending.
      const TWide lineEnd = TWide{editor.LineStart(line)} + editor.LineLength(line);
      if (extend) from = end;
      to = lineEnd;
      if (!extend) from = to;
      break;
    }
  }
  const int a = Clamp(from, length);
  const int b = Clamp(to, length);
  editor.SetSelection(std::min(a, b), std::max(a, b));
}

void PlaceCaret(TCaretEditor& editor, int position) {
  const int at = Clamp(position, editor.TextLength());
  editor.SetSelection(at, at);
}
