/*
 * Drives the buffered file streams, which move data in transfers of TUFileBuf::DataSize bytes,
 * drop carriage returns when reading text and add them when writing it. Most tests put raw bytes
 * on one side and the stream on the other, so that an error in reading cannot hide the same error
 * in writing, and choose sizes that end at or straddle a transfer. FaultyFiles makes system calls
 * fail, to show that errors reach the stream state and Commit. The last tests cover the growing
 * byte buffer and the progress display, which is throttled by the clock.
 */
#include "files/FileStream.h"

#include <gtest/gtest.h>

#include <iterator>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "TestSystem.h"
#include "files/Buffer.h"
#include "files/Progress.h"
#include "sys/SysFiles.h"

namespace {

// Reads from the current position to the end. The buffer iterators skip no white space, so line
// feeds and carriage returns arrive as the stream delivers them.
std::string ReadAll(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A failed open comes back as text, so it shows up as a plain difference in the caller's
// comparison instead of a null stream being read.
std::string ReadThrough(const std::string& path, bool text) {
  bool readOnly = false;
  auto in = OpenInput(path, text, readOnly);
  if (!in) return "<cannot open>";
  return ReadAll(*in);
}

// The fatal assertions leave only this helper, not the test that called it; the caller goes on and
// its own comparison then fails too.
void WriteThrough(const std::string& path, const std::string& bytes, bool text) {
  auto out = OpenOutput(path, text);
  ASSERT_TRUE(out);
  out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out->Commit());
}

}  // namespace

TEST(FileStream, TextModeDropsEveryCarriageReturnOnReading) {
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  };
  const std::string crs(600, '\r');
  const std::size_t transfer = TUFileBuf::DataSize;
  // With transfer - 1 letters in front, the carriage return is the last byte of the first transfer
  // and the line feed the first byte of the second.
  const std::vector<Case> cases = {
      {"lone and paired", "a\r\nb\rc", "a\nbc"},
      {"only carriage returns", "\r\r\r", ""},
      // A whole transfer of carriage returns must not look like the end.
      {"block of carriage returns", crs + "x\r\ny", "x\ny"},
      {"transfer of carriage returns", std::string(transfer + 100, '\r') + "x\r\ny", "x\ny"},
      {"pair across a 512-byte boundary", std::string(511, 'a') + "\r\nb",
       std::string(511, 'a') + "\nb"},
      {"pair across the transfer boundary", std::string(transfer - 1, 'a') + "\r\nb",
       std::string(transfer - 1, 'a') + "\nb"},
      {"carriage return last in a transfer", std::string(transfer - 1, 'a') + "\rb\r",
       std::string(transfer - 1, 'a') + "b"},
  };
  TestDir dir("stream-text-read");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("in.txt"), c.file);
    EXPECT_EQ(ReadThrough(dir.File("in.txt"), true), c.text);
    // The same file in binary mode must keep each carriage return, which shows that the dropping
    // belongs to text mode alone.
    EXPECT_EQ(ReadThrough(dir.File("in.txt"), false), c.file);
  }
}

TEST(FileStream, LineFeedsAreWrittenAsCarriageReturnLineFeedInTextModeOnly) {
  struct Case {
    bool text;
    std::string written;
    std::string file;
  };
  auto pairs = [](std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += "\r\n";
    return s;
  };
  const std::size_t transfer = TUFileBuf::DataSize;
  // With transfer - 1 letters in front, the added carriage return takes the last place in a
  // buffer's worth of output and its line feed falls into the next.
  const std::vector<Case> cases = {
      {true, "a\nb", "a\r\nb"},
      {false, "a\nb", "a\nb"},
      {true, "", ""},
      {true, std::string(700, '\n'), pairs(700)},
      // More than one buffer of line feeds doubles in size on the way out.
      {true, std::string(transfer + 300, '\n'), pairs(transfer + 300)},
      {true, std::string(transfer - 1, 'a') + "\nb", std::string(transfer - 1, 'a') + "\r\nb"},
      {false, std::string(2 * transfer + 1, '\n'), std::string(2 * transfer + 1, '\n')},
  };
  TestDir dir("stream-text-write");
  for (const Case& c : cases) {
    // The cases share one file name, so opening must also empty the file: writing the three bytes
    // of the second case over the four of the first would otherwise leave an extra "b" at the end.
    WriteThrough(dir.File("out"), c.written, c.text);
    EXPECT_EQ(ReadBytes(dir.File("out")), c.file);
  }
}

TEST(FileStream, LargeBinaryFileReadsBackExactly) {
  TestDir dir("stream-binary");
  for (std::size_t size : {std::size_t(5000), std::size_t(3 * TUFileBuf::DataSize + 17)}) {
    std::string bytes;
    // As 7 and 256 have no common factor, each run of 256 bytes holds every byte value, among them
    // the line ends that binary mode must leave alone.
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 % 256);
    WriteThrough(dir.File("big"), bytes, false);
    EXPECT_EQ(ReadBytes(dir.File("big")), bytes);
    EXPECT_EQ(ReadThrough(dir.File("big"), false), bytes);
  }
}

// Reads and writes of a transfer size or more bypass the buffer; mixed with
// small ones, the bytes and the positions stay exact, the last bytes read
// can be put back, and a failed system read is no end of file.
TEST(FileStream, LargeTransfersMixWithSmallOnes) {
  TestDir dir("stream-large");
  const std::size_t transfer = TUFileBuf::DataSize;
  std::string large(3 * transfer + 5, '\0');
  // The pattern repeats only after 251 bytes, and no value occurs twice within a run, so a block
  // that is lost, doubled or shifted shows up unless it is off by a multiple of 251.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 13 % 251);
  {
    auto out = OpenOutput(dir.File("f"), false);
    ASSERT_TRUE(out);
    *out << "abc";
    // "abc" is still waiting in the buffer here and has to go out before this block, or the file
    // would start with the wrong bytes.
    out->write(large.data(), static_cast<std::streamsize>(large.size()));
    *out << "xyz";
    ASSERT_TRUE(out->Commit());
  }
  EXPECT_TRUE(ReadBytes(dir.File("f")) == "abc" + large + "xyz");

  bool readOnly = false;
  auto in = OpenInput(dir.File("f"), false, readOnly);
  ASSERT_TRUE(in);
  // This small read fills the buffer, so the large read that follows must first use up what is
  // left there before it goes to the file directly.
  EXPECT_EQ(in->get(), 'a');
  std::string got(2 * transfer + 1, '\0');
  ASSERT_TRUE(in->read(&got[0], static_cast<std::streamsize>(got.size())));
  EXPECT_TRUE(got == "bc" + large.substr(0, got.size() - 2));
  EXPECT_EQ(in->tellg(), std::streamoff(1 + got.size()));
  // The last read was a large one, so this works only if its final bytes are kept where they can
  // be put back.
  ASSERT_TRUE(in->unget());
  // get returns the byte as a value from 0 to 255, while a plain char may be negative, hence the
  // cast.
  EXPECT_EQ(in->get(), static_cast<unsigned char>(got.back()));
  std::string rest(transfer + 100, '\0');
  // Asks for transfer + 100 bytes when only transfer + 9 are left: transfer + 6 of the large block
  // and "xyz". A short read sets eof but not bad.
  in->read(&rest[0], static_cast<std::streamsize>(rest.size()));
  EXPECT_TRUE(in->eof());
  EXPECT_FALSE(in->bad());
  EXPECT_EQ(rest.substr(0, std::size_t(in->gcount())), large.substr(got.size() - 2) + "xyz");

  FaultyFiles faulty;
  faulty.FailRead = 2;
  auto failing = OpenInput(dir.File("f"), false, readOnly);
  ASSERT_TRUE(failing);
  failing->read(&got[0], static_cast<std::streamsize>(got.size()));
  // Without bad, a caller could not tell a failing disk from the ordinary short read above and
  // would take part of a file for the whole.
  EXPECT_TRUE(failing->bad());
}

TEST(FileStream, SeeksAccountForBufferedAndDroppedBytes) {
  TestDir dir("stream-seek");
  WriteBytes(dir.File("f"), "ab\r\ncd\r\nef");

  bool readOnly = false;
  auto binary = OpenInput(dir.File("f"), false, readOnly);
  ASSERT_TRUE(binary);
  EXPECT_EQ(binary->get(), 'a');
  // The buffer may already hold all ten bytes, so the position has to be the file's position less
  // what is still unread.
  EXPECT_EQ(binary->tellg(), 1);
  binary->seekg(-2, std::ios::end);
  EXPECT_EQ(ReadAll(*binary), "ef");
  binary->clear();
  binary->seekg(0);
  EXPECT_EQ(binary->get(), 'a');

  // In text mode the position still counts the carriage returns the
  // reader never saw, whether or not each stood before a line feed.
  auto text = OpenInput(dir.File("f"), true, readOnly);
  ASSERT_TRUE(text);
  std::string line;
  std::getline(*text, line);
  EXPECT_EQ(line, "ab");
  // The reader saw three characters, "ab" and the line feed, but they take four bytes in the file.
  EXPECT_EQ(text->tellg(), 4);
  std::getline(*text, line);
  EXPECT_EQ(text->tellg(), 8);
  text->seekg(0);
  EXPECT_EQ(ReadAll(*text), "ab\ncd\nef");
}

// Giving back unread input moves the file position exactly also when the
// buffered bytes end at, or straddle, the end of a transfer.
TEST(FileStream, PositionsStayExactAcrossTheTransferSize) {
  TestDir dir("stream-seek-transfer");
  const std::size_t transfer = TUFileBuf::DataSize;
  const std::string first(transfer - 1, 'a');
  // The carriage return lies at offset transfer - 1, its line feed at transfer, "cd" starts at
  // transfer + 1 and "ef" at transfer + 5.
  WriteBytes(dir.File("f"), first + "\r\ncd\r\nef");
  bool readOnly = false;

  auto text = OpenInput(dir.File("f"), true, readOnly);
  ASSERT_TRUE(text);
  std::string line;
  std::getline(*text, line);
  EXPECT_EQ(line, first);
  EXPECT_EQ(text->tellg(), std::streamoff(transfer + 1));
  std::getline(*text, line);
  EXPECT_EQ(line, "cd");
  EXPECT_EQ(text->tellg(), std::streamoff(transfer + 5));
  // Relative seeks count bytes of the file, dropped ones included: four back from transfer + 5 is
  // the "c" at transfer + 1.
  text->seekg(-4, std::ios::cur);
  EXPECT_EQ(ReadAll(*text), "cd\nef");

  auto binary = OpenInput(dir.File("f"), false, readOnly);
  ASSERT_TRUE(binary);
  binary->seekg(std::streamoff(transfer - 2));
  EXPECT_EQ(binary->get(), 'a');
  EXPECT_EQ(binary->get(), '\r');
  EXPECT_EQ(binary->tellg(), std::streamoff(transfer));
  binary->seekg(-1, std::ios::cur);
  EXPECT_EQ(ReadAll(*binary), "\r\ncd\r\nef");
}

TEST(FileStream, OpenFileFollowsTheCreationRules) {
  struct Case {
    const char* name;
    std::uint16_t mode;
    bool exists;
    bool opens;
    std::string contentAfter;  // of an existing file holding "old"; "-" for absent
  };
  const std::vector<Case> cases = {
      {"read of a missing file", ModeRead, false, false, "-"},
      {"read keeps", ModeRead, true, true, "old"},
      {"write alone implies truncate", ModeWrite, true, true, ""},
      {"write creates", ModeWrite, false, true, ""},
      {"read-write keeps", ModeRead | ModeWrite, true, true, "old"},
      {"append keeps", ModeWrite | ModeAppend, true, true, "old"},
      {"no create on a missing file", ModeWrite | ModeRead | ModeNoCreate, false, false, "-"},
      {"no replace on an existing file", ModeWrite | ModeNoReplace, true, false, "old"},
      {"no replace on a missing file", ModeWrite | ModeNoReplace, false, true, ""},
      // The last rule that applies wins: no create overrides truncate.
      {"truncate then no create", ModeWrite | ModeTruncate | ModeNoCreate, true, true, "old"},
      {"no access", 0, true, false, "old"},
  };
  TestDir dir("stream-open");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("f");
    // Removes what the previous case left under the same name, so that a case without a file
    // really starts without one.
    sys::Files().Delete(path);
    if (c.exists) WriteBytes(path, "old");
    TUOpenedFile opened;
    const bool opens = OpenFile(path, c.mode, opened);
    EXPECT_EQ(opens, c.opens);
    if (opens) {
      // Appending starts behind the three bytes of "old"; the other modes start at the beginning.
      EXPECT_EQ(opened.Position, (c.mode & ModeAppend) ? 3 : 0);
      // OpenFile hands over a bare handle that nothing else closes, and it must be closed before
      // the file is read back below.
      sys::Files().Close(opened.Handle);
    }
    EXPECT_EQ(sys::Files().Exists(path) ? ReadBytes(path) : "-", c.contentAfter);
  }
}

TEST(FileStream, InputFallsBackToReadOnlyForAReadOnlyFile) {
  if (!PermissionsApply()) GTEST_SKIP() << "permissions do not stop root";
  TestDir dir("stream-readonly");
  const std::string path = dir.File("ro.vel");
  WriteBytes(path, "content");
  ASSERT_TRUE(sys::Files().SetReadOnly(path, true));
  bool readOnly = false;
  auto in = OpenInput(path, false, readOnly);
  ASSERT_TRUE(in);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(ReadAll(*in), "content");
  in.reset();

  WriteBytes(dir.File("rw.vel"), "x");
  // readOnly is still true from the first file, so the expectation below also proves that
  // OpenInput resets it.
  auto writable = OpenInput(dir.File("rw.vel"), false, readOnly);
  ASSERT_TRUE(writable);
  EXPECT_FALSE(readOnly);
}

TEST(FileStream, CommitReportsAFailedFlushToDisk) {
  TestDir dir("stream-commit");
  // Made before the stream and therefore destroyed after it, so the fault stays in force for the
  // stream's whole life.
  FaultyFiles faulty;
  faulty.FailFlush = true;
  auto out = OpenOutput(dir.File("f"), false);
  ASSERT_TRUE(out);
  *out << "data";
  EXPECT_FALSE(out->Commit());
  EXPECT_TRUE(out->bad());
}

TEST(FileStream, AFailedWriteSurfacesInTheStreamState) {
  TestDir dir("stream-write-fail");
  FaultyFiles faulty;
  faulty.FailWrite = 2;
  auto out = OpenOutput(dir.File("f"), false);
  ASSERT_TRUE(out);
  // Three transfers' worth, less a little.
  const std::string block(3 * TUFileBuf::DataSize - 36, 'x');
  out->write(block.data(), static_cast<std::streamsize>(block.size()));
  EXPECT_TRUE(out->fail());
  // An error met earlier must still count here, or a caller that checks only Commit would take a
  // broken file for a saved one.
  EXPECT_FALSE(out->Commit());
}

TEST(Buffer, GrowsInStepsOfSixtyFourAndNeverShrinks) {
  TBuffer buffer;
  EXPECT_EQ(buffer.Data(), nullptr);
  // One byte more than a step of 64, so the capacity goes up to the next multiple, 128.
  ASSERT_TRUE(buffer.Reserve(65));
  EXPECT_EQ(buffer.Capacity(), 128u);
  ASSERT_TRUE(buffer.Append("abc", 3));
  ASSERT_TRUE(buffer.Append(nullptr, 0));
  EXPECT_EQ(buffer.Length(), 3u);
  EXPECT_EQ(std::string(buffer.Data(), 3), "abc");
  buffer.Clear();
  EXPECT_EQ(buffer.Length(), 0u);
  EXPECT_EQ(buffer.Capacity(), 128u);
  ASSERT_TRUE(buffer.Reserve(10));
  EXPECT_EQ(buffer.Capacity(), 128u);
}

TEST(Buffer, AppendRefusesALengthBeyondThirtyTwoBits) {
  TBuffer buffer;
  ASSERT_TRUE(buffer.Append("x", 1));
  // The sum 1 + 0xFFFFFFFF would wrap to 0 in 32 bits and seem to fit. The refusal must also come
  // before any copying, as the source is far shorter than the length claimed.
  EXPECT_FALSE(buffer.Append("x", 0xFFFFFFFFu));
  EXPECT_EQ(buffer.Length(), 1u);
}

TEST(Progress, ShowsCountAndTotalThenClears) {
  EXPECT_EQ(TUProgress::Format("Notes Read", 7, 0), "Notes Read: 7");
  EXPECT_EQ(TUProgress::Format("Writing", 3, 12), "Writing: 3/12");

  RecordingSink sink;
  {
    TUProgress progress(&sink, "Writing", 12);
    EXPECT_EQ(sink.HintsCleared, 1);
    progress.Update(0);
    // Shown however soon it follows the first: if it falls within the interval, the destructor
    // shows it before clearing the line.
    progress.Update(12);
  }
  EXPECT_EQ(sink.Statuses, (std::vector<std::string>{"Writing: 0/12", "Writing: 12/12", ""}));

  TUProgress silent(nullptr, "Notes Read", 0);
  silent.Update(1);
}

// Progress comes once per note; the text is made and shown only the first
// time, then once per interval, and the last count at the end.
TEST(Progress, ShowsAtMostOncePerIntervalAndTheLastCountAtTheEnd) {
  struct TCase {
    const char* Name;
    // In the wrap case the clock starts 16 ticks before zero, so 0x53 is 99 ticks later and held
    // back, while 0x54 is 100 and shown. This works only if elapsed time is an unsigned
    // difference.
    std::uint32_t Start;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Updates;  // time, count
    std::vector<std::string> Shown;
  };
  // In the first case counts 2 and 3 come less than 100 after the first and are dropped, 4 comes
  // at exactly 100 and is shown, and 5 waits for the destructor.
  const std::vector<TCase> cases = {
      {"throttled",
       0,
       {{0, 1}, {50, 2}, {99, 3}, {100, 4}, {150, 5}},
       {"Writing: 1/9", "Writing: 4/9", "Writing: 5/9", ""}},
      {"last count already shown",
       0,
       {{0, 1}, {40, 2}, {140, 3}},
       {"Writing: 1/9", "Writing: 3/9", ""}},
      {"no update: only cleared", 0, {}, {""}},
      {"across the clock's wrap",
       0xFFFFFFF0u,
       {{0xFFFFFFF0u, 1}, {0x53, 2}, {0x54, 3}},
       {"Writing: 1/9", "Writing: 3/9", ""}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TestClock clock(c.Start);
    RecordingSink sink;
    {
      // The inner scope ends the progress before the comparison, since its destructor adds the
      // last count, if not yet shown, and the empty text.
      TUProgress progress(&sink, "Writing", 9);
      for (const auto& [time, count] : c.Updates) {
        clock.Set(time);
        progress.Update(count);
      }
    }
    EXPECT_EQ(sink.Statuses, c.Shown);
  }
}
