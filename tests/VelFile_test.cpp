/*
 * Checks reading and writing through TVelFile by building small files in a test directory and
 * comparing what comes back with tables of expected results. Most input images come from the
 * native writer, so a fault there shows up in the reading tests as well. A case usually gets its
 * own note array, its own TVelFile and, where messages matter, its own sink, so no note, flag or
 * message carries over from the case before. Status codes are mostly compared as plain numbers,
 * which makes their values part of what is tested.
 */
#include "files/VelFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

std::vector<std::string> Titles(const TNoteArray& notes) {
  std::vector<std::string> titles;
  for (unsigned i = 0; i < notes.Count(); ++i) titles.push_back(notes.At(i)->Title);
  return titles;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, so the
// calling test goes on with a partly filled array.
void Fill(TNoteArray& notes, const std::vector<std::string>& titles) {
  for (const std::string& title : titles) {
    auto note = std::make_unique<TVelNote>(title, "text of " + title);
    ASSERT_GE(notes.Add(note), 0);
  }
}

// A native file written by the native writer.
std::string NativeImage(const TestDir& dir, const std::vector<std::string>& titles) {
  TNoteArray notes;
  Fill(notes, titles);
  TVelFile file(&notes);
  // The name is fixed, so a second call with the same directory overwrites the first file. Callers
  // that need several images keep the returned bytes; EXPECT is used because this function returns
  // a value.
  EXPECT_EQ(file.WriteNotes(dir.File("source.vel")), 0);
  return ReadBytes(dir.File("source.vel"));
}

// One MGC card whose picture the reader leaves out.
std::string CardWithPicture() {
  const std::string picture(6, '\x7F');
  // The card's data starts right after the three signature bytes, the two-byte card count and the
  // single 52-byte index entry, at offset 57. The entry must hold this offset, so another entry
  // would move it by 52.
  const std::uint32_t dataAt = 5 + 52;
  std::string entry(52, '\0');
  // The offset takes bytes 6 to 9 of the entry and the title starts at 11. The bytes left at zero
  // end the title after its seven letters.
  entry.replace(6, 4, U32(dataAt));
  entry.replace(11, 7, "Picture");
  return "MGC" + U16(1) + entry + U16(std::uint16_t(picture.size())) + std::string(8, '\0') +
         picture + U16(4) + "card";
}

// The explicit length keeps the zero byte; built from a plain C string, the junk would stop after
// three bytes.
const std::string BinaryJunk = std::string("\x01\x02\x03\x00\x04\x05\xFE\xFF", 8) + "junk";

struct FallbackCase {
  const char* Name;
  std::string Image;  // empty: the Cardfile fixture
  TVelFormat Given;
  int Status;
  std::vector<std::string> Titles;
  std::vector<unsigned> Messages;
};

TEST(VelFile, ReadAnyFallsBackToNativeCardfileAndText) {
  TestDir dir("velfile-any");
  const std::string native = NativeImage(dir, {"one", "two"});
  std::string damaged = native;
  // The header stays intact, so the file is still recognised as native and must end the search
  // with status 3 and a message, not be offered to another reader.
  damaged[6] = '\x02';  // the first record's tag
  // The contents win over the given format: a native image opens as native even when text or
  // Cardfile is asked for. The given format still counts when native declines: the same bytes with
  // an unknown kind give 4 as all files, but read as text when text was named.
  const std::vector<FallbackCase> cases = {
      {"native given as all files", native, TVelFormat::AllFiles, 0, {"one", "two"}, {}},
      {"native given as text", native, TVelFormat::Text, 0, {"one", "two"}, {}},
      {"native given as Cardfile", native, TVelFormat::Cardfile, 0, {"one", "two"}, {}},
      {"Cardfile given as native", "", TVelFormat::Native, 0, {"A", "B", "C"}, {}},
      {"Cardfile given as autosave", "", TVelFormat::Autosave, 0, {"A", "B", "C"}, {}},
      {"text given as native", "Title\r\n\r\nBody\r\n", TVelFormat::Native, 0, {"Title"}, {}},
      // CSV reads any file, so junk that reaches it would not decline.
      {"binary given as native", BinaryJunk, TVelFormat::Native, 4, {}, {}},
      {"binary given as all files", BinaryJunk, TVelFormat::AllFiles, 4, {}, {}},
      // The native magic, then a kind we do not know: no text, whatever follows.
      {"native magic given as all files",
       "\x8C\xD5Title\r\n\r\nBody\r\n",
       TVelFormat::AllFiles,
       4,
       {},
       {}},
      {"native magic given as text",
       "\x8C\xD5Title\r\n\r\nBody\r\n",
       TVelFormat::Text,
       0,
       {"\x8C\xD5Title"},
       {}},
      {"damaged native stops the search",
       damaged,
       TVelFormat::AllFiles,
       3,
       {},
       {IDS_ERROR_READING}},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path = Fixture("abc.crd");
    if (!c.Image.empty()) {
      path = dir.File("input");
      WriteBytes(path, c.Image);
    }
    TNoteArray notes;
    RecordingSink sink;
    TVelFile file(&notes, &sink);
    const int status = file.ReadAny(path, c.Given);
    EXPECT_EQ(status, c.Status);
    EXPECT_EQ(Titles(notes), c.Titles);
    EXPECT_EQ(sink.Messages, c.Messages);
  }
}

// ReadFormat returns a simplified result while LastReaderStatus keeps the reader's own code.
// Skipped graphics (7) and a full document (10) return 0 with a message, damage (3) and a short
// file (5) are returned with a message, and 4 is returned silently.
TEST(VelFile, ReadFormatTurnsStatusesIntoMessages) {
  TestDir dir("velfile-messages");
  std::vector<std::string> many;
  char title[16];
  for (int i = 0; i < 8000; ++i) {
    // Zero padding gives every title the same six characters, so text order equals number order,
    // and the buffer of 16 has room to spare.
    std::snprintf(title, sizeof title, "n%05d", i);
    many.push_back(title);
  }
  const std::string full = NativeImage(dir, many);
  std::string damaged = NativeImage(dir, {"one"});
  // Flipping one bit leaves the file's length unchanged, so the reader must notice wrong contents
  // (3) and not a missing end (5).
  damaged[damaged.size() - 8 - 3 - 1] ^= 0x20;  // a byte of the text

  struct Case {
    const char* Name;
    std::string Image;
    TVelFormat Format;
    std::vector<std::string> Held;  // notes already in the document
    int Result;
    int ReaderStatus;
    std::vector<unsigned> Messages;
  };
  const std::vector<Case> cases = {
      {"success", NativeImage(dir, {"one"}), TVelFormat::Native, {}, 0, 0, {}},
      {"graphics left out",
       CardWithPicture(),
       TVelFormat::Cardfile,
       {},
       0,
       7,
       {IDS_GRAPHICS_SKIPPED}},
      {"document full", full, TVelFormat::Native, {"held"}, 0, 10, {IDS_DOCUMENT_FULL}},
      {"damaged", damaged, TVelFormat::Native, {}, 3, 3, {IDS_ERROR_READING}},
      {"cut short",
       std::string("\x8C\xD5\x01", 3),
       TVelFormat::Native,
       {},
       5,
       5,
       {IDS_ERROR_READING}},
      {"too short for a header", std::string("\x8C", 1), TVelFormat::Native, {}, 4, 4, {}},
      {"not this format", "plain text\r\n", TVelFormat::Native, {}, 4, 4, {}},
      {"all files asks no reader", "plain text\r\n", TVelFormat::AllFiles, {}, 4, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.File("input");
    WriteBytes(path, c.Image);
    TNoteArray notes;
    // Held notes go in before the read; the "document full" case needs its one note there so that
    // 8000 more cannot all fit.
    Fill(notes, c.Held);
    RecordingSink sink;
    TVelFile file(&notes, &sink);
    EXPECT_EQ(file.ReadFormat(path, c.Format), c.Result);
    EXPECT_EQ(file.LastReaderStatus, c.ReaderStatus);
    EXPECT_EQ(sink.Messages, c.Messages);
  }

  // The notes read before the document filled up stay.
  const std::string path = dir.File("full.vel");
  WriteBytes(path, full);
  TNoteArray notes;
  Fill(notes, {"held"});
  TVelFile file(&notes);
  EXPECT_EQ(file.ReadFormat(path, TVelFormat::Native), 0);
  // The held note takes one place, so 7999 of the file's 8000 notes were added before the limit
  // stopped the read.
  EXPECT_EQ(notes.Count(), 8000u);
}

// The same bytes are read as native and as autosave, which shows that the requested format, not
// the contents, sets OpenedReadOnly. A failed autosave read must leave the flag off.
TEST(VelFile, AutosaveCopyOpensReadOnly) {
  TestDir dir("velfile-autosave");
  const std::string path = dir.File("copy.asv");
  WriteBytes(path, NativeImage(dir, {"one"}));
  {
    TNoteArray notes;
    TVelFile file(&notes);
    EXPECT_EQ(file.ReadFormat(path, TVelFormat::Native), 0);
    EXPECT_FALSE(file.OpenedReadOnly);
  }
  {
    TNoteArray notes;
    TVelFile file(&notes);
    EXPECT_EQ(file.ReadFormat(path, TVelFormat::Autosave), 0);
    EXPECT_TRUE(file.OpenedReadOnly);
    EXPECT_EQ(Titles(notes), std::vector<std::string>{"one"});
  }
  {
    // The length of 6 keeps the zero bytes in the string. The file begins as native but ends too
    // early, hence status 5.
    WriteBytes(path, std::string("\x8C\xD5\x01\x00\x05\x00", 6));
    TNoteArray notes;
    TVelFile file(&notes);
    EXPECT_EQ(file.ReadFormat(path, TVelFormat::Autosave), 5);
    EXPECT_FALSE(file.OpenedReadOnly);
  }
}

TEST(VelFile, WriteFormatRunsTheFormatsWriter) {
  struct Case {
    TVelFormat Format;
    const char* Start;  // the file's first bytes; null for text formats
  };
  const std::vector<Case> cases = {
      {TVelFormat::Native, "\x8C\xD5"},   {TVelFormat::Autosave, "\x8C\xD5"},
      {TVelFormat::AllFiles, "\x8C\xD5"}, {TVelFormat::Cardfile, "MGC"},
      {TVelFormat::Csv, nullptr},         {TVelFormat::Text, nullptr},
  };
  TestDir dir("velfile-write");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Format));
    TNoteArray notes;
    Fill(notes, {"Title"});
    TVelFile writer(&notes);
    const std::string path = dir.File("out");
    ASSERT_EQ(writer.WriteFormat(path, c.Format), 0);
    const std::string bytes = ReadBytes(path);
    if (c.Start) {
      // Start is measured as a C string, which works because neither signature contains a zero
      // byte: two bytes are compared for native, three for Cardfile.
      EXPECT_EQ(bytes.substr(0, std::string(c.Start).size()), c.Start);
    } else {
      // Text formats have no signature, so the title itself is looked for: CSV puts a quote before
      // it, plain text starts with it directly.
      EXPECT_EQ(bytes.substr(0, 2), c.Format == TVelFormat::Csv ? "\"T" : "Ti");
    }
    TNoteArray back;
    TVelFile reader(&back);
    // AllFiles writes a native file, but ReadFormat asks no reader for AllFiles and would return
    // 4, so that case is read back as native.
    EXPECT_EQ(
        reader.ReadFormat(path, c.Format == TVelFormat::AllFiles ? TVelFormat::Native : c.Format),
        0);
    EXPECT_EQ(Titles(back), std::vector<std::string>{"Title"});
  }
}

// Case is ignored and only the last extension counts, so "notes.vel.bak" is not native. A dot in a
// directory name does not count, with either kind of slash.
TEST(VelFile, FormatFromExtension) {
  const std::vector<std::pair<const char*, TVelFormat>> cases = {
      {"notes.vel", TVelFormat::Native},        {"NOTES.VEL", TVelFormat::Native},
      {"cards.Crd", TVelFormat::Cardfile},      {"table.csv", TVelFormat::Csv},
      {"copy.ASV", TVelFormat::Autosave},       {"plain.txt", TVelFormat::Text},
      {"C:\\dir\\plain.TXT", TVelFormat::Text}, {"notes.vel.bak", TVelFormat::AllFiles},
      {"notes.velx", TVelFormat::AllFiles},     {"notes", TVelFormat::AllFiles},
      {"notes.", TVelFormat::AllFiles},         {"dir.vel/notes", TVelFormat::AllFiles},
      {"dir.vel\\notes", TVelFormat::AllFiles}, {"", TVelFormat::AllFiles},
  };
  for (const auto& [name, format] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FormatFromExtension(name), format);
  }
}

TEST(VelFile, EveryStatusHasItsOwnMeaning) {
  std::set<std::string> meanings;
  for (int status = 0; status <= 10; ++status) meanings.insert(StatusMeaning(status));
  // A set drops duplicates, so 11 entries for the statuses 0 to 10 prove that no two share a text.
  // Adding a status means changing the loop's bound, this count and the out-of-range value 11
  // below.
  EXPECT_EQ(meanings.size(), 11u);
  EXPECT_EQ(meanings.count(StatusMeaning(11)), 0u);
  EXPECT_EQ(meanings.count(StatusMeaning(-1)), 0u);
}

}  // namespace

// A failed system read in the middle of a file must not pass for its end:
// every reader reports a read error instead of a partial success.
TEST(VelFile, AFailedReadIsAReadErrorInEveryReader) {
  TestDir dir("velfile-read-fail");
  std::vector<std::string> titles;
  for (int i = 0; i < 40; ++i) titles.push_back("note " + std::to_string(100 + i));
  // This call also leaves source.vel in the directory, and the native case below reads that file.
  // Another NativeImage call before the loop would replace it.
  const std::string native = NativeImage(dir, titles);
  // Guards the premise of the test: the failure has to strike partway through, which a very small
  // file might not allow.
  ASSERT_GT(native.size(), 1024u);

  TNoteArray notes;
  Fill(notes, titles);
  TVelFile writer(&notes);
  ASSERT_EQ(writer.WriteCards(dir.File("cards.crd")), 0);
  ASSERT_EQ(writer.WriteCsv(dir.File("notes.csv")), 0);
  ASSERT_EQ(writer.WriteText(dir.File("notes.txt")), 0);

  struct Case {
    const char* Name;
    // The cases call the readers directly instead of through ReadFormat, so the reader's own
    // status is what gets compared.
    std::function<int(TVelFile&)> Read;
  };
  const std::vector<Case> cases = {
      {"native", [&](TVelFile& f) { return f.ReadNotes(dir.File("source.vel")); }},
      {"cardfile", [&](TVelFile& f) { return f.ReadCards(dir.File("cards.crd")); }},
      {"csv", [&](TVelFile& f) { return f.ReadCsv(dir.File("notes.csv")); }},
      {"text", [&](TVelFile& f) { return f.ReadText(dir.File("notes.txt")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TNoteArray read;
    TVelFile file(&read);
    // Created only after all the files are written, so the fault cannot touch the writers, and
    // inside the loop so that each reader gets a freshly set one.
    FaultyFiles faulty;
    faulty.FailRead = 2;
    EXPECT_EQ(c.Read(file), StatusReadError);
  }
}
