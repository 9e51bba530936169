// The site of automation's tests (Automation_test.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "CaretTestEditor.h"
#include "dde/Automation.h"

// The program as the vocabulary sees it: notes in memory, an editor holding
// the current note's text, and a log of the document manager's operations.
class TTestSite : public TAutomationSite {
public:
  struct TNote {
    std::string Title;
    std::string Text;
  };

  TTestSite() {
    Notes = {{"one", "first\r\nline"}, {"two", "second"}, {"three", ""}};
    Path = "C:\\notes.vel";
    Load(0);
  }

  // Makes note index current without anything else happening.
  void Load(int index) {
    Current = index;
    Edit.SetText(index >= 0 ? Notes[index].Text : std::string());
    Edit.SetSelection(0, 0);
    EditorModified = false;
  }

  bool HasDocument() const override { return Document; }
  bool IsModified() const override { return Modified || EditorModified; }
  std::string DocumentPath() const override { return Path; }
  bool IsReadOnly() const override { return ReadOnly; }
  int NoteCount() const override { return static_cast<int>(Notes.size()); }
  int CurrentNote() const override { return Current; }
  std::string NoteTitle(int index) const override { return Notes.at(index).Title; }
  std::string NoteText(int index) const override { return Notes.at(index).Text; }
  std::size_t MaxTitleLength() const override { return MaxTitle; }
  std::size_t MaxTextLength() const override { return MaxText; }

  TCaretEditor* Editor() override { return Document ? &Edit : nullptr; }
  void CommitEditor() override {
    if (Current < 0 || !EditorModified) return;
    Notes[Current].Text = Edit.GetText();
    EditorModified = false;
    Modified = true;
  }
  bool SelectNote(int index) override {
    CommitEditor();
    Load(index);
    return true;
  }
  bool RenameCurrent(const std::string& title) override {
    CommitEditor();
    Notes[Current].Title = title;
    Modified = true;
    return true;
  }
  void SetEditorText(const std::string& text) override {
    Edit.SetText(text);
    Edit.SetSelection(0, 0);
    EditorModified = true;
  }
  void ReplaceSelection(const std::string& text) override {
    const auto [start, end] = Edit.Selection();
    std::string edited = Edit.GetText();
    edited.replace(start, end - start, text);
    Edit.SetText(edited);
    const int caret = start + static_cast<int>(text.size());
    Edit.SetSelection(caret, caret);
    EditorModified = true;
  }
  void CutSelection() override {
    CopySelection();
    ReplaceSelection("");
  }
  void CopySelection() override {
    const auto [start, end] = Edit.Selection();
    Clipboard = Edit.GetText().substr(start, end - start);
  }
  void PasteClipboard() override { ReplaceSelection(Clipboard); }
  bool AddNote(const std::string& title) override {
    if (Notes.size() >= Capacity) return false;
    Notes.push_back({title, ""});
    Load(NoteCount() - 1);
    Modified = true;
    return true;
  }

  bool NewDocument() override {
    Log("new");
    if (!Succeeds) return false;
    Notes.clear();
    Path.clear();
    ReadOnly = false;
    Modified = false;
    Load(-1);
    return true;
  }
  void MarkUnchanged() override {
    Log("unchanged");
    Modified = false;
  }
  bool OpenDocument(const std::string& path, bool readOnly) override {
    Log((readOnly ? "view " : "open ") + path);
    if (!Succeeds) return false;
    Path = path;
    ReadOnly = readOnly;
    return true;
  }
  bool WriteDocument(const std::string& path) override {
    Log("write " + path);
    return Succeeds;
  }
  bool SaveDocument() override {
    Log("save");
    if (Succeeds) Modified = false;
    return Succeeds;
  }
  bool SaveDocumentAs(const std::string& path) override {
    Log("save as " + path);
    return Succeeds;
  }
  void PostExit() override { Log("exit"); }
  bool InModalLoop() const override { return Modal; }

  std::vector<TNote> Notes;
  std::size_t Capacity = 8000;
  // Small, so that the cases show the edges.
  std::size_t MaxTitle = 12;
  std::size_t MaxText = 20;
  bool Document = true;
  bool ReadOnly = false;
  bool Modified = false;
  std::string Path;
  int Current = -1;
  TCaretTestEditor Edit;
  bool EditorModified = false;
  std::string Clipboard;
  bool Modal = false;
  // Whether the document manager's operations succeed.
  bool Succeeds = true;
  std::vector<std::string> Calls;
  // Runs inside the next document-manager operation, as in its dialog.
  std::function<void()> InDialog;

private:
  void Log(const std::string& call) {
    Calls.push_back(call);
    if (std::function<void()> dialog = std::move(InDialog)) {
      const bool modal = Modal;
      Modal = true;
      dialog();
      Modal = modal;
    }
  }
};
