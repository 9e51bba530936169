/*
 * Checks the plain text format in both directions, through files with ReadText and WriteText and
 * on bare streams with ReadTextNote and SkipFormFeed. A section is a title line followed by its
 * text, and a form feed at the start of a line begins the next section. Tests of the fixture share
 * one TVelFile bound to one note array: Add fills the array for writing, and Read empties it
 * before reading. Results are compared in the array's title order, and statuses are given as plain
 * numbers.
 */
#include "exchange/TextFormat.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "files/FileStream.h"
#include "files/Progress.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"

namespace {

struct TNoteCase {
  std::string Title;
  std::string Text;
};

bool operator==(const TNoteCase& a, const TNoteCase& b) {
  return a.Title == b.Title && a.Text == b.Text;
}

std::ostream& operator<<(std::ostream& out, const TNoteCase& n) {
  return out << "{" << ::testing::PrintToString(n.Title) << ", " << ::testing::PrintToString(n.Text)
             << "}";
}

std::vector<TNoteCase> Contents(const TNoteArray& notes) {
  std::vector<TNoteCase> result;
  for (unsigned i = 0; i < notes.Count(); ++i)
    result.push_back({notes.At(i)->Title, notes.At(i)->Text});
  return result;
}

// File holds pointers to Notes and Sink, so it is declared after them: it is built last and
// destroyed first.
class TextFormatTest : public ::testing::Test {
protected:
  TestDir Dir{"text"};
  RecordingSink Sink;
  // Each count comes an interval after the one before, so every one is shown.
  TestClock Clock{0, TUProgress::Interval};
  TNoteArray Notes;
  TVelFile File{&Notes, &Sink};

  // Emptying the array first lets one test read many inputs without notes of one case showing up
  // in the next.
  int Read(const std::string& bytes) {
    Notes.Clear();
    const std::string path = Dir.File("in.txt");
    WriteBytes(path, bytes);
    return ReadText(File, path);
  }
  void Add(const std::string& title, const std::string& text) {
    auto note = std::make_unique<TVelNote>(title, text);
    ASSERT_GE(Notes.Add(note), 0);
  }
};

TEST_F(TextFormatTest, ReadsSections) {
  // Titles sort, so each case's notes are named in title order.
  const std::string hundred = "Title\n" + std::string(93, 'x') + "y";  // 100 bytes, no line end
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::vector<TNoteCase> Notes;
  };
  // Only the blank lines between title and text are dropped; later ones stay. A form feed
  // separates only as the first byte of its line, so "ab\fcd" and " \fnot a break" remain text. In
  // "\fB" the rest of the line becomes the next title. Carriage returns are removed wherever they
  // stand and each line gets CR LF back, so "a\rb\r\r\n" gives "ab\r\n".
  const std::vector<TCase> cases = {
      {"groceries", "Groceries\r\nmilk\r\neggs\r\n", {{"Groceries", "milk\r\neggs\r\n"}}},
      {"shorter than the check", hundred, {{"Title", std::string(93, 'x') + "y\r\n"}}},
      {"leading blank lines dropped",
       "T\r\n\r\n \t\r\ntext\r\n\r\nmore\r\n\r\n",
       {{"T", "text\r\n\r\nmore\r\n\r\n"}}},
      {"leading white space kept", "T\n  indented\n", {{"T", "  indented\r\n"}}},
      {"form feed inside a line",
       "T\nab\fcd\n \fnot a break\n",
       {{"T", "ab\fcd\r\n \fnot a break\r\n"}}},
      {"two sections", "A\nfirst\n\f\nB\nsecond", {{"A", "first\r\n"}, {"B", "second\r\n"}}},
      {"starts with form feed", "\f\r\nA\r\ntext\r\n", {{"A", "text\r\n"}}},
      {"form feed then more on its line", "A\n\fB\nb\n", {{"A", ""}, {"B", "b\r\n"}}},
      {"title only", "Alone", {{"Alone", ""}}},
      {"empty title line", "\nbody\n", {{"", "body\r\n"}}},
      {"stray carriage returns dropped", "T\r\na\rb\r\r\n", {{"T", "ab\r\n"}}},
      {"bytes above 127 are text", "Caf\xE9\n\x80\xFF\n", {{"Caf\xE9", "\x80\xFF\r\n"}}},
      {"empty file", "", {}},
      {"form feed line only", "\f\n", {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Read(c.Bytes), 0) << c.Name;
    EXPECT_EQ(Contents(Notes), c.Notes) << c.Name;
  }
}

TEST_F(TextFormatTest, ChecksTheStartIsText) {
  // The two NULs stand on either side of the checked start of 256 bytes: index 255 is the last
  // byte inside it, index 300 is beyond it.
  std::string nulAt300(400, 'a');
  nulAt300[0] = 'T';
  nulAt300[1] = '\n';
  nulAt300[300] = '\0';
  std::string nulAt255(400, 'a');
  nulAt255[255] = '\0';
  struct TCase {
    const char* Name;
    std::string Bytes;
    int Status;
  };
  // Bytes of 128 and above count as text, so the native file is not turned down for its first two
  // bytes but for the control bytes after them.
  const std::vector<TCase> cases = {
      {"NUL at the start", std::string("\0abc", 4), 4},
      {"NUL within 256", nulAt255, 4},
      {"NUL at 300", nulAt300, 0},
      {"control character", "Title\n\x01", 4},
      {"delete", "Title\n\x7F", 4},
      {"escape", "Title\n\x1B[0m", 4},
      {"every kind of white space", "T\t\v\f\r\n x", 0},
      {"native file", std::string("\x8C\xD5\x01\x00\x05\x00", 6), 4},
  };
  for (const TCase& c : cases) EXPECT_EQ(Read(c.Bytes), c.Status) << c.Name;

  // Read as text, but the line ends at its NUL.
  ASSERT_EQ(Read(nulAt300), 0);
  ASSERT_EQ(Notes.Count(), 1u);
  // The text starts at index 2, after "T\n", and ends before the NUL at 300, which makes 298
  // bytes. The rest of that line is lost and a line end is added.
  EXPECT_EQ(Notes.At(0)->Text, nulAt300.substr(2, 298) + "\r\n");
  EXPECT_EQ(ReadText(File, Fixture("abc.crd")), 4);
}

TEST_F(TextFormatTest, LimitsLinesAndTitles) {
  const std::string title(300, 'T');
  // A line of MaxText bytes has no room for its line end. It is left out whole and reading goes
  // on, so "short" becomes the entire text.
  const std::string tooLong(TVelNote::MaxText, 'x');
  ASSERT_EQ(Read(title + "\n" + tooLong + "\nshort\n"), 0);
  ASSERT_EQ(Notes.Count(), 1u);
  // The title is cut at 255 bytes; the other 45 are dropped and do not run over into the text.
  EXPECT_EQ(Notes.At(0)->Title, title.substr(0, 255));
  EXPECT_EQ(Notes.At(0)->Text, "short\r\n");

  // A line that just fits goes in and the text is cut at the limit.
  const std::string fits(TVelNote::MaxText - 1, 'y');
  ASSERT_EQ(Read("T\n" + fits + "\nmore\n"), 0);
  EXPECT_EQ(Notes.At(0)->Text, (fits + "\r\n").substr(0, TVelNote::MaxText));
}

// Every line break is CR LF in the file, as other programs expect, and a
// title stays on its one line.
TEST_F(TextFormatTest, WritesSections) {
  // The three texts differ in their ending: one has its line break, one lacks it and one is empty.
  Add("A", "x\r\ny\r\n");
  Add("B", "z");
  Add("C", "");
  const std::string path = Dir.File("out.txt");
  ASSERT_EQ(WriteText(File, path), 0);
  // A blank line follows each title, and the separator stands between notes only, not before the
  // first or after the last. "z" gains a line end, and the empty text is written as one empty
  // line, which reading drops again.
  EXPECT_EQ(ReadBytes(path),
            "A\r\n\r\nx\r\ny\r\n"
            "\f\r\nB\r\n\r\nz\r\n"
            "\f\r\nC\r\n\r\n\r\n");
  // Writing shows each count against the total, while reading, further down, shows the count
  // alone.
  EXPECT_EQ(Sink.Statuses, (std::vector<std::string>{"Text Write: 1/3", "Text Write: 2/3",
                                                     "Text Write: 3/3", ""}));

  TNoteArray readBack;
  RecordingSink readSink;
  TVelFile reader(&readBack, &readSink);
  ASSERT_EQ(ReadText(reader, path), 0);
  EXPECT_EQ(Contents(readBack),
            (std::vector<TNoteCase>{{"A", "x\r\ny\r\n"}, {"B", "z\r\n"}, {"C", ""}}));
  EXPECT_EQ(readSink.Statuses,
            (std::vector<std::string>{"Text Read: 1", "Text Read: 2", "Text Read: 3", ""}));
}

TEST_F(TextFormatTest, TitleWithLineBreaksIsWrittenOnOneLine) {
  // The CR LF pair must become one blank, not two, just as a lone CR or LF does.
  Add("one\r\ntwo\rthree\nfour", "text\r\n\r\nafter a blank line");
  const std::string path = Dir.File("title.txt");
  ASSERT_EQ(WriteText(File, path), 0);
  EXPECT_EQ(ReadBytes(path), "one two three four\r\n\r\ntext\r\n\r\nafter a blank line\r\n");
  EXPECT_EQ(Read(ReadBytes(path)), 0);
  EXPECT_EQ(Contents(Notes),
            (std::vector<TNoteCase>{{"one two three four", "text\r\n\r\nafter a blank line\r\n"}}));
}

TEST_F(TextFormatTest, RoundTrip) {
  // These texts begin with a line that is not blank and end in CR LF, because reading would change
  // others: it drops leading blank lines and completes the last line. The form feed survives
  // because it stands inside a line.
  const std::vector<TNoteCase> notes = {
      {"", "untitled\r\n"},
      {"Address", "12 High Street\r\n  Little Town\r\n\r\nEngland\r\n"},
      {"Form feed", "page\fbreak inside\r\n"},
      {"Marks \"and\", commas", "\x80\xFF\r\n"},
  };
  for (const TNoteCase& n : notes) Add(n.Title, n.Text);
  const std::string path = Dir.File("round.txt");
  ASSERT_EQ(WriteText(File, path), 0);
  TNoteArray readBack;
  TVelFile reader(&readBack);
  ASSERT_EQ(ReadText(reader, path), 0);
  EXPECT_EQ(Contents(readBack), Contents(Notes));
}

TEST_F(TextFormatTest, StopsWhenDocumentIsFull) {
  // One section here and MaxNotes more from the loop make one too many. The last is refused with
  // status 10, and those already read stay.
  std::string bytes = "n\nt\n";
  for (unsigned i = 0; i < TNoteArray::MaxNotes; ++i) bytes += "\f\nn\nt\n";
  EXPECT_EQ(Read(bytes), 10);
  EXPECT_EQ(Notes.Count(), TNoteArray::MaxNotes);
}

TEST_F(TextFormatTest, FilesThatCannotBeOpened) {
  Add("a", "b");
  // The directory does not exist, so the file cannot be created.
  EXPECT_EQ(WriteText(File, Dir.File("missing/out.txt")), 8);
  EXPECT_EQ(ReadText(File, Dir.File("missing.txt")), 1);
}

TEST_F(TextFormatTest, EveryWriteFailureIsReported) {
  // Ten notes of 300 bytes for every 512 of a stream transfer.
  const int notes = 10 * TUFileBuf::DataSize / 512;
  for (int i = 0; i < notes; ++i)
    Add("note " + std::to_string(i),
        std::string(150, char('a' + i % 26)) + "\r\n" + std::string(150, 'z'));
  const std::string path = Dir.File("fail.txt");
  ExpectEveryWriteFailureReported([&] { return WriteText(File, path); });
}

// The clipboard hands the parser its text as it is, carriage returns included.
TEST(TextNoteTest, ParsesStringStream) {
  std::istringstream in("First\r\n\r\nline 1\r\nline 2\f\r\n\f\r\nSecond\r\n\f\nThird");
  // Called once, for a separator before the first note; here there is none and nothing is taken.
  // ReadTextNote gets past the later ones itself and returns null at the end.
  SkipFormFeed(in);
  std::vector<TNoteCase> notes;
  while (std::unique_ptr<TVelNote> note = ReadTextNote(in))
    notes.push_back({note->Title, note->Text});
  EXPECT_EQ(notes, (std::vector<TNoteCase>{
                       {"First", "line 1\r\nline 2\f\r\n"}, {"Second", ""}, {"Third", ""}}));
}

TEST(TextNoteTest, EmptyStreamHasNoNote) {
  std::istringstream in("");
  EXPECT_TRUE(ReadTextNote(in) == nullptr);
}

TEST(TextNoteTest, SkipFormFeed) {
  struct TCase {
    std::string Input;
    std::string Left;
  };
  // At most one form feed is taken, and only as the very first byte, together with one line end
  // after it: LF, CR LF or a lone CR. So "\f\n\nabc" leaves "\nabc", and a form feed behind a
  // blank is not touched.
  const std::vector<TCase> cases = {
      {"abc\n", "abc\n"}, {" \f\nabc", " \f\nabc"}, {"\nabc", "\nabc"},
      {"\f\nabc", "abc"}, {"\f\r\nabc", "abc"},     {"\f\rabc", "abc"},
      {"\fabc", "abc"},   {"\f\n\nabc", "\nabc"},   {"\f", ""},
  };
  for (const TCase& c : cases) {
    std::istringstream in(c.Input);
    SkipFormFeed(in);
    // Looking for a line end after a lone "\f" meets the end of the input. That must not set the
    // fail state, or the stream would refuse the next read.
    EXPECT_FALSE(in.fail()) << c.Input;
    // Reads straight from the buffer, so leading white space is kept and an end-of-file flag
    // already set does no harm.
    std::string left(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(left, c.Left) << ::testing::PrintToString(c.Input);
  }
}

}  // namespace
