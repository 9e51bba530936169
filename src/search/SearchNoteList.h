// The search's view of a bare note array, whose editor is only a string:
// velconv searches documents through it, and the tests and benchmarks use
// it where the program has its note view.
#pragma once

#include <string>

#include "model/NoteArray.h"
#include "search/SearchCommands.h"

class TSearchNoteList : public TUSearchViewSink {
public:
  // Makes the first note current, the caret at its start.
  explicit TSearchNoteList(TNoteArray& notes, bool readOnly = false);

  int NoteCount() const override { return static_cast<int>(Notes.Count()); }
  int CurrentNote() const override { return Current; }
  bool IsReadOnly() const override { return ReadOnly; }
  const std::string& NoteText(int index) override;
  const std::string& EditorText() override { return Editor; }
  void GetSelection(int& start, int& end) const override;
  // Kept within the text.
  void SetSelection(int start, int end) override;
  // Refused when the note would grow past its limit.
  bool ReplaceSelection(const std::string& text) override;
  // Stores the editor's text in the note it came from when it changed.
  bool MakeCurrent(int index) override;
  // Over its notes; the note where it ended becomes current, its text in
  // the editor.
  TReplaceOutcome ReplaceAll(const TReplaceRequest& request) override;

  // Stores the editor's text in the current note when it changed.
  void Commit();

private:
  TNoteArray& Notes;
  bool ReadOnly;
  int Current = -1;
  std::string Editor;
  bool Modified = false;
  int SelectionStart = 0;
  int SelectionEnd = 0;
};
