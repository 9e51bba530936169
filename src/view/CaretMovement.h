// The caret commands of automation: where the selection goes when a client
// moves the caret by characters, lines or to the ends of a line or the text.
// The arithmetic works over a small interface, so that any multi-line editor
// (and the tests' own) can be driven by it.
#pragma once

// What caret movement needs of a multi-line editor. Positions are character
// offsets from 0; lines are the editor's lines as it shows them.
class TCaretEditor {
public:
  virtual ~TCaretEditor() = default;

  // start <= end.
  virtual void GetSelection(int& start, int& end) const = 0;
  // Called with 0 <= start <= end <= TextLength().
  virtual void SetSelection(int start, int end) = 0;
  virtual int TextLength() const = 0;
  // At least 1.
  virtual int LineCount() const = 0;
  virtual int LineFromPosition(int position) const = 0;
  // The first character of line (0 <= line < LineCount()).
  virtual int LineStart(int line) const = 0;
  // Without the line's break.
  virtual int LineLength(int line) const = 0;
};

enum class TCaretMove { Top, Bottom, Left, Right, Up, Down, Home, End };

// Moves the caret (both ends of the selection) or, with extend, one end of
// the selection. count (at least 1) is in characters for Left and Right and
// in lines for Up and Down; the others ignore it. Positions beyond either end
// of the text stop at that end.
//
// Up and Down keep the column where the target line is long enough, else
// they go to the line's last character; on an empty line, to its start.
void MoveCaret(TCaretEditor& editor, TCaretMove move, int count, bool extend);

// Collapses the selection to position, kept within the text.
void PlaceCaret(TCaretEditor& editor, int position);
