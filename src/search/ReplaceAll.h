// Replace All without questions: every match from a place in one note on,
// through that note and, with all notes, on through the notes after it (or
// before it, backwards), each replaced by the replacement text, in one pass
// over the notes' texts and without an editor. The program's Replace dialog
// and velconv replace both run it.
#pragma once

#include <string>

#include "search/SearchString.h"

class TNoteArray;

// The notes Replace All works on: the core asks for their texts and hands
// back the ones it changed.
class TReplaceSink {
public:
  virtual ~TReplaceSink() = default;

  virtual int NoteCount() const = 0;
  // Valid until the note is stored.
  virtual const std::string& NoteText(int index) const = 0;
  // A changed note's new text: each once, in the order of the walk, when
  // the walk leaves it or ends in it.
  virtual void StoreNoteText(int index, std::string text) = 0;
};

struct TReplaceRequest {
  TUSearchString* Search = nullptr;  // valid
  unsigned Flags = 0;                // Find's: ignore case, backward, whole words
  bool AllNotes = true;
  // As typed: escapes, "%" for the matched text (ReplacementText).
  std::string ReplaceText;
  // Where it starts: a note and a selection in it. Forwards a selection
  // that is itself a match is passed over; backwards only what lies before
  // it counts.
  int Note = -1;
  int Start = 0;
  int End = 0;
};

struct TReplaceOutcome {
  unsigned Count = 0;
  // A match was found, whether or not it could be replaced.
  bool Found = false;
  // It stopped at a match whose replacement would make the note longer
  // than a note holds; that match is the selection.
  bool TooLong = false;
  // Where it ended: the caret behind the last replacement (before it,
  // backwards), or the match that did not fit; the start when nothing
  // was found.
  int Note = -1;
  int Start = 0;
  int End = 0;
  // The caret stands where an empty match was replaced: a search from it
  // passes over that place, as after selecting the empty match itself.
  bool EndsOnEmptyMatch = false;
};

TReplaceOutcome ReplaceAll(TReplaceSink& notes, const TReplaceRequest& request);

// The text that takes a match's place: the replacement text's escapes
// processed, each "%" standing for the matched text and "\%" for a "%",
// up to the first NUL an escape made.
std::string ReplacementText(const std::string& replaceText, const std::string& matched);

// Replace All's notes as a bare note array holds them (velconv, the tests).
class TNoteArrayReplaceSink : public TReplaceSink {
public:
  explicit TNoteArrayReplaceSink(TNoteArray& notes) : Notes(notes) {}

  int NoteCount() const override;
  const std::string& NoteText(int index) const override;
  void StoreNoteText(int index, std::string text) override;

private:
  TNoteArray& Notes;
};
