// The note commands of the view and their enabling rules.
#include <memory>
#include <string>
#include <vector>

#include "config/UserConfig.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "resources/win32/Message.h"
#include "search/SearchCommands.h"
#include "view/NoteCommands.h"
#include "view/win32/VelView.h"
#include "view/win32/ViewNoteSink.h"

namespace {

// Opens the clipboard rather than only asking for the format, so text counts as absent while
// another program holds the clipboard open. It has to be closed again at once, or other programs
// stay locked out.
bool ClipboardOpensWithText(HWND owner) {
  if (!::OpenClipboard(owner)) return false;
  const bool text = ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  ::CloseClipboard();
  return text;
}

}  // namespace

// The typing is stored before SelectNote brings another note into the editor, and the current note
// is remembered while Current still names it.
void TVelView::MoveTo(int index) {
  Commit(false);
  RememberPrevious();
  SelectNote(index);
}

std::vector<std::string> TVelView::TitleTexts() const {
  std::vector<std::string> titles;
  const int count = static_cast<int>(VelDocument.NoteCount());
  titles.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TVelNote* note = VelDocument.GetNote(i);
    // A missing note still gets an empty title, so that position i in the list stays note i: the
    // targets worked out from this list go straight to MoveTo as note indexes.
    titles.push_back(note ? note->Title : std::string());
  }
  return titles;
}

void TVelView::CmRevert() {
  ReloadCurrent();
}

void TVelView::CmMove(unsigned id) {
  TNoteMove move = TNoteMove::First;
  switch (id) {
    case CM_NOTE_LAST:
      move = TNoteMove::Last;
      break;
    case CM_NOTE_NEXT:
      move = TNoteMove::Next;
      break;
    case CM_NOTE_PREVIOUS:
      move = TNoteMove::Previous;
      break;
    default:
      break;
  }
  const int target = MoveTarget(move, Current, static_cast<int>(VelDocument.NoteCount()));
  if (target >= 0) MoveTo(target);
}

void TVelView::CmBack() {
  if (!Previous) return;
  // Previous may be a note that has gone; only the very same note counts.
  const int index = VelDocument.IndexOfNote(Previous);
  if (index < 0) return;
  // The index is looked up first because RememberPrevious replaces Previous with the note being
  // left. After a move from note 7 to note 3, CmBack shows 7 and remembers 3, so a second one
  // returns to 3.
  RememberPrevious();
  Commit(false);
  SelectNote(index);
}

// True means the key is used up, even with no current note or no matching title. Virtual key codes
// of letters and digits equal their upper-case ASCII codes, so G arrives as 0x47 and can be passed
// on as the character 'G'.
bool TVelView::LetterJump(unsigned virtualKey) {
  const bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
  const bool digit = virtualKey >= '0' && virtualKey <= '9';
  if (!letter && !digit) return false;
  if (Current < 0) return true;
  const int target = LetterJumpTarget(TitleTexts(), Current, static_cast<char>(virtualKey));
  if (target >= 0) MoveTo(target);
  return true;
}

bool TVelView::PreProcessMsg(MSG& message) {
  // AltGr arrives as Ctrl+Alt: with it, Ctrl+Shift+key types a character.
  if (message.message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 &&
      ::GetKeyState(VK_SHIFT) < 0 && ::GetKeyState(VK_MENU) >= 0 &&
      LetterJump(static_cast<unsigned>(message.wParam)))
    return true;
  return TUSplitWindowView::PreProcessMsg(message);
}

void TVelView::CmGoto() {
  std::string& gotoText = Search.Settings().GotoText;
  // The prompt works on a copy, cut to the length it can take, so cancelling leaves the remembered
  // text as it was.
  std::string text = gotoText.substr(0, TNotePromptSink::MaxInput);
  if (!Sink->AskText("Goto Note", "Text to find:", text)) return;
  gotoText = text;
  HCURSOR previousCursor = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  const int target = GotoTarget(TitleTexts(), Current, text);
  if (target >= 0) MoveTo(target);
  ::SetCursor(previousCursor);
  // Waits until the old cursor is back, so the message does not appear under the hourglass.
  if (target < 0) VelMessageBox(GetHandle(), IDS_TEXT_NOT_FOUND, TMessageKind::UserError, text);
}

void TVelView::CmSelectAll() {
  // 0 to -1 is the edit control's range for its whole text.
  Editor->SetSelection(0, -1);
}

void TVelView::CmTimestamp() {
  if (Current < 0 || VelDocument.IsReadOnly()) return;
  char date[80] = {};
  char time[80] = {};
  ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
  ::GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, sizeof time);
  ReplaceSelection(std::string(date) + " " + time + " - ");
}

void TVelView::CmFillText() {
  if (Current < 0 || VelDocument.IsReadOnly()) return;
  int start = 0;
  int end = 0;
  Editor->GetSelection(start, end);
  if (start == end) return;
  ReplaceSelection(FillText(Editor->GetSelectedText()));
}

// The clipboard is looked at only for CM_NOTE_PASTE, so a state made for one id must not be used
// to judge another.
TNoteCommandState TVelView::CommandState(unsigned id) const {
  TNoteCommandState state;
  state.ReadOnly = VelDocument.IsReadOnly();
  state.Current = Current;
  state.NoteCount = static_cast<int>(VelDocument.NoteCount());
  state.HasSearchString = HasSearchString();
  if (HWND editor = Editor->GetHandle()) {
    state.EditorModified = Editor->IsModified();
    state.EditorHasText = ::GetWindowTextLengthA(editor) > 0;
    int start = 0;
    int end = 0;
    Editor->GetSelection(start, end);
    state.SelectionEmpty = start == end;
  }
  // Opening the clipboard is asked only for the one command that needs it.
  if (id == CM_NOTE_PASTE && !state.ReadOnly)
    state.ClipboardHasText = ClipboardOpensWithText(GetHandle());
  return state;
}

namespace {

// Carries out command id when the table has a row with a handler for it.
// An accelerator can arrive while its menu item shows an old state, so the
// rule is checked again; a refused command counts as handled.
template <class TTarget, std::size_t Count>
bool RunAllowed(const TCommandRow<TTarget, TNoteCommandState> (&rows)[Count], TTarget& target,
                unsigned id, const TVelView& view) {
  const auto* row = FindCommand(rows, id);
  if (!row || !row->HasHandler()) return false;
  if (row->Allows(view.CommandState(id))) row->Run(target, id);
  return true;
}

// A row without a handler is answered here as disabled, whereas RunAllowed lets its id go on to
// the next table and the base class.
template <class TTarget, std::size_t Count>
bool EnableRow(const TCommandRow<TTarget, TNoteCommandState> (&rows)[Count],
               TCommandEnabler& enabler, const TVelView& view) {
  const auto* row = FindCommand(rows, enabler.GetId());
  if (!row) return false;
  enabler.Enable(row->HasHandler() && row->Allows(view.CommandState(enabler.GetId())));
  return true;
}

}  // namespace

// The first table to claim the id ends the search, and ids in neither go to the base class.
// EvCommandEnable must keep the same order, so that an item is enabled by the rule of the row that
// would run it.
bool TVelView::EvCommand(unsigned id) {
  return RunAllowed(NoteOperationRows, Commands, id, *this) ||
         RunAllowed(NoteCommandRows<TVelView>, *this, id, *this) ||
         TUSplitWindowView::EvCommand(id);
}

bool TVelView::EvCommandEnable(TCommandEnabler& enabler) {
  return EnableRow(NoteOperationRows, enabler, *this) ||
         EnableRow(NoteCommandRows<TVelView>, enabler, *this) ||
         TUSplitWindowView::EvCommandEnable(enabler);
}
