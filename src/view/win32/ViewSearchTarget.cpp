#include "view/win32/ViewSearchTarget.h"

#include "view/win32/VelView.h"

int TViewSearchTarget::NoteCount() const {
  return static_cast<int>(View.GetVelDocument().NoteCount());
}

int TViewSearchTarget::CurrentNote() const {
  return View.GetCurrent();
}

bool TViewSearchTarget::IsReadOnly() const {
  return View.GetVelDocument().IsReadOnly();
}

const std::string& TViewSearchTarget::NoteText(int index) {
  static const std::string none;
  const TVelNote* note = View.GetVelDocument().GetNote(index);
  return note ? note->Text : none;
}

const std::string& TViewSearchTarget::EditorText() {
  Text = View.GetEditor().GetText();
  return Text;
}

void TViewSearchTarget::GetSelection(int& start, int& end) const {
  View.GetEditor().GetSelection(start, end);
}

void TViewSearchTarget::SetSelection(int start, int end) {
  TEdit64& editor = View.GetEditor();
  editor.SetSelection(start, end);
  editor.ScrollCaret();
}

bool TViewSearchTarget::ReplaceSelection(const std::string& text) {
  TEdit64& editor = View.GetEditor();
  if (IsReadOnly() || View.GetCurrent() < 0 || !editor.GetHandle()) return false;
  int start = 0;
  int end = 0;
  editor.GetSelection(start, end);
  const long long after = static_cast<long long>(editor.GetTextLength()) - (end - start) +
                          static_cast<long long>(text.size());
  if (after > static_cast<long long>(TVelNote::MaxText)) return false;
  // The edit control cuts what it is given at its limit, which would lose
  // the match and keep only part of its replacement.
  const unsigned limit = editor.GetTextLimit();
  const bool raise = after > static_cast<long long>(limit);
  if (raise) editor.LimitText(static_cast<unsigned>(after));
  editor.Insert(text, false);
  if (raise) editor.LimitText(limit);
  editor.ScrollCaret();
  return editor.GetTextLength() == after;
}

bool TViewSearchTarget::MakeCurrent(int index) {
  View.Commit(false);
  View.RememberPrevious();
  return View.SelectNote(index);
}
