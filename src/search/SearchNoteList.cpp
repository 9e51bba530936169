/*
 * Runs searches over a note array, with a plain string as the editor. Making a note current copies
 * its text there, and selections and replacements work on that copy. A changed copy goes back to
 * the array on a commit, which comes before a switch of notes and before a replacement across
 * notes.
 */
#include "search/SearchNoteList.h"

#include <algorithm>

TSearchNoteList::TSearchNoteList(TNoteArray& notes, bool readOnly)
    : Notes(notes), ReadOnly(readOnly) {
  if (Notes.Count() > 0) MakeCurrent(0);
}

const std::string& TSearchNoteList::NoteText(int index) {
  static const std::string none;
  const TVelNote* note = index >= 0 ? Notes.At(static_cast<unsigned>(index)) : nullptr;
  return note ? note->Text : none;
}

void TSearchNoteList::GetSelection(int& start, int& end) const {
  start = SelectionStart;
  end = SelectionEnd;
}

void TSearchNoteList::SetSelection(int start, int end) {
  const int size = static_cast<int>(Editor.size());
  // The end is clamped against the new start, so a reversed pair becomes a caret: 4 and 2 in a
  // text of five give 4 and 4.
  SelectionStart = std::clamp(start, 0, size);
  SelectionEnd = std::clamp(end, SelectionStart, size);
}

bool TSearchNoteList::ReplaceSelection(const std::string& text) {
  const std::size_t removed = static_cast<std::size_t>(SelectionEnd - SelectionStart);
  // Subtracting first cannot wrap, since the selection lies within the text.
  if (Current < 0 || Editor.size() - removed + text.size() > TVelNote::MaxText) return false;
  Editor.replace(static_cast<std::size_t>(SelectionStart), removed, text);
  SelectionStart += static_cast<int>(text.size());
  SelectionEnd = SelectionStart;
  Modified = true;
  return true;
}

void TSearchNoteList::Commit() {
  TVelNote* note = Current >= 0 ? Notes.At(static_cast<unsigned>(Current)) : nullptr;
  if (note && Modified) note->SetText(Editor);
  Modified = false;
}

bool TSearchNoteList::MakeCurrent(int index) {
  const TVelNote* note = index >= 0 ? Notes.At(static_cast<unsigned>(index)) : nullptr;
  if (!note) return false;
  // Must run while Current still names the old note, or its edits would land in the new one.
  Commit();
  Current = index;
  Editor = note->Text;
  SelectionStart = SelectionEnd = 0;
  return true;
}

TReplaceOutcome TSearchNoteList::ReplaceAll(const TReplaceRequest& request) {
  if (ReadOnly) return TReplaceOutcome{};
  // The pass works on the array, so pending edits must be there first.
  Commit();
  TNoteArrayReplaceSink notes(Notes);
  const TReplaceOutcome outcome = ::ReplaceAll(notes, request);
  const TVelNote* note =
      outcome.Note >= 0 ? Notes.At(static_cast<unsigned>(outcome.Note)) : nullptr;
  if (!note) return outcome;
  Current = outcome.Note;
  Editor = note->Text;
  SetSelection(outcome.Start, outcome.End);
  return outcome;
}
