/*
 * Answers DDE transactions on two topics by turning them into calls on the sink's note and
 * document operations. Register enters the items and commands by table index, and the registry
 * hands that index back to RequestItem, PokeItem or RunCommand, which call the row's member
 * function. Commands finish through SetCommandResult, which fills the client's result and keeps a
 * copy in Last for the "Result" item. BusyDepth, shared through TBusyScope, keeps a command that
 * may wait in a dialog from starting inside another. Pokes honour the same rule through
 * NotesToChange, except the one that places the caret.
 */
#include "app/Automation.h"

#include <climits>
#include <iterator>

#include "model/VelDocument.h"

namespace dde {

// The header's extern declarations give these constants external linkage. Without that include
// they would be local to this file, as const objects at namespace scope are by default.
const char EditorTopic[] = "Editor";
const char VersionReply[] = "1.2.0";

const char ResultOk[] = "OK";
const char ResultError[] = "Error";
const char ReasonInvalidCount[] = "Invalid count";
const char ReasonBusy[] = "Busy";

}  // namespace dde

namespace {

// Texts used only by this file. Busy is the whole answer of the "Status" and "Result" items, while
// dde::ReasonBusy has the same wording but follows "Error: " in a refused command.
const char SystemTopic[] = "System";
const char Yes[] = "yes";
const char No[] = "no";
const char Busy[] = "Busy";
const char Ready[] = "Ready";

// A fixed set of six characters, independent of the locale. Unlike std::isspace, it is also
// defined for negative char values, which bytes above 127 become where char is signed.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The conversion makes a negative value a large positive one: with 32-bit int, -1 is written as
// "4294967295". Callers with a "none" value of -1 have to test for it first, as RequestNoteCurrent
// does.
std::string Unsigned(int value) {
  return std::to_string(static_cast<unsigned>(value));
}

}  // namespace

// Never fails: " -12abc" gives -12, while "abc", "-" and an empty text give 0. Callers cannot tell
// such a text from a real "0".
int ParseNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  // At most one sign is taken, so "+-5" stops at the second sign and gives 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Counted away from zero up to one past int's largest, so that the
  // smallest int comes out exact.
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  // With 32-bit int, limit is 2147483648. Once value reaches it, further digits are passed over
  // without being added, so a number of any length cannot overflow the long long. "-2147483648"
  // gives the smallest int exactly, and the same digits without the sign are cut to 2147483647.
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    if (value < limit) value = value * 10 + (text[at] - '0');
  if (value > limit) value = limit;
  if (negative) return static_cast<int>(-value);
  return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

// When a command sets the busy flag.
enum class TBusyRule {
  // The command runs even while another one waits, and does not show as busy itself.
  Never,
  // From the start to the end of the command.
  WhileRunning,
  // Once its arguments have been checked; the command takes the flag itself.
  OnceValid,
};

// One command of the Editor topic. The argument limits go to the registry at registration;
// handlers with a minimum of 1 read arguments[0] without checking, so lowering a minimum here
// means adding a check there.
struct TAutomation::TCommandRow {
  const char* Name;
  std::size_t MinArguments;
  std::size_t MaxArguments;
  TBusyRule Busy;
  bool (TAutomation::*Run)(const TCommandRow& row, TCommandResult& result,
                           const TArguments& arguments);
  // For the caret commands.
  TCaretMove Move;
  // True: the arguments are a count, then the extend flag. False: the only argument is the extend
  // flag.
  bool TakesCount;
};

// One item of the Editor topic. Which of the two pointers are null decides whether Register offers
// the item for reading, for writing or for both.
struct TAutomation::TItemRow {
  const char* Name;
  bool (TAutomation::*Request)(std::string& data);     // null: nothing to read
  bool (TAutomation::*Poke)(const std::string& data);  // null: not to be written
};

// The busy flag for as long as it lives; flags nest, so an inner command
// that ends does not clear the flag of the outer one still waiting.
class TAutomation::TBusyScope {
public:
  explicit TBusyScope(TAutomation& automation) : Automation(automation) { ++Automation.BusyDepth; }
  ~TBusyScope() { --Automation.BusyDepth; }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  TAutomation& Automation;
};

namespace {

using A = TAutomation;
using M = TCaretMove;
constexpr TBusyRule Never = TBusyRule::Never;
constexpr TBusyRule Running = TBusyRule::WhileRunning;

}  // namespace

// clang-format off
const TAutomation::TItemRow TAutomation::ItemRows[] = {
    {"FileChanged",  &A::RequestFileChanged,  nullptr},
    {"FileName",     &A::RequestFileName,     nullptr},
    {"FileWritable", &A::RequestFileWritable, nullptr},
    {"Status",       &A::RequestStatus,       nullptr},
    {"NoteCount",    &A::RequestNoteCount,    nullptr},
    {"NoteTitle",    &A::RequestNoteTitle,    &A::PokeNoteTitle},
    {"NoteText",     &A::RequestNoteText,     &A::PokeNoteText},
    {"NoteCurrent",  &A::RequestNoteCurrent,  &A::PokeNoteCurrent},
    {"Result",       &A::RequestResult,       nullptr},
    {"Caret",        &A::RequestCaret,        &A::PokeCaret},
    {"Paste",        nullptr,                 &A::PokePaste},
};
// Only Caret reads the last two columns, so M::Top and false are mere fillers in the rows of other
// commands. A row's position is its registered number.
const TAutomation::TCommandRow TAutomation::CommandRows[] = {
    {"EditCopy",    0, 0, Running,              &A::EditCopy,    M::Top,    false},
    {"EditCut",     0, 0, Running,              &A::EditCut,     M::Top,    false},
    {"EditPaste",   0, 0, Running,              &A::EditPaste,   M::Top,    false},
    {"FileNew",     0, 0, Running,              &A::FileNew,     M::Top,    false},
    {"FileAbandon", 0, 0, Running,              &A::FileAbandon, M::Top,    false},
    {"FileOpen",    1, 1, Running,              &A::FileOpen,    M::Top,    false},
    {"FileView",    1, 1, Running,              &A::FileView,    M::Top,    false},
    {"FileWrite",   1, 1, Running,              &A::FileWrite,   M::Top,    false},
    {"FileSave",    0, 0, Running,              &A::FileSave,    M::Top,    false},
    {"FileSaveAs",  1, 1, Running,              &A::FileSaveAs,  M::Top,    false},
    {"Insert",      1, 1, Running,              &A::Insert,      M::Top,    false},
    {"Exit",        0, 0, Running,              &A::Exit,        M::Top,    false},
    {"NoteAdd",     1, 1, Running,              &A::NoteAdd,     M::Top,    false},
    {"NoteSelect",  1, 1, TBusyRule::OnceValid, &A::NoteSelect,  M::Top,    false},
    {"CaretTop",    0, 1, Never,                &A::Caret,       M::Top,    false},
    {"CaretBottom", 0, 1, Never,                &A::Caret,       M::Bottom, false},
    {"CaretLeft",   0, 2, Never,                &A::Caret,       M::Left,   true},
    {"CaretRight",  0, 2, Never,                &A::Caret,       M::Right,  true},
    {"CaretUp",     0, 2, Never,                &A::Caret,       M::Up,     true},
    {"CaretDown",   0, 2, Never,                &A::Caret,       M::Down,   true},
    {"CaretHome",   0, 1, Never,                &A::Caret,       M::Home,   false},
    {"CaretEnd",    0, 1, Never,                &A::Caret,       M::End,    false},
};
// clang-format on

void TAutomation::Register(TDdeRegistry& registry) {
  // Needs neither a table row nor this object's state, so a lambda without captures answers it.
  registry.AddItem(SystemTopic, "Version", {dde::FormatText},
                   [](const TDdeTarget&, std::string& data) {
                     data = dde::VersionReply;
                     return true;
                   });
  // The number passed is the index into ItemRows, which RequestItem and PokeItem use unchanged to
  // find the row again.
  for (std::size_t row = 0; row < std::size(ItemRows); ++row)
    registry.AddItem(dde::EditorTopic, ItemRows[row].Name, {dde::FormatText}, *this, row,
                     ItemRows[row].Request != nullptr, ItemRows[row].Poke != nullptr);
  for (std::size_t row = 0; row < std::size(CommandRows); ++row)
    registry.AddCommand(dde::EditorTopic, CommandRows[row].Name, *this, row,
                        CommandRows[row].MinArguments, CommandRows[row].MaxArguments);
}

// Calls the pointer without a null test. It relies on the registration flags to keep away reads of
// an item without Request, such as "Paste".
bool TAutomation::RequestItem(std::size_t row, std::string& data) {
  return (this->*ItemRows[row].Request)(data);
}

// As with reading, a row whose Poke is null must not get here; "FileName" is one.
bool TAutomation::PokeItem(std::size_t row, const std::string& data) {
  return (this->*ItemRows[row].Poke)(data);
}

// Returns success unchanged, so a handler can end with a single return. A false with "Busy" gives
// "Error: Busy", a false without a reason gives "Error", and a reason passed along with success is
// ignored.
bool TAutomation::SetCommandResult(TCommandResult& result, bool success, const char* reason) {
  Last = success ? dde::ResultOk : dde::ResultError;
  if (!success && reason != nullptr) {
    Last += ": ";
    Last += reason;
  }
  result.Set(Last);
  // What the client reads is at most what the result holds.
  Last = result.Text();
  return success;
}

// The two tests cover different cases: BusyDepth counts this object's own commands, while the sink
// also knows of dialogs the user opened, for which the depth stays 0.
bool TAutomation::MayStartBusy() const {
  // A command waiting in a dialog (the user's or another client's) holds
  // the document manager in the middle of an operation: no other may start.
  return BusyDepth == 0 && !Sink.InModalLoop();
}

bool TAutomation::RunCommand(std::size_t index, TCommandResult& result,
                             const TArguments& arguments) {
  const TCommandRow& row = CommandRows[index];
  // Rows marked Never or OnceValid skip the busy test here; for the latter, the handler has to
  // make it.
  if (row.Busy != TBusyRule::WhileRunning) return (this->*row.Run)(row, result, arguments);
  if (!MayStartBusy()) return SetCommandResult(result, false, dde::ReasonBusy);
  // The scope ends only after the handler has returned, so the flag also covers the storing of its
  // result. It is released on every way out, an exception included.
  TBusyScope busy(*this);
  return (this->*row.Run)(row, result, arguments);
}

// The reason is looked up even for TNoteRefusal::None, but SetCommandResult drops it on success.
bool TAutomation::OperationResult(TCommandResult& result, TNoteRefusal refusal) {
  return SetCommandResult(result, refusal == TNoteRefusal::None, RefusalReason(refusal));
}

bool TAutomation::EditCopy(const TCommandRow&, TCommandResult& result, const TArguments&) {
  TNoteOperations* notes = Sink.Notes();
  return OperationResult(result, notes ? notes->CopyText() : TNoteRefusal::NoDocument);
}

bool TAutomation::EditCut(const TCommandRow&, TCommandResult& result, const TArguments&) {
  TNoteOperations* notes = Sink.Notes();
  return OperationResult(result, notes ? notes->CutText() : TNoteRefusal::NoDocument);
}

bool TAutomation::EditPaste(const TCommandRow&, TCommandResult& result, const TArguments&) {
  TNoteOperations* notes = Sink.Notes();
  return OperationResult(result, notes ? notes->PasteText() : TNoteRefusal::NoDocument);
}

bool TAutomation::FileNew(const TCommandRow&, TCommandResult& result, const TArguments&) {
  // Typed text goes into the document before it is replaced, so that the document's state includes
  // it when the manager deals with unsaved changes.
  if (TNoteOperations* notes = Sink.Notes()) notes->CommitEditor();
  return SetCommandResult(result, Sink.NewDocument());
}

bool TAutomation::FileAbandon(const TCommandRow&, TCommandResult& result, const TArguments&) {
  // The commit comes before the flag is cleared, because storing typed text afterwards could mark
  // the document as changed again.
  if (TNoteOperations* notes = Sink.Notes()) {
    notes->CommitEditor();
    // The changes are dropped without a question.
    notes->GetDocument().SetDirty(false);
  }
  return SetCommandResult(result, Sink.NewDocument());
}

bool TAutomation::FileOpen(const TCommandRow&, TCommandResult& result,
                           const TArguments& arguments) {
  // Differs from FileView only in the read-only argument. A failure is a plain "Error", as the
  // sink reports no reason.
  return SetCommandResult(result, Sink.OpenDocument(arguments[0], false));
}

bool TAutomation::FileView(const TCommandRow&, TCommandResult& result,
                           const TArguments& arguments) {
  return SetCommandResult(result, Sink.OpenDocument(arguments[0], true));
}

bool TAutomation::FileWrite(const TCommandRow&, TCommandResult& result,
                            const TArguments& arguments) {
  TNoteOperations* notes = Sink.Notes();
  // An empty path is refused here, whereas FileSaveAs passes it on, since the sink gives it a
  // meaning of its own there.
  if (!notes || arguments[0].empty()) return SetCommandResult(result, false);
  notes->CommitEditor();
  return SetCommandResult(result, Sink.WriteDocument(arguments[0]));
}

bool TAutomation::FileSave(const TCommandRow&, TCommandResult& result, const TArguments&) {
  TNoteOperations* notes = Sink.Notes();
  if (!notes) return SetCommandResult(result, false);
  notes->CommitEditor();
  return SetCommandResult(result, Sink.SaveDocument());
}

bool TAutomation::FileSaveAs(const TCommandRow&, TCommandResult& result,
                             const TArguments& arguments) {
  // Only the presence of a document is checked. Unlike FileSave, this handler does not commit the
  // editor itself.
  if (!Sink.Notes()) return SetCommandResult(result, false);
  return SetCommandResult(result, Sink.SaveDocumentAs(arguments[0]));
}

bool TAutomation::Insert(const TCommandRow&, TCommandResult& result, const TArguments& arguments) {
  TNoteOperations* notes = Sink.Notes();
  return OperationResult(result,
                         notes ? notes->InsertText(arguments[0]) : TNoteRefusal::NoDocument);
}

bool TAutomation::Exit(const TCommandRow&, TCommandResult& result, const TArguments&) {
  // The exit is only posted, so "OK" is set and returned to the client before the program ends.
  Sink.PostExit();
  return SetCommandResult(result, true);
}

bool TAutomation::NoteAdd(const TCommandRow&, TCommandResult& result, const TArguments& arguments) {
  TNoteOperations* notes = Sink.Notes();
  return OperationResult(result, notes ? notes->AddNote(arguments[0]) : TNoteRefusal::NoDocument);
}

bool TAutomation::NoteSelect(const TCommandRow&, TCommandResult& result,
                             const TArguments& arguments) {
  const int index = ParseNumber(arguments[0]);
  TNoteOperations* notes = Sink.Notes();
  // Without a document the answer is the invalid index reason, not NoDocument as in the other note
  // commands.
  const TNoteRefusal refusal = notes ? notes->CanSelect(index) : TNoteRefusal::InvalidIndex;
  if (refusal != TNoteRefusal::None) return OperationResult(result, refusal);
  // Tested after the index, so a bad index gets its own reason even while another command waits.
  // RunCommand has not taken the flag for this row, hence the scope below.
  if (!MayStartBusy()) return SetCommandResult(result, false, dde::ReasonBusy);
  TBusyScope busy(*this);
  return OperationResult(result, notes->SelectNote(index));
}

bool TAutomation::Caret(const TCommandRow& row, TCommandResult& result,
                        const TArguments& arguments) {
  int count = 1;
  // Position of the extend flag. CaretLeft with "3" and "1" moves by 3 and extends the selection;
  // CaretHome with "1" has no count, so its first argument is the flag and count stays 1.
  std::size_t extendAt = 0;
  if (row.TakesCount) {
    if (!arguments.empty()) count = ParseNumber(arguments[0]);
    extendAt = 1;
  }
  // Also catches a count without digits, which ParseNumber reads as 0. This is tested before the
  // document, so a bad count is reported even when none is open.
  if (count < 1) return SetCommandResult(result, false, dde::ReasonInvalidCount);
  const bool extend = arguments.size() > extendAt && ParseNumber(arguments[extendAt]) != 0;
  TNoteOperations* notes = Sink.Notes();
  if (!notes) return OperationResult(result, TNoteRefusal::NoDocument);
  MoveCaret(notes->GetView().Editor(), row.Move, count, extend);
  return SetCommandResult(result, true);
}

bool TAutomation::RequestFileChanged(std::string& data) {
  const TNoteOperations* notes = Sink.Notes();
  // Having no document is not a failed request: the transaction succeeds and the client reads
  // "Error" as the data. The other requests do the same.
  data = !notes ? dde::ResultError : notes->GetDocument().IsDirty() ? Yes : No;
  return true;
}

bool TAutomation::RequestFileName(std::string& data) {
  const TNoteOperations* notes = Sink.Notes();
  data = notes ? notes->GetDocument().DocPath() : std::string();
  // A document that has no path yet gives the same answer as no document.
  if (data.empty()) data = dde::ResultError;
  return true;
}

bool TAutomation::RequestFileWritable(std::string& data) {
  const TNoteOperations* notes = Sink.Notes();
  data = !notes ? dde::ResultError : notes->GetDocument().IsReadOnly() ? No : Yes;
  return true;
}

bool TAutomation::RequestStatus(std::string& data) {
  // Includes dialogs the user opened, unlike RequestResult, which looks only at automation's own
  // commands.
  data = IsBusy() || Sink.InModalLoop() ? Busy : Ready;
  return true;
}

bool TAutomation::RequestNoteCount(std::string& data) {
  const TNoteOperations* notes = Sink.Notes();
  data = notes ? Unsigned(static_cast<int>(notes->GetDocument().NoteCount())) : dde::ResultError;
  return true;
}

// Folds "no document" and "no current note" into one value. A result of 0 or more therefore also
// tells the caller that Sink.Notes() was not null.
int TAutomation::CurrentNote() {
  const TNoteOperations* notes = Sink.Notes();
  return notes ? notes->CurrentNote() : -1;
}

bool TAutomation::RequestNoteTitle(std::string& data) {
  const int current = CurrentNote();
  data = current >= 0 ? Sink.Notes()->GetDocument().GetNote(current)->Title : dde::ResultError;
  return true;
}

bool TAutomation::RequestNoteText(std::string& data) {
  const int current = CurrentNote();
  if (current < 0) {
    data = dde::ResultError;
    return true;
  }
  // What was typed and not stored yet counts.
  TNoteOperations& notes = *Sink.Notes();
  // The note is looked up after the commit, so the reply holds the stored text. Reading this item
  // can thereby change the document.
  notes.CommitEditor();
  data = notes.GetDocument().GetNote(current)->Text;
  return true;
}

bool TAutomation::RequestNoteCurrent(std::string& data) {
  const int current = CurrentNote();
  data = current >= 0 ? Unsigned(current) : dde::ResultError;
  return true;
}

bool TAutomation::RequestResult(std::string& data) {
  // While a command runs, Last still holds an earlier outcome, so "Busy" is given instead of a
  // stale result.
  data = IsBusy() ? Busy : Last;
  return true;
}

bool TAutomation::RequestCaret(std::string& data) {
  TNoteOperations* notes = Sink.Notes();
  if (!notes) {
    data = dde::ResultError;
    return true;
  }
  int start = 0;
  int end = 0;
  // Only the start is reported; the end is fetched because GetSelection delivers both.
  notes->GetView().Editor().GetSelection(start, end);
  data = Unsigned(start);
  return true;
}

// Null stands for both busy and no document, so a poke fails the same way for either. Pokes never
// call SetCommandResult and leave the last result as it was.
TNoteOperations* TAutomation::NotesToChange() {
  return MayStartBusy() ? Sink.Notes() : nullptr;
}

bool TAutomation::PokeNoteTitle(const std::string& data) {
  TNoteOperations* notes = NotesToChange();
  return notes && notes->RenameNote(data) == TNoteRefusal::None;
}

bool TAutomation::PokeNoteText(const std::string& data) {
  TNoteOperations* notes = NotesToChange();
  return notes && notes->SetText(data) == TNoteRefusal::None;
}

bool TAutomation::PokeNoteCurrent(const std::string& data) {
  TNoteOperations* notes = NotesToChange();
  // ParseNumber turns data without digits into 0, so such a poke asks for note 0.
  return notes && notes->SelectNote(ParseNumber(data)) == TNoteRefusal::None;
}

bool TAutomation::PokeCaret(const std::string& data) {
  // Asks the sink directly instead of NotesToChange, so the caret can be placed while a command
  // waits, just as the caret commands can run then.
  TNoteOperations* notes = Sink.Notes();
  if (!notes) return false;
  PlaceCaret(notes->GetView().Editor(), ParseNumber(data));
  return true;
}

// Runs the same InsertText as the Insert command, but a refusal shows only as a failed poke,
// without its reason.
bool TAutomation::PokePaste(const std::string& data) {
  TNoteOperations* notes = NotesToChange();
  return notes && notes->InsertText(data) == TNoteRefusal::None;
}
