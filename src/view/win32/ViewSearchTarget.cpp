#include "view/win32/ViewSearchTarget.h"

#include <algorithm>

#include "view/win32/VelView.h"

int TViewSearchTarget::NoteCount() const {
  return static_cast<int>(View.GetVelDocument().NoteCount());
}

int TViewSearchTarget::CurrentNote() const {
  return Held >= 0 ? Held : View.GetCurrent();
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
  if (Held >= 0) return HeldText;
  Text = View.GetEditor().GetText();
  return Text;
}

void TViewSearchTarget::GetSelection(int& start, int& end) const {
  if (Held >= 0) {
    start = HeldStart;
    end = HeldEnd;
    return;
  }
  View.GetEditor().GetSelection(start, end);
}

void TViewSearchTarget::SetSelection(int start, int end) {
  if (Held >= 0) {
    const int size = static_cast<int>(HeldText.size());
    HeldStart = std::clamp(start, 0, size);
    HeldEnd = std::clamp(end, HeldStart, size);
    return;
  }
  TEdit64& editor = View.GetEditor();
  editor.SetSelection(start, end);
  editor.ScrollCaret();
}

bool TViewSearchTarget::ReplaceSelection(const std::string& text) {
  if (IsReadOnly() || CurrentNote() < 0) return false;
  if (Quiet && Held < 0) {
    // The first replacement of a quiet walk in the note it began in.
    int start = 0;
    int end = 0;
    View.GetEditor().GetSelection(start, end);
    Hold(View.GetCurrent(), View.GetEditor().GetText());
    HeldStart = start;
    HeldEnd = end;
  }
  if (Held >= 0) {
    const std::size_t removed = static_cast<std::size_t>(HeldEnd - HeldStart);
    if (HeldText.size() - removed + text.size() > TVelNote::MaxText) return false;
    HeldText.replace(static_cast<std::size_t>(HeldStart), removed, text);
    HeldStart += static_cast<int>(text.size());
    HeldEnd = HeldStart;
    HeldChanged = true;
    return true;
  }
  return ReplaceInEditor(text);
}

bool TViewSearchTarget::ReplaceInEditor(const std::string& text) {
  TEdit64& editor = View.GetEditor();
  if (!editor.GetHandle()) return false;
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
  editor.Insert(text, true);
  if (raise) editor.LimitText(limit);
  editor.ScrollCaret();
  return editor.GetTextLength() == after;
}

void TViewSearchTarget::ShowHeldChanges() {
  // Only the stretch that differs goes in, as one edit that Undo takes back.
  TEdit64& editor = View.GetEditor();
  const std::string shown = editor.GetText();
  const std::size_t shorter = std::min(shown.size(), HeldText.size());
  std::size_t front = 0;
  while (front < shorter && shown[front] == HeldText[front]) ++front;
  std::size_t back = 0;
  while (back < shorter - front &&
         shown[shown.size() - 1 - back] == HeldText[HeldText.size() - 1 - back])
    ++back;
  editor.SetSelection(static_cast<int>(front), static_cast<int>(shown.size() - back));
  if (!ReplaceInEditor(HeldText.substr(front, HeldText.size() - front - back)))
    editor.SetText(HeldText);
  editor.SetModified(true);
}

bool TViewSearchTarget::MakeCurrent(int index) {
  if (!Quiet) {
    View.Commit(false);
    View.RememberPrevious();
    return View.SelectNote(index);
  }
  const TVelNote* note = View.GetVelDocument().GetNote(index);
  if (!note) return false;
  if (!Left) {
    // The typing goes into the document first, then what replaced in it.
    View.Commit(false);
    View.RememberPrevious();
    Left = true;
  }
  StoreHeld();
  Hold(index, note->Text);
  HeldStart = HeldEnd = 0;
  return true;
}

void TViewSearchTarget::Hold(int index, const std::string& text) {
  Held = index;
  HeldText = text;
  HeldChanged = false;
}

void TViewSearchTarget::StoreHeld() {
  if (Held >= 0 && HeldChanged) View.GetVelDocument().SetNoteText(Held, HeldText);
  HeldChanged = false;
}

void TViewSearchTarget::BeginQuietWalk() {
  Quiet = true;
  Left = false;
}

void TViewSearchTarget::EndQuietWalk() {
  Quiet = false;
  if (Held < 0) return;
  const int note = Held;
  const int start = HeldStart;
  const int end = HeldEnd;
  if (Left && !View.SelectNote(note)) {
    // The editor still shows the note left; the changes go to the document.
    StoreHeld();
    Held = -1;
    View.SelectNote(View.GetCurrent());
    return;
  }
  // The editor takes the note's changes as the user's own, not yet stored,
  // as replacing in the editor would have left them.
  Held = -1;
  if (HeldChanged) ShowHeldChanges();
  SetSelection(start, end);
}
