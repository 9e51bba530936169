#include "exchange/Csv.h"

#include <cstdint>
#include <string>

#include "files/FileStream.h"
#include "files/Progress.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

constexpr std::istream::int_type Eof = std::istream::traits_type::eof();

bool IsWhite(std::istream::int_type c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A field as read. A field this long never joins a note, so no more of it
// is kept, however long the line in the file. A value ends at its first
// NUL, as a note's values do.
struct TCsvField {
  static constexpr std::size_t Keep = TVelNote::MaxText;

  void Clear() {
    Value.clear();
    Length = 0;
    Ended = false;
    DropHeld();
  }
  void Add(std::istream::int_type c) {
    if (c == 0) Ended = true;
    if (Ended) return;
    if (Value.size() < Keep) Value += static_cast<char>(c);
    ++Length;
  }

  // Blanks inside an unquoted field, held until a character after them
  // shows they are not the blanks that end it.
  void Hold(std::istream::int_type c) {
    if (Held.size() < Keep) Held += static_cast<char>(c);
    ++HeldLength;
  }
  void TakeHeld() {
    for (const char c : Held) Add(static_cast<unsigned char>(c));
    // Past what is kept, only the length counts.
    if (!Ended) Length += HeldLength - Held.size();
    DropHeld();
  }
  void DropHeld() {
    Held.clear();
    HeldLength = 0;
  }

  std::string Value;
  std::size_t Length = 0;
  bool Ended = false;
  std::string Held;
  std::size_t HeldLength = 0;
};

// Drops the rest of a field: up to a comma (taken) or a line end (left).
void DiscardToSeparator(std::istream& in) {
  for (;;) {
    const std::istream::int_type c = in.peek();
    if (c == Eof || c == '\n') return;
    in.get();
    if (c == ',') return;
  }
}

// One field; false when the record has no more, which also happens at a
// line feed met before the field starts (that line feed is taken).
bool ReadField(std::istream& in, TCsvField& field) {
  field.Clear();
  if (!in) return false;
  std::istream::int_type c;
  for (;;) {
    c = in.get();
    if (c == Eof || c == '\n') return false;
    if (!IsWhite(c)) break;
  }
  if (c == ',') return true;

  if (c == '"') {
    // A quoted field runs to its closing quote, across line ends, which it
    // keeps as the notes' line breaks: a title with a break reads back as one.
    for (;;) {
      c = in.get();
      if (c == Eof) return true;
      if (c == '"') {
        if (in.peek() != '"') {
          DiscardToSeparator(in);
          return true;
        }
        in.get();
      }
      if (c == '\n') field.Add('\r');
      field.Add(c);
    }
  }

  // An unquoted field runs to the next comma or line end, with the blanks
  // inside it ("120 any st.") and any quote kept as they stand; the blanks
  // around it are not part of it.
  field.Add(c);
  for (;;) {
    c = in.peek();
    if (c == Eof || c == '\n') break;
    in.get();
    if (c == ',') break;
    if (IsWhite(c)) {
      field.Hold(c);
      continue;
    }
    field.TakeHeld();
    field.Add(c);
  }
  return true;
}

// The next record; empty lines (and lines of blanks) before it are passed
// over. Null at the end of the file.
std::unique_ptr<TVelNote> ReadRecord(std::istream& in, TCsvField& field) {
  while (!ReadField(in, field))
    if (!in || in.peek() == Eof) return nullptr;
  auto note = std::make_unique<TVelNote>(field.Value, std::string());
  // A field that would take the text to its limit is left out; shorter
  // ones after it may still fit.
  std::string text;
  while (ReadField(in, field)) {
    if (text.size() + field.Length < TVelNote::MaxText) {
      text += field.Value;
      text += "\r\n";
    }
  }
  note->SetText(text);
  return note;
}

void AppendQuoted(std::string& record, const char* begin, const char* end) {
  record += '"';
  for (const char* p = begin; p != end; ++p) {
    if (*p == '"') record += '"';
    record += *p;
  }
  record += '"';
}

// The title, then one field per line of text. Any break ends a line of the
// text. A break in the title stays in its quoted field, written as the
// stream's line end, so that the title reads back as one field.
void FormatRecord(const TVelNote& note, std::string& record) {
  record.clear();
  std::string title;
  for (std::size_t i = 0; i < note.Title.size(); ++i) {
    const char c = note.Title[i];
    if (c == '\r' && i + 1 < note.Title.size() && note.Title[i + 1] == '\n') continue;
    title += c == '\r' ? '\n' : c;
  }
  AppendQuoted(record, title.data(), title.data() + title.size());
  const char* p = note.Text.data();
  const char* const end = p + note.Text.size();
  const char* lineStart = p;
  while (p != end) {
    if (*p != '\r' && *p != '\n') {
      ++p;
      continue;
    }
    record += ',';
    AppendQuoted(record, lineStart, p);
    if (*p == '\r' && p + 1 != end && p[1] == '\n') ++p;
    lineStart = ++p;
  }
  if (lineStart != end) {
    record += ',';
    AppendQuoted(record, lineStart, end);
  }
  record += '\n';
}

}  // namespace

int ReadCsv(TVelFile& file, const std::string& name) {
  int opening;
  std::string nothing;
  std::unique_ptr<TUInStream> in = file.OpenForReading(name, true, 0, nothing, opening);
  if (!in) return opening;

  // Any file reads as CSV; malformed lines only change where fields are cut.
  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_CSV_READ), 0);
  TCsvField field;
  std::uint32_t count = 0;
  while (std::unique_ptr<TVelNote> note = ReadRecord(*in, field)) {
    if (file.Notes->Add(note) < 0) return StatusDocumentFull;
    progress.Update(++count);
  }
  return in->bad() ? StatusReadError : StatusOk;
}

int WriteCsv(TVelFile& file, const std::string& name) {
  std::unique_ptr<TUOutStream> out = OpenOutput(name, true, file.CreateNew);
  if (!out) return StatusCannotCreate;
  const unsigned count = file.Notes->Count();
  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_CSV_WRITE), count);
  std::string record;
  for (unsigned i = 0; i < count; ++i) {
    FormatRecord(*file.Notes->At(i), record);
    out->write(record.data(), static_cast<std::streamsize>(record.size()));
    if (!*out) return StatusWriteError;
    progress.Update(i + 1);
  }
  if (!out->Commit()) return StatusWriteError;
  return StatusOk;
}
