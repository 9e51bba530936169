// The program's automation vocabulary: "Version" on the System topic, and
// the topic "Editor" with its items and commands, registered from tables.
// Everything works on the current document and its view through a site the
// program supplies, which calls the same operations as the menus do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dde/CaretMovement.h"
#include "dde/CommandLanguage.h"
#include "dde/DdeRegistry.h"

namespace dde {

extern const char EditorTopic[];   // "Editor"
extern const char VersionReply[];  // "1.2.0"

// What commands answer, and the reasons that follow "Error: ".
extern const char ResultOk[];             // "OK"
extern const char ResultError[];          // "Error"
extern const char ReasonReadOnly[];       // "Document read-only"
extern const char ReasonInvalidIndex[];   // "Invalid index"
extern const char ReasonInvalidCount[];   // "Invalid count"
extern const char ReasonBusy[];           // "Busy"
extern const char ReasonNoCurrentNote[];  // "No current note"
extern const char ReasonNoDocument[];     // "No document"
extern const char ReasonTooLong[];        // "Text too long"

}  // namespace dde

// A number in an argument or in poked data: decimal, with an optional sign
// after any leading white space; reading stops at the first other character,
// a text without digits is 0, and numbers beyond int's range give its ends.
int ParseNumber(std::string_view text);

// The program as automation sees it. Everything answers for the current
// document and its view, and copes with there being none (between closing
// one document and opening the next, as while an open asks for a password).
class TAutomationSite {
public:
  virtual ~TAutomationSite() = default;

  virtual bool HasDocument() const = 0;
  // Includes what the editor holds and has not stored yet.
  virtual bool IsModified() const = 0;
  // Empty for a document without a file.
  virtual std::string DocumentPath() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual int NoteCount() const = 0;
  // The view's current note; -1 for none.
  virtual int CurrentNote() const = 0;
  virtual std::string NoteTitle(int index) const = 0;
  virtual std::string NoteText(int index) const = 0;
  // The most characters a note's title and its text hold. Automation refuses
  // what would go beyond them rather than have them cut.
  virtual std::size_t MaxTitleLength() const = 0;
  virtual std::size_t MaxTextLength() const = 0;

  // The view's editor; null without a view.
  virtual TCaretEditor* Editor() = 0;
  // Stores the editor's changes in the current note.
  virtual void CommitEditor() = 0;
  // Commits the editor, remembers the current note for going back, and
  // makes note index current.
  virtual bool SelectNote(int index) = 0;
  // Commits the editor and renames the current note.
  virtual bool RenameCurrent(const std::string& title) = 0;
  // The editor's whole text, as an edit of the current note.
  virtual void SetEditorText(const std::string& text) = 0;
  // Replaces the editor's selection, without undo.
  virtual void ReplaceSelection(const std::string& text) = 0;
  virtual void CutSelection() = 0;
  virtual void CopySelection() = 0;
  virtual void PasteClipboard() = 0;
  // Adds a note with that title and no text; false when the document is full.
  virtual bool AddNote(const std::string& title) = 0;

  // The document manager's operations; each answers false when it failed
  // or the document stayed as it was (the user cancelled a save question).
  virtual bool NewDocument() = 0;
  // The document's changes are dropped: it counts as unchanged.
  virtual void MarkUnchanged() = 0;
  virtual bool OpenDocument(const std::string& path, bool readOnly) = 0;
  // A copy of the whole document in its own format; its name and modified
  // state stay.
  virtual bool WriteDocument(const std::string& path) = 0;
  virtual bool SaveDocument() = 0;
  // An empty path only stores the editor's changes.
  virtual bool SaveDocumentAs(const std::string& path) = 0;
  // The application's exit, once the current transaction has returned.
  virtual void PostExit() = 0;

  // The program waits in one of its dialogs or message boxes, for the user
  // or for a command of automation.
  virtual bool InModalLoop() const = 0;
};

class TAutomation {
public:
  // The site must outlive the registrations.
  explicit TAutomation(TAutomationSite& site) : Site(site) {}
  TAutomation(const TAutomation&) = delete;
  TAutomation& operator=(const TAutomation&) = delete;

  // "Version" on System, then the items and the commands of "Editor", each
  // in the order of its table.
  void Register(TDdeRegistry& registry);

  // Set while a command that may wait in a dialog runs.
  bool IsBusy() const { return BusyDepth > 0; }
  // The outcome of the last command, of any conversation.
  const std::string& LastResult() const { return Last; }

  // "OK", or "Error" and, given a reason, ": " and the reason; kept as the
  // last result too. Answers success.
  bool SetCommandResult(TCommandResult& result, bool success, const char* reason = nullptr);

  using TArguments = std::vector<std::string>;
  struct TCommandRow;
  struct TItemRow;

private:
  class TBusyScope;

  // Commands that may run a modal loop wait for none other to end.
  bool MayStartBusy() const;
  bool RunCommand(const TCommandRow& row, TCommandResult& result, const TArguments& arguments);

  bool EditCopy(const TCommandRow&, TCommandResult& result, const TArguments&);
  bool EditCut(const TCommandRow&, TCommandResult& result, const TArguments&);
  bool EditPaste(const TCommandRow&, TCommandResult& result, const TArguments&);
  bool FileNew(const TCommandRow&, TCommandResult& result, const TArguments&);
  bool FileAbandon(const TCommandRow&, TCommandResult& result, const TArguments&);
  bool FileOpen(const TCommandRow&, TCommandResult& result, const TArguments& arguments);
  bool FileView(const TCommandRow&, TCommandResult& result, const TArguments& arguments);
  bool FileWrite(const TCommandRow&, TCommandResult& result, const TArguments& arguments);
  bool FileSave(const TCommandRow&, TCommandResult& result, const TArguments&);
  bool FileSaveAs(const TCommandRow&, TCommandResult& result, const TArguments& arguments);
  bool Insert(const TCommandRow&, TCommandResult& result, const TArguments& arguments);
  bool Exit(const TCommandRow&, TCommandResult& result, const TArguments&);
  bool NoteAdd(const TCommandRow&, TCommandResult& result, const TArguments& arguments);
  bool NoteSelect(const TCommandRow&, TCommandResult& result, const TArguments& arguments);
  bool Caret(const TCommandRow& row, TCommandResult& result, const TArguments& arguments);
  // The reason a command that changes the current note's text cannot run,
  // or null when it can.
  const char* TextChangeRefusal() const;
  // Whether the editor's selection can become `text` with the note's text
  // still within its length; there is an editor.
  bool FitsSelection(const std::string& text);

  bool RequestFileChanged(std::string& data);
  bool RequestFileName(std::string& data);
  bool RequestFileWritable(std::string& data);
  bool RequestStatus(std::string& data);
  bool RequestNoteCount(std::string& data);
  bool RequestNoteTitle(std::string& data);
  bool RequestNoteText(std::string& data);
  bool RequestNoteCurrent(std::string& data);
  bool RequestResult(std::string& data);
  bool RequestCaret(std::string& data);
  bool PokeNoteTitle(const std::string& data);
  bool PokeNoteText(const std::string& data);
  bool PokeNoteCurrent(const std::string& data);
  bool PokeCaret(const std::string& data);
  bool PokePaste(const std::string& data);
  // Whether a poke may change the current note.
  bool MayChangeCurrentNote() const;

  TAutomationSite& Site;
  int BusyDepth = 0;
  std::string Last;
};
