// The note view as Find, Replace and Find Next see it: the document's notes,
// the current note, and the editor with its text and selection.
#pragma once

#include <string>

#include "search/SearchCommands.h"

class TVelView;

class TViewSearchTarget : public TUSearchTarget {
public:
  explicit TViewSearchTarget(TVelView& view) : View(view) {}

  int NoteCount() const override;
  int CurrentNote() const override;
  bool IsReadOnly() const override;
  const std::string& NoteText(int index) override;
  // Read from the editor at each call.
  const std::string& EditorText() override;
  void GetSelection(int& start, int& end) const override;
  void SetSelection(int start, int end) override;
  // Without undo. Refused in a read-only document and when the note would
  // grow past what a note holds; the editor's limit on typing does not apply.
  bool ReplaceSelection(const std::string& text) override;
  // As a move to another note: the current one is committed and becomes the
  // note to go back to.
  bool MakeCurrent(int index) override;

private:
  TVelView& View;
  std::string Text;
};
