#include "view/win32/VelView.h"

#include <vector>

#include "config/UserConfig.h"
#include "config/win32/DefaultFont.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "resources/win32/Message.h"
#include "search/SearchCommands.h"
#include "view/Indicators.h"
#include "view/win32/ViewNoteSink.h"

TVelView::TVelView(TVelDocument& document, TWindow* parent, TSearchCommands& search)
    : TUSplitWindowView(document, parent),
      VelDocument(document),
      TitleList(new TUListBox(this, TitleListId)),
      Editor(new TEdit64(this, EditorId)),
      Search(search),
      Sink(std::make_unique<TNoteSink>(*this)),
      Operations(document, *Sink),
      Commands(Operations, *Sink) {}

TVelView::~TVelView() {
  EditorConfig.ListSize = static_cast<std::int32_t>(GetPercent());
  // SetupWindow gives both to the panes as not owned, so the split window leaves them and they are
  // deleted here.
  delete TitleList;
  delete Editor;
}

void TVelView::SetupWindow() {
  TUSplitWindowView::SetupWindow();
  // Set before the percentage, which is clamped to them: a stored 98 becomes 95.
  SetLimits(5, 95);
  // A negative setting counts as 0 and ends at 5; cast directly, -1 would become a huge number and
  // end at 95.
  SetPercent(EditorConfig.ListSize < 0 ? 0u : static_cast<unsigned>(EditorConfig.ListSize));
  SetPane(0, TitleList, false);
  SetPane(1, Editor, false);
  SetStacked(EditorConfig.SplitVertical);
  TitleList->SetPopupMenu(CopyPopupMenu(GetModuleInstance(), IDM_LIST_POPUP));
  Editor->SetPopupMenu(CopyPopupMenu(GetModuleInstance(), IDM_EDITOR_POPUP));
  ApplyFonts();
  SetTabStops();
  SelectNote(-1);
  Refresh();
  // Refresh returns before its indicators when the list cannot be filled, so these two are shown
  // here in either case.
  ShowPosition();
  ShowModified(VelDocument.IsDirty(), true);
}

void TVelView::ApplyFonts() {
  // Without a font of the user's choosing, the system's message font rather
  // than the stock system font; the settings stay without one.
  auto apply = [](const std::unique_ptr<UFont>& configured, TWindow& control) {
    if (configured && configured->IsSet())
      configured->ApplyTo(control.GetHandle());
    else if (HFONT font = MessageFont())
      control.SetWindowFont(font);
  };
  apply(EditorConfig.TitleFont, *TitleList);
  apply(EditorConfig.TextFont, *Editor);
}

void TVelView::ApplyEditorSettings(bool fontsChanged) {
  SetTabStops();
  SetPercent(EditorConfig.ListSize < 0 ? 0u : static_cast<unsigned>(EditorConfig.ListSize));
  SetStacked(EditorConfig.SplitVertical);
  if (!fontsChanged) return;
  ApplyFonts();
  // The editor measures its tab stops in the font it has when they are set.
  SetTabStops();
}

void TVelView::SetTabStops() {
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // The setting is in 1/1440 inch and the editor takes quarters of the dialog base unit: 720 at 96
  // pixels per inch is 48 pixels, and with a base unit of 8 that gives 24.
  const int pixels = MulDiv(EditorConfig.EditTabSize, pixelsPerInch, 1440);
  const int baseUnit = LOWORD(GetDialogBaseUnits());
  // MulDiv answers -1 for a zero divisor, which would reach the editor as a tab stop.
  if (baseUnit == 0) return;
  Editor->SetTabStops({MulDiv(pixels, 4, baseUnit)});
}

void TVelView::InsertItem(int index) {
  const TVelNote* note = VelDocument.GetNote(index);
  // The row holds the address of the note's Title, so it is good only while that note exists.
  if (note) TitleList->InsertTitle(&note->Title, index);
}

bool TVelView::SelectNote(int index) {
  if (index < 0) {
    Current = -1;
    Previous = nullptr;
    Loading = true;
    Editor->SetText("");
    Editor->ClearModify();
    Loading = false;
    Editor->EnableWindow(false);
    ShowPosition();
    return true;
  }

  const TVelNote* note = VelDocument.GetNote(index);
  TitleList->SetCaretIndex(index);
  if (!note || !TitleList->SetSelIndex(index)) {
    VelMessageBox(GetHandle(), IDS_SELECT_NOTE_ERROR, TMessageKind::UserError);
    return false;
  }
  // Must come before SetFocus below, since a disabled window cannot take the keyboard.
  if (Current == -1) Editor->EnableWindow(true);
  Current = index;

  // One repaint for the whole load instead of one per step.
  Loading = true;
  Editor->SendMessage(WM_SETREDRAW, FALSE);
  Editor->SetText(note->Text);
  // A modify flag left set by loading would make the next Commit store the text as if the user had
  // changed it.
  Editor->ClearModify();
  Editor->SetFocus();
  const int caret = static_cast<int>(note->CaretPos);
  Editor->SetSelection(caret, caret);
  // Relative to where the selection left the text: some edit controls scroll
  // the caret into view on selecting.
  Editor->Scroll(0, static_cast<int>(note->TopLine) - Editor->GetFirstVisibleLine());
  Editor->SendMessage(WM_SETREDRAW, TRUE);
  // Turning redraw on again does not paint what changed meanwhile, so the whole control, scroll
  // bars included, is invalidated.
  RedrawWindow(Editor->GetHandle(), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
  Loading = false;

  ShowPosition();
  return true;
}

void TVelView::Commit(bool force) {
  if (Current < 0) return;
  int start = 0;
  int end = 0;
  Editor->GetSelection(start, end);
  // Of a selection only the start is kept: a note left with characters 10 to 20 selected comes
  // back with the caret at 10. This is stored even when the text is unchanged.
  VelDocument.SetNoteViewState(Current, static_cast<std::uint32_t>(start),
                               static_cast<std::uint32_t>(Editor->GetFirstVisibleLine()));
  if (Editor->IsModified() || force) {
    const std::string text = Editor->GetText();
    // Cleared first: storing the text makes the document ask its views
    // whether they are still modified.
    Editor->ClearModify();
    VelDocument.SetNoteText(Current, text);
  }
}

bool TVelView::Refresh() {
  return Refill(0);
}

bool TVelView::Refill(int current) {
  // No repaint per item: a long list would otherwise fill visibly slowly.
  TitleList->SendMessage(WM_SETREDRAW, FALSE);
  TitleList->ClearList();
  // The rows are gone, so no index may stay current. Unstored typing is dropped here.
  SelectNote(-1);
  const int count = static_cast<int>(VelDocument.NoteCount());
  TitleList->ReserveItems(count);
  bool filled = true;
  for (int i = 0; i < count && filled; ++i) {
    const TVelNote* note = VelDocument.GetNote(i);
    // Each title must land at its own index, because a selected row is used directly as a note
    // number. Filling stops at the first that does not.
    filled = note && TitleList->InsertTitle(&note->Title, i) == i;
  }
  TitleList->SendMessage(WM_SETREDRAW, TRUE);
  TitleList->Invalidate(true);
  // The rows inserted so far stay in the list, with no note current.
  if (!filled) {
    VelMessageBox(GetHandle(), IDS_LISTBOX_INSERT_ERROR, TMessageKind::UserError);
    return false;
  }
  // With three notes, a current of 3 or -1 falls back to note 0.
  if (count > 0) SelectNote(current >= 0 && current < count ? current : 0);
  UpdateIndicators();
  return true;
}

void TVelView::ReloadCurrent() {
  if (Current >= 0) SelectNote(Current);
  ShowModified(VelDocument.IsDirty(), true);
}

void TVelView::RememberPrevious() {
  Previous = VelDocument.GetNote(Current);
}

void TVelView::ShowPosition() {
  // Counted from one for the user: index 0 shows as 1, and no current note as 0.
  ShowPositionIndicator(static_cast<unsigned>(Current + 1), VelDocument.NoteCount());
}

void TVelView::ShowModified(bool modified, bool force) {
  if (!force && modified == ModifiedShown) return;
  ModifiedShown = modified;
  ShowModifiedIndicator(modified);
}

void TVelView::ShowReadOnly(bool readOnly) {
  ShowReadOnlyIndicator(readOnly);
  Editor->SetReadOnly(readOnly);
}

void TVelView::UpdateIndicators() {
  // Typing not yet committed counts as a change too, though the document does not know of it.
  ShowModified((Editor->GetHandle() && Editor->IsModified()) || VelDocument.IsDirty(), true);
  ShowEncryption();
  ShowReadOnly(VelDocument.IsReadOnly());
}

void TVelView::ShowEncryption() {
  // Every document shown and every change of its encryption passes here.
  if (VelDocument.IsEncrypted()) Search.Settings().SawEncryptedDocument = true;
  ShowEncryptionIndicator(VelDocument.IsEncrypted(),
                          VelDocument.GetEncryptionLevel() == TEncryptionLevel::Strong);
}

void TVelView::SplitMoved() {
  EditorConfig.ListSize = static_cast<std::int32_t>(GetPercent());
}

bool TVelView::IsDirty() const {
  return Editor->GetHandle() && Editor->IsModified();
}

bool TVelView::OwnsWindow(HWND window) const {
  // A null window is refused first, since it would equal the handle of a control not yet created.
  return window && (window == GetHandle() || window == TitleList->GetHandle() ||
                    window == Editor->GetHandle());
}

bool TVelView::Notify(unsigned event, std::intptr_t item) {
  // Before the window exists there is nothing to keep in step; Refresh at
  // creation reads the document as it is then.
  if (!GetHandle()) return true;
  // The event decides what item is: a flag, a note index or the address of a structure.
  switch (event) {
    case TDocument::CommitRequest:
      Commit(item != 0);
      return true;
    case TVelDocument::PendingEdit:
      // Lent for a copy, not stored: the editor keeps its change and its Undo.
      if (Current >= 0 && Editor->IsModified()) {
        auto* pending = reinterpret_cast<TVelDocument::TPendingEdit*>(item);
        pending->Index = Current;
        pending->Text = Editor->GetText();
      }
      return true;
    case TDocument::RevertRequest:
      ReloadCurrent();
      return true;
    case TVelDocument::NoteAdded: {
      const int index = static_cast<int>(item);
      // The document has already changed: with note 4 current and a new one at 2, this remembers
      // the note that was at 3.
      RememberPrevious();
      InsertItem(index);
      SelectNote(index);
      ShowModified(true, false);
      return true;
    }
    case TVelDocument::NoteDeleted: {
      const int index = static_cast<int>(item);
      RememberPrevious();
      TitleList->DeleteTitle(index);
      const int count = static_cast<int>(VelDocument.NoteCount());
      // The note that moved into the gap becomes current, or the new last one: deleting note 4 of
      // five leaves a count of 4 and selects 3.
      if (count > 0)
        SelectNote(index == count ? index - 1 : index);
      else
        SelectNote(-1);
      ShowModified(true, false);
      return true;
    }
    case TVelDocument::NoteMoved: {
      const auto* move = reinterpret_cast<const std::uint32_t*>(item);
      const int from = static_cast<int>(move[0]);
      const int to = static_cast<int>(move[1]);
      // The target index counts with the row already taken out: moving 1 to 3 in A B C D gives A C
      // D, then A C D B.
      TitleList->DeleteTitle(from);
      InsertItem(to);
      SelectNote(to);
      ShowModified(true, false);
      return true;
    }
    case TVelDocument::Modified:
      ShowModified(item != 0, false);
      // Every change of the encryption, its level or its password is one.
      ShowEncryption();
      return true;
    case TVelDocument::NotesInserted: {
      const auto* current = reinterpret_cast<const TVelNote*>(item);
      if (!current) return Refresh();
      // As after adding one note: go-back leads to the note found where the
      // current one stood.
      RememberPrevious();
      // Refill goes through SelectNote(-1), which clears Previous, so it is saved here and put
      // back.
      const TVelNote* previous = Previous;
      const bool filled = Refill(VelDocument.IndexOfNote(current));
      Previous = previous;
      return filled;
    }
    case TVelDocument::ReadOnlyChanged:
      ShowReadOnly(item != 0);
      return true;
    default:
      return true;
  }
}

bool TVelView::EvSetFocus(HWND /*lostFocus*/) {
  if (Editor->GetHandle()) Editor->SetFocus();
  return true;
}

bool TVelView::EvChildNotify(unsigned id, unsigned code, HWND control) {
  if (id == TitleListId && control == TitleList->GetHandle()) {
    if (code == LBN_SELCHANGE) {
      const int selected = TitleList->GetSelIndex();
      // Runs while Current is still the note being left; the list's selection has already moved
      // on.
      Commit(false);
      // Choosing the current row again must not make going back lead to the same note.
      if (selected != Current) RememberPrevious();
      SelectNote(selected);
      return true;
    }
    if (code == LBN_DBLCLK) {
      RouteCommand(CM_NOTE_RENAME);
      return true;
    }
  }
  if (id == EditorId && control == Editor->GetHandle() && code == EN_CHANGE) {
    // Typing changes just the mark here; the text reaches the document with a Commit.
    if (!Loading && !ModifiedShown) ShowModified(true, false);
    return true;
  }
  return TUSplitWindowView::EvChildNotify(id, code, control);
}

void TVelView::MarkEdited(const std::string& before) {
  // Not every edit control counts a change made by the program as one of
  // the user's, and only those reach the document on the next commit.
  if (Editor->GetText() == before) return;
  Editor->SetModified(true);
  ShowModified(true, false);
}

void TVelView::ReplaceSelection(const std::string& text) {
  if (Current < 0) return;
  // Taken before the change, so that replacing a word with itself is not counted as an edit.
  const std::string before = Editor->GetText();
  Editor->Insert(text, false);
  Editor->ScrollCaret();
  MarkEdited(before);
}
