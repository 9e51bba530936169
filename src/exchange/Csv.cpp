// Comma-separated values: one line per note, the title first and then one
// field per line of text. Written files quote every field.
#include <cstdint>
#include <string>

#include "files/FileStream.h"
#include "files/Progress.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

constexpr std::istream::int_type Eof = std::istream::traits_type::eof();

bool IsWhite(std::istream::int_type c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A field as read. A field this long never joins a note, so no more of it
// is kept, however long the line in the file.
struct TCsvField {
  static constexpr std::size_t Keep = TVelNote::MaxText;

  void Clear() {
    Value.clear();
    Length = 0;
  }
  void Add(std::istream::int_type c) {
    if (Value.size() < Keep) Value += static_cast<char>(c);
    ++Length;
  }

  std::string Value;
  std::size_t Length = 0;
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
    // A quoted field ends at its line: a line feed is left for the record.
    for (;;) {
      c = in.peek();
      if (c == Eof || c == '\n') return true;
      in.get();
      if (c == '"') {
        if (in.peek() != '"') {
          DiscardToSeparator(in);
          return true;
        }
        in.get();
      }
      field.Add(c);
    }
  }

  // Unquoted fields hold no blanks: whatever follows one is dropped.
  field.Add(c);
  for (;;) {
    c = in.peek();
    if (c == Eof || c == '\n') return true;
    in.get();
    if (c == ',') return true;
    if (IsWhite(c)) {
      DiscardToSeparator(in);
      return true;
    }
    field.Add(c);
  }
}

std::unique_ptr<TVelNote> ReadRecord(std::istream& in, TCsvField& field) {
  if (!ReadField(in, field)) return nullptr;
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

// The title, then one field per line of text. Any break ends a line: a
// line feed inside a quoted field would be cut there when read back.
void FormatRecord(const TVelNote& note, std::string& record) {
  record.clear();
  AppendQuoted(record, note.Title.data(), note.Title.data() + note.Title.size());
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

int TVelFile::ReadCsv(const std::string& name) {
  if (!TakeFileTimes(name)) return StatusCannotOpen;
  bool readOnly = false;
  std::unique_ptr<TUInStream> in = OpenInput(name, true, readOnly);
  if (!in) return StatusCannotOpen;
  if (readOnly) OpenedReadOnly = true;

  // Any file reads as CSV; malformed lines only change where fields are cut.
  // An empty line ends the import.
  TUProgress progress(Parent, LoadText(IDS_PROGRESS_CSV_READ), 0);
  TCsvField field;
  std::uint32_t count = 0;
  while (std::unique_ptr<TVelNote> note = ReadRecord(*in, field)) {
    if (Notes->Add(note) < 0) return StatusDocumentFull;
    progress.Update(++count);
  }
  return in->bad() ? StatusReadError : StatusOk;
}

int TVelFile::WriteCsv(const std::string& name) {
  std::unique_ptr<TUOutStream> out = OpenOutput(name, true);
  if (!out) return StatusCannotCreate;
  const unsigned count = Notes->Count();
  TUProgress progress(Parent, LoadText(IDS_PROGRESS_CSV_WRITE), count);
  std::string record;
  for (unsigned i = 0; i < count; ++i) {
    FormatRecord(*Notes->At(i), record);
    out->write(record.data(), static_cast<std::streamsize>(record.size()));
    if (!*out) return StatusWriteError;
    progress.Update(i + 1);
  }
  if (!out->Commit()) return StatusWriteError;
  return StatusOk;
}
