// Whole notes as clipboard text. Pasting shares the section parser of text
// files, so a note copied out and pasted back comes in as a text file would.
#include "exchange/NoteClipboard.h"

#include <cstring>
#include <memory>
#include <streambuf>

#include "exchange/TextFormat.h"
#include "model/NoteArray.h"
#include "model/VelDocument.h"

namespace {

// Reads text in place: clipboard text can be large, and is read once.
class TMemoryBuf : public std::streambuf {
public:
  TMemoryBuf(const char* text, std::size_t length) {
    char* begin = const_cast<char*>(text);  // the get area is never written
    setg(begin, begin, begin + length);
  }
};

}  // namespace

std::string NoteClipboardForm(const TVelNote& note) {
  std::string form;
  form.reserve(NoteClipboardSize(note));
  form += note.Title;
  form += "\r\n";
  form += note.Text;
  form += '\0';
  return form;
}

std::size_t NoteClipboardSize(const TVelNote& note) {
  return note.Title.size() + note.Text.size() + 3;
}

bool WriteNoteClipboardForm(std::ostream& out, const TVelNote& note) {
  out.write(note.Title.data(), static_cast<std::streamsize>(note.Title.size()));
  out.write("\r\n", 2);
  out.write(note.Text.data(), static_cast<std::streamsize>(note.Text.size()));
  out.put('\0');
  out.flush();
  return static_cast<bool>(out);
}

TPastedNotes ReadPastedNotes(std::istream& in, unsigned room) {
  TPastedNotes pasted;
  SkipFormFeed(in);
  while (std::unique_ptr<TVelNote> note = ReadTextNote(in)) {
    if (pasted.Notes.size() >= room) {
      pasted.DocumentFull = true;
      break;
    }
    pasted.Notes.push_back(std::move(note));
  }
  return pasted;
}

TPasteOutcome AddPastedNotes(TPastedNotes& pasted, TVelDocument& document) {
  TPasteOutcome outcome;
  outcome.Added = document.AddNotes(pasted.Notes, outcome.LastIndex);
  // AddNotes refuses only what a full document has no room for.
  outcome.DocumentFull = pasted.DocumentFull || outcome.Added < pasted.Notes.size();
  return outcome;
}

TPasteOutcome PasteTextNotes(std::istream& in, TVelDocument& document) {
  const unsigned count = document.NoteCount();
  TPastedNotes pasted =
      ReadPastedNotes(in, count < TNoteArray::MaxNotes ? TNoteArray::MaxNotes - count : 0);
  return AddPastedNotes(pasted, document);
}

TPasteOutcome PasteTextNotes(const char* text, std::size_t length, TVelDocument& document) {
  if (!text) length = 0;
  if (length) {
    const void* nul = std::memchr(text, '\0', length);
    if (nul) length = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
  }
  TMemoryBuf buffer(text ? text : "", length);
  std::istream in(&buffer);
  return PasteTextNotes(in, document);
}
