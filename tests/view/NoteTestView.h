// A view of a document for the tests of the note operations, the menu's
// note commands and automation: it keeps its current note in step with the
// document's notices as the program's view does, with an editor that is a
// text and a selection, a clipboard of its own and prompts answered from a
// script. Header-only, so that automation's tests (tests/app) use it too.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CaretTestEditor.h"
#include "model/VelDocument.h"
#include "view/NoteCommands.h"
#include "view/NoteOperations.h"

class TNoteTestView : public TView, public TNoteViewSink, public TNotePromptSink {
public:
  explicit TNoteTestView(TVelDocument& document) : TView(document), Document(document) {
    Show(Document.NoteCount() > 0 ? 0 : -1);
  }

  // Makes note index current with nothing else happening (-1: none).
  void Show(int index) {
    const TVelNote* note = Document.GetNote(index);
    Current = note ? index : -1;
    Edit.SetText(note ? note->Text : std::string());
    Edit.SetSelection(0, 0);
    Modified = false;
  }
  // Text typed into the editor, not yet stored.
  void Type(const std::string& text) {
    Edit.SetText(text);
    Modified = true;
  }
  std::string CurrentTitle() const {
    const TVelNote* note = Document.GetNote(Current);
    return note ? note->Title : "<none>";
  }
  // The notes' titles and texts as "title=text", in title order.
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    for (unsigned i = 0; i < Document.NoteCount(); ++i) {
      const TVelNote* note = Document.GetNote(static_cast<int>(i));
      notes.push_back(note->Title + "=" + note->Text);
    }
    return notes;
  }

  // TView
  bool Notify(unsigned event, std::intptr_t item) override {
    switch (event) {
      case TDocument::CommitRequest:
        CommitEditor();
        break;
      case TVelDocument::NoteAdded:
      case TVelDocument::NotesInserted:
        Previous = Current;
        Show(event == TVelDocument::NoteAdded
                 ? static_cast<int>(item)
                 : Document.IndexOfNote(reinterpret_cast<const TVelNote*>(item)));
        break;
      case TVelDocument::NoteDeleted: {
        const int count = static_cast<int>(Document.NoteCount());
        const int index = static_cast<int>(item);
        Show(count == 0 ? -1 : index == count ? index - 1 : index);
        break;
      }
      case TVelDocument::NoteMoved:
        Show(static_cast<int>(reinterpret_cast<const std::uint32_t*>(item)[1]));
        break;
      default:
        break;
    }
    return true;
  }
  bool IsDirty() const override { return Modified; }

  // TNoteViewSink
  int CurrentNote() const override { return Current; }
  void CommitEditor() override {
    if (Current < 0 || !Modified) return;
    Modified = false;
    Document.SetNoteText(Current, Edit.GetText());
  }
  bool ShowNote(int index) override {
    Previous = Current;
    if (!Shows) return false;
    Show(index);
    return true;
  }
  TCaretEditor& Editor() override { return Edit; }
  void ReplaceSelection(const std::string& text) override {
    const auto [start, end] = Edit.Selection();
    std::string edited = Edit.GetText();
    edited.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
    Edit.SetText(edited);
    const int caret = start + static_cast<int>(text.size());
    Edit.SetSelection(caret, caret);
    Modified = true;
  }
  void SetEditorText(const std::string& text) override {
    Edit.SetText(text);
    Edit.SetSelection(0, 0);
    Modified = true;
  }
  void CutSelection() override {
    CopySelection();
    ReplaceSelection("");
  }
  void CopySelection() override {
    const auto [start, end] = Edit.Selection();
    ClipboardText = Edit.GetText().substr(static_cast<std::size_t>(start),
                                          static_cast<std::size_t>(end - start));
  }
  void PasteSelection() override { ReplaceSelection(ClipboardText); }
  bool CopyNoteToClipboard(int index) override {
    if (!ClipboardWorks) {
      Shown.push_back("clipboard failed");
      return false;
    }
    ClipboardNotes = {*Document.GetNote(index)};
    return true;
  }
  unsigned PasteNotesFromClipboard() override {
    std::vector<std::unique_ptr<TVelNote>> notes;
    for (const TVelNote& note : ClipboardNotes) notes.push_back(std::make_unique<TVelNote>(note));
    int last = -1;
    return Document.AddNotes(notes, last);
  }

  // TNotePromptSink: each prompt takes the next answer: a text to type and
  // OK, "yes" to confirm, Cancel for anything else or none.
  bool AskText(const char* caption, const char* prompt, std::string& text) override {
    Asked.push_back(std::string(caption) + ": " + prompt + " [" + text + "]");
    return Answer(text);
  }
  bool Confirm(const char* caption, const std::string& question) override {
    Asked.push_back(std::string(caption) + ": " + question);
    std::string answer;
    return Answer(answer) && answer == "yes";
  }
  void ShowMessage(unsigned messageId) override { Shown.push_back(std::to_string(messageId)); }

  TVelDocument& Document;
  int Current = -1;
  int Previous = -1;
  TCaretTestEditor Edit;
  bool Modified = false;
  // Whether the view can show the note asked for.
  bool Shows = true;
  std::string ClipboardText;
  std::vector<TVelNote> ClipboardNotes;
  bool ClipboardWorks = true;
  static constexpr const char* Cancel = "<cancel>";
  std::deque<std::string> Answers;
  std::vector<std::string> Asked;
  std::vector<std::string> Shown;

private:
  bool Answer(std::string& text) {
    if (Answers.empty()) return false;
    const std::string answer = Answers.front();
    Answers.pop_front();
    if (answer == Cancel) return false;
    text = answer;
    return true;
  }
};
