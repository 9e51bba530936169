/*
 * Checks the CSV writer byte by byte and the CSV reader note by note, through files in a test
 * directory. The fixture's file object works on one shared note array; Write and Read(bytes) empty
 * that array first, and Read() then copies the notes out for comparison. Tables of small cases fix
 * the rules for quotes, blanks, line ends and NULs. The later tests cover round trips, size
 * limits, progress texts and failing files.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "exchange/Csv.h"
#include "files/FileStream.h"
#include "files/NativeFormat.h"
#include "files/Progress.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"

namespace {

// The expected or actual content of one note; the two operators below let gtest compare and print
// lists of these.
struct TNoteCase {
  std::string Title;
  std::string Text;
};

class CsvTest : public ::testing::Test {
protected:
  TestDir Dir{"csv"};
  RecordingSink Sink;
  // Each count comes an interval after the one before, so every one is shown.
  TestClock Clock{0, TUProgress::Interval};
  // Declared before File, which is given its address and so must not outlive it.
  TNoteArray Notes;
  TVelFile File{&Notes, &Sink};

  void Add(const std::string& title, const std::string& text) {
    auto note = std::make_unique<TVelNote>(title, text);
    ASSERT_GE(Notes.Add(note), 0);
  }
  // Replaces the fixture's notes, writes them and returns the file's bytes. The file stays behind
  // as out.csv, which the round trip test reads again.
  std::string Write(const std::vector<TNoteCase>& notes) {
    Notes.Clear();
    for (const TNoteCase& n : notes) Add(n.Title, n.Text);
    const std::string path = Dir.File("out.csv");
    // EXPECT rather than ASSERT, because a fatal assertion can be used only in a function
    // returning void.
    EXPECT_EQ(WriteCsv(File, path), 0);
    return ReadBytes(path);
  }
  // Returns the reader's status; the notes themselves are fetched by the overload without
  // arguments. The array is emptied first, so only this file's notes are seen.
  int Read(const std::string& bytes) {
    Notes.Clear();
    const std::string path = Dir.File("in.csv");
    WriteBytes(path, bytes);
    return ReadCsv(File, path);
  }
  std::vector<TNoteCase> Read() const {
    std::vector<TNoteCase> notes;
    for (unsigned i = 0; i < Notes.Count(); ++i)
      notes.push_back({Notes.At(i)->Title, Notes.At(i)->Text});
    return notes;
  }
};

bool operator==(const TNoteCase& a, const TNoteCase& b) {
  return a.Title == b.Title && a.Text == b.Text;
}

// PrintToString escapes control characters, so a wrong line break or a stray NUL shows up in a
// failure message.
std::ostream& operator<<(std::ostream& out, const TNoteCase& n) {
  return out << "{" << ::testing::PrintToString(n.Title) << ", " << ::testing::PrintToString(n.Text)
             << "}";
}

TEST_F(CsvTest, WritesOneQuotedLinePerNote) {
  struct TCase {
    const char* Name;
    TNoteCase Note;
    std::string Bytes;
  };
  // The title is the first field and each line of the text is one more. A final break only ends
  // its line: "a\r\nb\r\n" gives two fields, not three. A text of one break gives an empty field,
  // which tells it apart from no text.
  const std::vector<TCase> cases = {
      {"phone", {"Phone", "555 1234\r\nask for Bob"}, "\"Phone\",\"555 1234\",\"ask for Bob\"\r\n"},
      {"quotes doubled",
       {"say \"hi\" now", "a \"b\""},
       "\"say \"\"hi\"\" now\",\"a \"\"b\"\"\"\r\n"},
      {"empty text", {"Alone", ""}, "\"Alone\"\r\n"},
      {"one line break", {"Break", "\r\n"}, "\"Break\",\"\"\r\n"},
      {"final break adds no field", {"T", "a\r\nb\r\n"}, "\"T\",\"a\",\"b\"\r\n"},
      {"empty lines", {"T", "a\r\n\r\nb"}, "\"T\",\"a\",\"\",\"b\"\r\n"},
      {"commas kept", {"a,b", "c,d"}, "\"a,b\",\"c,d\"\r\n"},
      // Breaks without their pair still end a line: a line feed inside a
      // quoted field could not be read back.
      {"lone line feed", {"T", "a\nb"}, "\"T\",\"a\",\"b\"\r\n"},
      {"lone carriage return", {"T", "a\rb\r"}, "\"T\",\"a\",\"b\"\r\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Write({c.Note}), c.Bytes) << c.Name;

  EXPECT_EQ(Write({{"One", "1"}, {"Two", "2"}}), "\"One\",\"1\"\r\n\"Two\",\"2\"\r\n");
}

TEST_F(CsvTest, CutsFields) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::vector<TNoteCase> Notes;
  };
  // The first field becomes the title and each later one a text line with its own break, so
  // a,,"",b gives "\r\n\r\nb\r\n". Nothing after a trailing comma adds no line: "a,b," gives just
  // "b\r\n".
  const std::vector<TCase> cases = {
      {"quoted comma", "\"a,b\",c\r\n", {{"a,b", "c\r\n"}}},
      {"unclosed final quote", "x,\"the rest, to the end", {{"x", "the rest, to the end\r\n"}}},
      // An unquoted field runs to the comma or the line end, its inner
      // blanks kept and those around it not; a quote inside it is a quote.
      {"blanks inside an unquoted field", "alpha beta,gamma\r\n", {{"alpha beta", "gamma\r\n"}}},
      {"spreadsheet address",
       "John,Doe,120 any st.,\"Anytown, WW\",08123\n",
       {{"John", "Doe\r\n120 any st.\r\nAnytown, WW\r\n08123\r\n"}}},
      {"header names with blanks",
       "Contact Phone Number,Cities\r\n",
       {{"Contact Phone Number", "Cities\r\n"}}},
      {"blanks around unquoted fields", "  a \t b \t, c  d  \r\n", {{"a \t b", "c  d\r\n"}}},
      {"quote inside an unquoted field", "37.8\"N 121,x\"y\r\n", {{"37.8\"N 121", "x\"y\r\n"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\r\n", {{"say \"hi\"", "\"\r\n"}}},
      {"after closing quote dropped", "\"ab\"junk,c\r\n", {{"ab", "c\r\n"}}},
      {"empty fields", "a,,\"\",b\r\n", {{"a", "\r\n\r\nb\r\n"}}},
      {"trailing comma", "a,b,\r\n", {{"a", "b\r\n"}}},
      {"blanks around fields", "  a ,\t \"b c\" , d\r\n", {{"a", "b c\r\nd\r\n"}}},
      {"title only", "Phone\r\n", {{"Phone", ""}}},
      {"no final line end", "a,b", {{"a", "b\r\n"}}},
      {"line feeds only", "a,b\nc,d\n", {{"a", "b\r\n"}, {"c", "d\r\n"}}},
      // A quoted field runs across line ends, which become line breaks.
      {"quoted field spans lines", "a,\"b\r\nc\"\r\nd\r\n", {{"a", "b\r\nc\r\n"}, {"d", ""}}},
      {"quoted title spans lines", "\"two\r\nlines\",x\r\n", {{"two\r\nlines", "x\r\n"}}},
      {"empty line inside quotes", "\"a\r\n\r\nb\",c\r\n", {{"a\r\n\r\nb", "c\r\n"}}},
      // A value ends at its first NUL; the record goes on.
      {"NUL in fields", std::string("ti\0tle,\"o\0ne\",two\r\n", 19), {{"ti", "o\r\ntwo\r\n"}}},
      // Empty lines, and lines of blanks, between records are passed over.
      {"empty line between records", "a,b\r\n\r\nc,d\r\n", {{"a", "b\r\n"}, {"c", "d\r\n"}}},
      {"blank lines between records",
       "a,b\r\n  \t\r\n\r\n\nc,d\r\n",
       {{"a", "b\r\n"}, {"c", "d\r\n"}}},
      {"empty first line", "\r\na,b\r\n", {{"a", "b\r\n"}}},
      {"empty lines at the end", "a,b\r\n\r\n  \r\n", {{"a", "b\r\n"}}},
      {"empty file", "", {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Read(c.Bytes), 0) << c.Name;
    EXPECT_EQ(Read(), c.Notes) << c.Name;
  }
}

// A file of the public csv-spectrum suite, as spreadsheets write them.
TEST_F(CsvTest, ReadsASpreadsheetsFileWholeWithItsBlanksAndQuotes) {
  ASSERT_EQ(Read(ReadBytes(Fixture("location_coordinates.csv"))), 0);
  // The UTF-8 replacement character, three bytes that must come through the reader unchanged.
  const std::string degree = "\xEF\xBF\xBD";
  EXPECT_EQ(Read(),
            (std::vector<TNoteCase>{
                {"02095257564", "37" + degree + "36'37.8\"N 121" + degree +
                                    "2'17.9\"W\r\nModesto\r\nStanislaus\r\n"},
                {"Contact Phone Number", "Location Coordinates\r\nCities\r\nCounties\r\n"}}));
}

TEST_F(CsvTest, AnyFileIsCsv) {
  std::string allBytes;
  // Builds one file holding each byte value once, from 0 to 255.
  for (int i = 0; i < 256; ++i) allBytes += char(i);
  // Lengths are given explicitly where a literal holds NULs, which would otherwise end the string
  // early.
  const std::vector<std::string> files = {allBytes,
                                          std::string("\x8C\xD5\x01\x00\x05\x00", 6),
                                          ReadBytes(Fixture("abc.crd")),
                                          std::string(1000, '\0'),
                                          std::string(1000, '"'),
                                          std::string(1000, ',')};
  for (const std::string& bytes : files) EXPECT_EQ(Read(bytes), 0);
}

// Titles from native and Cardfile files may hold line breaks; in a CSV file
// the break stays inside the title's quoted field as a plain line end.
TEST_F(CsvTest, TitleWithLineBreaksReadsBackAsOneField) {
  Add("first\r\nsecond", "text");
  Add("lone\rbreak", "");
  const std::string path = Dir.File("breaks.csv");
  ASSERT_EQ(WriteCsv(File, path), 0);
  // The lone carriage return in the second title is written as a full line end, so that title does
  // not read back exactly as it was.
  EXPECT_EQ(ReadBytes(path), "\"first\r\nsecond\",\"text\"\r\n\"lone\r\nbreak\"\r\n");
  // This Read empties the array first, so the notes compared next come from the file and not from
  // the Add calls above.
  EXPECT_EQ(Read(ReadBytes(path)), 0);
  EXPECT_EQ(Read(),
            (std::vector<TNoteCase>{{"first\r\nsecond", "text\r\n"}, {"lone\r\nbreak", ""}}));
}

// A spreadsheet's "Unicode text" export is UTF-16, full of NULs: the notes
// it gives hold none, so the document saved from them opens again.
TEST_F(CsvTest, Utf16FileGivesNotesThatSaveAndOpenAgain) {
  const std::string utf8 = "Phone,555 1234\r\nName,Bob\r\n";
  std::string utf16 = "\xFF\xFE";
  // Adds the zero high byte after each character, low byte first to match the mark at the start:
  // 'P' becomes 50 00.
  for (char c : utf8) utf16 += std::string{c, '\0'};
  ASSERT_EQ(Read(utf16), 0);
  // With no notes at all the loop below would pass without checking anything.
  ASSERT_GT(Notes.Count(), 0u);
  for (unsigned i = 0; i < Notes.Count(); ++i) {
    EXPECT_EQ(Notes.At(i)->Title.find('\0'), std::string::npos);
    EXPECT_EQ(Notes.At(i)->Text.find('\0'), std::string::npos);
  }
  const std::string saved = Dir.File("saved.vel");
  ASSERT_EQ(WriteNotes(File, saved), 0);
  TNoteArray again;
  TVelFile reader(&again);
  EXPECT_EQ(ReadNotes(reader, saved), 0);
  EXPECT_EQ(again.Count(), Notes.Count());
}

TEST_F(CsvTest, LongFieldsAreLeftOut) {
  // A field of MaxText characters is one too long and is dropped alone: the record goes on, and
  // "short" becomes the only text line.
  const std::string tooLong(TVelNote::MaxText, 'x');
  ASSERT_EQ(Read("t," + tooLong + ",short\r\n"), 0);
  ASSERT_EQ(Notes.Count(), 1u);
  EXPECT_EQ(Notes.At(0)->Text, "short\r\n");

  // A field that just fits is kept; the text is then cut to the limit.
  const std::string fits(TVelNote::MaxText - 1, 'y');
  ASSERT_EQ(Read("t,\"" + fits + "\",more\r\n"), 0);
  // The field and its break come to MaxText - 1 + 2 = MaxText + 1 characters. The cut removes the
  // line feed, leaves the carriage return last and has no room for "more".
  EXPECT_EQ(Notes.At(0)->Text, (fits + "\r\n").substr(0, TVelNote::MaxText));

  ASSERT_EQ(Read(std::string(300, 'T') + ",x"), 0);
  // A long title is shortened rather than left out: 300 characters become 255.
  EXPECT_EQ(Notes.At(0)->Title, std::string(255, 'T'));
}

TEST_F(CsvTest, RoundTripAddsOneLineBreak) {
  const std::vector<TNoteCase> notes = {
      {"", "untitled"},
      {"Address", "12 High Street\r\nLittle Town"},
      {"Ends with break", "line\r\n"},
      {"Just a break", "\r\n"},
      {"No text", ""},
      {"Quotes \"and\", commas", "\"quoted\", and, commas\r\n  indented\r\n\r\nafter empty"},
  };
  Write(notes);
  // Read into a second array, because Notes still holds the originals to compare with.
  TNoteArray readBack;
  TVelFile reader(&readBack);
  ASSERT_EQ(ReadCsv(reader, Dir.File("out.csv")), 0);
  ASSERT_EQ(readBack.Count(), Notes.Count());
  for (unsigned i = 0; i < Notes.Count(); ++i) {
    const std::string& text = Notes.At(i)->Text;
    // The size test comes first because size() - 2 would wrap round for a text shorter than two
    // characters.
    const bool ends = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    EXPECT_EQ(readBack.At(i)->Title, Notes.At(i)->Title);
    // The reader ends each text line, so "Little Town" gains a break, while an empty text and one
    // that already ends in a break come back unchanged.
    EXPECT_EQ(readBack.At(i)->Text, text.empty() || ends ? text : text + "\r\n");
  }
}

TEST_F(CsvTest, StopsWhenDocumentIsFull) {
  std::string bytes;
  // The <= makes one record more than the document can hold, so the reader meets the limit with
  // data still left.
  for (unsigned i = 0; i <= TNoteArray::MaxNotes; ++i) bytes += "n,t\r\n";
  EXPECT_EQ(Read(bytes), 10);
  EXPECT_EQ(Notes.Count(), TNoteArray::MaxNotes);
}

TEST_F(CsvTest, ShowsProgress) {
  Write({{"a", "1"}, {"b", "2"}});
  // The writer knows the total and shows it; the reader shows only its running count. Both finish
  // with an empty text that clears the status.
  EXPECT_EQ(Sink.Statuses, (std::vector<std::string>{"CSV Write: 1/2", "CSV Write: 2/2", ""}));
  Sink.Statuses.clear();
  Read("a\r\nb\r\n");
  EXPECT_EQ(Sink.Statuses, (std::vector<std::string>{"CSV Read: 1", "CSV Read: 2", ""}));
}

TEST_F(CsvTest, FilesThatCannotBeOpened) {
  Add("a", "b");
  // The directory in this path does not exist, so the file cannot be created; writing and reading
  // report the failure with different statuses.
  EXPECT_EQ(WriteCsv(File, Dir.File("missing/out.csv")), 8);
  EXPECT_EQ(ReadCsv(File, Dir.File("missing.csv")), 1);
}

TEST_F(CsvTest, EveryWriteFailureIsReported) {
  // Ten notes of 300 bytes for every 512 of a stream transfer.
  const int notes = 10 * TUFileBuf::DataSize / 512;
  for (int i = 0; i < notes; ++i)
    Add("note " + std::to_string(i),
        std::string(150, char('a' + i % 26)) + "\r\n" + std::string(150, 'z'));
  const std::string path = Dir.File("fail.csv");
  // Takes the write as a function, so that the helper can run it itself under the failures it sets
  // up.
  ExpectEveryWriteFailureReported([&] { return WriteCsv(File, path); });
}

}  // namespace
