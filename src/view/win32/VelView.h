// The one view of a note document: the title list in the first pane of a
// split window and the editor of the current note in the second. The view
// decides which note is current, loads its text into the editor, writes the
// editor's text back when the user leaves the note or the document asks, and
// keeps the status indicators in step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/VelDocument.h"
#include "view/NoteCommands.h"
#include "view/NoteOperations.h"
#include "view/win32/Edit64.h"
#include "view/win32/SplitWindowView.h"
#include "view/win32/TitleList.h"

class TSearchCommands;

class TVelView : public TUSplitWindowView {
public:
  static constexpr int TitleListId = 101;
  static constexpr int EditorId = 102;

  // Makes the list and the editor; they come into being with the view's
  // window (CreateView). The search commands are the program's, shared by
  // its views, so that a search string outlives the document.
  TVelView(TVelDocument& document, TWindow* parent, TSearchCommands& search);
  // Keeps the split for the next run.
  ~TVelView() override;

  TVelDocument& GetVelDocument() const { return VelDocument; }
  TUListBox& GetTitleList() const { return *TitleList; }
  TEdit64& GetEditor() const { return *Editor; }
  // -1 when no note is current.
  int GetCurrent() const { return Current; }
  // The note current before the last move; may no longer exist.
  const TVelNote* GetPrevious() const { return Previous; }

  // Makes note index current (-1: none) and loads it into the editor, with
  // the caret and scroll position the note had. False when the list cannot
  // select it; the current note then stays.
  bool SelectNote(int index);
  // Stores the editor's caret and scroll position in the current note, and
  // its text when it was changed or force is set.
  void Commit(bool force);
  // Rebuilds the list from the document and makes the first note current.
  bool Refresh() override;
  void RememberPrevious();

  void ShowPosition();
  void ShowModified(bool modified, bool force);
  void ShowReadOnly(bool readOnly);
  // The level of the document's encryption, or nothing.
  void ShowEncryption();
  void UpdateIndicators();

  // Stores the split for the next run as soon as the user moves it.
  void SplitMoved() override;

  bool Notify(unsigned event, std::intptr_t item) override;

  // The note commands and their enabling rules.
  bool EvCommand(unsigned id) override;
  // What the enabling rule of command id looks at.
  TNoteCommandState CommandState(unsigned id) const;
  bool EvCommandEnable(TCommandEnabler& enabler) override;
  // Ctrl+Shift+letter or digit jumps to a note by its initial.
  bool PreProcessMsg(MSG& message) override;

  // The note operations on this view's document and editor, for the menus
  // and automation alike.
  TNoteOperations& GetOperations() { return Operations; }
  // Add, Cut, Copy, Paste, Delete, Duplicate and Rename, asking the user
  // in the view's dialogs.
  TNoteCommands& GetNoteCommands() { return Commands; }

  // The other command handlers, also for callers that do not go through
  // the command chain; those that change the document do nothing when it
  // is read-only.
  void CmRevert();
  // First, last, next or previous note (391-394); nothing when no note is
  // current.
  void CmMove(unsigned id);
  void CmBack();
  // True when the key was one of the letter jumps (swallowed).
  bool LetterJump(unsigned virtualKey);
  void CmGoto();
  void CmSelectAll();
  void CmTimestamp();
  void CmFillText();
  // Takes the editor settings that Editor Setup confirmed: the tab stops,
  // the split and, when they changed, the fonts.
  void ApplyEditorSettings(bool fontsChanged);
  // Find (24351), Replace (24352) and Find Next (24353).
  void CmFind();
  void CmReplace();
  void CmFindNext();
  // A search string that Find Next can use.
  bool HasSearchString() const;

  // Commits, remembers the current note for going back and makes note
  // index current.
  void MoveTo(int index);
  // The editor's selection replaced by the program (Timestamp, Fill Text),
  // without undo: an edit of the current note when the text changed;
  // nothing without a current note.
  void ReplaceSelection(const std::string& text);

  // The editor holds typing not yet stored in the document.
  bool IsDirty() const override;
  // The view's, the list's and the editor's windows.
  bool OwnsWindow(HWND window) const;

protected:
  void SetupWindow() override;
  bool EvSetFocus(HWND lostFocus) override;
  bool EvChildNotify(unsigned id, unsigned code, HWND control) override;

private:
  // The operations' and the commands' side of the view: its editor, the
  // clipboard, its dialogs (ViewNoteSink.cpp).
  class TNoteSink;

  // Refresh, making note `current` current instead of the first.
  bool Refill(int current);
  void InsertItem(int index);
  std::vector<std::string> TitleTexts() const;
  // Marks the editor modified when its text is no longer `before`.
  void MarkEdited(const std::string& before);
  void SetTabStops();
  void ApplyFonts();
  // Shows the current note again as the document holds it, dropping the
  // editor's changes; the modified mark then shows whether the document
  // itself still holds changes.
  void ReloadCurrent();

  TVelDocument& VelDocument;
  TUListBox* TitleList;
  TEdit64* Editor;
  int Current = -1;
  const TVelNote* Previous = nullptr;
  bool ModifiedShown = false;
  // Set while the view itself puts a note's text into the editor, so that
  // the edit's change notice is not taken for typing.
  bool Loading = false;
  TSearchCommands& Search;
  std::unique_ptr<TNoteSink> Sink;
  TNoteOperations Operations;
  TNoteCommands Commands;
};
