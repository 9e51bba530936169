#include "search/SearchCommands.h"

#include <algorithm>

#include "model/VelNote.h"
#include "resources/Strings.h"
#include "resources/resource.h"

void TSearchCommands::SetSearchString(std::unique_ptr<TUSearchString> search) {
  Current = std::move(search);
  EmptyMatchNote = -1;
  EmptyMatchPosition = -1;
}

void TSearchCommands::Select(TUSearchTarget& target, int note, int position) {
  const int length = static_cast<int>(Current->LastMatch().size());
  target.SetSelection(position, position + length);
  EmptyMatchNote = length == 0 ? note : -1;
  EmptyMatchPosition = length == 0 ? position : -1;
}

// Whether the search passes over the selection: it is the empty match found
// last, or a text that is a match as a whole, line breaks and all.
bool TSearchCommands::SelectionIsMatch(const std::string& text, int note, int start, int end) {
  if (start == end) return note == EmptyMatchNote && start == EmptyMatchPosition;
  if (start < 0 || end < start || static_cast<std::size_t>(end) > text.size()) return false;
  const std::string selected =
      text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  return Current->IsMatch(selected, 0, Config.IgnoreCase);
}

bool TSearchCommands::FindNext(TUSearchTarget& target) {
  if (!HasSearchString()) return false;
  const unsigned flags = SearchFlags(Config);
  const bool backward = (flags & SearchBackward) != 0;
  const int count = target.NoteCount();
  int current = target.CurrentNote();
  if (current >= count) current = -1;

  if (current >= 0) {
    int start = 0;
    int end = 0;
    target.GetSelection(start, end);
    if (!backward || start > 0) {
      const std::string& text = target.EditorText();
      if (!backward && SelectionIsMatch(text, current, start, end)) ++start;
      const int found = Current->Find(text, start, flags);
      if (found >= 0) {
        Select(target, current, found);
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
    const std::string& text = target.NoteText(note);
    const int found = Current->Find(text, backward ? static_cast<int>(text.size()) : 0, flags);
    if (found < 0) continue;
    if (!target.MakeCurrent(note)) return false;
    Select(target, note, found);
    return true;
  }
  return false;
}

bool TSearchCommands::FindNextBusy(TUSearchTarget& target, TUSearchUi& ui) {
  ui.ShowBusy(true);
  const bool found = FindNext(target);
  ui.ShowBusy(false);
  return found;
}

std::string TSearchCommands::OpeningFindText(TUSearchTarget& target) const {
  std::string selection;
  if (target.CurrentNote() >= 0) {
    int start = 0;
    int end = 0;
    target.GetSelection(start, end);
    const std::string& text = target.EditorText();
    if (start >= 0 && start < end && static_cast<std::size_t>(start) < text.size())
      selection =
          text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  }
  return DefaultFindText(selection, Current.get());
}

void TSearchCommands::CmFind(TUSearchTarget& target, TUSearchUi& ui) {
  if (target.NoteCount() == 0) return;
  const std::string findText = OpeningFindText(target);
  // Cancelling leaves no search string.
  SetSearchString(nullptr);
  USearchDialogXfer xfer = MakeSearchDialogXfer(Config, findText);
  if (!ui.RunSearchDialog(xfer)) return;
  SetSearchString(ConfirmSearchDialog(xfer, Config));
  if (!Current) {
    ui.ShowError(IDS_NO_SEARCH_STRING, "", false);
  } else if (!Current->IsValid()) {
    ui.ShowError(IDS_INVALID_SEARCH_STRING, "", true);
  } else if (!FindNextBusy(target, ui)) {
    ui.ShowError(IDS_TEXT_NOT_FOUND, QuotedText(Current->Pattern()), true);
  }
}

void TSearchCommands::CmFindNext(TUSearchTarget& target, TUSearchUi& ui) {
  if (!HasSearchString())
    ui.ShowError(IDS_NO_SEARCH_STRING, "", true);
  else if (!FindNextBusy(target, ui))
    ui.ShowError(IDS_TEXT_NOT_FOUND, QuotedText(Current->Pattern()), true);
}

void TSearchCommands::CmReplace(TUSearchTarget& target, TUSearchUi& ui) {
  if (target.IsReadOnly() || target.CurrentNote() < 0) return;
  const std::string findText = OpeningFindText(target);
  SetSearchString(nullptr);
  Config.ReplaceText.clear();
  Config.ReplaceAll = false;
  UReplaceDialogXfer xfer = MakeReplaceDialogXfer(Config, findText);
  const TReplaceDialogEnd end = ui.RunReplaceDialog(xfer);
  if (end == TReplaceDialogEnd::Cancelled) return;
  Config.ReplaceAll = end == TReplaceDialogEnd::ReplaceAll;
  SetSearchString(ConfirmReplaceDialog(xfer, Config));
  if (!Current) {
    ui.ShowError(IDS_NO_SEARCH_STRING, "", false);
  } else if (!Current->IsValid()) {
    ui.ShowError(IDS_INVALID_SEARCH_STRING, "", true);
  } else {
    ReplaceMatches(target, ui);
  }
}

void TSearchCommands::ReplaceMatches(TUSearchTarget& target, TUSearchUi& ui) {
  if (Config.ReplaceAll && !Config.PromptOnReplace) return ReplaceAllQuietly(target, ui);
  const bool backward = !Config.Forward;
  bool found = false;
  bool tooLong = false;
  // The cursor comes back for each question.
  while (FindNextBusy(target, ui)) {
    found = true;
    const std::string matched = Current->LastMatch();
    const std::string replacement = ReplacementText(Config.ReplaceText, matched);
    const TReplaceAnswer answer = Config.PromptOnReplace
                                      ? ui.AskReplace(QuotedText(matched), QuotedText(replacement))
                                      : TReplaceAnswer::Yes;
    if (answer == TReplaceAnswer::Cancel) break;
    if (answer == TReplaceAnswer::Yes) {
      int start = 0;
      int end = 0;
      target.GetSelection(start, end);
      if (!target.ReplaceSelection(replacement)) {
        // The match stays selected, to show where the walk stopped.
        tooLong = true;
        break;
      }
      if (backward) {
        // Searching on from before the new text keeps it from being found
        // again when it holds the pattern.
        target.SetSelection(start, start);
      } else if (start == end) {
        // The caret behind the new text stands where the empty match was:
        // the next search starts one character on.
        EmptyMatchNote = target.CurrentNote();
        EmptyMatchPosition = start + static_cast<int>(replacement.size());
      }
    }
    if (!Config.ReplaceAll) break;
  }
  if (!found) ui.ShowError(IDS_TEXT_NOT_FOUND, QuotedText(Current->Pattern()), true);
  if (tooLong) ui.ShowError(IDS_REPLACEMENT_TOO_LONG, std::to_string(TVelNote::MaxText), true);
}

void TSearchCommands::ReplaceAllQuietly(TUSearchTarget& target, TUSearchUi& ui) {
  TReplaceRequest request;
  request.Search = Current.get();
  request.Flags = SearchFlags(Config);
  request.AllNotes = Config.AllNotes;
  request.ReplaceText = Config.ReplaceText;
  request.Note = target.CurrentNote();
  target.GetSelection(request.Start, request.End);
  // The whole walk is one wait.
  ui.ShowBusy(true);
  const TReplaceOutcome outcome = target.ReplaceAll(request);
  ui.ShowBusy(false);
  EmptyMatchNote = outcome.EndsOnEmptyMatch ? outcome.Note : -1;
  EmptyMatchPosition = outcome.EndsOnEmptyMatch ? outcome.Start : -1;
  if (!outcome.Found) ui.ShowError(IDS_TEXT_NOT_FOUND, QuotedText(Current->Pattern()), true);
  if (outcome.TooLong)
    ui.ShowError(IDS_REPLACEMENT_TOO_LONG, std::to_string(TVelNote::MaxText), true);
  ui.ShowInformation(ReplacementsMadeText(outcome.Count));
}

std::string QuotedText(const std::string& text) {
  const std::size_t line = std::min(text.find_first_of("\r\n"), text.size());
  if (line == text.size() && line <= QuoteLength) return text;
  return text.substr(0, std::min(line, QuoteLength)) + "...";
}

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
