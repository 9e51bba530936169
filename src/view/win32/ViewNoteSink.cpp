/*
 * Lets the note operations and commands work on the view without handling its windows: their calls
 * go on to the view, its editor, or dialogs and message boxes it owns. Changes to the text either
 * go through the view's ReplaceSelection or hand the old text to MarkEdited afterwards. For the
 * clipboard, a second, short-lived sink presents the view to the shared copy and paste functions.
 */
#include "view/win32/ViewNoteSink.h"

#include "exchange/win32/Clipboard.h"
#include "resources/win32/Message.h"
#include "view/win32/InputDialog.h"

// The editor's lines and selection, as caret movement and the operations'
// limits see them.
class TVelView::TNoteSink::TEditorLines : public TCaretEditor {
public:
  explicit TEditorLines(TEdit& edit) : Edit(edit) {}

  void GetSelection(int& start, int& end) const override { Edit.GetSelection(start, end); }
  // Setting a selection does not scroll an edit control, so the caret is brought into sight
  // separately.
  void SetSelection(int start, int end) override {
    Edit.SetSelection(start, end);
    Edit.ScrollCaret();
  }
  int TextLength() const override { return Edit.GetTextLength(); }
  int LineCount() const override { return Edit.GetNumLines(); }
  int LineFromPosition(int position) const override { return Edit.GetLineFromPos(position); }
  int LineStart(int line) const override { return Edit.GetLineIndex(line); }
  int LineLength(int line) const override { return Edit.GetLineLength(Edit.GetLineIndex(line)); }

private:
  TEdit& Edit;
};

namespace {

// The clipboard's note commands see the view through this.
class TViewClipboardSink : public TUNoteClipboardSink {
public:
  explicit TViewClipboardSink(TVelView& view) : View(view) {}
  HWND ClipboardWindow() const override { return View.GetHandle(); }
  TVelDocument& ClipboardDocument() const override { return View.GetVelDocument(); }
  int ClipboardCurrent() const override { return View.GetCurrent(); }
  void StorePendingEdits() override { View.Commit(false); }

private:
  TVelView& View;
};

}  // namespace

// Lines keeps a reference to the editor, so the view must have created it before the sink and keep
// the same one while the sink lives.
TVelView::TNoteSink::TNoteSink(TVelView& view)
    : View(view), Lines(std::make_unique<TEditorLines>(*view.Editor)) {}

// Defined here, where TEditorLines is complete, since unique_ptr needs the full type to delete it.
TVelView::TNoteSink::~TNoteSink() = default;

// Makes no Commit call itself; CommitEditor is the separate step for that. Success also requires
// that Current ended up at index.
bool TVelView::TNoteSink::ShowNote(int index) {
  View.RememberPrevious();
  return View.SelectNote(index) && View.Current == index;
}

TCaretEditor& TVelView::TNoteSink::Editor() {
  return *Lines;
}

void TVelView::TNoteSink::ReplaceSelection(const std::string& text) {
  // The edit control cuts what it is given at the most the user may type;
  // the operations have kept to the note's own length, and the text goes
  // in whole.
  TEdit64& editor = *View.Editor;
  const unsigned typingLimit = editor.GetTextLimit();
  // A limit already at or above MaxText is left alone; a lower one is raised for this call only.
  if (typingLimit < TVelNote::MaxText) editor.LimitText(TVelNote::MaxText);
  View.ReplaceSelection(text);
  if (typingLimit < TVelNote::MaxText) editor.LimitText(typingLimit);
}

void TVelView::TNoteSink::SetEditorText(const std::string& text) {
  if (View.Current < 0) return;
  // MarkEdited is given the text from before the change, so it has to be read first; CutSelection
  // and PasteSelection keep the same order.
  const std::string before = View.Editor->GetText();
  View.Editor->SetText(text.substr(0, TVelNote::MaxText));
  View.MarkEdited(before);
}

void TVelView::TNoteSink::CutSelection() {
  if (View.Current < 0) return;
  const std::string before = View.Editor->GetText();
  View.Editor->Cut();
  View.MarkEdited(before);
}

void TVelView::TNoteSink::CopySelection() {
  View.Editor->Copy();
}

void TVelView::TNoteSink::PasteSelection() {
  if (View.Current < 0) return;
  const std::string before = View.Editor->GetText();
  View.Editor->Paste();
  View.MarkEdited(before);
}

bool TVelView::TNoteSink::CopyNoteToClipboard(int index) {
  TViewClipboardSink sink(View);
  // The :: reaches the free function; the bare name would find this method instead.
  return ::CopyNoteToClipboard(sink, index);
}

unsigned TVelView::TNoteSink::PasteNotesFromClipboard() {
  TViewClipboardSink sink(View);
  return PasteNotes(sink);
}

bool TVelView::TNoteSink::AskText(const char* caption, const char* prompt, std::string& text) {
  // One byte more than MaxInput and all zero, since string::copy writes no terminator. Longer text
  // is cut to MaxInput, and on cancel the caller's text stays as it was.
  char buffer[MaxInput + 1] = {};
  text.copy(buffer, MaxInput);
  TUInputDialog dialog(&View, caption, prompt, buffer, sizeof buffer);
  if (dialog.Execute() != IDOK) return false;
  text = buffer;
  return true;
}

bool TVelView::TNoteSink::Confirm(const char* caption, const std::string& question) {
  return MessageBoxA(View.GetHandle(), question.c_str(), caption, MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

void TVelView::TNoteSink::ShowMessage(unsigned messageId) {
  VelMessageBox(View.GetHandle(), messageId, TMessageKind::UserError);
}
