/*
 * Generates repeatable word-like notes from a fixed-seed generator and writes them as native or
 * CSV files. MakeBenchDocument is the common source: BenchDocument keeps one result for the whole
 * process, while WriteBenchDocument fills a fresh array and saves it. WriteImportFile makes
 * shorter notes from its own generator, lets WriteCsv save them, then rewrites that file with its
 * lines rearranged. The text depends on the sequence of draws, so an added or dropped draw changes
 * what follows it.
 */
#include "BenchDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "exchange/Csv.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"

namespace {

// A fixed generator, so every run measures the same bytes.
class TWordSource {
public:
  std::uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }

  std::string Word() {
    static const char* const syllables[] = {"ka", "lo", "mer", "an", "ti", "su", "vel", "do",
                                            "ra", "ne", "qui", "st", "or", "ba", "xe",  "ul"};
    std::string word;
    const unsigned count = 1 + Next() % 4;
    for (unsigned i = 0; i < count; ++i) word += syllables[Next() % 16];
    return word;
  }

private:
  // Must not be zero: shifting and XORing zero gives zero again, and each word would then be "ka".
  std::uint32_t State = 0x9E3779B9u;
};

std::string NoteText(TWordSource& words) {
  // 3600 to 4399 bytes. The last pass can overshoot by at most 13 (from size - 1, two separator
  // characters and a 12-letter word), so the reserve avoids regrowth.
  const std::size_t size = 3600 + words.Next() % 800;
  std::string text;
  text.reserve(size + 80);
  std::size_t lineStart = 0;
  while (text.size() < size) {
    // The limit of 60 to 71 is drawn anew for each word, so line lengths vary; a line longer than
    // 71 is sure to break.
    if (text.size() - lineStart > 60 + words.Next() % 12) {
      text += "\r\n";
      lineStart = text.size();
    } else if (text.size() > lineStart) {
      text += words.Next() % 9 == 0 ? ", " : " ";
    }
    text += words.Word();
  }
  return text;
}

}  // namespace

void MakeBenchDocument(TNoteArray& notes) {
  TWordSource words;
  notes.Reserve(BenchNoteCount);
  for (unsigned i = 0; i < BenchNoteCount; ++i) {
    // The number first keeps the titles unique; the word makes them look like titles.
    char number[16];
    std::snprintf(number, sizeof number, "%04u ", i);
    auto note = std::make_unique<TVelNote>(number + words.Word(), NoteText(words));
    notes.Add(note);
  }
}

TNoteArray& BenchDocument() {
  static const std::unique_ptr<TNoteArray> notes = [] {
    auto made = std::make_unique<TNoteArray>();
    MakeBenchDocument(*made);
    return made;
  }();
  return *notes;
}

std::string BenchDir() {
  const char* dir = std::getenv("VEL_BENCH_DIR");
  // An empty variable counts as unset; callers append "/name", which would otherwise point at the
  // root folder.
  return dir && *dir ? dir : ".";
}

int WriteBenchDocument(const std::string& path, bool encrypted, TEncryptionLevel level) {
  TNoteArray notes;
  MakeBenchDocument(notes);
  TVelFile file(&notes);
  file.DocTitle = "Benchmark document";
  file.Encrypted = encrypted;
  file.Level = level;
  if (encrypted && level == TEncryptionLevel::Compatible) file.Password = BenchPassword;
  // A refused password returns before WriteNotes, so the file at the path is not touched.
  if (encrypted && level == TEncryptionLevel::Strong && !file.SealKey.SetPassword(BenchPassword))
    return StatusWriteError;
  return WriteNotes(file, path);
}

bool WriteImportFile(const std::string& path, TImportOrder order) {
  TWordSource words;
  TNoteArray notes;
  notes.Reserve(BenchNoteCount);
  for (unsigned i = 0; i < BenchNoteCount; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%04u ", i);
    auto note = std::make_unique<TVelNote>(number + words.Word(),
                                           words.Word() + " " + words.Word() + " " + words.Word());
    notes.Add(note);
  }
  // Written in title order, one record per line; then the lines are put in
  // the order asked for.
  TVelFile file(&notes);
  if (WriteCsv(file, path) != StatusOk) return false;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  std::string bytes;
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, got);
  std::fclose(in);

  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    // Each line keeps its '\n', so the pieces can be written back in a new order without adding
    // separators.
    std::size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  if (order == TImportOrder::Reversed) {
    std::vector<std::string> reversed(lines.rbegin(), lines.rend());
    lines.swap(reversed);
  } else if (order == TImportOrder::Shuffled) {
    // Fisher-Yates from the end: with 8000 lines, slot 7999 is first swapped with slot Next() %
    // 8000. The draws continue the generator that made the notes.
    for (std::size_t i = lines.size(); i > 1; --i) std::swap(lines[i - 1], lines[words.Next() % i]);
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool written = true;
  for (const std::string& line : lines)
    written = written && std::fwrite(line.data(), 1, line.size(), out) == line.size();
  // fclose comes first so that the file is closed even after a failed write; it also reports
  // errors in flushing buffered bytes.
  return std::fclose(out) == 0 && written;
}
