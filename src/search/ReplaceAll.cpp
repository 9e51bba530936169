#include "search/ReplaceAll.h"

#include "model/NoteArray.h"

namespace {

// The walk through the notes: the note it is in, held as text while it
// replaces in it, and the selection there, as Find Next would leave them.
class TReplaceWalk {
public:
  TReplaceWalk(TReplaceSink& notes, const TReplaceRequest& request)
      : Notes(notes),
        Request(request),
        Search(*request.Search),
        Backward((request.Flags & SearchBackward) != 0),
        Count(notes.NoteCount()),
        Note(request.Note < Count ? request.Note : -1),
        Start(request.Start),
        End(request.End) {
    if (Note >= 0) Text = Notes.NoteText(Note);
  }

  TReplaceOutcome Run();

private:
  // Finds the next match and selects it, moving into the next note that
  // has one when the current note has none left. False when none is left.
  bool FindNext();
  int FindInCurrent();
  // The note after the current one (before it, backwards) with a match,
  // and where; -1 for none.
  int FindInOthers(int& found);
  bool SelectionIsMatch();
  // Replaces the selected match; false when the note would grow too long.
  bool ReplaceMatch();

  TReplaceSink& Notes;
  const TReplaceRequest& Request;
  TUSearchString& Search;
  const bool Backward;
  const int Count;
  int Note;
  std::string Text;
  bool Changed = false;
  int Start;
  int End;
  // The caret stands on an empty match found or replaced last.
  bool EmptyAtCaret = false;
};

TReplaceOutcome TReplaceWalk::Run() {
  TReplaceOutcome outcome;
  while (FindNext()) {
    outcome.Found = true;
    if (!ReplaceMatch()) {
      outcome.TooLong = true;
      break;
    }
    ++outcome.Count;
  }
  if (Changed) Notes.StoreNoteText(Note, std::move(Text));
  outcome.Note = Note;
  outcome.Start = Start;
  outcome.End = End;
  outcome.EndsOnEmptyMatch = EmptyAtCaret && Start == End;
  return outcome;
}

bool TReplaceWalk::FindNext() {
  int found = FindInCurrent();
  if (found < 0) {
    if (!Request.AllNotes) return false;
    const int note = FindInOthers(found);
    if (note < 0) return false;
    if (Changed) Notes.StoreNoteText(Note, std::move(Text));
    Changed = false;
    Note = note;
    Text = Notes.NoteText(Note);
  }
  const int length = static_cast<int>(Search.LastMatch().size());
  Start = found;
  End = found + length;
  EmptyAtCaret = length == 0;
  return true;
}

int TReplaceWalk::FindInCurrent() {
  if (Note < 0 || (Backward && Start <= 0)) return -1;
  int from = Start;
  if (!Backward && SelectionIsMatch()) ++from;
  return Search.Find(Text, from, Request.Flags);
}

int TReplaceWalk::FindInOthers(int& found) {
  const int step = Backward ? -1 : 1;
  // Without a current note a backward walk covers every note, as a forward one does.
  const int first = Backward ? (Note >= 0 ? Note : Count) - 1 : Note + 1;
  for (int note = first; note >= 0 && note < Count; note += step) {
    const std::string& text = Notes.NoteText(note);
    found = Search.Find(text, Backward ? static_cast<int>(text.size()) : 0, Request.Flags);
    if (found >= 0) return note;
  }
  return -1;
}

// Whether the walk passes over the selection: it is the empty match found
// last, or a text that is a match as a whole.
bool TReplaceWalk::SelectionIsMatch() {
  if (Start == End) return EmptyAtCaret;
  if (Start < 0 || End < Start || static_cast<std::size_t>(End) > Text.size()) return false;
  const std::string selected =
      Text.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start));
  return Search.IsMatch(selected, 0, (Request.Flags & SearchIgnoreCase) != 0);
}

bool TReplaceWalk::ReplaceMatch() {
  const std::size_t length = static_cast<std::size_t>(End - Start);
  const std::string replacement = ReplacementText(Request.ReplaceText, Search.LastMatch());
  if (Text.size() - length + replacement.size() > TVelNote::MaxText) return false;
  Text.replace(static_cast<std::size_t>(Start), length, replacement);
  Changed = true;
  // Backwards the walk goes on from before the new text, so that it is not
  // found again when it holds the pattern.
  if (!Backward) Start += static_cast<int>(replacement.size());
  End = Start;
  return true;
}

}  // namespace

TReplaceOutcome ReplaceAll(TReplaceSink& notes, const TReplaceRequest& request) {
  return TReplaceWalk(notes, request).Run();
}

std::string ReplacementText(const std::string& replaceText, const std::string& matched) {
  // The escapes are processed a stretch at a time between the "%" signs, so
  // that a backslash an escape stands for ("\\", "\x5c") leaves the "%"
  // after it meaning the match.
  std::string result;
  std::string stretch;
  const std::size_t size = replaceText.size();
  for (std::size_t i = 0; i < size;) {
    const char c = replaceText[i];
    const bool escape = c == '\\' && i + 1 < size;
    if (c == '%' || (escape && replaceText[i + 1] == '%')) {
      result += TUSimpleSearchString::ProcessEscapes(stretch);
      stretch.clear();
      result += c == '%' ? matched : "%";
      i += c == '%' ? 1 : 2;
    } else {
      // An escape stays whole within its stretch; "\^" takes one more character.
      std::size_t length = escape ? 2 : 1;
      if (escape && replaceText[i + 1] == '^' && i + 2 < size) length = 3;
      stretch.append(replaceText, i, length);
      i += length;
    }
  }
  result += TUSimpleSearchString::ProcessEscapes(stretch);
  // A note holds no NUL, and the editor would end the text there: the new
  // text ends at the first one that an escape ("\x00") made.
  const std::size_t nul = result.find('\0');
  if (nul != std::string::npos) result.resize(nul);
  return result;
}

int TNoteArrayReplaceSink::NoteCount() const {
  return static_cast<int>(Notes.Count());
}

const std::string& TNoteArrayReplaceSink::NoteText(int index) const {
  static const std::string none;
  const TVelNote* note = index >= 0 ? Notes.At(static_cast<unsigned>(index)) : nullptr;
  return note ? note->Text : none;
}

void TNoteArrayReplaceSink::StoreNoteText(int index, std::string text) {
  if (TVelNote* note = index >= 0 ? Notes.At(static_cast<unsigned>(index)) : nullptr)
    note->SetText(text);
}
