// Whole notes as clipboard text: the form a copied note takes, and turning
// pasted text into notes of a document.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/VelNote.h"

class TVelDocument;

// The bytes a copied note puts on the clipboard: the title, CR LF, the text
// as stored, and the terminating NUL (included in the result).
std::string NoteClipboardForm(const TVelNote& note);
// Its length, NUL included: what a buffer must hold.
std::size_t NoteClipboardSize(const TVelNote& note);
// Writes the same bytes, NUL included; false when the stream failed.
bool WriteNoteClipboardForm(std::ostream& out, const TVelNote& note);

struct TPasteOutcome {
  unsigned Added = 0;         // notes added to the document
  int LastIndex = -1;         // index of the last note added, now current; -1: none
  bool DocumentFull = false;  // a section was left out because the document held 8000 notes
};

// Sections of pasted text as notes, not yet in any document.
struct TPastedNotes {
  std::vector<std::unique_ptr<TVelNote>> Notes;
  bool DocumentFull = false;  // a section was left out: no room for it
};

// Reads sections as a text file holds them (a leading form-feed line
// skipped, leading white space of lines kept), at most `room` of them; a
// section beyond those is left out and sets DocumentFull.
TPastedNotes ReadPastedNotes(std::istream& in, unsigned room);
// Adds the notes to the document in one step, so that the views rebuild
// their lists once and make the last note current.
TPasteOutcome AddPastedNotes(TPastedNotes& pasted, TVelDocument& document);

// Both: the notes added are those that fit; a section that finds the
// document full is dropped and ends the paste. An empty text adds nothing
// and is not full even in a full document: callers that must refuse a full
// document up front check NoteCount themselves.
TPasteOutcome PasteTextNotes(std::istream& in, TVelDocument& document);
// The same over text in memory, ending at its first NUL or after length bytes.
TPasteOutcome PasteTextNotes(const char* text, std::size_t length, TVelDocument& document);
