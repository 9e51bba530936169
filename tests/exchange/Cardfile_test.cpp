/*
 * Checks reading and writing of card files in their two forms, "MGC" and "RRG", against bytes put
 * together here by hand. Small builders make the header, index entries, cards and embedded
 * objects; the fixture writes them to a file, reads that into a note array and compares the
 * status, the notes and the progress texts. The write tests go the other way and compare the bytes
 * on disk. A status of 0 means success, and the other numbers are part of what is tested.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "exchange/Cardfile.h"
#include "files/FileStream.h"
#include "files/Progress.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"

namespace {

struct TCard {
  std::string Title;
  std::string Text;
};

// A 52-byte index entry with a 40-byte index line given exactly.
std::string Entry(std::uint32_t offset, const std::string& indexLine) {
  // Six zero bytes, four of offset, one zero, the 40-byte line and a closing NUL make 52; the line
  // therefore starts at byte 11. A shorter line is padded with NULs and a longer one is cut.
  std::string line = indexLine;
  line.resize(40, '\0');
  return std::string(6, '\0') + U32(offset) + '\0' + line + '\0';
}

// An "MGC" file: the header, the index and each card's data as given.
std::string MgcFile(const std::vector<std::string>& titles, const std::vector<std::string>& data) {
  std::string index;
  // Three bytes of signature and two of card count precede the index. With two cards the first one
  // starts at 5 + 104 = 109, and if it holds MgcCard("t"), five bytes long, the next starts at
  // 114.
  std::uint32_t offset = 5 + 52 * std::uint32_t(titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    index += Entry(offset, titles[i]);
    offset += std::uint32_t(data[i].size());
  }
  std::string file = "MGC" + U16(std::uint16_t(titles.size())) + index;
  for (const std::string& card : data) file += card;
  return file;
}

// A card without a picture: a picture size of 0, the text length, then the text, so the text
// starts four bytes into the card.
std::string MgcCard(const std::string& text) {
  return U16(0) + U16(std::uint16_t(text.size())) + text;
}

// A four-byte length and then the bytes. Callers that pass a name add its NUL themselves, and the
// length counts it: "PBrush" gives 7.
std::string Lp(const std::string& bytes) {
  return U32(std::uint32_t(bytes.size())) + bytes;
}

const std::string OleVersion = U32(0x00000501);

// Version, form 5, class name, two sizes and the data with its length, in the order in which the
// reader has to step over them.
std::string MetafilePresentation() {
  return OleVersion + U32(5) + Lp(std::string("METAFILEPICT") + '\0') + U32(100) + U32(50) +
         Lp(std::string(20, 'm'));
}

// A linked object, form 1, has four strings and two numbers before its presentation; the embedded
// ones below, form 2, have three strings and then their native data.
std::string LinkedPicture() {
  return OleVersion + U32(1) + Lp(std::string("PBrush") + '\0') +
         Lp(std::string("C:\\pic.bmp") + '\0') + Lp(std::string(1, '\0')) +
         Lp(std::string("\\\\server\\share") + '\0') + U32(0) + U32(2) + MetafilePresentation();
}

// An "RRG" file of one card; `object` empty for a card without one.
std::string RrgFile(const std::string& title, const std::string& object, const std::string& text) {
  // The header is four bytes longer than that of "MGC", 3 + 4 + 2 = 9, so the only card starts at
  // 61. The 14 filler bytes after the object must be skipped as well: taken as a text length, "oo"
  // would be 28527, far past the end of the file.
  std::string data;
  if (object.empty())
    data = U16(0);
  else
    data = U16(1) + U32(7) + object + std::string(14, 'o');
  data += U16(std::uint16_t(text.size())) + text;
  return "RRG" + U32(7) + U16(1) + Entry(9 + 52, title) + data;
}

// Holds one document for the whole test. Notes stay in it from one read to the next, which is why
// the tests with a table of cases clear it before each case.
class CardfileTest : public ::testing::Test {
protected:
  TestDir Dir{"cardfile"};
  RecordingSink Sink;
  // Each count comes an interval after the one before, so every one is shown.
  TestClock Clock{0, TUProgress::Interval};
  TNoteArray Notes;
  // Keeps pointers to Notes and Sink, so it is declared after them and destroyed first.
  TVelFile File{&Notes, &Sink};

  // Replaces the same file at each call and returns the reader's status.
  int Read(const std::string& bytes) {
    const std::string path = Dir.File("in.crd");
    WriteBytes(path, bytes);
    return ReadCards(File, path);
  }
  void Add(const std::string& title, const std::string& text) {
    auto note = std::make_unique<TVelNote>(title, text);
    ASSERT_GE(Notes.Add(note), 0);
  }
};

TEST_F(CardfileTest, ReadsFileOfAnotherProgram) {
  ASSERT_EQ(ReadCards(File, Fixture("abc.crd")), 0);
  ASSERT_EQ(Notes.Count(), 3u);
  const char* titles[] = {"A", "B", "C"};
  const char* texts[] = {"111111111111", "222222222222", "333333333333"};
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(Notes.At(i)->Title, titles[i]);
    EXPECT_EQ(Notes.At(i)->Text, texts[i]);
  }
  // One text for each card and then an empty one, which clears the display.
  const std::vector<std::string> shown = {"Cards Read: 1/3", "Cards Read: 2/3", "Cards Read: 3/3",
                                          ""};
  EXPECT_EQ(Sink.Statuses, shown);
}

TEST_F(CardfileTest, IndexLineBecomesTitle) {
  struct TCase {
    std::string IndexLine;
    std::string Title;
  };
  // Trailing blanks, tabs and line ends are cut, leading blanks stay, and a NUL ends the title
  // early. The first case is 13 characters and 27 blanks, which fills the 40 bytes.
  const std::vector<TCase> cases = {
      {"Shopping list" + std::string(27, ' '), "Shopping list"},
      {"tabs and returns\t\r\n ", "tabs and returns"},
      {"  leading kept", "  leading kept"},
      {std::string(40, 'x'), std::string(40, 'x')},  // fills the line, no NUL inside
      {std::string("cut") + '\0' + "after the NUL", "cut"},
      {std::string(40, ' '), ""},
  };
  for (const TCase& c : cases) {
    Notes.Clear();
    ASSERT_EQ(Read(MgcFile({c.IndexLine}, {MgcCard("t")})), 0) << c.Title;
    ASSERT_EQ(Notes.Count(), 1u);
    EXPECT_EQ(Notes.At(0)->Title, c.Title);
  }
}

TEST_F(CardfileTest, SkipsPicturesAndWarns) {
  // The size, 6, counts only the pixels and not the four words between it and them. The text
  // length follows the last pixel, so a wrong skip would not give "hi". Status 7 says that the
  // notes were read but pictures were left out.
  const std::string picture = U16(6) + U16(1) + U16(2) + U16(3) + U16(4) + "pixels" + U16(2) + "hi";
  ASSERT_EQ(Read(MgcFile({"pic", "plain"}, {picture, MgcCard("text")})), 7);
  ASSERT_EQ(Notes.Count(), 2u);
  EXPECT_EQ(Notes.At(0)->Text, "hi");
  EXPECT_EQ(Notes.At(1)->Text, "text");
}

TEST_F(CardfileTest, TextEndsAtNul) {
  // The stored length is 9 and covers both words; the NUL still ends the text after four
  // characters.
  ASSERT_EQ(Read(MgcFile({"n"}, {MgcCard(std::string("kept") + '\0' + "lost")})), 0);
  EXPECT_EQ(Notes.At(0)->Text, "kept");
}

// Each object form of the newer variant is skipped and its card's text read.
TEST_F(CardfileTest, SkipsEveryObjectForm) {
  // Class name and the two further strings of an embedded object, shared by the cases below.
  const std::string pbrush = Lp(std::string("PBrush") + '\0');
  const std::string names = Lp(std::string("file") + '\0') + Lp(std::string(1, '\0'));
  struct TCase {
    const char* Name;
    std::string Object;
  };
  // The text length comes right after the object and its filler, so reading "the text" proves that
  // the reader stopped at the right byte. After a class name other than the known picture kinds
  // comes a format number: 0 is followed by a format name and the data, 2 by the data alone.
  const std::vector<TCase> cases = {
      {"linked picture", LinkedPicture()},
      {"embedded, bitmap", OleVersion + U32(2) + pbrush + names + Lp("native") + OleVersion +
                               U32(5) + Lp(std::string("BITMAP") + '\0') + U32(1) + U32(1) +
                               Lp("bits")},
      {"embedded, DIB", OleVersion + U32(2) + pbrush + names + Lp("native") + OleVersion + U32(5) +
                            Lp(std::string("DIB") + '\0') + U32(1) + U32(1) + Lp("bits")},
      {"embedded, no presentation",
       OleVersion + U32(2) + pbrush + names + Lp("native") + OleVersion + U32(0)},
      {"embedded, registered format", OleVersion + U32(2) + pbrush + names + Lp("native") +
                                          OleVersion + U32(5) + Lp(std::string("Paint") + '\0') +
                                          U32(0) + Lp(std::string("Rich") + '\0') + Lp("data")},
      {"embedded, standard format", OleVersion + U32(2) + pbrush + names + Lp("native") +
                                        OleVersion + U32(5) + Lp(std::string("Paint") + '\0') +
                                        U32(2) + Lp("data")},
      {"embedded, class name of length 0", OleVersion + U32(2) + pbrush + names + Lp("native") +
                                               OleVersion + U32(5) + U32(0) + U32(2) + Lp("d")},
      {"embedded, class name over 256", OleVersion + U32(2) + pbrush + names + Lp("native") +
                                            OleVersion + U32(5) + Lp(std::string(300, 'c')) +
                                            U32(2) + Lp("data")},
      {"static picture",
       OleVersion + U32(3) + Lp(std::string("METAFILEPICT") + '\0') + U32(9) + U32(9) + Lp("mf")},
      // 0xFF01 is 0x01FF once swapped, below 2.0.
      {"version checked with its bytes swapped",
       U32(0x0000FF01) + U32(2) + pbrush + names + Lp("n") + U32(0x0000FF01) + U32(0)},
  };
  for (const TCase& c : cases) {
    Notes.Clear();
    EXPECT_EQ(Read(RrgFile("Picture card", c.Object, "the text")), 7) << c.Name;
    ASSERT_EQ(Notes.Count(), 1u) << c.Name;
    EXPECT_EQ(Notes.At(0)->Title, "Picture card");
    EXPECT_EQ(Notes.At(0)->Text, "the text") << c.Name;
  }

  Notes.Clear();
  // The newer form by itself is no reason for a warning; without an object the status is 0.
  EXPECT_EQ(Read(RrgFile("Plain", "", "no object")), 0);
  ASSERT_EQ(Notes.Count(), 1u);
  EXPECT_EQ(Notes.At(0)->Text, "no object");
}

// Offsets, counts and lengths come from the file: none may lead the reader
// astray, and a length is skipped, never allocated.
TEST_F(CardfileTest, DamagedFilesGiveStatus) {
  const std::string pbrush = Lp(std::string("PBrush") + '\0');
  const std::string names = Lp(std::string("file") + '\0') + Lp(std::string(1, '\0'));
  const std::string badVersion = U32(0x00000002);  // version 2.0 once its bytes are swapped
  struct TCase {
    const char* Name;
    std::string Bytes;
    int Status;
  };
  // Status 4 stands for a signature that does not match, 3 for a card offset outside the card data
  // or inside a card already read, and 5 for data that ends too early or an object of unknown
  // version or form. In "card inside another's text" the first text starts at 113, and its six
  // bytes look like a complete card with the text "xy"; only the overlap gives it away.
  const std::vector<TCase> cases = {
      {"other signature", "ABC" + U16(1) + std::string(60, '\0'), 4},
      {"lower-case signature", "mgc" + U16(0), 4},
      {"native file", std::string("\x8C\xD5\x01\x00\x05\x00", 6), 4},
      // Too short for a signature: not this format, so the next reader may try.
      {"empty file", "", 4},
      {"two bytes", "MG", 4},
      {"no card count", "MGC", 5},
      // A card inside the header or the index, past the end or sharing text
      // with another is damage, found before its text is read.
      {"index cut short, its card past the end", "MGC" + U16(2) + Entry(109, "a"), 3},
      {"card inside the index", "MGC" + U16(2) + Entry(57, "a") + MgcCard("x"), 3},
      {"card inside the header", "MGC" + U16(1) + Entry(0, "a") + MgcCard("x"), 3},
      {"entry beyond the end", "MGC" + U16(1) + Entry(0xFFFFFFF0u, "a"), 3},
      {"entry just past the end", "MGC" + U16(1) + Entry(57, "a"), 3},
      {"two entries for one card",
       "MGC" + U16(2) + Entry(109, "a") + Entry(109, "b") + MgcCard("shared"), 3},
      {"card inside another's text",
       "MGC" + U16(2) + Entry(109, "a") + Entry(113, "b") + MgcCard(std::string("\0\0\x02\0xy", 6)),
       3},
      {"text longer than the file", "MGC" + U16(1) + Entry(57, "a") + U16(0) + U16(100) + "short",
       5},
      {"picture longer than the file", "MGC" + U16(1) + Entry(57, "a") + U16(0xFFFF) + "xx", 5},
      {"newer variant cut short", "RRG" + U32(0), 5},
      {"object of unknown version", RrgFile("a", badVersion + U32(2), "t"), 5},
      {"presentation of unknown version",
       RrgFile("a", OleVersion + U32(2) + pbrush + names + Lp("n") + badVersion + U32(0), "t"), 5},
      {"presentation of unknown form",
       RrgFile("a", OleVersion + U32(2) + pbrush + names + Lp("n") + OleVersion + U32(7), "t"), 5},
      {"huge native data",
       RrgFile("a", OleVersion + U32(2) + pbrush + names + U32(0xFFFFFFFFu), "t"), 5},
      {"huge class name", RrgFile("a", OleVersion + U32(1) + U32(0xFFFFFF00u), "t"), 5},
      {"huge presentation data",
       RrgFile(
           "a",
           OleVersion + U32(3) + Lp(std::string("DIB") + '\0') + U32(1) + U32(1) + U32(0xFFFFFFFFu),
           "t"),
       5},
      {"huge presentation class name",
       RrgFile(
           "a",
           OleVersion + U32(2) + pbrush + names + Lp("n") + OleVersion + U32(5) + U32(0x7FFFFFFFu),
           "t"),
       5},
      {"object cut short", RrgFile("a", OleVersion + U32(2) + pbrush, ""), 5},
      {"no cards", "MGC" + U16(0), 0},
      {"no cards, newer variant", "RRG" + U32(0) + U16(0), 0},
  };
  for (const TCase& c : cases) {
    Notes.Clear();
    // EXPECT and not ASSERT, so that one wrong case does not hide those after it.
    EXPECT_EQ(Read(c.Bytes), c.Status) << c.Name;
  }
}

TEST_F(CardfileTest, CardsAfterDamageStayRead) {
  // The first entry points right behind the two-entry index, at 109, and is good; the second
  // points far past the end. The status reports the damage, yet the first note stays.
  const std::string file =
      "MGC" + U16(2) + Entry(109, "first") + Entry(0x7FFFFFFF, "second") + MgcCard("one");
  EXPECT_EQ(Read(file), 3);
  ASSERT_EQ(Notes.Count(), 1u);
  EXPECT_EQ(Notes.At(0)->Title, "first");
}

// The real damaged sample: 449 cards announced, four real ones, then zero
// offsets into the header. The four are read, and nothing else.
TEST_F(CardfileTest, DamagedSampleGivesItsFourCardsAndNoGarbage) {
  EXPECT_EQ(ReadCards(File, Fixture("damaged-449.crd")), 3);
  std::vector<std::string> titles;
  for (unsigned i = 0; i < Notes.Count(); ++i) titles.push_back(Notes.At(i)->Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"123RF", "802.11", "AAdvantage", "AARP"}));
  // Guards the At calls below. It comes after the comparison of titles, so a wrong count also
  // shows which notes were read.
  ASSERT_EQ(Notes.Count(), 4u);
  // Only the last of them has text where its entry points; the others none.
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(Notes.At(i)->Text, "") << Notes.At(i)->Title;
  EXPECT_EQ(Notes.At(3)->Text.compare(0, 24, "klausruff@frontier.com\r\n"), 0);
  EXPECT_EQ(Notes.At(3)->Text.size(), 59u);
}

// Many index entries pointing at one big card once made a small file demand
// a gigabyte: the second entry is damage now, and no more is read.
TEST_F(CardfileTest, EntriesSharingOneCardCostNoMoreThanTheCard) {
  const unsigned cards = 8000;
  // The index takes 416,000 bytes, so the one card that all entries name starts at 416,005.
  const std::uint32_t dataStart = 5 + 52 * cards;
  std::string file = "MGC" + U16(std::uint16_t(cards));
  for (unsigned i = 0; i < cards; ++i) file += Entry(dataStart, "same");
  file += MgcCard(std::string(65535, 'x'));
  EXPECT_EQ(Read(file), 3);
  // The first entry is good and is read; the second names the same place and ends the reading.
  ASSERT_EQ(Notes.Count(), 1u);
  EXPECT_EQ(Notes.At(0)->Text.size(), TVelNote::MaxText);
}

TEST_F(CardfileTest, StopsWhenDocumentIsFull) {
  // One card more than a document holds. MgcFile gives each card its own data, so no shared offset
  // can end the reading before the limit does.
  const unsigned cards = TNoteArray::MaxNotes + 1;
  std::vector<std::string> titles(cards, "card");
  std::vector<std::string> data(cards, MgcCard("x"));
  EXPECT_EQ(Read(MgcFile(titles, data)), 10);
  EXPECT_EQ(Notes.Count(), TNoteArray::MaxNotes);
}

TEST_F(CardfileTest, WritesIndexAndCards) {
  Add("A", "0123456789");
  Add("B", "");
  Add("C", "abcde");
  const std::string path = Dir.File("out.crd");
  ASSERT_EQ(WriteCards(File, path), 0);
  // Card data at 5 + 52 * 3 = 161, then 161 + 4 + 10 and 175 + 4 + 0.
  const std::string expected = "MGC" + U16(3) + Entry(161, "A") + Entry(175, "B") +
                               Entry(179, "C") + MgcCard("0123456789") + MgcCard("") +
                               MgcCard("abcde");
  const std::string written = ReadBytes(path);
  EXPECT_EQ(written, expected);
  // The last card starts at 179 and takes 4 + 5 bytes. This is an ASSERT because substr throws
  // when it starts past the end.
  ASSERT_EQ(written.size(), 188u);
  // Positions and lengths are spelled out here, independent of the builders that made the expected
  // bytes.
  EXPECT_EQ(written.substr(161, 4), U16(0) + U16(10));
  EXPECT_EQ(written.substr(175, 4), U16(0) + U16(0));
  EXPECT_EQ(written.substr(179, 9), U16(0) + U16(5) + "abcde");

  // The display counts the entries and then the cards.
  std::vector<std::string> shown;
  // The first pass starts at 0 and the second at 1, which gives 0, 1, 2, 3, 1, 2, 3 of 3 before
  // the empty text that clears the display.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = pass; i <= 3; ++i) shown.push_back("Writing: " + std::to_string(i) + "/3");
  shown.push_back("");
  EXPECT_EQ(Sink.Statuses, shown);
}

TEST_F(CardfileTest, LongTitleKeepsFirstForty) {
  std::string title;
  for (int i = 0; i < 6; ++i) title += "0123456789";
  Add(title, "text");
  const std::string path = Dir.File("long.crd");
  ASSERT_EQ(WriteCards(File, path), 0);
  // The title starts at byte 11 of the first entry, after the 5-byte header. The 60 characters are
  // cut to 40, and the 41st byte must be the NUL.
  EXPECT_EQ(ReadBytes(path).substr(5 + 11, 41), title.substr(0, 40) + '\0');

  // A second array keeps what was read apart from what was written, and its reader works without a
  // progress sink.
  TNoteArray readBack;
  TVelFile reader(&readBack);
  ASSERT_EQ(ReadCards(reader, path), 0);
  ASSERT_EQ(readBack.Count(), 1u);
  EXPECT_EQ(readBack.At(0)->Title, title.substr(0, 40));
}

TEST_F(CardfileTest, RoundTrip) {
  // Covers the edges: an empty title, an empty text, line ends, a text of the greatest length, and
  // bytes above 127 with quotes and commas, which have no special meaning in this format.
  const std::vector<TCard> cards = {
      {"", "untitled"},
      {"Address", "12 High Street\r\nLittle Town\r\n"},
      {"Empty", ""},
      {"Full", std::string(TVelNote::MaxText, 'f')},
      {"Marks", "\x80\xFF quotes \" and, commas"},
  };
  for (const TCard& card : cards) Add(card.Title, card.Text);
  const std::string path = Dir.File("round.crd");
  ASSERT_EQ(WriteCards(File, path), 0);

  TNoteArray readBack;
  TVelFile reader(&readBack);
  ASSERT_EQ(ReadCards(reader, path), 0);
  // Must hold before the loop, which uses one index for both arrays.
  ASSERT_EQ(readBack.Count(), Notes.Count());
  for (unsigned i = 0; i < Notes.Count(); ++i) {
    EXPECT_EQ(readBack.At(i)->Title, Notes.At(i)->Title);
    EXPECT_EQ(readBack.At(i)->Text, Notes.At(i)->Text);
  }
}

TEST_F(CardfileTest, OutputThatCannotBeCreated) {
  Add("a", "b");
  // The folder "missing" does not exist, so the output cannot be created: status 8. An input that
  // is not there gives 1.
  EXPECT_EQ(WriteCards(File, Dir.File("missing/out.crd")), 8);
  EXPECT_EQ(ReadCards(File, Dir.File("missing.crd")), 1);
}

TEST_F(CardfileTest, EveryWriteFailureIsReported) {
  // Ten cards of 300 bytes for every 512 of a stream transfer.
  const int cards = 10 * TUFileBuf::DataSize / 512;
  for (int i = 0; i < cards; ++i)
    Add("card " + std::to_string(i), std::string(300, char('a' + i % 26)));
  const std::string path = Dir.File("fail.crd");
  ExpectEveryWriteFailureReported([&] { return WriteCards(File, path); });
}

}  // namespace
