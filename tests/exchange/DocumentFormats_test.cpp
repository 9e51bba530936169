// Every reader on every prefix of a good file: a file cut short must give a
// status, never a crash, a hang or a read past the data (the sanitizer
// builds catch those), and a binary file cut short must never read as whole.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "exchange/Cardfile.h"
#include "exchange/Csv.h"
#include "exchange/DocumentFormats.h"
#include "exchange/TextFormat.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

const char* const Password = "truncated";

// Three notes in title order, one with bytes of 128 and above.
void FillDocument(TNoteArray& notes) {
  const std::pair<const char*, const char*> contents[] = {
      {"Caf\xE9 cr\xE8me", "\xC0 la carte: cr\xE8me br\xFBl\xE9\x65\r\n\xA3 4.50 each"},
      {"Groceries", "milk\r\neggs\r\n\r\nbread"},
      {"Phone", "555 1234\r\nask for \"Bob\", evenings"},
  };
  for (const auto& [title, text] : contents) {
    auto note = std::make_unique<TVelNote>(title, text);
    notes.Add(note);
  }
}

// Writes the document with one of our writers and returns the file's bytes.
std::string Written(const TestDir& dir, TVelFormat format, bool encrypted,
                    TEncryptionLevel level = TEncryptionLevel::Compatible) {
  TNoteArray notes;
  FillDocument(notes);
  TVelFile file(&notes);
  file.DocTitle = "Cut short";
  file.SaveCount = 2;
  file.Encrypted = encrypted;
  file.Level = level;
  file.Password = encrypted ? Password : "";
  if (encrypted && level == TEncryptionLevel::Strong && !file.SealKey.SetPassword(Password))
    return std::string();
  const std::string path = dir.File("written");
  if (DocumentFormats().WriteFormat(file, path, format) != StatusOk) return std::string();
  return ReadBytes(path);
}

std::string Entry(std::uint32_t offset, const std::string& indexLine) {
  std::string line = indexLine;
  line.resize(40, '\0');
  return std::string(6, '\0') + U32(offset) + '\0' + line + '\0';
}

std::string Item(const std::string& bytes) {
  return U32(std::uint32_t(bytes.size())) + bytes;
}

// A newer card file: an embedded picture on the first card, none on the second.
std::string CardsWithObject() {
  const std::string version = U32(0x00000501);
  const std::string presentation = version + U32(5) + Item(std::string("METAFILEPICT") + '\0') +
                                   U32(64) + U32(32) + Item(std::string(24, 'm'));
  const std::string object = version + U32(2) + Item(std::string("PBrush") + '\0') +
                             Item(std::string(1, '\0')) + Item(std::string(1, '\0')) +
                             Item("native data") + presentation;
  auto text = [](const std::string& t) { return U16(std::uint16_t(t.size())) + t; };
  const std::string first = U16(1) + U32(3) + object + std::string(14, '\0') + text("framed");
  const std::string second = U16(0) + text("plain \xE9t\xE9");
  const std::uint32_t dataStart = 9 + 2 * 52;
  return "RRG" + U32(3) + U16(2) + Entry(dataStart, "A picture") +
         Entry(dataStart + std::uint32_t(first.size()), "Below it") + first + second;
}

using TReader = int (*)(TVelFile& file, const std::string& name);

struct TTruncationCase {
  const char* Name;
  std::function<std::string(const TestDir&)> Build;
  TReader Read;
  int WholeStatus;
  // What a prefix may give: the binary readers must fail, the text readers
  // take what is there.
  std::vector<int> CutStatuses;
  // A prefix holds whole notes only, the leading ones of the file; otherwise
  // the last one may be cut short.
  bool WholeNotesOnly;
  // A prefix shorter than the format's signature is not this format (4).
  std::size_t SignatureSize;
};

std::ostream& operator<<(std::ostream& out, const TTruncationCase& c) {
  return out << c.Name;
}

const TTruncationCase Cases[] = {
    {"NativePlain",
     [](const TestDir& d) { return Written(d, TVelFormat::Native, false); },
     ReadNotes,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     2},
    {"NativeEncrypted",
     [](const TestDir& d) { return Written(d, TVelFormat::Native, true); },
     ReadNotes,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     2},
    // Cut anywhere past its header, a sealed file is damaged before any
    // password is asked, and gives no note.
    {"NativeSealed",
     [](const TestDir& d) {
       return Written(d, TVelFormat::Native, true, TEncryptionLevel::Strong);
     },
     ReadNotes,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     2},
    // A card file cut in its index or its cards has cards past its end.
    {"CardfileWritten",
     [](const TestDir& d) { return Written(d, TVelFormat::Cardfile, false); },
     ReadCards,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     3},
    {"CardfileOfAnotherProgram",
     [](const TestDir&) { return ReadBytes(Fixture("abc.crd")); },
     ReadCards,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     3},
    {"CardfileWithObject",
     [](const TestDir&) { return CardsWithObject(); },
     ReadCards,
     StatusGraphicsSkipped,
     {StatusDamaged, StatusReadError},
     true,
     3},
    {"Csv",
     [](const TestDir& d) { return Written(d, TVelFormat::Csv, false); },
     ReadCsv,
     StatusOk,
     {StatusOk},
     false,
     0},
    {"Text",
     [](const TestDir& d) { return Written(d, TVelFormat::Text, false); },
     ReadText,
     StatusOk,
     {StatusOk},
     false,
     0},
};

bool SameNote(const TVelNote& a, const TVelNote& b) {
  return a.Title == b.Title && a.Text == b.Text;
}

class Reader : public ::testing::TestWithParam<TTruncationCase> {
protected:
  TestDir Dir{"truncation"};
  const std::string Path = Dir.File("cut");

  // Runs the case's reader on `bytes` with a sink that knows the password.
  int Read(const std::string& bytes, TNoteArray& notes, TReader read) {
    WriteBytes(Path, bytes);
    RecordingSink sink;
    sink.Passwords = {Password};
    TVelFile file(&notes, &sink);
    return read(file, Path);
  }
};

TEST_P(Reader, EveryPrefixGivesAStatusAndOnlyGoodNotes) {
  const TTruncationCase& c = GetParam();
  const std::string whole = c.Build(Dir);
  ASSERT_GT(whole.size(), 100u) << "the file to cut was not made";
  TNoteArray wholeNotes;
  ASSERT_EQ(Read(whole, wholeNotes, c.Read), c.WholeStatus);
  ASSERT_GE(wholeNotes.Count(), 2u);

  const bool cutsFail =
      std::find(c.CutStatuses.begin(), c.CutStatuses.end(), StatusOk) == c.CutStatuses.end();
  unsigned previousCount = 0;
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(whole.size()));
    const std::string prefix = whole.substr(0, cut);
    TNoteArray notes;
    const int status = Read(prefix, notes, c.Read);
    const bool tooShort = cut < c.SignatureSize;
    if (tooShort) {
      EXPECT_EQ(status, StatusNotThisFormat);
    } else {
      EXPECT_TRUE(std::find(c.CutStatuses.begin(), c.CutStatuses.end(), status) !=
                  c.CutStatuses.end())
          << "status " << status << " (" << StatusMeaning(status) << ")";
    }
    ASSERT_LE(notes.Count(), wholeNotes.Count());

    if (c.WholeNotesOnly) {
      // A damaged record never turns into a note, and a longer prefix never loses one.
      EXPECT_GE(notes.Count(), previousCount);
      previousCount = notes.Count();
      for (unsigned i = 0; i < notes.Count(); ++i)
        EXPECT_TRUE(SameNote(*notes.At(i), *wholeNotes.At(i))) << "note " << i;
    } else {
      unsigned strangers = 0;
      for (unsigned i = 0; i < notes.Count(); ++i) {
        bool known = false;
        for (unsigned j = 0; j < wholeNotes.Count(); ++j)
          known = known || SameNote(*notes.At(i), *wholeNotes.At(j));
        strangers += known ? 0 : 1;
      }
      EXPECT_LE(strangers, 1u) << "only the note at the cut may differ";
    }

    // Opening the prefix as a document, with every reader tried in turn.
    TNoteArray anyNotes;
    RecordingSink sink;
    sink.Passwords = {Password};
    TVelFile file(&anyNotes, &sink);
    const int anyStatus = DocumentFormats().ReadAny(file, Path, TVelFormat::AllFiles);
    EXPECT_GE(anyStatus, StatusOk);
    EXPECT_LE(anyStatus, StatusDocumentFull);
    // Too short to be recognised, a file may well read as text.
    if (cutsFail && !tooShort) {
      EXPECT_NE(anyStatus, StatusOk) << "a file cut short opened as whole";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Truncation, Reader, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TTruncationCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace

// The dispatch over the program's own table of formats: which format takes a
// file, what the user is told, which writer runs, and a failed read in every
// reader.
namespace {

std::vector<std::string> Titles(const TNoteArray& notes) {
  std::vector<std::string> titles;
  for (unsigned i = 0; i < notes.Count(); ++i) titles.push_back(notes.At(i)->Title);
  return titles;
}

void Fill(TNoteArray& notes, const std::vector<std::string>& titles) {
  for (const std::string& title : titles) {
    auto note = std::make_unique<TVelNote>(title, "text of " + title);
    ASSERT_GE(notes.Add(note), 0);
  }
}

// A native file written by the native writer.
std::string NativeImageOf(const TestDir& dir, const std::vector<std::string>& titles) {
  TNoteArray notes;
  Fill(notes, titles);
  TVelFile file(&notes);
  EXPECT_EQ(WriteNotes(file, dir.File("source.vel")), 0);
  return ReadBytes(dir.File("source.vel"));
}

// One MGC card whose picture the reader leaves out.
std::string CardWithPicture() {
  const std::string picture(6, '\x7F');
  const std::uint32_t dataAt = 5 + 52;
  std::string entry(52, '\0');
  entry.replace(6, 4, U32(dataAt));
  entry.replace(11, 7, "Picture");
  return "MGC" + U16(1) + entry + U16(std::uint16_t(picture.size())) + std::string(8, '\0') +
         picture + U16(4) + "card";
}

const std::string BinaryJunk = std::string("\x01\x02\x03\x00\x04\x05\xFE\xFF", 8) + "junk";

struct FallbackCase {
  const char* Name;
  std::string Image;  // empty: the Cardfile fixture
  TVelFormat Given;
  int Status;
  std::vector<std::string> Titles;
  std::vector<unsigned> Messages;
};

TEST(DocumentFormats, ReadAnyFallsBackToNativeCardfileAndText) {
  TestDir dir("velfile-any");
  const std::string native = NativeImageOf(dir, {"one", "two"});
  std::string damaged = native;
  damaged[6] = '\x02';  // the first record's tag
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
    const int status = DocumentFormats().ReadAny(file, path, c.Given);
    EXPECT_EQ(status, c.Status);
    EXPECT_EQ(Titles(notes), c.Titles);
    EXPECT_EQ(sink.Messages, c.Messages);
  }
}

TEST(DocumentFormats, ReadFormatTurnsStatusesIntoMessages) {
  TestDir dir("velfile-messages");
  std::vector<std::string> many;
  char title[16];
  for (int i = 0; i < 8000; ++i) {
    std::snprintf(title, sizeof title, "n%05d", i);
    many.push_back(title);
  }
  const std::string full = NativeImageOf(dir, many);
  std::string damaged = NativeImageOf(dir, {"one"});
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
      {"success", NativeImageOf(dir, {"one"}), TVelFormat::Native, {}, 0, 0, {}},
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
    Fill(notes, c.Held);
    RecordingSink sink;
    TVelFile file(&notes, &sink);
    EXPECT_EQ(DocumentFormats().ReadFormat(file, path, c.Format), c.Result);
    EXPECT_EQ(file.LastReaderStatus, c.ReaderStatus);
    EXPECT_EQ(sink.Messages, c.Messages);
  }

  // The notes read before the document filled up stay.
  const std::string path = dir.File("full.vel");
  WriteBytes(path, full);
  TNoteArray notes;
  Fill(notes, {"held"});
  TVelFile file(&notes);
  EXPECT_EQ(DocumentFormats().ReadFormat(file, path, TVelFormat::Native), 0);
  EXPECT_EQ(notes.Count(), 8000u);
}

TEST(DocumentFormats, WriteFormatRunsTheFormatsWriter) {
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
    ASSERT_EQ(DocumentFormats().WriteFormat(writer, path, c.Format), 0);
    const std::string bytes = ReadBytes(path);
    if (c.Start) {
      EXPECT_EQ(bytes.substr(0, std::string(c.Start).size()), c.Start);
    } else {
      EXPECT_EQ(bytes.substr(0, 2), c.Format == TVelFormat::Csv ? "\"T" : "Ti");
    }
    TNoteArray back;
    TVelFile reader(&back);
    EXPECT_EQ(DocumentFormats().ReadFormat(
                  reader, path, c.Format == TVelFormat::AllFiles ? TVelFormat::Native : c.Format),
              0);
    EXPECT_EQ(Titles(back), std::vector<std::string>{"Title"});
  }
}

// A failed system read in the middle of a file must not pass for its end:
// every reader reports a read error instead of a partial success.
TEST(DocumentFormats, AFailedReadIsAReadErrorInEveryReader) {
  TestDir dir("velfile-read-fail");
  std::vector<std::string> titles;
  for (int i = 0; i < 40; ++i) titles.push_back("note " + std::to_string(100 + i));
  const std::string native = NativeImageOf(dir, titles);
  ASSERT_GT(native.size(), 1024u);

  TNoteArray notes;
  Fill(notes, titles);
  TVelFile writer(&notes);
  ASSERT_EQ(WriteCards(writer, dir.File("cards.crd")), 0);
  ASSERT_EQ(WriteCsv(writer, dir.File("notes.csv")), 0);
  ASSERT_EQ(WriteText(writer, dir.File("notes.txt")), 0);

  struct Case {
    const char* Name;
    std::function<int(TVelFile&)> Read;
  };
  const std::vector<Case> cases = {
      {"native", [&](TVelFile& f) { return ReadNotes(f, dir.File("source.vel")); }},
      {"cardfile", [&](TVelFile& f) { return ReadCards(f, dir.File("cards.crd")); }},
      {"csv", [&](TVelFile& f) { return ReadCsv(f, dir.File("notes.csv")); }},
      {"text", [&](TVelFile& f) { return ReadText(f, dir.File("notes.txt")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TNoteArray read;
    TVelFile file(&read);
    FaultyFiles faulty;
    faulty.FailRead = 2;
    EXPECT_EQ(c.Read(file), StatusReadError);
  }
}

}  // namespace
