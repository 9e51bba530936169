#include "view/NoteCommands.h"

#include <algorithm>
#include <cctype>

#include "model/VelDocument.h"
#include "resources/Strings.h"

namespace {

// The cast matters: toupper is undefined for negative values, which accented characters have where
// char is signed.
char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string Lower(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return lower;
}

bool HasInitial(const std::string& title, char initial) {
  return !title.empty() && Upper(title[0]) == initial;
}

}  // namespace

std::string FillText(const std::string& text) {
  std::string result = text;
  std::size_t position = 0;
  for (;;) {
    const std::size_t pair = result.find("\r\n", position);
    // The size test also guards the read of the character after the break.
    if (pair == std::string::npos || pair + 2 >= result.size()) break;
    const char following = result[pair + 2];
    if (!IsSpace(following)) {
      // "a\r\nb\r\n" becomes "a b\r\n": the search goes on behind the space, and the second break
      // has nothing after it.
      result.replace(pair, 2, " ");
      position = pair + 1;
    } else if (following == '\r') {
      // An empty line follows: the paragraph ends with the line break after it.
      result.erase(pair, 2);
      // Skipping the break that was kept stops the next pass from joining it: "a\r\n\r\nb" ends as
      // "a\r\nb", not "a b".
      position = result.compare(pair, 2, "\r\n") == 0 ? pair + 2 : pair + 1;
    } else {
      // An indented line keeps its own line.
      position = pair + 3;
    }
  }
  return result;
}

int MoveTarget(TNoteMove move, int current, int count) {
  if (current < 0 || count <= 0) return -1;
  switch (move) {
    case TNoteMove::First:
      return 0;
    case TNoteMove::Last:
      return count - 1;
    case TNoteMove::Next:
      return (current + 1) % count;
    case TNoteMove::Previous:
      return current > 0 ? current - 1 : count - 1;
  }
  return -1;
}

int LetterJumpTarget(const std::vector<std::string>& titles, int current, char key) {
  const int count = static_cast<int>(titles.size());
  if (current < 0 || current >= count) return -1;
  const char initial = Upper(key);
  // With Ant, Apple and Bee, the key a leads from Ant to Apple; from Apple the test fails and the
  // loop below leads back to Ant.
  if (current + 1 < count && HasInitial(titles[current], initial) &&
      HasInitial(titles[current + 1], initial))
    return current + 1;
  for (int i = 0; i < count; ++i)
    if (HasInitial(titles[i], initial)) return i;
  return -1;
}

int GotoTarget(const std::vector<std::string>& titles, int current, const std::string& text) {
  const int count = static_cast<int>(titles.size());
  const std::string wanted = Lower(text);
  for (int i = 0; i < count; ++i) {
    // With four titles and current 1 the order is 2, 3, 0, 1. No titles means no pass, so the
    // remainder never divides by zero.
    const int index = ((current + 1 + i) % count + count) % count;
    if (Lower(titles[index]).find(wanted) != std::string::npos) return index;
  }
  return -1;
}

bool Writable(const TNoteCommandState& state) {
  return !state.ReadOnly;
}

bool HasCurrent(const TNoteCommandState& state) {
  return state.Current >= 0;
}

bool WritableWithCurrent(const TNoteCommandState& state) {
  return Writable(state) && HasCurrent(state);
}

bool WritableWithClipboardText(const TNoteCommandState& state) {
  return Writable(state) && state.ClipboardHasText;
}

bool HasNotes(const TNoteCommandState& state) {
  return state.NoteCount > 0;
}

bool WritableWithNotes(const TNoteCommandState& state) {
  return Writable(state) && HasNotes(state);
}

bool EditorModified(const TNoteCommandState& state) {
  return state.EditorModified;
}

bool EditorHasText(const TNoteCommandState& state) {
  return state.EditorHasText;
}

bool HasSelection(const TNoteCommandState& state) {
  return !state.SelectionEmpty;
}

bool WritableWithSelection(const TNoteCommandState& state) {
  return Writable(state) && HasSelection(state);
}

bool CurrentWithSelection(const TNoteCommandState& state) {
  return HasCurrent(state) && HasSelection(state);
}

bool ClipboardHasText(const TNoteCommandState& state) {
  return state.ClipboardHasText;
}

bool HasNotesAndSearchString(const TNoteCommandState& state) {
  return HasNotes(state) && state.HasSearchString;
}

bool TNoteCommands::Done(TNoteRefusal refusal) {
  if (refusal == TNoteRefusal::None) return true;
  if (const unsigned message = RefusalMessage(refusal)) Prompts.ShowMessage(message);
  return false;
}

void TNoteCommands::CmAdd() {
  if (!Done(Operations.CanAdd())) return;
  std::string title;
  if (!Prompts.AskText("Add Note", "Title for new note:", title)) return;
  Done(Operations.AddNote(title));
}

void TNoteCommands::CmCut() {
  Done(Operations.CutNote());
}

void TNoteCommands::CmCopy() {
  Done(Operations.CopyNote());
}

void TNoteCommands::CmPaste() {
  Done(Operations.PasteNotes());
}

void TNoteCommands::CmDelete() {
  if (!Done(Operations.CanChangeCurrent())) return;
  const TVelNote* note = Operations.GetDocument().GetNote(Operations.CurrentNote());
  if (!Prompts.Confirm("Delete Note", FormatText(IDS_CONFIRM_DELETE_NOTE, note->Title))) return;
  Done(Operations.DeleteNote());
}

void TNoteCommands::CmDuplicate() {
  Done(Operations.DuplicateNote());
}

void TNoteCommands::CmRename() {
  if (!Done(Operations.CanChangeCurrent())) return;
  const TVelNote* note = Operations.GetDocument().GetNote(Operations.CurrentNote());
  std::string title = note->Title.substr(0, TNotePromptSink::MaxInput);
  if (!Prompts.AskText("Rename Note", "New title for note:", title)) return;
  // Also with the same title: the user asked for a change, so the document
  // counts as changed.
  Done(Operations.RenameNote(title));
}
