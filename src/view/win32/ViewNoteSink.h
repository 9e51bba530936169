// The note view as the note operations and the note commands see it: its
// current note and editor, the system clipboard through its window, and
// its dialogs and message boxes.
#pragma once

#include <memory>
#include <string>

#include "view/NoteCommands.h"
#include "view/NoteOperations.h"
#include "view/win32/VelView.h"

class TVelView::TNoteSink : public TNoteViewSink, public TNotePromptSink {
public:
  explicit TNoteSink(TVelView& view);
  ~TNoteSink() override;

  int CurrentNote() const override { return View.Current; }
  void CommitEditor() override { View.Commit(false); }
  bool ShowNote(int index) override;
  TCaretEditor& Editor() override;
  void ReplaceSelection(const std::string& text) override;
  void SetEditorText(const std::string& text) override;
  void CutSelection() override;
  void CopySelection() override;
  void PasteSelection() override;
  bool CopyNoteToClipboard(int index) override;
  unsigned PasteNotesFromClipboard() override;

  // The input dialog (32514), owned by the view.
  bool AskText(const char* caption, const char* prompt, std::string& text) override;
  // Yes and No, with the question icon.
  bool Confirm(const char* caption, const std::string& question) override;
  void ShowMessage(unsigned messageId) override;

private:
  class TEditorLines;

  TVelView& View;
  std::unique_ptr<TEditorLines> Lines;
};
