// The document manager in single-document mode: it holds the formats
// (templates), the one open document and its one view, and runs the file
// commands New, Open, Save and Save As. Everything that talks to the user
// (file dialogs, messages, the save question) is a virtual hook, so the
// program supplies windows and the tests supply scripted answers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Command.h"
#include "platform/Document.h"

// The file commands the manager answers.
enum TDocCommand : unsigned {
  CmFileNew = 24331,
  CmFileOpen = 24332,
  CmFileSave = 24333,
  CmFileSaveAs = 24334,
};

// What the manager reports; the program gives the texts.
enum class TDocError {
  AlreadyLoaded,  // the file is open already
  UnableToOpen,   // the document could not be read
  UnableToClose,  // the document refused to close
  NotChanged,     // Save on a document without changes
};

enum class TSaveAnswer { Yes, No, Cancel };

// One run of an open or save dialog, in the terms of the formats listed.
struct TFileDialogRequest {
  std::vector<TDocTemplate*> Formats;  // as listed, in this order
  int Selected = 0;                    // in: the type offered first; out: the one chosen
  std::string Directory;               // where the dialog starts
  std::string Path;                    // out: the file chosen
  bool ReadOnly = false;               // out, opening: the read-only box was ticked
};

// "description|filter|" for each format, in order, as the file dialogs take it.
std::string FilterList(const std::vector<TDocTemplate*>& formats);

// The directory part of a path, without the last separator; empty when it has none.
std::string DirectoryOf(const std::string& path);

// Paths as the file system compares them: letter case ignored.
bool SamePath(const std::string& a, const std::string& b);

class TDocManager : public TCommandTarget {
public:
  // The frame's part in a view's life: make its window the client, and let
  // go of it before the view is destroyed.
  struct TViewEvents {
    std::function<void(TView&)> Created;
    std::function<void(TView&)> Closing;
  };

  TDocManager() = default;
  // Drops the document and its view without questions; ask CanClose first.
  ~TDocManager() override;
  TDocManager(const TDocManager&) = delete;
  TDocManager& operator=(const TDocManager&) = delete;

  // Templates are not owned and must outlive the manager; list order is dialog order.
  void AddTemplate(TDocTemplate& format) { Formats.push_back(&format); }
  const std::vector<TDocTemplate*>& Templates() const { return Formats; }
  void SetViewEvents(TViewEvents events) { ViewEvents = std::move(events); }

  // Null when no document is open.
  TDocument* GetCurrentDoc() const { return Current.get(); }
  TView* GetCurrentView() const { return CurrentView.get(); }
  // The open document whose path this is (letter case ignored), or null.
  TDocument* FindDocument(const std::string& path) const;

  // Makes a document of this format, new for an empty path, else opened
  // from it, and its view. A failed open reports UnableToOpen and gives
  // null. Any current document must have been closed.
  virtual TDocument* CreateDocument(TDocTemplate& format, const std::string& path);
  // The save question for a modified document, the document's Close and
  // its destruction with its view. False, and the document stays, when
  // the user cancels, the save fails or Close refuses (UnableToClose).
  virtual bool CloseDocument(TDocument& document);
  // The save question alone, for the end of the program: true when the
  // current document may go.
  bool CanClose();

  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;

  // A new, empty document of the default format in place of the current
  // one; false when the current one stayed (the save question was
  // cancelled, the save failed) or none could be made.
  virtual bool NewDocument();

  // The file commands.
  void CmNew() { NewDocument(); }
  virtual void CmOpen();
  void CmSave();
  virtual void CmSaveAs();

protected:
  // Opening: the first format not hidden; override for another choice.
  virtual TDocTemplate* DefaultFormat() const;
  // Called on a fresh document before it is reset and opened.
  virtual void PrepareDocument(TDocument&) {}
  // The formats that the open and save dialogs show: those not hidden.
  std::vector<TDocTemplate*> ShownFormats() const;

  // The user-interface hooks.
  // Runs the dialog; false when the user cancelled.
  virtual bool RunFileDialog(TFileDialogRequest& request, bool save) = 0;
  virtual void ShowError(TDocError error, const std::string& path) = 0;
  virtual TSaveAnswer AskSaveChanges(TDocument& document) = 0;

  // The open dialog for these formats, with its bookkeeping: the chosen
  // format gets the last-selected mark and follows the file's directory;
  // a file already open reports AlreadyLoaded. The chosen format, or null.
  TDocTemplate* SelectOpenPath(const std::vector<TDocTemplate*>& formats, std::string& path,
                               bool& readOnly);
  // The save dialog; the chosen format, or null.
  TDocTemplate* SelectSavePath(const std::vector<TDocTemplate*>& formats, TDocument& document,
                               std::string& path);
  // Saves the document under a name and format the user chooses; false
  // when cancelled or the save failed.
  virtual bool SaveAsDialog(TDocument& document);

private:
  void DropCurrent();

  std::vector<TDocTemplate*> Formats;
  std::unique_ptr<TDocument> Current;
  std::unique_ptr<TView> CurrentView;
  TViewEvents ViewEvents;
};
