/*
 * Builds native document images byte by byte, runs them through the reader and the writer, and
 * checks the status, the notes that reach the array and, for written files, the exact bytes. The
 * small builders state the layout apart from the code under test, so a change made alike to reader
 * and writer still fails here. ReadImage carries an image to a file, through a new TVelFile and
 * back as status and notes. The sealed tests add a fixture that lowers the key derivation counts
 * during a test; they are set through a free function and outlive the fixture, so they must be put
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FilesSupport.h"
#include "SavedSettings.h"
#include "TestSupport.h"
#include "config/UserConfig.h"
#include "exchange/DocumentFormats.h"
#include "files/Cipher.h"
#include "files/FileStream.h"
#include "files/LittleEndian.h"
#include "files/NativeFormat.h"
#include "files/Progress.h"
#include "files/Sealed.h"
#include "files/VelFile.h"
#include "model/Crc32.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

// Pieces of native file images.
std::string Header(std::uint16_t kind = 1, std::uint16_t version = 5) {
  // Six bytes, the low byte of each number first: the magic is stored as 8C D5, then kind and
  // version. Offsets in the tests below start from this 6.
  return U16(0xD58C) + U16(kind) + U16(version);
}

std::string RecordHead(std::uint16_t type, std::uint32_t length, std::uint16_t tag = 0x0501) {
  // Eight bytes: tag, type and the length of the body. The length is given rather than measured,
  // so a test can announce a body that is longer than what follows, or one that is not there.
  return U16(tag) + U16(type) + U32(length);
}

std::string Record(std::uint16_t type, const std::string& body) {
  return RecordHead(type, static_cast<std::uint32_t>(body.size())) + body;
}

std::string Properties(std::uint8_t level = 0) {
  // The body is a 16-bit note count, a zero byte and the level, so behind a header the level is at
  // 6 + 8 + 3 = 17. The count stays 0 even when notes follow, and the reader is expected to accept
  // that.
  return Record(1001, U16(0) + std::string(1, '\0') + std::string(1, char(level)));
}

std::string DocInfo(std::uint16_t count, std::uint16_t reserved, std::uint32_t created,
                    std::uint32_t saved, std::uint32_t saveCount, const std::string& title) {
  // The title's length is one byte, so 255 is the longest title this record can state. The body
  // takes 17 bytes plus the title.
  return Record(1003, U16(count) + U16(reserved) + U32(created) + U32(saved) + U32(saveCount) +
                          std::string(1, char(title.size())) + title);
}

std::string End() {
  // Type 0 with no body closes a file. An image that stops without it is expected to read as
  // status 5, though the notes before it are kept.
  return RecordHead(0, 0);
}

std::uint32_t CrcOf(const std::string& title, const std::string& text) {
  // The text's checksum continues from the title's, which equals one checksum over both joined. It
  // cannot tell where the title ends: "ab" with "c" and "a" with "bc" give the same value, and the
  // two sizes in the note tell them apart.
  return Crc32(Crc32(0, title.data(), title.size()), text.data(), text.size());
}

std::string NoteBody(const std::string& title, const std::string& text, std::uint32_t crc) {
  // Eight bytes of sizes and checksum, then title and text. The checksum is a parameter so that a
  // test can store a wrong one. The sizes are cut to 16 bits, so 65535 bytes is the longest text
  // described truly.
  return U16(std::uint16_t(title.size())) + U16(std::uint16_t(text.size())) + U32(crc) + title +
         text;
}

std::string Note(const std::string& title, const std::string& text) {
  return Record(1002, NoteBody(title, text, CrcOf(title, text)));
}

// A note record enciphered as the writer does, with a filler of our choosing.
std::string EncryptedNote(TCipher::TSchedule schedule, const std::string& password,
                          const std::string& title, const std::string& text,
                          const std::string& filler = "0123456789") {
  const std::uint32_t crc = CrcOf(title, text);
  // The 12 bytes ahead of the title are ten of filler and two check bytes, the checksum's upper
  // half with its lower byte first: for 0xA1B2C3D4 they are B2 and A1. A reader that deciphers
  // them to anything else has the wrong password. A filler of another length than ten would shift
  // them.
  std::string secret = filler + char((crc >> 16) & 0xFF) + char(crc >> 24) + title + text;
  // One byte at a time, the cipher's plain form: the reader's fast paths
  // must give what it gives.
  TCipher cipher;
  cipher.SelectSchedule(schedule);
  // The cipher starts anew from the password for each note, so a note can be deciphered without
  // those before it.
  cipher.StartCipher(password);
  for (char& c : secret) c = static_cast<char>(cipher.EncipherByte(static_cast<std::uint8_t>(c)));
  // The two sizes count title and text but not the 12 bytes before them, so the body is 8 + 12 + t
  // + x bytes. The sizes and the whole checksum stay in the clear.
  return Record(
      1002, U16(std::uint16_t(title.size())) + U16(std::uint16_t(text.size())) + U32(crc) + secret);
}

struct ReadResult {
  int Status;
  // Title and text in the order of the note array, which is by title and not by place in the file.
  std::vector<std::pair<std::string, std::string>> Notes;
};

// Saves the image under a name ending in .vel, reads it and returns status and notes. Without a
// sink there is nobody to ask for a password. The note array dies with the call, so the notes are
// copied out; a caller that also wants the document's fields passes fileOut, which can be built on
// a null note array as it only carries the fields.
ReadResult ReadImage(const TestDir& dir, const std::string& image, TUFileSink* sink = nullptr,
                     TVelFile* fileOut = nullptr) {
  const std::string path = dir.File("image.vel");
  WriteBytes(path, image);
  TNoteArray notes;
  TVelFile file(&notes, sink);
  ReadResult result;
  result.Status = ReadNotes(file, path);
  for (unsigned i = 0; i < notes.Count(); ++i)
    result.Notes.emplace_back(notes.At(i)->Title, notes.At(i)->Text);
  if (fileOut) {
    fileOut->Encrypted = file.Encrypted;
    fileOut->Level = file.Level;
    fileOut->Password = file.Password;
    // The key is moved, not copied: it leaves the local file, which ends with this call, and
    // fileOut owns it from here on.
    fileOut->SealKey = std::move(file.SealKey);
    fileOut->Reserved = file.Reserved;
    fileOut->DocTitle = file.DocTitle;
    fileOut->Created = file.Created;
    fileOut->Saved = file.Saved;
    fileOut->SaveCount = file.SaveCount;
    fileOut->OpenedReadOnly = file.OpenedReadOnly;
  }
  return result;
}

struct ImageCase {
  const char* Name;
  std::string Image;
  // Value given to the global IgnoreCrc before the image is read.
  bool IgnoreCrc;
  int Status;
  std::vector<std::pair<std::string, std::string>> Notes;
};

// The statuses as these cases use them: 0 read, 2 a newer version, 3 damaged, 4 not this format, 5
// ended too early. Where a case expects notes beside a failure, they are those read before the
// fault.
TEST(NativeFormat, ReaderStatusesByImage) {
  const std::string start = Header() + Properties();
  const std::string text65535(65535, 'x');
  // One flipped bit in the stored checksum; title and text are whole, so the checksum is the sole
  // reason to refuse the note.
  const std::string badCrc = Record(1002, NoteBody("T", "body", CrcOf("T", "body") ^ 1));
  // The largest text a 16-bit size can state, with a checksum over all of it. The reader keeps
  // 65000 bytes, so the note passes only when checksums are ignored.
  const std::string longText = Record(1002, NoteBody("T", text65535, CrcOf("T", text65535)));
  // A note's length may be the full body or just t + x. For "A" with "one" that is 8 + 4 = 12 or
  // 4; the lengths 8 and 24 are refused, though 24 is what the same note would have if it were
  // enciphered. In the case of the cut text, 8 + 8 + 1 + 3 bytes keep three of the six letters.
  const std::vector<ImageCase> cases = {
      {"plain file",
       start + Note("A", "one") + Note("B", "two") + End(),
       false,
       0,
       {{"A", "one"}, {"B", "two"}}},
      {"not the magic", "PK\x03\x04" + std::string(20, '\0'), false, 4, {}},
      {"magic reversed", U16(0x8CD5) + U16(1) + U16(5) + End(), false, 4, {}},
      {"magic, header cut short", U16(0xD58C) + U16(1), false, 5, {}},
      {"format kind 2", Header(2) + Properties() + End(), false, 4, {}},
      {"version 7", Header(1, 7) + Properties() + End(), false, 2, {}},
      {"version 6 without the sealed records", Header(1, 6) + Properties() + End(), false, 3, {}},
      {"version 0", Header(1, 0) + Properties() + End(), false, 0, {}},
      // A sealed file whose version was changed: skipping its records as
      // unknown would give an empty document to save over the notes.
      {"seal parameters in version 5",
       start + Record(1010, std::string(34, '\1')) + Note("A", "a") + End(),
       false,
       3,
       {}},
      {"sealed body in version 0",
       Header(1, 0) + Record(1011, std::string(40, '\2')) + End(),
       false,
       3,
       {}},
      {"tag 0x0502", Header() + RecordHead(1001, 4, 0x0502) + U32(0) + End(), false, 3, {}},
      {"type 2000 length 12 skipped",
       start + Record(2000, std::string(12, '\x55')) + Note("A", "a") + End(),
       false,
       0,
       {{"A", "a"}}},
      {"unknown record longer than the file", start + RecordHead(2000, 0xFFFFFFFFu), false, 5, {}},
      {"no end record", start + Note("A", "a"), false, 5, {{"A", "a"}}},
      {"end cut in the record header",
       start + Note("A", "a") + End().substr(0, 5),
       false,
       5,
       {{"A", "a"}}},
      {"properties cut short", Header() + RecordHead(1001, 4) + U16(0), false, 3, {}},
      {"properties longer than 4 skipped",
       Header() + Record(1001, U32(0) + "extra!") + Note("A", "a") + End(),
       false,
       0,
       {{"A", "a"}}},
      {"information cut short",
       start + DocInfo(1, 0, 1, 2, 3, "Title").substr(0, 20),
       false,
       5,
       {}},
      {"information length ignored",
       start + RecordHead(1003, 0) + DocInfo(1, 0, 1, 2, 3, "T").substr(8) + Note("A", "a") + End(),
       false,
       0,
       {{"A", "a"}}},
      {"note length t + x accepted",
       start + RecordHead(1002, 1 + 3) + NoteBody("A", "one", CrcOf("A", "one")) + End(),
       false,
       0,
       {{"A", "one"}}},
      {"note length t + x + 4 rejected",
       start + RecordHead(1002, 1 + 3 + 4) + NoteBody("A", "one", CrcOf("A", "one")) + End(),
       false,
       3,
       {}},
      {"note length t + x + 20 unencrypted rejected",
       start + RecordHead(1002, 1 + 3 + 20) + NoteBody("A", "one", CrcOf("A", "one")) + End(),
       false,
       3,
       {}},
      {"note header cut short", start + RecordHead(1002, 8) + U16(1), false, 5, {}},
      {"note text cut short", start + Note("A", "abcdef").substr(0, 8 + 8 + 1 + 3), false, 5, {}},
      {"checksum mismatch", start + badCrc + End(), false, 3, {}},
      {"checksum mismatch, Ignore-CRC", start + badCrc + End(), true, 0, {{"T", "body"}}},
      {"65535-byte text truncated", start + longText + End(), false, 3, {}},
      {"65535-byte text truncated, Ignore-CRC",
       start + longText + End(),
       true,
       0,
       {{"T", std::string(65000, 'x')}}},
      {"NUL ends title and text",
       start +
           Record(1002,
                  NoteBody(std::string("ab\0cd", 5), std::string("ef\0gh", 5), CrcOf("ab", "ef"))) +
           End(),
       false,
       0,
       {{"ab", "ef"}}},
      // Written before notes ended at a NUL: the checksum covers the stored bytes.
      {"NUL, checksum over the stored bytes",
       start +
           Record(1002, NoteBody(std::string("ab\0cd", 5), std::string("ef\0gh", 5),
                                 CrcOf(std::string("ab\0cd", 5), std::string("ef\0gh", 5)))) +
           End(),
       false,
       0,
       {{"ab", "ef"}}},
      {"NUL, checksum over neither",
       start + Record(1002, NoteBody(std::string("ab\0cd", 5), "ef", CrcOf("abcd", "ef"))) + End(),
       false,
       3,
       {}},
      {"NUL in a title longer than 255",
       start +
           Record(1002, NoteBody(std::string(1, '\0') + std::string(299, 't'), "x",
                                 CrcOf(std::string(1, '\0') + std::string(299, 't'), "x"))) +
           End(),
       false,
       3,
       {}},
      {"empty title and text", start + Note("", "") + End(), false, 0, {{"", ""}}},
      {"records in any order",
       Header() + Note("B", "b") + DocInfo(2, 0, 0, 0, 0, "") + Properties() + Note("A", "a") +
           End(),
       false,
       0,
       {{"A", "a"}, {"B", "b"}}},
  };

  TestDir dir("native-status");
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Made before IgnoreCrc is changed and ended with each pass, so the setting of one case is not
    // meant to reach the next.
    TSavedSettings settings;
    IgnoreCrc = c.IgnoreCrc;
    const ReadResult result = ReadImage(dir, c.Image);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Notes, c.Notes);
  }
}

// A document cut short to less than its header (a full disk, a service that
// keeps folders in step) is damaged when its name says it is ours; any
// other file that short is too short for the magic, and the next reader
// may try it.
TEST(NativeFormat, FileTooShortForTheHeaderIsCutShortOnlyWhenNamedAsOurs) {
  struct Case {
    const char* Name;
    std::string Bytes;
    int Status;
  };
  // Five bytes are one short of a header, six are enough to compare the magic: "abcde" in a .vel
  // file is cut short (5), "abcdef" is another format (4). The name is compared without regard to
  // case, .asv counts as ours as well, and just the last extension matters, as notes.vel.txt
  // shows.
  const std::vector<Case> cases = {
      {"notes.vel", "", 5},       {"notes.vel", "\x8C", 5}, {"NOTES.VEL", "x", 5},
      {"notes.vel", "abcde", 5},  {"notes.asv", "", 5},     {"notes.txt", "", 4},
      {"notes.txt", "\x8C", 4},   {"notes.csv", "a", 4},    {"notes", "", 4},
      {"notes.vel", "abcdef", 4}, {"notes.vel.txt", "", 4},
  };
  TestDir dir("native-short");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " of " + std::to_string(c.Bytes.size()) + " bytes");
    const std::string path = dir.File(c.Name);
    WriteBytes(path, c.Bytes);
    TNoteArray notes;
    TVelFile file(&notes);
    EXPECT_EQ(ReadNotes(file, path), c.Status);
    EXPECT_EQ(notes.Count(), 0u);
  }
}

TEST(NativeFormat, MissingFileCannotBeOpened) {
  TestDir dir("native-missing");
  TNoteArray notes;
  TVelFile file(&notes);
  // A file that cannot be opened has a status of its own, apart from the 5 of a file that opens
  // but is too short.
  EXPECT_EQ(ReadNotes(file, dir.File("absent.vel")), 1);
}

TEST(NativeFormat, ReadsTheInformationRecordAndReserves) {
  TestDir dir("native-info");
  TVelFile fields(nullptr);
  // The information record announces 500 notes and one follows. The read still succeeds, so the
  // count is a hint and not a promise that is checked.
  const ReadResult result = ReadImage(
      dir,
      Header() + Properties() + DocInfo(500, 0xBEEF, 111, 222, 33, "Doc") + Note("A", "a") + End(),
      nullptr, &fields);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(fields.Reserved, 0xBEEF);
  EXPECT_EQ(fields.Created, 111u);
  EXPECT_EQ(fields.Saved, 222u);
  EXPECT_EQ(fields.SaveCount, 33u);
  EXPECT_EQ(fields.DocTitle, "Doc");
  EXPECT_FALSE(fields.Encrypted);

  TNoteArray notes;
  TVelFile file(&notes);
  // No note and no properties record: the capacity checked below can come from the announced count
  // alone.
  WriteBytes(dir.File("reserve.vel"), Header() + DocInfo(500, 0, 0, 0, 0, "") + End());
  ASSERT_EQ(ReadNotes(file, dir.File("reserve.vel")), 0);
  EXPECT_GE(notes.Capacity(), 500u);
}

TEST(NativeFormat, The8001stNoteFillsTheDocument) {
  std::string image = Header() + Properties();
  char title[16];
  for (int i = 0; i < 8001; ++i) {
    // Five digits with leading zeros make the order by title the same as the order in the file, so
    // the last note kept can be named below.
    std::snprintf(title, sizeof title, "n%05d", i);
    image += Note(title, "x");
  }
  image += End();
  TestDir dir("native-full");
  const ReadResult result = ReadImage(dir, image);
  // The array holds 8000 notes. Those that fit stay in the document, and the status tells the
  // caller that the file had more.
  EXPECT_EQ(result.Status, 10);
  ASSERT_EQ(result.Notes.size(), 8000u);
  EXPECT_EQ(result.Notes.back().first, "n07999");
}

// Returns nothing because ASSERT_GE needs a void function. A failed assertion leaves this
// function, not the test that called it, so the test goes on with fewer notes.
void Fill(TNoteArray& notes, const std::vector<std::pair<std::string, std::string>>& content) {
  for (const auto& [title, text] : content) {
    auto note = std::make_unique<TVelNote>(title, text);
    // Add takes the owning pointer by reference and gives a negative number when the note was not
    // added.
    ASSERT_GE(notes.Add(note), 0);
  }
}

TEST(NativeFormat, EmptyDocumentHasHeaderAndThreeRecords) {
  TestDir dir("native-empty");
  TNoteArray notes;
  TVelFile file(&notes);
  file.DocTitle = "My notes";
  file.Reserved = 7;
  file.Created = 0x01020304;
  file.Saved = 0x05060708;
  file.SaveCount = 9;
  ASSERT_EQ(WriteNotes(file, dir.File("empty.vel")), 0);
  const std::string bytes = ReadBytes(dir.File("empty.vel"));
  // Header, properties, information with an 8-byte title, end record: 6 + 12 + 33 + 8 = 59 bytes.
  EXPECT_EQ(bytes.size(), 6u + 8 + 4 + 8 + 17 + 8 + 8);
  EXPECT_EQ(bytes,
            Header() + Properties() + DocInfo(0, 7, 0x01020304, 0x05060708, 9, "My notes") + End());
}

TEST(NativeFormat, WritesTheLayoutAndReadsItBack) {
  TestDir dir("native-plain");
  TNoteArray notes;
  // Added out of order; the file below must hold them sorted by title, with the empty title first.
  Fill(notes, {{"b", "second\r\nline"}, {"a", "first"}, {"", ""}});
  TVelFile file(&notes);
  file.DocTitle = "Doc";
  file.SaveCount = 4;
  ASSERT_EQ(WriteNotes(file, dir.File("plain.vel")), 0);
  // The writer does put the note count in the properties record, here 3, and repeats it in the
  // information record. Properties() cannot be used as it writes a count of 0.
  EXPECT_EQ(ReadBytes(dir.File("plain.vel")),
            Header() + Record(1001, U16(3) + std::string(2, '\0')) + DocInfo(3, 0, 0, 0, 4, "Doc") +
                Note("", "") + Note("a", "first") + Note("b", "second\r\nline") + End());

  TVelFile fields(nullptr);
  const ReadResult result = ReadImage(dir, ReadBytes(dir.File("plain.vel")), nullptr, &fields);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Notes, (std::vector<std::pair<std::string, std::string>>{
                              {"", ""}, {"a", "first"}, {"b", "second\r\nline"}}));
  EXPECT_EQ(fields.DocTitle, "Doc");
  EXPECT_EQ(fields.SaveCount, 4u);
}

TEST(NativeFormat, WriterKeepsCountsWithinTheirFields) {
  // Fields set directly can exceed what the counts in the file can say.
  TestDir dir("native-limits");
  TNoteArray notes;
  Fill(notes, {{"a", ""}});
  // Set past what the sizes can hold: 70000 does not fit 16 bits and would wrap to 4464, and a
  // title length of 300 does not fit its one byte and would wrap to 44. The records after them
  // would then be looked for in the wrong place.
  notes.At(0)->Text.assign(70000, 'y');
  TVelFile file(&notes);
  file.DocTitle.assign(300, 't');
  ASSERT_EQ(WriteNotes(file, dir.File("limits.vel")), 0);
  TVelFile fields(nullptr);
  const ReadResult result = ReadImage(dir, ReadBytes(dir.File("limits.vel")), nullptr, &fields);
  // With checksums enforced, status 0 also means that the writer took the checksum over the
  // shortened text. One over all 70000 bytes would not match the 65000 stored.
  EXPECT_EQ(result.Status, 0);
  ASSERT_EQ(result.Notes.size(), 1u);
  EXPECT_EQ(result.Notes[0].second, std::string(65000, 'y'));
  EXPECT_EQ(fields.DocTitle, std::string(255, 't'));
}

TEST(NativeFormat, EncryptedRoundTrip) {
  TestDir dir("native-encrypted");
  const std::string path = dir.File("secret.vel");
  const std::vector<std::pair<std::string, std::string>> content = {
      {"alpha", "first text"}, {"beta", std::string(3000, 'q')}, {"gamma", ""}};
  TNoteArray notes;
  Fill(notes, content);
  TVelFile file(&notes);
  file.Encrypted = true;
  file.Level = TEncryptionLevel::Compatible;
  file.Password = "right";
  ASSERT_EQ(WriteNotes(file, path), 0);
  const std::string bytes = ReadBytes(path);
  // Offset 17, the last byte of the properties record: 6 for the header, 8 for the record head, 3
  // into the body.
  EXPECT_EQ(bytes[6 + 8 + 3], 2) << "written with level 2";
  EXPECT_EQ(bytes.find("first text"), std::string::npos) << "text in clear";

  RecordingSink sink;
  sink.Passwords = {"right"};
  TVelFile fields(nullptr);
  const ReadResult result = ReadImage(dir, bytes, &sink, &fields);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Notes, content);
  EXPECT_EQ(sink.PasswordRequests, 1);
  EXPECT_TRUE(fields.Encrypted);
  EXPECT_EQ(fields.Level, TEncryptionLevel::Compatible);
  // At the compatible level the password itself stays in the file object, as saving again needs
  // it. A sealed file keeps a key instead.
  EXPECT_EQ(fields.Password, "right");
}

using TNoteList = std::vector<std::pair<std::string, std::string>>;

// Notes enough for several of the batches the reader and writer decipher
// and encipher together, of every size from empty up, titles in order.
TNoteList ManyNotes(unsigned count, std::uint32_t seed) {
  TNoteList notes;
  for (unsigned i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t sizes[] = {0, 1, 12, 4000, 20000};
    // Every third note, from the first on, takes a size from the list, which brings in empty and
    // long texts; the others have 0 to 2999 bytes.
    const std::size_t size = i % 3 ? (seed >> 8) % 3000 : sizes[(seed >> 8) % 5];
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>('a' + (seed = seed * 69069u + 1u) % 26);
    char title[16];
    std::snprintf(title, sizeof title, "t%03u", i);
    // Notes 3, 10, 17 and so on have no title, so several notes share the empty one. Others get up
    // to four extra letters, which varies the title's length and with it where the text starts.
    notes.emplace_back(i % 7 == 3 ? std::string() : title + std::string(seed % 5, 'x'), text);
  }
  // Sorted as the document sorts, so that results can be compared position by position. Notes with
  // equal titles have different texts, so the comparison also needs the array to keep them in the
  // order they were added.
  std::sort(notes.begin(), notes.end(),
            [](const auto& a, const auto& b) { return CompareTitles(a.first, b.first) < 0; });
  return notes;
}

TEST(NativeFormat, ManyEncryptedNotesReadAsEncipheredByteByByte) {
  const TNoteList content = ManyNotes(41, 7);
  TestDir dir("native-many");
  // The level byte in the properties record chooses the schedule: 2 for the standard one, 1 for
  // the earlier one. The images must pair them the same way, or the check bytes fail.
  for (const auto& [schedule, level] : {std::pair{TCipher::Standard, 2}, {TCipher::Earlier, 1}}) {
    SCOPED_TRACE(level);
    std::string image = Header() + Properties(std::uint8_t(level));
    for (const auto& [title, text] : content)
      image += EncryptedNote(schedule, "pass word", title, text);
    RecordingSink sink;
    sink.Passwords = {"pass word"};
    const ReadResult result = ReadImage(dir, image + End(), &sink);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Notes, content);
  }
}

// Notes are deciphered a batch at a time, but a fault still ends the read
// with the notes before it in the document, and the first fault is the one
// reported.
TEST(NativeFormat, AFaultEndsTheReadWithTheNotesBeforeIt) {
  const TNoteList content = ManyNotes(40, 11);
  auto note = [&](std::size_t i) {
    return EncryptedNote(TCipher::Standard, "pw", content[i].first, content[i].second);
  };
  auto badCrc = [&](std::size_t i) {
    std::string record = note(i);
    // Byte 12 is past the 8-byte record head and the two sizes. The check bytes repeat the upper
    // half of the checksum, so a change in its low byte passes the password check and is found
    // when title and text are summed: status 3, not 9.
    record[12] ^= 1;  // the stored checksum's low byte: the check bytes still pass
    return record;
  };
  // Enciphered under another password, so its check bytes are wrong for "pw" although the record
  // is well formed. The read ends with 9 even after notes that the password did open.
  auto otherPassword = [&](std::size_t i) {
    return EncryptedNote(TCipher::Standard, "other", content[i].first, content[i].second);
  };
  // Thirty bytes are the record head (8), the note header (8), the cipher's 12 and two bytes of
  // the title, so the file ends inside what the sizes announce.
  auto truncated = [&](std::size_t i) { return note(i).substr(0, 30); };
  // Turns the tag from 0x0501 into 0x0502, as the low byte comes first.
  auto badTag = [&](std::size_t i) { return "\x02" + note(i).substr(1); };
  using TMake = std::function<std::string(std::size_t)>;
  struct TFault {
    const char* Name;
    std::size_t At;
    TMake Record;
    std::size_t LaterAt;  // a second fault further on, or 0
    TMake Later;
    bool Cut;  // the file ends with the last fault
    int Status;
  };
  // The names speak of batches: notes 5 and 9 share one and note 21 is in the second. With batches
  // of a fixed number of notes that holds for 11 to 21 in each. Outside that range the expected
  // results stay the same, but the cases no longer cover what their names say.
  const std::vector<TFault> faults = {
      {"checksum", 5, badCrc, 0, nullptr, false, 3},
      {"password", 9, otherPassword, 0, nullptr, false, 9},
      {"checksum, then password in the same batch", 5, badCrc, 9, otherPassword, false, 3},
      {"password, then checksum in the same batch", 3, otherPassword, 6, badCrc, false, 9},
      {"checksum, then the end of the file", 7, badCrc, 10, truncated, true, 3},
      {"checksum in the second batch", 21, badCrc, 0, nullptr, false, 3},
      {"end of the file inside a note", 17, truncated, 0, nullptr, true, 5},
      {"bad tag", 30, badTag, 0, nullptr, false, 3},
  };
  TestDir dir("native-fault");
  for (const TFault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    // The last faulty note, after which a cut file ends. LaterAt uses 0 for none, so a second
    // fault cannot be placed on note 0.
    const std::size_t last = fault.LaterAt ? fault.LaterAt : fault.At;
    std::string image = Header() + Properties(2);
    for (std::size_t i = 0; i < content.size() && !(fault.Cut && i > last); ++i) {
      if (i == fault.At)
        image += fault.Record(i);
      else if (fault.LaterAt && i == fault.LaterAt)
        image += fault.Later(i);
      else
        image += note(i);
    }
    if (!fault.Cut) image += End();
    RecordingSink sink;
    sink.Passwords = {"pw"};
    const ReadResult result = ReadImage(dir, image, &sink);
    EXPECT_EQ(result.Status, fault.Status);
    // The content is sorted, so the notes before the fault are simply its first At entries.
    // Nothing deciphered from the same batch after the fault may appear.
    EXPECT_EQ(result.Notes, TNoteList(content.begin(), content.begin() + fault.At));
  }
}

// What the writer enciphers, deciphered one byte at a time: the check
// bytes, title and text of every note, each from a fresh start.
TEST(NativeFormat, WrittenNotesDecipherByteByByte) {
  const TNoteList content = ManyNotes(37, 3);
  TestDir dir("native-write-many");
  TNoteArray notes;
  Fill(notes, content);
  TVelFile file(&notes);
  file.Encrypted = true;
  file.Level = TEncryptionLevel::Compatible;
  file.Password = "pass word";
  ASSERT_EQ(WriteNotes(file, dir.File("many.vel")), 0);
  const std::string bytes = ReadBytes(dir.File("many.vel"));
  // 43 bytes, the first note's record head. The 17 is an information body with an empty title, so
  // giving the document a title here would move this offset.
  std::size_t at = 6 + 8 + 4 + 8 + 17;  // header, properties, information without a title
  for (const auto& [title, text] : content) {
    SCOPED_TRACE(title);
    ASSERT_LE(at + 20, bytes.size());
    ASSERT_EQ(std::uint8_t(bytes[at + 2]) | std::uint8_t(bytes[at + 3]) << 8, 1002);
    // Offsets from the record head: type at 2, title size at 8, text size at 10, checksum at 12,
    // enciphered bytes at 16.
    const std::size_t t = std::uint8_t(bytes[at + 8]) | std::uint8_t(bytes[at + 9]) << 8;
    const std::size_t x = std::uint8_t(bytes[at + 10]) | std::uint8_t(bytes[at + 11]) << 8;
    const std::uint32_t crc = CrcOf(title, text);
    EXPECT_EQ(bytes.substr(at + 12, 4), U32(crc));
    // Checked before the substr calls below, which shorten a range that runs past the end rather
    // than fail.
    ASSERT_LE(at + 28 + t + x, bytes.size());
    std::string secret = bytes.substr(at + 16, 12 + t + x);
    TCipher cipher;
    // No schedule is selected, so this also relies on a new TCipher using the standard one, the
    // one level 2 is read with.
    cipher.StartCipher("pass word");
    for (char& c : secret) c = static_cast<char>(cipher.DecipherByte(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(std::uint8_t(secret[10]), (crc >> 16) & 0xFF);
    EXPECT_EQ(std::uint8_t(secret[11]), crc >> 24);
    EXPECT_EQ(secret.substr(12, t), title);
    EXPECT_EQ(secret.substr(12 + t), text);
    // 8 for the record head, 8 for the note header and 12 for the cipher, plus title and text.
    // After the last note this must land exactly on the end record.
    at += 28 + t + x;
  }
  EXPECT_EQ(bytes.substr(at), End());

  // Unencrypted, the same notes are the plain records.
  file.Encrypted = false;
  // The level and the password are still set; Encrypted alone decides whether the notes are
  // enciphered.
  ASSERT_EQ(WriteNotes(file, dir.File("plain.vel")), 0);
  std::string image =
      Header() + Record(1001, U16(37) + std::string(2, '\0')) + DocInfo(37, 0, 0, 0, 0, "");
  for (const auto& [title, text] : content) image += Note(title, text);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both images in full on failure.
  EXPECT_TRUE(ReadBytes(dir.File("plain.vel")) == image + End());
}

TEST(NativeFormat, PasswordRefusedOrMissing) {
  const std::string image = Header() + Properties(2) +
                            EncryptedNote(TCipher::Standard, "right", "A", "one") +
                            EncryptedNote(TCipher::Standard, "right", "B", "two") + End();
  struct Case {
    const char* Name;
    std::vector<std::string> Passwords;
    int Status;
    std::size_t Notes;
  };
  // A refused dialog and an empty password give the same status as a wrong one. The password is
  // compared by its exact letters.
  const std::vector<Case> cases = {
      {"right password", {"right"}, 0, 2}, {"wrong password", {"wrong"}, 9, 0},
      {"case differs", {"Right"}, 9, 0},   {"dialog cancelled", {}, 9, 0},
      {"empty password", {""}, 9, 0},
  };
  TestDir dir("native-password");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RecordingSink sink;
    sink.Passwords = c.Passwords;
    const ReadResult result = ReadImage(dir, image, &sink);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Notes.size(), c.Notes);
    // One question for two notes when the password is right, and no second try when it is wrong:
    // asking again is left to the caller.
    EXPECT_EQ(sink.PasswordRequests, 1);
  }
  // Without anyone to ask, there is no password.
  EXPECT_EQ(ReadImage(dir, image).Status, 9);
}

// Only the writer of an encrypted file, who knows its password, puts notes
// in it, and it enciphers them all: notes in the clear before the file says
// it is encrypted were added by someone else. They are not read, and notes
// held before the read (an Insert) stay as they were.
TEST(NativeFormat, EncryptedFileHoldingNotesInTheClearIsDamaged) {
  const std::string secret = EncryptedNote(TCipher::Standard, "right", "B", "mine");
  // Notes ahead of the properties record are fine in a plain file. Here the record with level 2
  // arrives when notes have already been read, and that combination is the damage.
  const std::vector<std::pair<const char*, std::string>> images = {
      {"planted before the properties",
       Header() + Note("A", "planted") + Note("C", "planted too") + Properties(2) + secret + End()},
      {"planted between two properties records",
       Header() + Properties(0) + Note("A", "planted") + Properties(2) + secret + End()},
  };
  TestDir dir("native-planted");
  for (const auto& [name, image] : images) {
    SCOPED_TRACE(name);
    const std::string path = dir.File("planted.vel");
    WriteBytes(path, image);
    TNoteArray notes;
    auto held = std::make_unique<TVelNote>("B held", "before the read");
    ASSERT_GE(notes.Add(held), 0);
    RecordingSink sink;
    sink.Passwords = {"right"};
    TVelFile file(&notes, &sink);
    // The planted notes are well formed and already read when the fault shows, so the reader has
    // to take back what it added, and just that.
    EXPECT_EQ(ReadNotes(file, path), 3);
    ASSERT_EQ(notes.Count(), 1u);
    EXPECT_EQ(notes.At(0)->Title, "B held");
    // Refused before the question: the user is not asked for the password of a file that will not
    // be opened.
    EXPECT_EQ(sink.PasswordRequests, 0);
  }
}

TEST(NativeFormat, EncryptedEmptyDocumentAsksOnce) {
  TestDir dir("native-encrypted-empty");
  TNoteArray notes;
  TVelFile file(&notes);
  file.Encrypted = true;
  file.Level = TEncryptionLevel::Compatible;
  file.Password = "pw";
  ASSERT_EQ(WriteNotes(file, dir.File("empty.vel")), 0);
  RecordingSink sink;
  // An enciphered file without notes holds no check bytes to test a password against, so any
  // non-empty one is accepted.
  sink.Passwords = {"anything at all"};
  EXPECT_EQ(ReadImage(dir, ReadBytes(dir.File("empty.vel")), &sink).Status, 0);
  EXPECT_EQ(sink.PasswordRequests, 1);
}

TEST(NativeFormat, EncryptedWithoutPasswordIsNotWritten) {
  TestDir dir("native-no-password");
  TNoteArray notes;
  Fill(notes, {{"a", "b"}});
  // A password does not key a sealed file, nor a key a compatible one.
  const struct {
    const char* Name;
    TEncryptionLevel Level;
    std::string Password;
    bool Key;
  } cases[] = {{"nothing", TEncryptionLevel::Strong, "", false},
               {"strong with a password", TEncryptionLevel::Strong, "pw", false},
               {"compatible with a key", TEncryptionLevel::Compatible, "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TVelFile file(&notes);
    file.Encrypted = true;
    file.Level = c.Level;
    file.Password = c.Password;
    if (c.Key) {
      ASSERT_TRUE(file.SealKey.SetPassword("pw"));
    }
    EXPECT_EQ(WriteNotes(file, dir.File("nopw.vel")), 6);
    // The refusal must leave no file behind, not even an empty one.
    EXPECT_FALSE(sys::Files().Exists(dir.File("nopw.vel")));
  }
}

TEST(NativeFormat, EarlierScheduleIsReadAndSavedAsLevel2) {
  const std::vector<std::pair<std::string, std::string>> content = {{"old", "written long ago"},
                                                                    {"older", "still here"}};
  std::string image = Header() + Properties(1);
  for (const auto& [title, text] : content)
    image += EncryptedNote(TCipher::Earlier, "legacy", title, text);
  image += End();

  TestDir dir("native-level1");
  RecordingSink sink;
  sink.Passwords = {"legacy"};
  TVelFile fields(nullptr);
  const ReadResult result = ReadImage(dir, image, &sink, &fields);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Notes, content);
  ASSERT_TRUE(fields.Encrypted);

  // The same image read with the standard schedule fails the password check.
  std::string asLevel2 = image;
  // Changes the level byte alone. The notes are still enciphered with the earlier schedule, so
  // their check bytes come out wrong and the right password is refused.
  asLevel2[6 + 8 + 3] = 2;
  sink.Passwords = {"legacy"};
  sink.PasswordRequests = 0;
  EXPECT_EQ(ReadImage(dir, asLevel2, &sink).Status, 9);

  TNoteArray notes;
  Fill(notes, content);
  TVelFile again(&notes);
  // Levels 1 and 2 are both reported as Compatible. The object does not remember which one the
  // file had, and the writer puts 2 for either, so saving moves an old file to the standard
  // schedule.
  EXPECT_EQ(fields.Level, TEncryptionLevel::Compatible);
  again.Encrypted = fields.Encrypted;
  again.Level = fields.Level;
  again.Password = fields.Password;
  ASSERT_EQ(WriteNotes(again, dir.File("saved.vel")), 0);
  const std::string saved = ReadBytes(dir.File("saved.vel"));
  EXPECT_EQ(saved[6 + 8 + 3], 2);
  sink.Passwords = {"legacy"};
  sink.PasswordRequests = 0;
  EXPECT_EQ(ReadImage(dir, saved, &sink).Notes, content);
}

TEST(NativeFormat, FillerDiffersBetweenWrites) {
  TestDir dir("native-filler");
  TNoteArray notes;
  Fill(notes, {{"same", "note"}});
  TVelFile file(&notes);
  file.Encrypted = true;
  file.Level = TEncryptionLevel::Compatible;
  file.Password = "pw";
  ASSERT_EQ(WriteNotes(file, dir.File("one.vel")), 0);
  ASSERT_EQ(WriteNotes(file, dir.File("two.vel")), 0);
  const std::string one = ReadBytes(dir.File("one.vel"));
  const std::string two = ReadBytes(dir.File("two.vel"));
  ASSERT_EQ(one.size(), two.size());

  // The encryption header follows the note's record and note headers.
  const std::size_t at = one.size() - 8 - (4 + 4) - 12;
  std::string headers[2] = {one.substr(at, 12), two.substr(at, 12)};
  EXPECT_NE(headers[0], headers[1]);
  const std::uint32_t crc = CrcOf("same", "note");
  for (std::string& header : headers) {
    TCipher cipher;
    cipher.StartCipher("pw");
    // Deciphering from the start of the 12 bytes is enough, since they are the first ones
    // enciphered for the note.
    cipher.DecipherBuffer(header.data(), header.size());
    EXPECT_EQ(std::uint8_t(header[10]), (crc >> 16) & 0xFF);
    EXPECT_EQ(std::uint8_t(header[11]), crc >> 24);
  }
  // Both notes are the same, so the two check bytes agree. The ten filler bytes make the
  // difference, and through them equal notes do not give equal files.
  EXPECT_NE(headers[0].substr(0, 10), headers[1].substr(0, 10));
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(NativeFormat, ProgressShowsCounts) {
  TestDir dir("native-progress");
  // Every count comes an interval after the one before, so each is shown.
  TestClock clock(0, TUProgress::Interval);
  TNoteArray notes;
  for (int i = 0; i < 12; ++i) Fill(notes, {{"note " + std::to_string(100 + i), "text"}});
  RecordingSink writeSink;
  TVelFile writer(&notes, &writeSink);
  ASSERT_EQ(WriteNotes(writer, dir.File("twelve.vel")), 0);
  // The count starts at 0, before a note is written, and ends at the total.
  EXPECT_TRUE(Contains(writeSink.Statuses, "Writing: 0/12"));
  EXPECT_TRUE(Contains(writeSink.Statuses, "Writing: 3/12"));
  EXPECT_TRUE(Contains(writeSink.Statuses, "Writing: 12/12"));
  // An empty status comes last, so no count is left standing once the work is over.
  EXPECT_EQ(writeSink.Statuses.back(), "");
  EXPECT_GE(writeSink.HintsCleared, 1);

  std::string image = Header() + Properties();
  for (int i = 0; i < 7; ++i) image += Note("n" + std::to_string(i), "t");
  RecordingSink readSink;
  EXPECT_EQ(ReadImage(dir, image + End(), &readSink).Status, 0);
  EXPECT_TRUE(Contains(readSink.Statuses, "Notes Read: 7"));
  EXPECT_FALSE(Contains(readSink.Statuses, "Notes Read: 8"));
  EXPECT_EQ(readSink.Statuses.back(), "");

  // Cleared also when the read fails.
  RecordingSink failSink;
  // The image has no end record: all seven notes are read, then the read fails with 5, and the
  // status line must be emptied on that way out too.
  EXPECT_EQ(ReadImage(dir, image, &failSink).Status, 5);
  EXPECT_EQ(failSink.Statuses.back(), "");
}

TEST(NativeFormat, ReadOnlyFileSetsOpenedReadOnly) {
  TestDir dir("native-readonly");
  const std::string path = dir.File("locked.vel");
  WriteBytes(path, Header() + Properties() + Note("A", "a") + End());
  {
    TNoteArray notes;
    TVelFile file(&notes);
    // The same file first without the attribute, to show that the flag comes from the attribute
    // and not from the way the file is opened.
    ASSERT_EQ(ReadNotes(file, path), 0);
    EXPECT_FALSE(file.OpenedReadOnly);
  }
  ASSERT_TRUE(sys::Files().SetReadOnly(path, true));
  // Asks for write access directly. If it is granted despite the attribute, as for root, the
  // reader cannot see the file as locked either and the test has nothing to check.
  const sys::FileHandle probe = sys::Files().Open(
      path, sys::AccessWrite, sys::FileSharing::ReadWrite, sys::FileCreation::OpenExisting);
  if (probe != sys::InvalidFile) {
    sys::Files().Close(probe);
    sys::Files().SetReadOnly(path, false);
    GTEST_SKIP() << "the read-only attribute does not stop this user (root)";
  }
  TNoteArray notes;
  TVelFile file(&notes);
  // EXPECT rather than ASSERT from here on, so that a failure still reaches the last line and the
  // attribute is removed.
  EXPECT_EQ(ReadNotes(file, path), 0);
  EXPECT_TRUE(file.OpenedReadOnly);
  EXPECT_EQ(notes.Count(), 1u);
  // Windows does not delete a read-only file, so the attribute must go before the directory can be
  // cleared.
  sys::Files().SetReadOnly(path, false);
}

TEST(NativeFormat, EveryFailedWriteIsAWriteError) {
  const struct {
    const char* Name;
    bool Encrypted;
    TEncryptionLevel Level;
  } kinds[] = {{"plain", false, TEncryptionLevel::Strong},
               {"compatible", true, TEncryptionLevel::Compatible},
               {"strong", true, TEncryptionLevel::Strong}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    TestDir dir("native-faults");
    const std::string path = dir.File("out.vel");
    TNoteArray notes;
    // Six notes of 400 bytes for every 512 of a stream transfer.
    const std::size_t size = 400 * std::size_t(TUFileBuf::DataSize) / 512;
    for (int i = 0; i < 6; ++i)
      Fill(notes, {{"note " + std::to_string(i), std::string(size, 'z')}});
    TVelFile file(&notes);
    file.Encrypted = kind.Encrypted;
    file.Level = kind.Level;
    file.Password = "pw";
    // The password and the key are both set, so the same file object can be written at each of the
    // three kinds.
    ASSERT_TRUE(file.SealKey.SetPassword("pw"));

    int writes = 0;
    {
      // Not passed to the writer: it stands in for the file system as long as it lives. Each fault
      // therefore has its own block or pass, and counters and faults start afresh.
      FaultyFiles counting;
      ASSERT_EQ(WriteNotes(file, path), 0);
      // The writes of a faultless run, counted so that the loop below can make each one of them
      // fail in turn, the last included.
      writes = counting.Writes;
      EXPECT_GE(counting.Flushes, 1) << "committed to the disk";
    }
    ASSERT_GE(writes, 4) << "the document spans several buffers";
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE("write " + std::to_string(n));
      FaultyFiles faulty;
      faulty.FailWrite = n;
      EXPECT_EQ(WriteNotes(file, path), 6);
    }
    {
      FaultyFiles faulty;
      faulty.FailFlush = true;
      // All writes succeeded, but data not committed to the disk does not count as saved.
      EXPECT_EQ(WriteNotes(file, path), 6);
    }
    {
      FaultyFiles faulty;
      faulty.FailCreate = true;
      // A file that cannot be created has its own status, 8, apart from the 6 of one that fails
      // while being written.
      EXPECT_EQ(WriteNotes(file, path), 8);
    }
  }
}

// ---- sealed files (version 6) through the native reader and writer

// Sealed files that cost little to write and to open; the standard counts
// are put back after each test.
class SealedNative : public ::testing::Test {
protected:
  // Files are written with a count of 3 and readers accept 1 to 1000. Tests below rely on 3 being
  // inside the range with room on both sides.
  static constexpr TSealIterations Cheap{3, 1, 1000};
  void SetUp() override { SetSealIterationsForTesting(Cheap); }
  // The counts are global, so leaving the cheap ones set would change the sealed files of the
  // tests that run after this one.
  void TearDown() override { SetSealIterationsForTesting(StandardSealIterations); }

  // The notes written sealed under `password` with some properties: the file's bytes.
  std::string WriteSealedFile(const TNoteList& content, const std::string& password = "pw") {
    TNoteArray notes;
    Fill(notes, content);
    TVelFile file(&notes);
    FillProperties(file);
    file.Encrypted = true;
    file.Level = TEncryptionLevel::Strong;
    // EXPECT is used in these helpers because ASSERT cannot return from a function that has a
    // result. After a failure they go on and return whatever bytes there are.
    EXPECT_TRUE(file.SealKey.SetPassword(password));
    EXPECT_EQ(WriteNotes(file, Dir.File("sealed.vel")), StatusOk);
    return ReadBytes(Dir.File("sealed.vel"));
  }

  // What the plain writer writes after its header for the same notes and
  // properties: the body a sealed file seals.
  std::string PlainRecords(const TNoteList& content) {
    TNoteArray notes;
    Fill(notes, content);
    TVelFile plain(&notes);
    // The same properties as in WriteSealedFile, since the information record is part of what is
    // compared.
    FillProperties(plain);
    EXPECT_EQ(WriteNotes(plain, Dir.File("plain.vel")), StatusOk);
    // Drops the 6-byte header, which a sealed file has once, outside the sealed body and with
    // another version.
    return ReadBytes(Dir.File("plain.vel")).substr(6);
  }

  static void FillProperties(TVelFile& file) {
    file.DocTitle = "Sealed notes";
    file.Reserved = 7;
    // Fixed times, which the writer stores as given; with the current time two writes could not be
    // compared byte for byte.
    file.Created = 1000000000;
    file.Saved = 1000000100;
    file.SaveCount = 12;
  }

  // `inner` sealed as it stands, as records a writer might have put there.
  static std::string SealedImage(const std::string& inner, const std::string& password = "pw") {
    TSealKey key;
    EXPECT_TRUE(key.SetPassword(password));
    TBuffer buffer;
    EXPECT_TRUE(buffer.Append(inner.data(), std::uint32_t(inner.size())));
    std::ostringstream out;
    // Calls the sealing step directly, past the document writer, so the inner records can be ones
    // the writer would not produce. The tag is valid all the same.
    EXPECT_EQ(WriteSealed(out, key, buffer), StatusOk);
    return out.str();
  }

  // The inner records of a sealed file, opened with `password`.
  static std::string InnerOf(const std::string& file, const std::string& password = "pw") {
    std::istringstream in(file);
    TSealedReader reader;
    EXPECT_EQ(reader.Read(in), StatusOk);
    TSealKey key;
    // The order matters: Read finds the salt and the count in the clear part, Derive needs them to
    // make the key from the password, and Open checks the tag with that key before the inner bytes
    // are used.
    EXPECT_TRUE(key.Derive(password, reader.Parameters()));
    EXPECT_EQ(reader.Open(key), StatusOk);
    return reader.Inner() ? std::string(reader.Inner(), reader.InnerSize()) : std::string();
  }

  TestDir Dir{"native-sealed"};
};

TEST_F(SealedNative, RoundTripSealsThePlainRecords) {
  const TNoteList content = ManyNotes(41, 5);
  const std::string sealed = WriteSealedFile(content);
  EXPECT_EQ(sealed.substr(0, 6), Header(1, 6));
  EXPECT_EQ(sealed.find(content[1].second.substr(0, 40)), std::string::npos) << "text in clear";
  EXPECT_EQ(sealed.find("Sealed notes"), std::string::npos) << "document title in clear";

  // The body is what the plain writer writes after its header.
  EXPECT_TRUE(InnerOf(sealed) == PlainRecords(content));

  RecordingSink sink;
  sink.Passwords = {"pw"};
  TVelFile fields(nullptr);
  const ReadResult result = ReadImage(Dir, sealed, &sink, &fields);
  EXPECT_EQ(result.Status, StatusOk);
  EXPECT_TRUE(result.Notes == content);
  EXPECT_EQ(sink.PasswordRequests, 1);
  EXPECT_TRUE(fields.Encrypted);
  EXPECT_EQ(fields.Level, TEncryptionLevel::Strong);
  EXPECT_EQ(fields.Password, "") << "the password is not kept";
  EXPECT_EQ(fields.DocTitle, "Sealed notes");
  EXPECT_EQ(fields.Reserved, 7u);
  EXPECT_EQ(fields.Created, 1000000000u);
  EXPECT_EQ(fields.Saved, 1000000100u);
  EXPECT_EQ(fields.SaveCount, 12u);
  // The key takes the place of the password that was not kept; without it the document could not
  // be saved again unasked.
  ASSERT_TRUE(fields.SealKey.HasKey());

  // The key the read left writes the document again without the password:
  // the same salt, a new nonce, and the password still opens it.
  TNoteArray notes;
  Fill(notes, content);
  TVelFile again(&notes);
  again.Encrypted = true;
  again.Level = TEncryptionLevel::Strong;
  // Moved, so fields has no key from here on.
  again.SealKey = std::move(fields.SealKey);
  ASSERT_EQ(WriteNotes(again, Dir.File("again.vel")), StatusOk);
  const std::string rewritten = ReadBytes(Dir.File("again.vel"));
  // Offset 20: the header (6), the record head (8), two bytes and the iteration count (4). The
  // salt takes 16 bytes and the nonce the 12 after it, which makes up the 34 of this record's
  // body.
  const std::size_t saltAt = 6 + 8 + 2 + 4;
  // The key was derived with this salt, so a new salt would make the file unreadable with the
  // password. The nonce must change instead, as the same key now enciphers a second time.
  EXPECT_EQ(rewritten.substr(saltAt, 16), sealed.substr(saltAt, 16));
  EXPECT_NE(rewritten.substr(saltAt + 16, 12), sealed.substr(saltAt + 16, 12));
  RecordingSink rereadSink;
  rereadSink.Passwords = {"pw"};
  const ReadResult reread = ReadImage(Dir, rewritten, &rereadSink);
  EXPECT_EQ(reread.Status, StatusOk);
  EXPECT_TRUE(reread.Notes == content);
}

// Every single byte changed, through the reader a document opens with: no
// note is ever added (the one held before the read stays alone), and the
// status says damaged or refused; a version made higher says newer.
TEST_F(SealedNative, AnyChangedByteGivesNoNote) {
  const std::string sealed = WriteSealedFile({{"Door code", "4711"}, {"PIN", "0815"}});
  const std::string path = Dir.File("changed.vel");
  const std::size_t iterationsAt = 6 + 8 + 2;
  for (std::size_t at = 0; at < sealed.size(); ++at) {
    for (const unsigned char flip : {0x01, 0x80}) {
      SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(flip));
      std::string changed = sealed;
      changed[at] = char(changed[at] ^ flip);
      WriteBytes(path, changed);
      TNoteArray notes;
      auto held = std::make_unique<TVelNote>("held", "before the read");
      ASSERT_GE(notes.Add(held), 0);
      RecordingSink sink;
      sink.Passwords = {"pw"};
      TVelFile file(&notes, &sink);
      // Odd offsets are opened as the native format and even ones as any file, so the changes go
      // through both ways in.
      const int status =
          DocumentFormats().ReadAny(file, path, at % 2 ? TVelFormat::Native : TVelFormat::AllFiles);
      ASSERT_EQ(notes.Count(), 1u);
      EXPECT_EQ(notes.At(0)->Title, "held");

      int expected = StatusBadPassword;  // salt, nonce, ciphertext, tag: only the tag can tell
      if (at == 4 || at == 5) {
        // The flips raise the version: 6 becomes 7 or 134 in its low byte, 262 or 32774 in its
        // high byte.
        expected = le::GetU16(changed.data() + 4) > 6 ? StatusNewerVersion : StatusDamaged;
      } else if (at >= iterationsAt && at < iterationsAt + 4) {
        // Files here have a count of 3. A flip to 2, 131 or 259 stays in the range, so a different
        // key is derived and the tag fails; 32771 is above 1000 and refused as damage.
        const std::uint32_t count = le::GetU32(changed.data() + iterationsAt);
        expected =
            count >= Cheap.Lowest && count <= Cheap.Highest ? StatusBadPassword : StatusDamaged;
      } else if (at < iterationsAt || at >= sealed.size() - 8 ||
                 (at >= SealedFile::AadSize && at < SealedFile::AadSize + 8)) {
        expected = StatusDamaged;  // headers, KDF, lengths, end record
      }
      EXPECT_EQ(status, expected);
      // One message for each failed read. A failing tag cannot tell a wrong password from a
      // changed file, so it has a text of its own.
      EXPECT_EQ(sink.Messages,
                std::vector<unsigned>{expected == StatusBadPassword ? unsigned(IDS_SEALED_REFUSED)
                                                                    : unsigned(IDS_ERROR_READING)});
    }
  }
}

// Inner records are trusted only as far as the plain reader trusts a file:
// what no writer of ours seals is damage.
TEST_F(SealedNative, InnerRecordsAreReadAsAPlainFileIs) {
  const std::string props = Properties() + DocInfo(1, 0, 5, 6, 7, "In");
  // The seal is valid in each case, so the statuses come from the inner records. An empty body is
  // a file that ends too early, and records that announce a cipher or another seal are refused
  // instead of being opened a second time.
  const std::vector<ImageCase> cases = {
      {"plain records", props + Note("A", "a") + End(), false, StatusOk, {{"A", "a"}}},
      {"nothing sealed", "", false, StatusReadError, {}},
      {"no end record", props + Note("A", "a"), false, StatusReadError, {{"A", "a"}}},
      {"a cipher announced inside",
       Properties(2) + EncryptedNote(TCipher::Standard, "pw", "A", "a") + End(),
       false,
       StatusDamaged,
       {}},
      {"seal parameters inside",
       props + Record(1010, std::string(34, '\0')) + End(),
       false,
       StatusDamaged,
       {}},
      {"a sealed body inside", props + Record(1011, std::string(20, 'x')) + End(), false, 3, {}},
      {"a checksum that does not match",
       props + Record(1002, NoteBody("A", "a", 1)) + End(),
       false,
       StatusDamaged,
       {}},
      {"unknown records skipped",
       props + Record(2000, "xyz") + Note("A", "a") + End(),
       false,
       StatusOk,
       {{"A", "a"}}},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RecordingSink sink;
    sink.Passwords = {"pw"};
    const ReadResult result = ReadImage(Dir, SealedImage(c.Image), &sink);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Notes, c.Notes);
  }
}

TEST_F(SealedNative, PasswordRefusedOrMissingGivesNoNote) {
  const std::string sealed = WriteSealedFile({{"A", "one"}, {"B", "two"}});
  const struct {
    const char* Name;
    std::vector<std::string> Passwords;
    unsigned Message;
  } cases[] = {
      {"wrong password", {"Pw"}, IDS_SEALED_REFUSED},
      {"dialog cancelled", {}, IDS_ERROR_READING},
      {"empty password", {""}, IDS_ERROR_READING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RecordingSink sink;
    sink.Passwords = c.Passwords;
    WriteBytes(Dir.File("refused.vel"), sealed);
    TNoteArray notes;
    TVelFile file(&notes, &sink);
    EXPECT_EQ(DocumentFormats().ReadFormat(file, Dir.File("refused.vel"), TVelFormat::Native),
              StatusBadPassword);
    EXPECT_EQ(notes.Count(), 0u);
    EXPECT_EQ(sink.PasswordRequests, 1);
    EXPECT_EQ(sink.Messages, std::vector<unsigned>{c.Message});
    // A key that did not open the file must not stay behind, or a later save could use it.
    EXPECT_FALSE(file.SealKey.HasKey());
  }
}

// A file must not make the reader spin: counts outside the range are damage
// found before the password is asked.
TEST_F(SealedNative, IterationCountsOutsideTheRangeAreRefusedUnasked) {
  std::string sealed = WriteSealedFile({{"A", "one"}});
  const struct {
    std::uint32_t Count;
    int Status;
  } cases[] = {{0, StatusDamaged},
               {Cheap.Lowest, StatusBadPassword},
               {Cheap.Highest, StatusBadPassword},
               {Cheap.Highest + 1, StatusDamaged},
               {0xFFFFFFFFu, StatusDamaged}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    // Offset 16, the iteration count behind the header, the record head and two bytes.
    sealed.replace(6 + 8 + 2, 4, U32(c.Count));
    RecordingSink sink;
    sink.Passwords = {"pw"};
    const ReadResult result = ReadImage(Dir, sealed, &sink);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_TRUE(result.Notes.empty());
    EXPECT_EQ(sink.PasswordRequests, c.Status == StatusDamaged ? 0 : 1);
  }
}

// The files both builds wrote (see Sealed_test.cpp), read as documents.
// A document of several megabytes goes through the cipher in many pieces,
// read and written beside it. What is read from a piece before the tag is
// checked must come to nothing when the tag fails, however late the change.
TEST_F(SealedNative, ALargeDocumentComesBackWholeAndOnlyWithItsTag) {
  const TNoteList content = ManyNotes(900, 3);
  const std::string sealed = WriteSealedFile(content);
  ASSERT_GT(sealed.size(), 2000000u);  // several pieces
  EXPECT_TRUE(InnerOf(sealed) == PlainRecords(content));

  struct TCase {
    const char* Name;
    std::size_t ChangedByte;  // ~0: none
    int Status;
  };
  // The 16-byte tag stands between the ciphertext and the 8-byte end record.
  const std::size_t tagAt = sealed.size() - 8 - 16;
  const TCase cases[] = {
      {"unchanged", ~std::size_t(0), StatusOk},
      {"first piece", SealedFile::AadSize + 8 + 100, StatusBadPassword},
      {"middle", sealed.size() / 2, StatusBadPassword},
      {"last ciphertext byte", tagAt - 1, StatusBadPassword},
      {"tag", tagAt + 7, StatusBadPassword},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string image = sealed;
    if (c.ChangedByte != ~std::size_t(0)) image[c.ChangedByte] = char(image[c.ChangedByte] ^ 0x20);
    RecordingSink sink;
    sink.Passwords = {"pw"};
    TVelFile fields(nullptr);
    const ReadResult result = ReadImage(Dir, image, &sink, &fields);
    EXPECT_EQ(result.Status, c.Status);
    if (c.Status == StatusOk) {
      EXPECT_TRUE(result.Notes == content);
      EXPECT_EQ(fields.DocTitle, "Sealed notes");
    } else {
      EXPECT_TRUE(result.Notes.empty());
      // The information record is near the start of the body, so it is deciphered long before the
      // tag is reached. Its fields must not appear in the file object until the tag has been
      // checked.
      EXPECT_EQ(fields.DocTitle, "") << "information from an unverified body";
      EXPECT_EQ(fields.SaveCount, 0u);
      EXPECT_FALSE(fields.SealKey.HasKey());
    }
  }
}

// Damage inside a sealed body whose tag verifies is read as in a plain
// file: the notes before it stay. With the tag failing as well, nothing does.
TEST_F(SealedNative, DamageEarlyInALargeBodyKeepsTheNotesBeforeIt) {
  std::string inner = Properties() + DocInfo(3, 0, 5, 6, 7, "Long");
  // Note A is whole; B stores a checksum of 1, which does not match, so the reading of records
  // ends there.
  inner += Note("A", std::string(1000, 'a')) + Record(1002, NoteBody("B", "b", 1));
  // Notes after the damage, far into later pieces, are never reached.
  for (int i = 0; i < 400; ++i) inner += Note("C", std::string(4000, 'c'));
  inner += End();
  const std::string image = SealedImage(inner);
  for (const bool tagChanged : {false, true}) {
    SCOPED_TRACE(tagChanged ? "tag changed" : "tag good");
    std::string file = image;
    // The last byte before the end record, so the last of the tag.
    if (tagChanged) file[file.size() - 9] = char(file[file.size() - 9] ^ 1);
    RecordingSink sink;
    sink.Passwords = {"pw"};
    const ReadResult result = ReadImage(Dir, file, &sink);
    // The tag decides first. Although the records end at B, the rest of the body, over a megabyte,
    // has to be run through to know whether it holds; if not, A is withdrawn and the damage is not
    // reported.
    EXPECT_EQ(result.Status, tagChanged ? StatusBadPassword : StatusDamaged);
    const TNoteList expected = tagChanged ? TNoteList{} : TNoteList{{"A", std::string(1000, 'a')}};
    EXPECT_EQ(result.Notes, expected);
  }
}

// A full document stops where the plain reader stops, and only a verified
// file adds its notes to those held.
TEST_F(SealedNative, ADocumentFullStopsAtTheSameNote) {
  std::string inner = Properties() + DocInfo(0, 0, 5, 6, 7, "Full");
  for (int i = 0; i < 40; ++i) inner += Note("N" + std::to_string(i), "n");
  inner += End();
  const std::string path = Dir.File("full.vel");
  WriteBytes(path, SealedImage(inner));
  TNoteArray notes;
  // Leaves room for exactly ten more notes.
  for (unsigned i = 0; notes.Count() < TNoteArray::MaxNotes - 10; ++i) {
    auto note = std::make_unique<TVelNote>("held " + std::to_string(i), "");
    ASSERT_GE(notes.Add(note), 0);
  }
  RecordingSink sink;
  sink.Passwords = {"pw"};
  TVelFile file(&notes, &sink);
  EXPECT_EQ(ReadNotes(file, path), StatusDocumentFull);
  EXPECT_EQ(notes.Count(), TNoteArray::MaxNotes);
  std::set<std::string> added;
  // The held titles begin with a small h, so a capital N marks the notes that came from the file.
  for (unsigned i = 0; i < notes.Count(); ++i)
    if (notes.At(i)->Title[0] == 'N') added.insert(notes.At(i)->Title);
  // The first ten in file order. By title N10 would come before N2, so this set also shows that
  // notes are taken as they come and sorted afterwards.
  EXPECT_EQ(added,
            (std::set<std::string>{"N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9"}));
}

TEST_F(SealedNative, BothBuildsFilesOpenAsDocuments) {
  // The fixtures were sealed with real counts, so the standard range has to replace the cheap one
  // that SetUp installed, or they would be judged by the wrong limits.
  SetSealIterationsForTesting(StandardSealIterations);
  for (const char* name : {"sealed-posix.vel", "sealed-win32.vel"}) {
    SCOPED_TRACE(name);
    RecordingSink sink;
    sink.Passwords = {"Fixture p\xE4ssword"};
    TVelFile fields(nullptr);
    const ReadResult result = ReadImage(Dir, ReadBytes(Fixture(name)), &sink, &fields);
    EXPECT_EQ(result.Status, StatusOk);
    // The final e is written as \x65 because a plain e after \xE9 would be read as a further
    // hexadecimal digit of the same escape.
    EXPECT_EQ(result.Notes,
              (TNoteList{{"Caf\xE9", "cr\xE8me\r\nbr\xFBl\xE9\x65"}, {"Door code", "4711"}}));
    EXPECT_EQ(fields.DocTitle, "Sealed fixture");
    EXPECT_EQ(fields.SaveCount, 3u);
    EXPECT_EQ(fields.Level, TEncryptionLevel::Strong);
    // Written with the lowest count readers take; saved again with the writers'.
    EXPECT_EQ(fields.SealKey.Iterations(), StandardSealIterations.Write);
  }
}

}  // namespace
