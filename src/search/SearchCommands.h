// Find, Replace and Find Next: the walk from the selection through the
// current note and on into the other notes, the replacement of matches and
// the commands' order of dialogs and messages. They work through two small
// interfaces: the notes and the editor (the program's note view, velconv's
// note list), and the dialogs and message boxes.
#pragma once

#include <memory>
#include <string>

#include "config/UserConfig.h"
#include "search/ReplaceAll.h"
#include "search/SearchDialogs.h"
#include "search/SearchString.h"

// The document's notes and the editor that shows the current one.
class TUSearchViewSink {
public:
  virtual ~TUSearchViewSink() = default;

  virtual int NoteCount() const = 0;
  // -1 when no note is current.
  virtual int CurrentNote() const = 0;
  virtual bool IsReadOnly() const = 0;
  // A note's text as the document holds it.
  virtual const std::string& NoteText(int index) = 0;

  // The current note's text as the editor holds it, edits included; valid
  // until the editor changes.
  virtual const std::string& EditorText() = 0;
  virtual void GetSelection(int& start, int& end) const = 0;
  // Selects [start, end) and scrolls it into view.
  virtual void SetSelection(int start, int end) = 0;
  // Replaces the selection and leaves the caret after the new text, as an
  // edit the user can undo; false when the editor took nothing because the
  // note would grow past what it holds.
  virtual bool ReplaceSelection(const std::string& text) = 0;
  // Stores the current note's edits in the document, then makes note index
  // current with its text in the editor; false when it could not.
  virtual bool MakeCurrent(int index) = 0;

  // Replace All without questions (ReplaceAll.h) over the document's notes,
  // from the place the request names: the editor's changes are stored
  // first, and afterwards the note where it ended is current with the
  // outcome's selection, its changes in the editor as an edit the user can
  // take back, as replacing in the editor would have left them.
  virtual TReplaceOutcome ReplaceAll(const TReplaceRequest& request) = 0;
};

enum class TReplaceAnswer { Yes, No, Cancel };
enum class TReplaceDialogEnd { Cancelled, Replace, ReplaceAll };

// The user's side: the two modal dialogs and the messages.
class TUSearchPromptSink {
public:
  virtual ~TUSearchPromptSink() = default;

  // False when the user cancelled.
  virtual bool RunSearchDialog(USearchDialogXfer& xfer) = 0;
  virtual TReplaceDialogEnd RunReplaceDialog(UReplaceDialogXfer& xfer) = 0;
  // A string-table message with "%1" replaced, in an exclamation box;
  // after the exclamation beep when beep is set. A user's text comes
  // shortened by QuotedText.
  virtual void ShowError(unsigned messageId, const std::string& argument, bool beep) = 0;
  // A text in an information box.
  virtual void ShowInformation(const std::string& text) = 0;
  // Asks whether to replace matched by replacement (message 11003), both
  // shortened by QuotedText.
  virtual TReplaceAnswer AskReplace(const std::string& matched, const std::string& replacement) = 0;
  // The wait cursor, shown while the search walks through the notes.
  virtual void ShowBusy(bool busy) = 0;
};

class TSearchCommands {
public:
  // The program hands its search settings in; the search string lives as
  // long as the commands do.
  explicit TSearchCommands(TSearchConfig& config) : Config(config) {}
  TSearchCommands(const TSearchCommands&) = delete;
  TSearchCommands& operator=(const TSearchCommands&) = delete;

  // The commands Find (24351), Replace (24352) and Find Next (24353).
  // Replace does nothing to a read-only document.
  void CmFind(TUSearchViewSink& view, TUSearchPromptSink& prompts);
  void CmReplace(TUSearchViewSink& view, TUSearchPromptSink& prompts);
  void CmFindNext(TUSearchViewSink& view, TUSearchPromptSink& prompts);
  // A valid search string for Find Next.
  bool HasSearchString() const { return Current && Current->IsValid(); }

  // Finds the next match of the current search string and selects it:
  // first in the current note from the selection on (forwards passing over
  // a selection that is itself a match, backwards only before it), then,
  // with all notes set, in the following notes from their start or the
  // preceding ones from their end, making the note with the match current.
  // It never wraps round. An empty match is found once: the next search
  // starts one character after it. False when nothing was found.
  bool FindNext(TUSearchViewSink& view);

  TSearchConfig& Settings() const { return Config; }

  // The current search string, null when there is none.
  const TUSearchString* SearchString() const { return Current.get(); }
  void SetSearchString(std::unique_ptr<TUSearchString> search);

private:
  void Select(TUSearchViewSink& view, int note, int position);
  // FindNext under the wait cursor.
  bool FindNextBusy(TUSearchViewSink& view, TUSearchPromptSink& prompts);
  bool SelectionIsMatch(const std::string& text, int note, int start, int end);
  std::string OpeningFindText(TUSearchViewSink& view) const;
  void ReplaceMatches(TUSearchViewSink& view, TUSearchPromptSink& prompts);
  // Replace All without questions, in one pass over the notes.
  void ReplaceAllQuietly(TUSearchViewSink& view, TUSearchPromptSink& prompts);

  TSearchConfig& Config;
  std::unique_ptr<TUSearchString> Current;
  // Where the last empty match was selected, so that it is passed over.
  int EmptyMatchNote = -1;
  int EmptyMatchPosition = -1;
};

// How many characters of a user's text a message quotes.
constexpr std::size_t QuoteLength = 60;
// A user's text (a pattern, a match, a new text) as a message quotes it:
// up to its first line break and at most QuoteLength characters, with
// "..." where anything was left out, so that a long match cannot make a
// box whose buttons are off the screen.
std::string QuotedText(const std::string& text);

// Message 11008 for count replacements.
std::string ReplacementsMadeText(unsigned count);
