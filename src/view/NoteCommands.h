// The logic of the note commands that needs no window: joining the lines of
// a selection, where the movement and jump commands lead, the title search
// of Goto, and when each command is usable.
#pragma once

#include <string>
#include <vector>

// Joins the lines of a paragraph with single spaces: a line break followed
// by an empty line becomes one line break, a line break before an indented
// line stays, and a final line break stays.
std::string FillText(const std::string& text);

enum class TNoteMove { First, Last, Next, Previous };

// The note a movement leads to from current among count notes, wrapping at
// both ends; -1 when no note is current or there are none.
int MoveTarget(TNoteMove move, int current, int count);

// The note Ctrl+Shift+key leads to: the next note when it and the current
// one both begin with key (letter case ignored), otherwise the first note
// that begins with it; -1 when none does or none is current.
int LetterJumpTarget(const std::vector<std::string>& titles, int current, char key);

// The first title containing text (letter case ignored), looking from the
// note after current (note 0 when current is -1) round to current itself;
// an empty text matches the first note looked at. -1 when none matches.
int GotoTarget(const std::vector<std::string>& titles, int current, const std::string& text);

// What the enabling rules look at.
struct TNoteCommandState {
  bool ReadOnly = false;
  int Current = -1;
  int NoteCount = 0;
  bool EditorModified = false;
  bool EditorHasText = false;
  bool SelectionEmpty = true;
  bool ClipboardHasText = false;
};

// Whether command id (301-308, 391-395, 401, 201, 502, 503, 551-553, 555) is
// usable in state; known is false for any other command.
bool NoteCommandEnabled(unsigned id, const TNoteCommandState& state, bool& known);

// The editor's own commands 24321-24326 while it has the focus; known is
// false for any other command.
bool EditCommandEnabled(unsigned id, const TNoteCommandState& state, bool& known);
