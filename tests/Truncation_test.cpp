// Every reader on every prefix of a good file: a file cut short must give a
// status, never a crash, a hang or a read past the data (the sanitizer
// builds catch those), and a binary file cut short must never read as whole.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"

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
  if (file.WriteFormat(path, format) != StatusOk) return std::string();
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

using TReader = int (TVelFile::*)(const std::string&);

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
     &TVelFile::ReadNotes,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     2},
    {"NativeEncrypted",
     [](const TestDir& d) { return Written(d, TVelFormat::Native, true); },
     &TVelFile::ReadNotes,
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
     &TVelFile::ReadNotes,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     2},
    // A card file cut in its index or its cards has cards past its end.
    {"CardfileWritten",
     [](const TestDir& d) { return Written(d, TVelFormat::Cardfile, false); },
     &TVelFile::ReadCards,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     3},
    {"CardfileOfAnotherProgram",
     [](const TestDir&) { return ReadBytes(Fixture("abc.crd")); },
     &TVelFile::ReadCards,
     StatusOk,
     {StatusDamaged, StatusReadError},
     true,
     3},
    {"CardfileWithObject",
     [](const TestDir&) { return CardsWithObject(); },
     &TVelFile::ReadCards,
     StatusGraphicsSkipped,
     {StatusDamaged, StatusReadError},
     true,
     3},
    {"Csv",
     [](const TestDir& d) { return Written(d, TVelFormat::Csv, false); },
     &TVelFile::ReadCsv,
     StatusOk,
     {StatusOk},
     false,
     0},
    {"Text",
     [](const TestDir& d) { return Written(d, TVelFormat::Text, false); },
     &TVelFile::ReadText,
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
    return (file.*read)(Path);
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
    const int anyStatus = file.ReadAny(Path, TVelFormat::AllFiles);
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
