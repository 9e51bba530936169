// The sink of automation's tests (Automation_test.cpp): a document in
// memory with the view and the note operations the menus use, and a log of
// the document manager's operations.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../view/NoteTestView.h"
#include "app/Automation.h"
#include "model/VelDocument.h"

class TTestSink : public TAutomationSink {
public:
  TTestSink() { Reset(); }
  TTestSink(const TTestSink&) = delete;
  TTestSink& operator=(const TTestSink&) = delete;

  // The notes "first", "second" and "third", the first current, the file
  // C:\notes.vel, unchanged; everything else as at the start.
  void Reset() {
    Open({{"first", "first\r\nline"}, {"second", "second"}, {"third", ""}});
    Document->SetDocPath("C:\\notes.vel");
    Present = true;
    Succeeds = true;
    Modal = false;
    Calls.clear();
    InDialog = nullptr;
  }
  // A document of these notes, the first current.
  void Open(const std::vector<std::pair<std::string, std::string>>& notes) {
    Operations.reset();
    View.reset();
    Document = std::make_unique<TVelDocument>();
    for (const auto& [title, text] : notes) {
      auto note = std::make_unique<TVelNote>(title, text);
      Document->AddNote(note);
    }
    Document->SetDirty(false);
    View = std::make_unique<TNoteTestView>(*Document);
    Operations = std::make_unique<TNoteOperations>(*Document, *View);
  }
  // No more notes fit.
  void Fill() {
    for (unsigned i = Document->NoteCount(); i < TNoteArray::MaxNotes; ++i) {
      auto note = std::make_unique<TVelNote>("z" + std::to_string(i), "");
      Document->AddNote(note);
    }
    View->Show(0);
    Document->SetDirty(false);
  }
  const TVelNote& Note(int index) const { return *Document->GetNote(index); }

  TNoteOperations* Notes() override { return Present ? Operations.get() : nullptr; }
  // The save question would come for a changed document.
  bool NewDocument() override {
    Log(Document->IsDirty() ? "new of a changed document" : "new");
    if (!Succeeds) return false;
    Open({});
    return true;
  }
  bool OpenDocument(const std::string& path, bool readOnly) override {
    Log((readOnly ? "view " : "open ") + path);
    if (!Succeeds) return false;
    Document->SetDocPath(path);
    Document->SetReadOnly(readOnly);
    return true;
  }
  bool WriteDocument(const std::string& path) override {
    Log("write " + path);
    return Succeeds;
  }
  bool SaveDocument() override {
    Log("save");
    if (Succeeds) Document->SetDirty(false);
    return Succeeds;
  }
  bool SaveDocumentAs(const std::string& path) override {
    Log("save as " + path);
    return Succeeds;
  }
  void PostExit() override { Log("exit"); }
  bool InModalLoop() const override { return Modal; }

  std::unique_ptr<TVelDocument> Document;
  std::unique_ptr<TNoteTestView> View;
  std::unique_ptr<TNoteOperations> Operations;
  // False: the program has no document (or no view of it).
  bool Present = true;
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
