// The program's automation vocabulary: "Version" on the System topic, and
// the topic "Editor" with its items and commands, registered from tables.
// Everything works on the current document and its view through the note
// operations the menus run, and on the document manager, through a sink the
// program supplies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dde/CommandLanguage.h"
#include "dde/DdeRegistry.h"
#include "view/CaretMovement.h"
#include "view/NoteOperations.h"

namespace dde {

extern const char EditorTopic[];   // "Editor"
extern const char VersionReply[];  // "1.2.0"

// What commands answer, and automation's own reasons that follow
// "Error: "; the note operations' are theirs (RefusalReason).
extern const char ResultOk[];            // "OK"
extern const char ResultError[];         // "Error"
extern const char ReasonInvalidCount[];  // "Invalid count"
extern const char ReasonBusy[];          // "Busy"

}  // namespace dde

// A number in an argument or in poked data: decimal, with an optional sign
// after any leading white space; reading stops at the first other character,
// a text without digits is 0, and numbers beyond int's range give its ends.
int ParseNumber(std::string_view text);

// The program as automation sees it: the note operations of the current
// document's view, and the document manager's operations.
class TAutomationSink {
public:
  virtual ~TAutomationSink() = default;

  // The current document's note operations, over its view; null without a
  // document or a view of it (between closing one document and opening the
  // next, as while an open asks for a password).
  virtual TNoteOperations* Notes() = 0;

  // The document manager's operations; each answers false when it failed
  // or the document stayed as it was (the user cancelled a save question).
  virtual bool NewDocument() = 0;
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

class TAutomation : private TDdeSink {
public:
  // The sink must outlive the registrations.
  explicit TAutomation(TAutomationSink& sink) : Sink(sink) {}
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

  // The Editor topic's items and commands, in the order they are registered.
  static const TItemRow ItemRows[];
  static const TCommandRow CommandRows[];

  // The registry hands each transaction the number of its row.
  bool RunCommand(std::size_t row, TCommandResult& result, const TArguments& arguments) override;
  bool RequestItem(std::size_t row, std::string& data) override;
  bool PokeItem(std::size_t row, const std::string& data) override;

  // Commands that may run a modal loop wait for none other to end.
  bool MayStartBusy() const;
  // The result of a note operation: "OK", or "Error" with its reason.
  bool OperationResult(TCommandResult& result, TNoteRefusal refusal);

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
  // The note operations when a poke may change the current note; null
  // while a command waits or the program has no document.
  TNoteOperations* NotesToChange();
  // The current note, -1 for none or no document.
  int CurrentNote();

  TAutomationSink& Sink;
  int BusyDepth = 0;
  std::string Last;
};
