#include "exchange/TextFormat.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "files/FileStream.h"
#include "files/Progress.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

constexpr std::istream::int_type Eof = std::istream::traits_type::eof();
constexpr char FormFeed = '\f';

// How much of a file must look like text before the reader takes it.
constexpr int TextCheckSize = 256;

// A line this long can never join a note's text, so no more of it is kept:
// a file of one endless line costs no more memory than a full note.
constexpr std::size_t LineKeep = TVelNote::MaxText + 1;

bool IsWhite(std::istream::int_type c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes of 128 and above are characters of the code page, not controls.
bool IsControl(std::istream::int_type c) {
  return (c >= 0 && c < 0x20) || c == 0x7F;
}

struct TTextLine {
  std::string Kept;        // the line, or its first LineKeep characters
  std::size_t Length = 0;  // the whole line's length
  bool HasText = false;    // holds a character that is not white space
};

// One line without its line feed and without one carriage return at its
// end; false at the end of the stream when no character is left. A line
// ends at its first NUL, as a note's values do: the rest is passed over.
bool ReadLine(std::istream& in, TTextLine& line) {
  line.Kept.clear();
  line.Length = 0;
  line.HasText = false;
  std::istream::int_type last = Eof;
  bool read = false;
  bool ended = false;
  for (;;) {
    const std::istream::int_type c = in.get();
    if (c == Eof) {
      if (!read) return false;
      break;
    }
    read = true;
    if (c == '\n') break;
    if (c == 0) ended = true;
    if (ended) continue;
    if (!IsWhite(c)) line.HasText = true;
    if (line.Kept.size() < LineKeep) line.Kept += static_cast<char>(c);
    ++line.Length;
    last = c;
  }
  if (last == '\r') {
    if (line.Kept.size() == line.Length) line.Kept.pop_back();
    --line.Length;
  }
  return true;
}

// A title on one line: each line break (CR LF, or a CR or LF alone) a space.
std::string OneLine(const std::string& title) {
  std::string line;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] == '\r' && i + 1 < title.size() && title[i + 1] == '\n') continue;
    line += title[i] == '\r' || title[i] == '\n' ? ' ' : title[i];
  }
  return line;
}

// The note's CR LF breaks as line feeds, which the stream writes as CR LF.
void AppendLines(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
}

// After a form feed: the line feed, or carriage return and optional line feed.
void SkipLineEnd(std::istream& in) {
  const std::istream::int_type c = in.peek();
  if (c == '\n') {
    in.get();
  } else if (c == '\r') {
    in.get();
    if (in.peek() == '\n') in.get();
  }
}

}  // namespace

void SkipFormFeed(std::istream& in) {
  if (in.peek() != FormFeed) return;
  in.get();
  SkipLineEnd(in);
}

std::unique_ptr<TVelNote> ReadTextNote(std::istream& in) {
  TTextLine line;
  if (!ReadLine(in, line)) return nullptr;
  auto note = std::make_unique<TVelNote>();
  note->SetTitle(line.Kept);

  // Blank lines before the first line with text are dropped; later ones stay.
  std::string text;
  bool started = false;
  for (;;) {
    const std::istream::int_type c = in.peek();
    if (c == Eof) break;
    if (c == FormFeed) {
      in.get();
      SkipLineEnd(in);
      break;
    }
    ReadLine(in, line);
    if (!started && !line.HasText) continue;
    started = true;
    if (text.size() + line.Length < TVelNote::MaxText) {
      text += line.Kept;
      text += "\r\n";
    }
  }
  note->SetText(text);
  return note;
}

int ReadText(TVelFile& file, const std::string& name) {
  int opening;
  std::string start;
  std::unique_ptr<TUInStream> in = file.OpenForReading(name, true, TextCheckSize, start, opening);
  if (!in) return opening;
  for (const char c : start) {
    const std::istream::int_type code = static_cast<unsigned char>(c);
    if (IsControl(code) && !IsWhite(code)) return StatusNotThisFormat;
  }

  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_TEXT_READ), 0);
  SkipFormFeed(*in);
  std::uint32_t count = 0;
  while (std::unique_ptr<TVelNote> note = ReadTextNote(*in)) {
    if (file.Notes->Add(note) < 0) return StatusDocumentFull;
    progress.Update(++count);
  }
  return in->bad() ? StatusReadError : StatusOk;
}

int WriteText(TVelFile& file, const std::string& name) {
  std::unique_ptr<TUOutStream> out = OpenOutput(name, true, file.CreateNew);
  if (!out) return StatusCannotCreate;
  const unsigned count = file.Notes->Count();
  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_TEXT_WRITE), count);

  // The stream writes each line feed as CR LF, so the texts' own CR LF
  // breaks go to it as line feeds; a title stays on its line.
  std::string section;
  for (unsigned i = 0; i < count; ++i) {
    const TVelNote& note = *file.Notes->At(i);
    std::string_view text = note.Text;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
      text.remove_suffix(2);
    else if (!text.empty() && text.back() == '\n')
      text.remove_suffix(1);
    section.clear();
    if (i > 0) section += "\f\n";
    section += OneLine(note.Title);
    section += "\n\n";
    AppendLines(section, text);
    section += '\n';
    out->write(section.data(), static_cast<std::streamsize>(section.size()));
    if (!*out) return StatusWriteError;
    progress.Update(i + 1);
  }
  if (!out->Commit()) return StatusWriteError;
  return StatusOk;
}
