/*
 * Runs find, find next and replace over a view's notes, with dialogs, busy state and messages
 * going through a separate prompt sink. The commands take the user's choices into Config and the
 * search string into Current; the searches then walk from the view's selection through the current
 * note and, with AllNotes, on to the others. A found match becomes the view's selection, which is
 * also where the next search picks up. The place of the last empty match is remembered beside it,
 * because an empty selection alone can't show that it was a match.
 */
#include "search/SearchCommands.h"

#include <algorithm>

#include "model/VelNote.h"
#include "resources/Strings.h"
#include "resources/resource.h"

// Takes ownership of the new string; null leaves none. The remembered empty match belongs to the
// old pattern, so it is forgotten here, or the new search could skip a match at that place.
void TSearchCommands::SetSearchString(std::unique_ptr<TUSearchString> search) {
  Current = std::move(search);
  EmptyMatchNote = -1;
  EmptyMatchPosition = -1;
}

// Must follow a successful Find directly: the length comes from LastMatch, which the next search
// may change. A match of length 0 records its note and position, any other clears the record.
void TSearchCommands::Select(TUSearchViewSink& view, int note, int position) {
  const int length = static_cast<int>(Current->LastMatch().size());
  view.SetSelection(position, position + length);
  EmptyMatchNote = length == 0 ? note : -1;
  EmptyMatchPosition = length == 0 ? position : -1;
}

// Whether the search passes over the selection: it is the empty match found
// last, or a text that is a match as a whole, line breaks and all.
bool TSearchCommands::SelectionIsMatch(const std::string& text, int note, int start, int end) {
  if (start == end) return note == EmptyMatchNote && start == EmptyMatchPosition;
  // The bounds are checked first because substr throws when start lies beyond the text.
  if (start < 0 || end < start || static_cast<std::size_t>(end) > text.size()) return false;
  const std::string selected =
      text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  return Current->IsMatch(selected, 0, Config.IgnoreCase);
}

// Leaves the selection alone unless a match is found. Returns false without a usable search
// string, when no match is left, or when the view can't switch to the note that has one.
bool TSearchCommands::FindNext(TUSearchViewSink& view) {
  if (!HasSearchString()) return false;
  const unsigned flags = SearchFlags(Config);
  const bool backward = (flags & SearchBackward) != 0;
  const int count = view.NoteCount();
  int current = view.CurrentNote();
  if (current >= count) current = -1;

  if (current >= 0) {
    int start = 0;
    int end = 0;
    view.GetSelection(start, end);
    // Searching backwards from position 0 has nothing before it in this note, so the walk goes
    // straight to the other notes.
    if (!backward || start > 0) {
      const std::string& text = view.EditorText();
      // One character on, not to the end of the match: with "aa" selected at 0 in "aaa", the
      // search starts at 1 and can still find the overlapping match there. A selection that is no
      // match is searched from its own start.
      if (!backward && SelectionIsMatch(text, current, start, end)) ++start;
      const int found = Current->Find(text, start, flags);
      if (found >= 0) {
        Select(view, current, found);
        return true;
      }
    }
  }
  if (!Config.AllNotes) return false;

  // Without a current note a backward search covers every note, as a
  // forward one does.
  const int first = backward ? (current >= 0 ? current : count) - 1 : current + 1;
  const int step = backward ? -1 : 1;
  for (int note = first; note >= 0 && note < count; note += step) {
    const std::string& text = view.NoteText(note);
    const int found = Current->Find(text, backward ? static_cast<int>(text.size()) : 0, flags);
    if (found < 0) continue;
    // The note has to be current before Select, since SetSelection takes no note index and acts on
    // whichever note the view has open.
    if (!view.MakeCurrent(note)) return false;
    Select(view, note, found);
    return true;
  }
  return false;
}

// The busy state ends before the result is returned, so callers show their messages and questions
// without it.
bool TSearchCommands::FindNextBusy(TUSearchViewSink& view, TUSearchPromptSink& prompts) {
  prompts.ShowBusy(true);
  const bool found = FindNext(view);
  prompts.ShowBusy(false);
  return found;
}

std::string TSearchCommands::OpeningFindText(TUSearchViewSink& view) const {
  std::string selection;
  if (view.CurrentNote() >= 0) {
    int start = 0;
    int end = 0;
    view.GetSelection(start, end);
    const std::string& text = view.EditorText();
    // An end beyond the text does no harm, as substr cuts it off there; a start at or beyond the
    // end gives an empty selection.
    if (start >= 0 && start < end && static_cast<std::size_t>(start) < text.size())
      selection =
          text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  }
  return DefaultFindText(selection, Current.get());
}

void TSearchCommands::CmFind(TUSearchViewSink& view, TUSearchPromptSink& prompts) {
  if (view.NoteCount() == 0) return;
  // Fetched before the search string is dropped, because the default text may come from the old
  // one.
  const std::string findText = OpeningFindText(view);
  // Cancelling leaves no search string.
  SetSearchString(nullptr);
  USearchDialogXfer xfer = MakeSearchDialogXfer(Config, findText);
  if (!prompts.RunSearchDialog(xfer)) return;
  SetSearchString(ConfirmSearchDialog(xfer, Config));
  if (!Current) {
    prompts.ShowError(IDS_NO_SEARCH_STRING, "", false);
  } else if (!Current->IsValid()) {
    prompts.ShowError(IDS_INVALID_SEARCH_STRING, "", true);
  } else if (!FindNextBusy(view, prompts)) {
    prompts.ShowError(IDS_TEXT_NOT_FOUND, QuotedText(Current->Pattern()), true);
  }
}

void TSearchCommands::CmFindNext(TUSearchViewSink& view, TUSearchPromptSink& prompts) {
  if (!HasSearchString())
    prompts.ShowError(IDS_NO_SEARCH_STRING, "", true);
  else if (!FindNextBusy(view, prompts))
    prompts.ShowError(IDS_TEXT_NOT_FOUND, QuotedText(Current->Pattern()), true);
}

void TSearchCommands::CmReplace(TUSearchViewSink& view, TUSearchPromptSink& prompts) {
  if (view.IsReadOnly() || view.CurrentNote() < 0) return;
  const std::string findText = OpeningFindText(view);
  SetSearchString(nullptr);
  // Reset before the dialog's data is made from Config, and left so when the dialog is cancelled.
  Config.ReplaceText.clear();
  Config.ReplaceAll = false;
  UReplaceDialogXfer xfer = MakeReplaceDialogXfer(Config, findText);
  const TReplaceDialogEnd end = prompts.RunReplaceDialog(xfer);
  if (end == TReplaceDialogEnd::Cancelled) return;
  Config.ReplaceAll = end == TReplaceDialogEnd::ReplaceAll;
  SetSearchString(ConfirmReplaceDialog(xfer, Config));
  if (!Current) {
    prompts.ShowError(IDS_NO_SEARCH_STRING, "", false);
  } else if (!Current->IsValid()) {
    prompts.ShowError(IDS_INVALID_SEARCH_STRING, "", true);
  } else {
    ReplaceMatches(view, prompts);
  }
}

// Replaces one match, or with ReplaceAll each one in turn, asking first when PromptOnReplace is
// set. Replacing all without questions goes to ReplaceAllQuietly instead. Each round relies on
// FindNext having selected the match that ReplaceSelection then overwrites.
void TSearchCommands::ReplaceMatches(TUSearchViewSink& view, TUSearchPromptSink& prompts) {
  if (Config.ReplaceAll && !Config.PromptOnReplace) return ReplaceAllQuietly(view, prompts);
  const bool backward = !Config.Forward;
  bool found = false;
  bool tooLong = false;
  // The cursor comes back for each question.
  while (FindNextBusy(view, prompts)) {
    found = true;
    const std::string matched = Current->LastMatch();
    const std::string replacement = ReplacementText(Config.ReplaceText, matched);
    const TReplaceAnswer answer =
        Config.PromptOnReplace ? prompts.AskReplace(QuotedText(matched), QuotedText(replacement))
                               : TReplaceAnswer::Yes;
    if (answer == TReplaceAnswer::Cancel) break;
    if (answer == TReplaceAnswer::Yes) {
      int start = 0;
      int end = 0;
      view.GetSelection(start, end);
      if (!view.ReplaceSelection(replacement)) {
        // The match stays selected, to show where the walk stopped.
        tooLong = true;
        break;
      }
      if (backward) {
        // Searching on from before the new text keeps it from being found
        // again when it holds the pattern.
        view.SetSelection(start, start);
      } else if (start == end) {
        // The caret behind the new text stands where the empty match was:
        // the next search starts one character on.
        EmptyMatchNote = view.CurrentNote();
        // An empty match at 4 replaced by "ab" records 6, so FindNext starts at 7. Without this a
        // pattern that matches the empty string could be found at 6 again and the loop would not
        // end.
        EmptyMatchPosition = start + static_cast<int>(replacement.size());
      }
    }
    // A single replace ends after its first match, even when the answer was No.
    if (!Config.ReplaceAll) break;
  }
  // Reported only when the very first search fails; running out of matches later is the normal end
  // of the loop.
  if (!found) prompts.ShowError(IDS_TEXT_NOT_FOUND, QuotedText(Current->Pattern()), true);
  if (tooLong) prompts.ShowError(IDS_REPLACEMENT_TOO_LONG, std::to_string(TVelNote::MaxText), true);
}

void TSearchCommands::ReplaceAllQuietly(TUSearchViewSink& view, TUSearchPromptSink& prompts) {
  TReplaceRequest request;
  // Lent for the call; Current keeps ownership.
  request.Search = Current.get();
  request.Flags = SearchFlags(Config);
  request.AllNotes = Config.AllNotes;
  request.ReplaceText = Config.ReplaceText;
  request.Note = view.CurrentNote();
  view.GetSelection(request.Start, request.End);
  // The whole walk is one wait.
  prompts.ShowBusy(true);
  const TReplaceOutcome outcome = view.ReplaceAll(request);
  prompts.ShowBusy(false);
  // Carries the walk's last empty match over to FindNext, so that a following search from the
  // caret passes over that place as it would after an interactive replace.
  EmptyMatchNote = outcome.EndsOnEmptyMatch ? outcome.Note : -1;
  EmptyMatchPosition = outcome.EndsOnEmptyMatch ? outcome.Start : -1;
  if (!outcome.Found) prompts.ShowError(IDS_TEXT_NOT_FOUND, QuotedText(Current->Pattern()), true);
  if (outcome.TooLong)
    prompts.ShowError(IDS_REPLACEMENT_TOO_LONG, std::to_string(TVelNote::MaxText), true);
  prompts.ShowInformation(ReplacementsMadeText(outcome.Count));
}

// Shortens a text for a message: it ends at the first line break or after QuoteLength characters,
// whichever comes first, and "..." marks the cut. "ab\r\ncd" gives "ab...", and so does "ab\n",
// though only its line break is lost.
std::string QuotedText(const std::string& text) {
  const std::size_t line = std::min(text.find_first_of("\r\n"), text.size());
  if (line == text.size() && line <= QuoteLength) return text;
  return text.substr(0, std::min(line, QuoteLength)) + "...";
}

// Fills the pattern by hand: "%u" becomes the count and "%s" a plural "s", left out for exactly 1.
// "%u item%s" gives "1 item" but "0 items". Any other "%", including one at the very end, is
// copied as it stands.
std::string ReplacementsMadeText(unsigned count) {
  const std::string format = LoadText(IDS_REPLACEMENTS_MADE);
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%u") == 0) {
      text += std::to_string(count);
      ++i;
    } else if (format.compare(i, 2, "%s") == 0) {
      text += count == 1 ? "" : "s";
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}
