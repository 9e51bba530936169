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
  // Read from the editor at each call (in a quiet walk, the held note's text).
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

  // The edit control lays a note out afresh each time one is loaded, which
  // can take tens of milliseconds for a long note, and again for each
  // replacement, far longer than searching and replacing in it. So in a
  // quiet walk the notes it replaces in are held here, each one's changes
  // stored in the document as the walk leaves it, and only the note where
  // the walk ends goes into the editor, with its changes (which Undo takes
  // back at once) and selection.
  void BeginQuietWalk() override;
  void EndQuietWalk() override;

private:
  // Replaces the editor's selection undoably, past its limit on typing.
  bool ReplaceInEditor(const std::string& text);
  // Puts the held note's changes into the editor, which shows that note.
  void ShowHeldChanges();
  void Hold(int index, const std::string& text);
  // Stores the held note's text in the document when it changed.
  void StoreHeld();

  TVelView& View;
  std::string Text;
  bool Quiet = false;
  bool Left = false;  // the quiet walk has left the note it began in
  int Held = -1;      // the note held out of the editor, -1 for none
  std::string HeldText;
  bool HeldChanged = false;
  int HeldStart = 0;
  int HeldEnd = 0;
};
