// The note commands of the view and their enabling rules.
#include <memory>
#include <string>
#include <vector>

#include "config/UserConfig.h"
#include "exchange/win32/Clipboard.h"
#include "files/win32/FileOptionsDlg.h"
#include "print/win32/PageSetupDlg.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "resources/win32/Message.h"
#include "search/SearchCommands.h"
#include "view/NoteCommands.h"
#include "view/win32/InputDialog.h"
#include "view/win32/VelView.h"

namespace {

// Every prompt takes a title or a search text, neither longer than this.
constexpr int InputSize = 256;

// The clipboard commands see the view through this.
class TViewClipboardSite : public TUNoteClipboardSite {
public:
  TViewClipboardSite(TVelView& view, HWND window) : View(view), Window(window) {}
  HWND ClipboardWindow() const override { return Window; }
  TVelDocument& ClipboardDocument() const override { return View.GetVelDocument(); }
  int ClipboardCurrent() const override { return View.GetCurrent(); }
  void StorePendingEdits() override { View.Commit(false); }

private:
  TVelView& View;
  HWND Window;
};

// Asks for a line of text; false when cancelled. text holds the initial text
// and, on OK, the answer.
bool AskText(TWindow* parent, const char* caption, const char* prompt, std::string& text) {
  char buffer[InputSize] = {};
  text.copy(buffer, InputSize - 1);
  TUInputDialog dialog(parent, caption, prompt, buffer, InputSize);
  if (dialog.Execute() != IDOK) return false;
  text = buffer;
  return true;
}

bool ClipboardOpensWithText(HWND owner) {
  if (!::OpenClipboard(owner)) return false;
  const bool text = ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  ::CloseClipboard();
  return text;
}

}  // namespace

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
    titles.push_back(note ? note->Title : std::string());
  }
  return titles;
}

void TVelView::CmAdd() {
  if (VelDocument.IsReadOnly() || DocumentFull()) return;
  std::string title;
  if (!AskText(this, "Add Note", "Title for new note:", title)) return;
  Commit(false);
  auto note = std::make_unique<TVelNote>(title, std::string());
  // The document makes it current through its NoteAdded notice.
  if (VelDocument.AddNote(note) < 0) DocumentFull();
}

void TVelView::CmCut() {
  if (Current < 0 || VelDocument.IsReadOnly()) return;
  TViewClipboardSite site(*this, GetHandle());
  CutNote(site);
}

void TVelView::CmCopy() {
  if (Current < 0) return;
  TViewClipboardSite site(*this, GetHandle());
  CopyNoteToClipboard(site, Current);
}

void TVelView::CmPaste() {
  if (VelDocument.IsReadOnly()) return;
  TViewClipboardSite site(*this, GetHandle());
  PasteNotes(site);
}

void TVelView::CmDelete() {
  const TVelNote* note = VelDocument.GetNote(Current);
  if (!note || VelDocument.IsReadOnly()) return;
  const std::string question = FormatText(IDS_CONFIRM_DELETE_NOTE, note->Title);
  if (MessageBoxA(GetHandle(), question.c_str(), "Delete Note", MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  Commit(false);
  VelDocument.DeleteNote(Current);
}

void TVelView::CmDuplicate() {
  if (Current < 0 || VelDocument.IsReadOnly() || DocumentFull()) return;
  Commit(false);
  const TVelNote* note = VelDocument.GetNote(Current);
  if (!note) return;
  auto copy = std::make_unique<TVelNote>(*note);
  if (VelDocument.AddNote(copy) < 0) DocumentFull();
}

void TVelView::CmRename() {
  if (VelDocument.IsReadOnly()) return;
  const TVelNote* note = VelDocument.GetNote(Current);
  if (!note) return;
  std::string title = note->Title.substr(0, TVelNote::MaxTitle);
  if (!AskText(this, "Rename Note", "New title for note:", title)) return;
  // Also with the same title: the user asked for a change, so the document
  // counts as changed.
  RenameCurrent(title);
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
  RememberPrevious();
  Commit(false);
  SelectNote(index);
}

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
  std::string text = gotoText.substr(0, InputSize - 1);
  if (!AskText(this, "Goto Note", "Text to find:", text)) return;
  gotoText = text;
  HCURSOR previousCursor = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  const int target = GotoTarget(TitleTexts(), Current, text);
  if (target >= 0) MoveTo(target);
  ::SetCursor(previousCursor);
  if (target < 0) VelMessageBox(GetHandle(), IDS_TEXT_NOT_FOUND, TMessageKind::UserError, text);
}

void TVelView::CmSelectAll() {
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

void TVelView::CmPageSetup() {
  EditPageSetup(this, PrinterSource ? PrinterSource() : nullptr);
}

void TVelView::CmFileOptions() {
  EditFileOptions(this, VelDocument);
  // The dialog may have changed the read-only state even when it failed.
  UpdateIndicators();
}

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

bool TVelView::EvCommand(unsigned id) {
  const auto* row = FindCommand(NoteCommandRows<TVelView>, id);
  if (!row || !row->HasHandler()) return TUSplitWindowView::EvCommand(id);
  // An accelerator can arrive while its menu item shows an old state, so
  // the rule is checked again; a refused command counts as handled.
  if (row->Allows(CommandState(id))) row->Run(*this, id);
  return true;
}

bool TVelView::EvCommandEnable(TCommandEnabler& enabler) {
  const unsigned id = enabler.GetId();
  const auto* row = FindCommand(NoteCommandRows<TVelView>, id);
  if (!row) return TUSplitWindowView::EvCommandEnable(enabler);
  enabler.Enable(row->HasHandler() && row->Allows(CommandState(id)));
  return true;
}
