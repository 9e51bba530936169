// The dispatch by format over a table of entries: which reader runs for a
// format given, the order in which the detected formats are tried, what
// each status tells the user, and which writer runs. Recording readers
// stand in for the formats, so that the rules show without the formats'
// own files; the real table is exchange/DocumentFormats.h.
#include "files/FormatTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "files/NativeFormat.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

// What the recording readers and writers ran, in order, and what each
// reader of a format answers.
std::vector<std::string> Ran;
int NativeAnswer = StatusNotThisFormat;
int CardAnswer = StatusNotThisFormat;
int CsvAnswer = StatusNotThisFormat;
int TextAnswer = StatusNotThisFormat;
// What the native reader leaves in the file, as the real one does: it saw
// the native magic; the file was sealed and its tag did not verify.
bool NativeSawMagic = false;
bool NativeSealRefused = false;

int ReadNative(TVelFile& file, const std::string&) {
  Ran.push_back("read native");
  file.NativeMagic = NativeSawMagic;
  file.SealRefused = NativeSealRefused;
  return NativeAnswer;
}
int ReadCard(TVelFile&, const std::string&) {
  Ran.push_back("read cards");
  return CardAnswer;
}
int ReadTable(TVelFile&, const std::string&) {
  Ran.push_back("read csv");
  return CsvAnswer;
}
int ReadPlain(TVelFile&, const std::string&) {
  Ran.push_back("read text");
  return TextAnswer;
}
int WriteNative(TVelFile&, const std::string&) {
  Ran.push_back("write native");
  return StatusOk;
}
int WriteCard(TVelFile&, const std::string&) {
  Ran.push_back("write cards");
  return StatusOk;
}
int WriteTable(TVelFile&, const std::string&) {
  Ran.push_back("write csv");
  return StatusOk;
}
int WritePlain(TVelFile&, const std::string&) {
  Ran.push_back("write text");
  return StatusOk;
}

// As the program's table: CSV reads any file, so it is not detected.
const TFormatTable Recording{
    {TVelFormat::Native, ReadNative, WriteNative, true},
    {TVelFormat::Cardfile, ReadCard, WriteCard, true},
    {TVelFormat::Csv, ReadTable, WriteTable, false},
    {TVelFormat::Text, ReadPlain, WritePlain, true},
};

class FormatTableTest : public ::testing::Test {
protected:
  FormatTableTest() {
    Ran.clear();
    NativeAnswer = CardAnswer = CsvAnswer = TextAnswer = StatusNotThisFormat;
    NativeSawMagic = NativeSealRefused = false;
  }
  TNoteArray Notes;
  RecordingSink Sink;
  TVelFile File{&Notes, &Sink};
};

std::vector<std::string> List(std::initializer_list<const char*> items) {
  return std::vector<std::string>(items.begin(), items.end());
}

}  // namespace

TEST_F(FormatTableTest, ReadAnyTriesTheGivenFormatThenTheDetectedOnesInOrder) {
  const struct {
    const char* Name;
    TVelFormat Given;
    std::vector<std::string> Tried;
  } cases[] = {
      {"native", TVelFormat::Native, List({"read native", "read cards", "read text"})},
      {"autosave, read as native", TVelFormat::Autosave,
       List({"read native", "read cards", "read text"})},
      {"cards", TVelFormat::Cardfile, List({"read cards", "read native", "read text"})},
      {"csv, read only when asked", TVelFormat::Csv,
       List({"read csv", "read native", "read cards", "read text"})},
      {"text", TVelFormat::Text, List({"read text", "read native", "read cards"})},
      {"all files, no reader of its own", TVelFormat::AllFiles,
       List({"read native", "read cards", "read text"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Ran.clear();
    EXPECT_EQ(Recording.ReadAny(File, "file", c.Given), StatusNotThisFormat);
    EXPECT_EQ(Ran, c.Tried);
  }
}

TEST_F(FormatTableTest, ReadAnyStopsAtTheFirstReaderThatTakesTheFile) {
  CardAnswer = StatusDamaged;
  EXPECT_EQ(Recording.ReadAny(File, "file", TVelFormat::Text), StatusDamaged);
  EXPECT_EQ(Ran, List({"read text", "read native", "read cards"}));
  EXPECT_EQ(File.LastReaderFormat, TVelFormat::Cardfile);
  EXPECT_EQ(File.LastReaderStatus, StatusDamaged);
}

TEST_F(FormatTableTest, ReadFormatTellsTheUserWhatTheStatusMeans) {
  const struct {
    int Answer;
    int Result;
    std::vector<unsigned> Messages;
  } cases[] = {
      {StatusOk, StatusOk, {}},
      {StatusNotThisFormat, StatusNotThisFormat, {}},
      {StatusGraphicsSkipped, StatusOk, {IDS_GRAPHICS_SKIPPED}},
      {StatusDocumentFull, StatusOk, {IDS_DOCUMENT_FULL}},
      {StatusDamaged, StatusDamaged, {IDS_ERROR_READING}},
      {StatusBadPassword, StatusBadPassword, {IDS_ERROR_READING}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    Sink.Messages.clear();
    CardAnswer = c.Answer;
    EXPECT_EQ(Recording.ReadFormat(File, "file", TVelFormat::Cardfile), c.Result);
    EXPECT_EQ(File.LastReaderStatus, c.Answer);
    EXPECT_EQ(Sink.Messages, c.Messages);
  }
}

// Whatever a file with the native magic is that the native reader declined,
// it is no card file or text: read as text, it would open as garbage.
TEST_F(FormatTableTest, AFileWithTheNativeMagicGoesToNoOtherReader) {
  NativeSawMagic = true;
  EXPECT_EQ(Recording.ReadAny(File, "file", TVelFormat::AllFiles), StatusNotThisFormat);
  EXPECT_EQ(Ran, List({"read native"}));
  Ran.clear();
  EXPECT_EQ(Recording.ReadAny(File, "file", TVelFormat::Cardfile), StatusNotThisFormat);
  EXPECT_EQ(Ran, List({"read cards", "read native"}));
}

// A sealed file's refusal names both of its causes; a compatible file's
// wrong password is a reading error as before.
TEST_F(FormatTableTest, ARefusedSealSaysWrongPasswordOrChangedFile) {
  for (bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "sealed" : "compatible");
    Sink.Messages.clear();
    NativeAnswer = StatusBadPassword;
    NativeSealRefused = refused;
    EXPECT_EQ(Recording.ReadFormat(File, "file", TVelFormat::Native), StatusBadPassword);
    EXPECT_EQ(Sink.Messages,
              std::vector<unsigned>({refused ? IDS_SEALED_REFUSED : IDS_ERROR_READING}));
  }
}

TEST_F(FormatTableTest, AnAutosaveCopyOpensReadOnlyWhenItWasRead) {
  for (int answer : {StatusOk, StatusGraphicsSkipped, StatusDocumentFull, StatusDamaged}) {
    SCOPED_TRACE(answer);
    TVelFile file(&Notes);
    NativeAnswer = answer;
    Recording.ReadFormat(file, "copy.asv", TVelFormat::Autosave);
    EXPECT_EQ(file.OpenedReadOnly, answer != StatusDamaged);
    EXPECT_EQ(file.LastReaderFormat, TVelFormat::Autosave);
  }
}

TEST_F(FormatTableTest, WriteFormatRunsTheWriterOfTheFormatAndNativeForTheRest) {
  const struct {
    TVelFormat Format;
    const char* Writer;
  } cases[] = {
      {TVelFormat::Native, "write native"},   {TVelFormat::Autosave, "write native"},
      {TVelFormat::AllFiles, "write native"}, {TVelFormat::Cardfile, "write cards"},
      {TVelFormat::Csv, "write csv"},         {TVelFormat::Text, "write text"},
  };
  for (const auto& c : cases) {
    Ran.clear();
    EXPECT_EQ(Recording.WriteFormat(File, "out", c.Format), StatusOk);
    EXPECT_EQ(Ran, List({c.Writer}));
  }
}

// A table that lacks a format reads nothing for it and writes nothing.
TEST_F(FormatTableTest, AFormatNotInTheTableHasNoReaderAndNoWriter) {
  const TFormatTable nativeOnly{{TVelFormat::Native, ReadNative, WriteNative, true}};
  EXPECT_EQ(nativeOnly.ReadFormat(File, "file", TVelFormat::Cardfile), StatusNotThisFormat);
  EXPECT_TRUE(Ran.empty());
  EXPECT_EQ(nativeOnly.WriteFormat(File, "out", TVelFormat::Text), StatusCannotCreate);
  EXPECT_TRUE(Ran.empty());
}

namespace {

std::vector<std::string> Titles(const TNoteArray& notes) {
  std::vector<std::string> titles;
  for (unsigned i = 0; i < notes.Count(); ++i) titles.push_back(notes.At(i)->Title);
  return titles;
}

// A native file written by the native writer.
std::string NativeImage(const TestDir& dir, const std::vector<std::string>& titles) {
  TNoteArray notes;
  for (const std::string& title : titles) {
    auto note = std::make_unique<TVelNote>(title, "text of " + title);
    EXPECT_GE(notes.Add(note), 0);
  }
  TVelFile file(&notes);
  EXPECT_EQ(WriteNotes(file, dir.File("source.vel")), 0);
  return ReadBytes(dir.File("source.vel"));
}

}  // namespace

TEST(VelFile, AutosaveCopyOpensReadOnly) {
  TestDir dir("velfile-autosave");
  const std::string path = dir.File("copy.asv");
  WriteBytes(path, NativeImage(dir, {"one"}));
  {
    TNoteArray notes;
    TVelFile file(&notes);
    EXPECT_EQ(NativeFormats().ReadFormat(file, path, TVelFormat::Native), 0);
    EXPECT_FALSE(file.OpenedReadOnly);
  }
  {
    TNoteArray notes;
    TVelFile file(&notes);
    EXPECT_EQ(NativeFormats().ReadFormat(file, path, TVelFormat::Autosave), 0);
    EXPECT_TRUE(file.OpenedReadOnly);
    EXPECT_EQ(Titles(notes), std::vector<std::string>{"one"});
  }
  {
    WriteBytes(path, std::string("\x8C\xD5\x01\x00\x05\x00", 6));
    TNoteArray notes;
    TVelFile file(&notes);
    EXPECT_EQ(NativeFormats().ReadFormat(file, path, TVelFormat::Autosave), 5);
    EXPECT_FALSE(file.OpenedReadOnly);
  }
}
