// The note view as Find, Replace and Find Next see it: the document's notes,
// the current note, and the editor with its text and selection.
#pragma once

#include <string>

#include "search/SearchCommands.h"

class TVelView;

class TViewSearchSink : public TUSearchViewSink {
public:
  explicit TViewSearchSink(TVelView& view) : View(view) {}

  int NoteCount() const override;
  int CurrentNote() const override;
  bool IsReadOnly() const override;
  const std::string& NoteText(int index) override;
  // Read from the editor at each call.
  const std::string& EditorText() override;
  void GetSelection(int& start, int& end) const override;
  void SetSelection(int start, int end) override;
  // As an edit that Undo takes back. Refused in a read-only document and
  // when the note would grow past what a note holds; the editor's limit on
  // typing does not apply.
  bool ReplaceSelection(const std::string& text) override;
  // As a move to another note: the current one is committed and becomes the
  // note to go back to.
  bool MakeCurrent(int index) override;

  // Stores the editor's changes, then runs Replace All over the
  // document's notes, and shows the note where it ended.
  TReplaceOutcome ReplaceAll(const TReplaceRequest& request) override;

private:
  // Replaces the editor's selection undoably, past its limit on typing.
  bool ReplaceInEditor(const std::string& text);
  // Puts a note's new text into the editor, which shows the note, as one
  // edit that Undo takes back.
  void ShowChanges(const std::string& text);

  TVelView& View;
  std::string Text;
};
