#include "view/win32/ViewSearchSink.h"

#include <algorithm>

#include "view/win32/VelView.h"

namespace {

// The document's notes for Replace All. The note it ends in is held back,
// for the view to show with its changes as an edit of the user's, which
// Undo takes back; every other changed note goes into the document as the
// walk leaves it.
class TDocumentReplaceSink : public TReplaceSink {
public:
  explicit TDocumentReplaceSink(TVelDocument& document) : Document(document) {}

  int NoteCount() const override { return static_cast<int>(Document.NoteCount()); }
  const std::string& NoteText(int index) const override {
    static const std::string none;
    const TVelNote* note = Document.GetNote(index);
    return note ? note->Text : none;
  }
  void StoreNoteText(int index, std::string text) override {
    StoreHeld();
    Held = index;
    HeldText = std::move(text);
  }

  // The note held back; -1 for none.
  int HeldNote() const { return Held; }
  const std::string& HeldNoteText() const { return HeldText; }
  void StoreHeld() {
    if (Held >= 0) Document.SetNoteText(Held, HeldText);
    Held = -1;
  }

private:
  TVelDocument& Document;
  int Held = -1;
  std::string HeldText;
};

}  // namespace

int TViewSearchSink::NoteCount() const {
  return static_cast<int>(View.GetVelDocument().NoteCount());
}

int TViewSearchSink::CurrentNote() const {
  return View.GetCurrent();
}

bool TViewSearchSink::IsReadOnly() const {
  return View.GetVelDocument().IsReadOnly();
}

const std::string& TViewSearchSink::NoteText(int index) {
  static const std::string none;
  const TVelNote* note = View.GetVelDocument().GetNote(index);
  return note ? note->Text : none;
}

const std::string& TViewSearchSink::EditorText() {
  Text = View.GetEditor().GetText();
  return Text;
}

void TViewSearchSink::GetSelection(int& start, int& end) const {
  View.GetEditor().GetSelection(start, end);
}

void TViewSearchSink::SetSelection(int start, int end) {
  TEdit64& editor = View.GetEditor();
  editor.SetSelection(start, end);
  editor.ScrollCaret();
}

bool TViewSearchSink::ReplaceSelection(const std::string& text) {
  if (IsReadOnly() || CurrentNote() < 0) return false;
  return ReplaceInEditor(text);
}

bool TViewSearchSink::ReplaceInEditor(const std::string& text) {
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

void TViewSearchSink::ShowChanges(const std::string& text) {
  // Only the stretch that differs goes in, as one edit that Undo takes back.
  TEdit64& editor = View.GetEditor();
  const std::string shown = editor.GetText();
  const std::size_t shorter = std::min(shown.size(), text.size());
  std::size_t front = 0;
  while (front < shorter && shown[front] == text[front]) ++front;
  std::size_t back = 0;
  while (back < shorter - front && shown[shown.size() - 1 - back] == text[text.size() - 1 - back])
    ++back;
  editor.SetSelection(static_cast<int>(front), static_cast<int>(shown.size() - back));
  if (!ReplaceInEditor(text.substr(front, text.size() - front - back))) editor.SetText(text);
  editor.SetModified(true);
}

bool TViewSearchSink::MakeCurrent(int index) {
  View.Commit(false);
  View.RememberPrevious();
  return View.SelectNote(index);
}

TReplaceOutcome TViewSearchSink::ReplaceAll(const TReplaceRequest& request) {
  if (IsReadOnly() || CurrentNote() < 0) return TReplaceOutcome{};
  // The edit control lays a note out afresh each time one is loaded, which
  // can take tens of milliseconds for a long note, far longer than
  // replacing in it: the walk goes through the document's notes, and only
  // the note where it ends comes into the editor.
  View.Commit(false);
  TDocumentReplaceSink notes(View.GetVelDocument());
  const TReplaceOutcome outcome = ::ReplaceAll(notes, request);
  if (outcome.Count == 0 && !outcome.TooLong) return outcome;
  if (notes.HeldNote() != outcome.Note) notes.StoreHeld();
  if (outcome.Note != View.GetCurrent()) {
    View.RememberPrevious();
    if (!View.SelectNote(outcome.Note)) {
      // The editor still shows the note the walk began in.
      notes.StoreHeld();
      View.SelectNote(View.GetCurrent());
      return outcome;
    }
  }
  // The editor takes the note's changes as the user's own, not yet stored,
  // as replacing in the editor would have left them.
  if (notes.HeldNote() >= 0) ShowChanges(notes.HeldNoteText());
  SetSelection(outcome.Start, outcome.End);
  return outcome;
}
