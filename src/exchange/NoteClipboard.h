// Whole notes as clipboard text: the form a copied note takes, and turning
// pasted text into notes of a document.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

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
  int LastIndex = -1;         // index of the last note added when it was added; -1: none
  bool DocumentFull = false;  // a section was left out because the document held 8000 notes
};

// Called with each added note's index, right after AddNote (the document has
// notified its views already).
using TNoteAddedHook = std::function<void(int index)>;

// Reads sections as a text file holds them (a leading form-feed line
// skipped, leading white space of lines kept) and adds each as a note. A
// section that finds the document full is dropped and ends the paste; the
// notes added before it stay. An empty text adds nothing and is not full
// even in a full document: callers that must refuse a full document up
// front check NoteCount themselves.
TPasteOutcome PasteTextNotes(std::istream& in, TVelDocument& document,
                             const TNoteAddedHook& added = TNoteAddedHook());
// The same over text in memory, ending at its first NUL or after length bytes.
TPasteOutcome PasteTextNotes(const char* text, std::size_t length, TVelDocument& document,
                             const TNoteAddedHook& added = TNoteAddedHook());
