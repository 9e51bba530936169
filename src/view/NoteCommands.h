// The logic of the note commands that needs no window: the commands that
// change notes, which ask the user and then run the note operations,
// joining the lines of a selection, where the movement and jump commands
// lead, the title search of Goto, and when each command is usable.
#pragma once

#include <string>
#include <vector>

#include "platform/Command.h"
#include "resources/resource.h"
#include "view/NoteOperations.h"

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
  bool HasSearchString = false;  // a valid one, for Find Next
};

// The enabling rules of the note and editing commands.
bool Writable(const TNoteCommandState& state);
bool HasCurrent(const TNoteCommandState& state);
bool WritableWithCurrent(const TNoteCommandState& state);
bool WritableWithClipboardText(const TNoteCommandState& state);
bool HasNotes(const TNoteCommandState& state);
bool WritableWithNotes(const TNoteCommandState& state);
bool EditorModified(const TNoteCommandState& state);
bool EditorHasText(const TNoteCommandState& state);
bool HasSelection(const TNoteCommandState& state);
bool WritableWithSelection(const TNoteCommandState& state);
// Dialling changes nothing, so a read-only note dials too.
bool CurrentWithSelection(const TNoteCommandState& state);
bool ClipboardHasText(const TNoteCommandState& state);
bool HasNotesAndSearchString(const TNoteCommandState& state);

// What the note commands ask the user: a line of text, a yes or no, and
// why an operation was refused.
class TNotePromptSink {
public:
  virtual ~TNotePromptSink() = default;

  // The most a prompt takes, a title or a search text.
  static constexpr std::size_t MaxInput = 255;

  // False when cancelled; text is the initial text and, on OK, the answer.
  virtual bool AskText(const char* caption, const char* prompt, std::string& text) = 0;
  // True for Yes.
  virtual bool Confirm(const char* caption, const std::string& question) = 0;
  // A string-table message, as a user's error.
  virtual void ShowMessage(unsigned messageId) = 0;
};

// The Note menu's commands that change notes (301 to 307): each asks what
// it needs, then runs its note operation, and tells the user of a refusal
// that the menus show.
class TNoteCommands {
public:
  TNoteCommands(TNoteOperations& operations, TNotePromptSink& prompts)
      : Operations(operations), Prompts(prompts) {}

  void CmAdd();
  void CmCut();
  void CmCopy();
  void CmPaste();
  // Asks first.
  void CmDelete();
  void CmDuplicate();
  void CmRename();

private:
  // True when the operation was done; otherwise the refusal is shown when
  // it has a message.
  bool Done(TNoteRefusal refusal);

  TNoteOperations& Operations;
  TNotePromptSink& Prompts;
};

// Their rows; the view answers them with its TNoteCommands.
inline constexpr TCommandRow<TNoteCommands, TNoteCommandState> NoteOperationRows[] = {
    {CM_NOTE_ADD, &TNoteCommands::CmAdd, Writable},
    {CM_NOTE_CUT, &TNoteCommands::CmCut, WritableWithCurrent},
    {CM_NOTE_COPY, &TNoteCommands::CmCopy, HasCurrent},
    {CM_NOTE_PASTE, &TNoteCommands::CmPaste, WritableWithClipboardText},
    {CM_NOTE_DELETE, &TNoteCommands::CmDelete, WritableWithCurrent},
    {CM_NOTE_DUPLICATE, &TNoteCommands::CmDuplicate, WritableWithCurrent},
    {CM_NOTE_RENAME, &TNoteCommands::CmRename, WritableWithCurrent},
};

// The view's other commands, one row each; TView is the note view. Written
// here, away from the window, so that the tests check every row without one.
template <class TView>
inline constexpr TCommandRow<TView, TNoteCommandState> NoteCommandRows[] = {
    {CM_NOTE_REVERT, &TView::CmRevert, EditorModified},
    // First, last, next and previous.
    {CM_NOTE_FIRST, CM_NOTE_PREVIOUS, &TView::CmMove, HasCurrent},
    {CM_NOTE_BACK, &TView::CmBack},
    {CM_GOTO, &TView::CmGoto, HasNotes},
    {CM_FIND, &TView::CmFind, HasNotes},
    {CM_REPLACE, &TView::CmReplace, WritableWithCurrent},
    {CM_FIND_NEXT, &TView::CmFindNext, HasNotesAndSearchString},
    {CM_SELECT_ALL, &TView::CmSelectAll, EditorHasText},
    {CM_FILL_TEXT, &TView::CmFillText, WritableWithSelection},
    {CM_TIMESTAMP, &TView::CmTimestamp, WritableWithNotes},
    // The option dialogs and Autodial are the application's.
    // The editor's own, which it answers while it has the focus; here it has not.
    {CM_EDIT_UNDO, nullptr},
    {CM_EDIT_CUT, nullptr},
    {CM_EDIT_COPY, nullptr},
    {CM_EDIT_PASTE, nullptr},
    {CM_EDIT_CLEAR, nullptr},
    {CM_EDIT_CLEAR_ALL, nullptr},
};

// The editor's own commands, while it has the focus; TEditor is the editor.
template <class TEditor>
inline constexpr TCommandRow<TEditor, TNoteCommandState> EditCommandRows[] = {
    {CM_EDIT_UNDO, &TEditor::Undo, EditorModified},
    {CM_EDIT_CUT, &TEditor::Cut, HasSelection},
    {CM_EDIT_COPY, &TEditor::Copy, HasSelection},
    {CM_EDIT_PASTE, &TEditor::Paste, ClipboardHasText},
    {CM_EDIT_CLEAR, &TEditor::Clear, HasSelection},
    {CM_EDIT_CLEAR_ALL, &TEditor::ClearAll, EditorHasText},
};
