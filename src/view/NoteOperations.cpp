#include "view/NoteOperations.h"

#include <memory>

#include "model/VelDocument.h"
#include "resources/Strings.h"

namespace {

// One row per refusal: what automation says and what the menus show.
struct TRefusalRow {
  TNoteRefusal Refusal;
  const char* Reason;
  unsigned Message;
};

// clang-format off
constexpr TRefusalRow RefusalRows[] = {
    {TNoteRefusal::None,          nullptr,              0},
    {TNoteRefusal::NoDocument,    "No document",        0},
    {TNoteRefusal::ReadOnly,      "Document read-only", 0},
    {TNoteRefusal::NoCurrentNote, "No current note",    0},
    {TNoteRefusal::InvalidIndex,  "Invalid index",      0},
    {TNoteRefusal::DocumentFull,  nullptr,              IDS_DOCUMENT_FULL},
    {TNoteRefusal::TooLong,       "Text too long",      0},
    {TNoteRefusal::Failed,        nullptr,              0},
};
// clang-format on

const TRefusalRow& RowOf(TNoteRefusal refusal) {
  for (const TRefusalRow& row : RefusalRows)
    if (row.Refusal == refusal) return row;
  return RefusalRows[0];
}

}  // namespace

const char* RefusalReason(TNoteRefusal refusal) {
  return RowOf(refusal).Reason;
}

unsigned RefusalMessage(TNoteRefusal refusal) {
  return RowOf(refusal).Message;
}

TNoteRefusal TNoteOperations::CanAdd() const {
  if (Document.IsReadOnly()) return TNoteRefusal::ReadOnly;
  if (Document.NoteCount() >= TNoteArray::MaxNotes) return TNoteRefusal::DocumentFull;
  return TNoteRefusal::None;
}

TNoteRefusal TNoteOperations::CanChangeCurrent() const {
  if (Document.IsReadOnly()) return TNoteRefusal::ReadOnly;
  // Text given to an editor without a note would belong to none.
  if (!Document.GetNote(View.CurrentNote())) return TNoteRefusal::NoCurrentNote;
  return TNoteRefusal::None;
}

TNoteRefusal TNoteOperations::CanSelect(int index) const {
  return Document.GetNote(index) ? TNoteRefusal::None : TNoteRefusal::InvalidIndex;
}

TNoteRefusal TNoteOperations::AddNote(const std::string& title) {
  if (Document.IsReadOnly()) return TNoteRefusal::ReadOnly;
  // Refused whole rather than cut.
  if (title.size() > TVelNote::MaxTitle) return TNoteRefusal::TooLong;
  if (const TNoteRefusal refusal = CanAdd(); refusal != TNoteRefusal::None) return refusal;
  View.CommitEditor();
  auto note = std::make_unique<TVelNote>(title, std::string());
  // The view makes it current through the document's NoteAdded notice.
  return Document.AddNote(note) >= 0 ? TNoteRefusal::None : TNoteRefusal::DocumentFull;
}

TNoteRefusal TNoteOperations::SelectNote(int index) {
  if (const TNoteRefusal refusal = CanSelect(index); refusal != TNoteRefusal::None) return refusal;
  View.CommitEditor();
  return View.ShowNote(index) ? TNoteRefusal::None : TNoteRefusal::Failed;
}

TNoteRefusal TNoteOperations::RenameNote(const std::string& title) {
  if (const TNoteRefusal refusal = CanChangeCurrent(); refusal != TNoteRefusal::None)
    return refusal;
  if (title.size() > TVelNote::MaxTitle) return TNoteRefusal::TooLong;
  View.CommitEditor();
  // The note moves to its place in title order and stays current.
  return Document.RenameNote(View.CurrentNote(), title) >= 0 ? TNoteRefusal::None
                                                             : TNoteRefusal::Failed;
}

TNoteRefusal TNoteOperations::SetText(const std::string& text) {
  if (const TNoteRefusal refusal = CanChangeCurrent(); refusal != TNoteRefusal::None)
    return refusal;
  if (text.size() > TVelNote::MaxText) return TNoteRefusal::TooLong;
  View.SetEditorText(text);
  return TNoteRefusal::None;
}

TNoteRefusal TNoteOperations::InsertText(const std::string& text) {
  if (const TNoteRefusal refusal = CanChangeCurrent(); refusal != TNoteRefusal::None)
    return refusal;
  if (!FitsSelection(text)) return TNoteRefusal::TooLong;
  View.ReplaceSelection(text);
  return TNoteRefusal::None;
}

bool TNoteOperations::FitsSelection(const std::string& text) {
  const TCaretEditor& editor = View.Editor();
  int start = 0;
  int end = 0;
  editor.GetSelection(start, end);
  const long long kept = static_cast<long long>(editor.TextLength()) - (end - start);
  return kept + static_cast<long long>(text.size()) <= static_cast<long long>(TVelNote::MaxText);
}

TNoteRefusal TNoteOperations::DeleteNote() {
  if (const TNoteRefusal refusal = CanChangeCurrent(); refusal != TNoteRefusal::None)
    return refusal;
  View.CommitEditor();
  // The view makes the next note current through the document's notice.
  return Document.DeleteNote(View.CurrentNote()) ? TNoteRefusal::None : TNoteRefusal::Failed;
}

TNoteRefusal TNoteOperations::DuplicateNote() {
  if (const TNoteRefusal refusal = CanChangeCurrent(); refusal != TNoteRefusal::None)
    return refusal;
  if (Document.NoteCount() >= TNoteArray::MaxNotes) return TNoteRefusal::DocumentFull;
  View.CommitEditor();
  // It lands beside the notes of the same title and becomes current.
  auto copy = std::make_unique<TVelNote>(*Document.GetNote(View.CurrentNote()));
  return Document.AddNote(copy) >= 0 ? TNoteRefusal::None : TNoteRefusal::DocumentFull;
}

TNoteRefusal TNoteOperations::CutNote() {
  if (const TNoteRefusal refusal = CanChangeCurrent(); refusal != TNoteRefusal::None)
    return refusal;
  View.CommitEditor();
  const int current = View.CurrentNote();
  // Nothing is deleted when the copy failed.
  if (!View.CopyNoteToClipboard(current)) return TNoteRefusal::Failed;
  return Document.DeleteNote(current) ? TNoteRefusal::None : TNoteRefusal::Failed;
}

TNoteRefusal TNoteOperations::CopyNote() {
  if (!Document.GetNote(View.CurrentNote())) return TNoteRefusal::NoCurrentNote;
  View.CommitEditor();
  return View.CopyNoteToClipboard(View.CurrentNote()) ? TNoteRefusal::None : TNoteRefusal::Failed;
}

TNoteRefusal TNoteOperations::PasteNotes() {
  if (const TNoteRefusal refusal = CanAdd(); refusal != TNoteRefusal::None) return refusal;
  // The editor's text goes into its note before the clipboard is touched.
  View.CommitEditor();
  return View.PasteNotesFromClipboard() > 0 ? TNoteRefusal::None : TNoteRefusal::Failed;
}

TNoteRefusal TNoteOperations::CutText() {
  if (const TNoteRefusal refusal = CanChangeCurrent(); refusal != TNoteRefusal::None)
    return refusal;
  View.CutSelection();
  return TNoteRefusal::None;
}

TNoteRefusal TNoteOperations::CopyText() {
  // Copying changes nothing: a read-only note is copied too.
  View.CopySelection();
  return TNoteRefusal::None;
}

TNoteRefusal TNoteOperations::PasteText() {
  if (const TNoteRefusal refusal = CanChangeCurrent(); refusal != TNoteRefusal::None)
    return refusal;
  View.PasteSelection();
  return TNoteRefusal::None;
}
