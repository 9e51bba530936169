// A multi-line editor for the caret tests: a text whose lines end at each
// CR LF (no wrapping), and a selection.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "view/CaretMovement.h"

// Keeps the text together with the start position of each line, from which the line queries of
// TCaretEditor are answered.
class TCaretTestEditor : public TCaretEditor {
public:
  explicit TCaretTestEditor(std::string text = std::string(), int start = 0, int end = 0)
      : Start(start), End(end) {
    SetText(std::move(text));
  }

  void SetText(std::string text) {
    Text = std::move(text);
    Starts = {0};
    for (std::size_t at = Text.find("\r\n"); at != std::string::npos;
         at = Text.find("\r\n", at + 2))
      Starts.push_back(static_cast<int>(at + 2));
  }
  const std::string& GetText() const { return Text; }
  std::pair<int, int> Selection() const { return {Start, End}; }

  void GetSelection(int& start, int& end) const override {
    start = Start;
    end = End;
  }
  // Stores both ends unchecked, so a test sees exactly what the caret code passed.
  void SetSelection(int start, int end) override {
    Start = start;
    End = end;
  }
  int TextLength() const override { return static_cast<int>(Text.size()); }
  int LineCount() const override { return static_cast<int>(Starts.size()); }
  // Finds the last line starting at or before position; a position on a CR or LF belongs to the
  // line it ends.
  int LineFromPosition(int position) const override {
    int line = 0;
    while (line + 1 < LineCount() && Starts[line + 1] <= position) ++line;
    return line;
  }
  int LineStart(int line) const override { return Starts[line]; }
  int LineLength(int line) const override {
    // The 2 leaves out the CR LF; the last line has none.
    const int next = line + 1 < LineCount() ? Starts[line + 1] - 2 : TextLength();
    return next - Starts[line];
  }

private:
  std::string Text;
  std::vector<int> Starts;
  int Start;
  int End;
};
