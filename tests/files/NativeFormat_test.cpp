#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FilesSupport.h"
#include "SavedSettings.h"
#include "TestSupport.h"
#include "config/UserConfig.h"
#include "files/Cipher.h"
#include "files/FileStream.h"
#include "files/NativeFormat.h"
#include "files/Progress.h"
#include "files/VelFile.h"
#include "model/Crc32.h"
#include "model/NoteArray.h"

namespace {

// Pieces of native file images.
std::string Header(std::uint16_t kind = 1, std::uint16_t version = 5) {
  return U16(0xD58C) + U16(kind) + U16(version);
}

std::string RecordHead(std::uint16_t type, std::uint32_t length, std::uint16_t tag = 0x0501) {
  return U16(tag) + U16(type) + U32(length);
}

std::string Record(std::uint16_t type, const std::string& body) {
  return RecordHead(type, static_cast<std::uint32_t>(body.size())) + body;
}

std::string Properties(std::uint8_t level = 0) {
  return Record(1001, U16(0) + std::string(1, '\0') + std::string(1, char(level)));
}

std::string DocInfo(std::uint16_t count, std::uint16_t reserved, std::uint32_t created,
                    std::uint32_t saved, std::uint32_t saveCount, const std::string& title) {
  return Record(1003, U16(count) + U16(reserved) + U32(created) + U32(saved) + U32(saveCount) +
                          std::string(1, char(title.size())) + title);
}

std::string End() {
  return RecordHead(0, 0);
}

std::uint32_t CrcOf(const std::string& title, const std::string& text) {
  return Crc32(Crc32(0, title.data(), title.size()), text.data(), text.size());
}

std::string NoteBody(const std::string& title, const std::string& text, std::uint32_t crc) {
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
  std::string secret = filler + char((crc >> 16) & 0xFF) + char(crc >> 24) + title + text;
  // One byte at a time, the cipher's plain form: the reader's fast paths
  // must give what it gives.
  TCipher cipher;
  cipher.SelectSchedule(schedule);
  cipher.StartCipher(password);
  for (char& c : secret) c = static_cast<char>(cipher.EncipherByte(static_cast<std::uint8_t>(c)));
  return Record(
      1002, U16(std::uint16_t(title.size())) + U16(std::uint16_t(text.size())) + U32(crc) + secret);
}

struct ReadResult {
  int Status;
  std::vector<std::pair<std::string, std::string>> Notes;
};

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
    fileOut->Password = file.Password;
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
  bool IgnoreCrc;
  int Status;
  std::vector<std::pair<std::string, std::string>> Notes;
};

TEST(NativeFormat, ReaderStatusesByImage) {
  const std::string start = Header() + Properties();
  const std::string text65535(65535, 'x');
  const std::string badCrc = Record(1002, NoteBody("T", "body", CrcOf("T", "body") ^ 1));
  const std::string longText = Record(1002, NoteBody("T", text65535, CrcOf("T", text65535)));
  const std::vector<ImageCase> cases = {
      {"plain file",
       start + Note("A", "one") + Note("B", "two") + End(),
       false,
       0,
       {{"A", "one"}, {"B", "two"}}},
      // Too short for the magic: not this format, so the next reader may try.
      {"empty file", "", false, 4, {}},
      {"one byte", "\x8C", false, 4, {}},
      {"not the magic", "PK\x03\x04" + std::string(20, '\0'), false, 4, {}},
      {"magic reversed", U16(0x8CD5) + U16(1) + U16(5) + End(), false, 4, {}},
      {"magic, header cut short", U16(0xD58C) + U16(1), false, 5, {}},
      {"format kind 2", Header(2) + Properties() + End(), false, 4, {}},
      {"version 6", Header(1, 6) + Properties() + End(), false, 2, {}},
      {"version 0", Header(1, 0) + Properties() + End(), false, 0, {}},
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
    TSavedSettings settings;
    IgnoreCrc = c.IgnoreCrc;
    const ReadResult result = ReadImage(dir, c.Image);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Notes, c.Notes);
  }
}

TEST(NativeFormat, MissingFileCannotBeOpened) {
  TestDir dir("native-missing");
  TNoteArray notes;
  TVelFile file(&notes);
  EXPECT_EQ(ReadNotes(file, dir.File("absent.vel")), 1);
}

TEST(NativeFormat, ReadsTheInformationRecordAndReserves) {
  TestDir dir("native-info");
  TVelFile fields(nullptr);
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
  WriteBytes(dir.File("reserve.vel"), Header() + DocInfo(500, 0, 0, 0, 0, "") + End());
  ASSERT_EQ(ReadNotes(file, dir.File("reserve.vel")), 0);
  EXPECT_GE(notes.Capacity(), 500u);
}

TEST(NativeFormat, The8001stNoteFillsTheDocument) {
  std::string image = Header() + Properties();
  char title[16];
  for (int i = 0; i < 8001; ++i) {
    std::snprintf(title, sizeof title, "n%05d", i);
    image += Note(title, "x");
  }
  image += End();
  TestDir dir("native-full");
  const ReadResult result = ReadImage(dir, image);
  EXPECT_EQ(result.Status, 10);
  ASSERT_EQ(result.Notes.size(), 8000u);
  EXPECT_EQ(result.Notes.back().first, "n07999");
}

void Fill(TNoteArray& notes, const std::vector<std::pair<std::string, std::string>>& content) {
  for (const auto& [title, text] : content) {
    auto note = std::make_unique<TVelNote>(title, text);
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
  EXPECT_EQ(bytes.size(), 6u + 8 + 4 + 8 + 17 + 8 + 8);
  EXPECT_EQ(bytes,
            Header() + Properties() + DocInfo(0, 7, 0x01020304, 0x05060708, 9, "My notes") + End());
}

TEST(NativeFormat, WritesTheLayoutAndReadsItBack) {
  TestDir dir("native-plain");
  TNoteArray notes;
  Fill(notes, {{"b", "second\r\nline"}, {"a", "first"}, {"", ""}});
  TVelFile file(&notes);
  file.DocTitle = "Doc";
  file.SaveCount = 4;
  ASSERT_EQ(WriteNotes(file, dir.File("plain.vel")), 0);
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
  notes.At(0)->Text.assign(70000, 'y');
  TVelFile file(&notes);
  file.DocTitle.assign(300, 't');
  ASSERT_EQ(WriteNotes(file, dir.File("limits.vel")), 0);
  TVelFile fields(nullptr);
  const ReadResult result = ReadImage(dir, ReadBytes(dir.File("limits.vel")), nullptr, &fields);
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
  file.Password = "right";
  ASSERT_EQ(WriteNotes(file, path), 0);
  const std::string bytes = ReadBytes(path);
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
    const std::size_t size = i % 3 ? (seed >> 8) % 3000 : sizes[(seed >> 8) % 5];
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>('a' + (seed = seed * 69069u + 1u) % 26);
    char title[16];
    std::snprintf(title, sizeof title, "t%03u", i);
    notes.emplace_back(i % 7 == 3 ? std::string() : title + std::string(seed % 5, 'x'), text);
  }
  std::sort(notes.begin(), notes.end(),
            [](const auto& a, const auto& b) { return CompareTitles(a.first, b.first) < 0; });
  return notes;
}

TEST(NativeFormat, ManyEncryptedNotesReadAsEncipheredByteByByte) {
  const TNoteList content = ManyNotes(41, 7);
  TestDir dir("native-many");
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
    record[12] ^= 1;  // the stored checksum's low byte: the check bytes still pass
    return record;
  };
  auto otherPassword = [&](std::size_t i) {
    return EncryptedNote(TCipher::Standard, "other", content[i].first, content[i].second);
  };
  auto truncated = [&](std::size_t i) { return note(i).substr(0, 30); };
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
  file.Password = "pass word";
  ASSERT_EQ(WriteNotes(file, dir.File("many.vel")), 0);
  const std::string bytes = ReadBytes(dir.File("many.vel"));
  std::size_t at = 6 + 8 + 4 + 8 + 17;  // header, properties, information without a title
  for (const auto& [title, text] : content) {
    SCOPED_TRACE(title);
    ASSERT_LE(at + 20, bytes.size());
    ASSERT_EQ(std::uint8_t(bytes[at + 2]) | std::uint8_t(bytes[at + 3]) << 8, 1002);
    const std::size_t t = std::uint8_t(bytes[at + 8]) | std::uint8_t(bytes[at + 9]) << 8;
    const std::size_t x = std::uint8_t(bytes[at + 10]) | std::uint8_t(bytes[at + 11]) << 8;
    const std::uint32_t crc = CrcOf(title, text);
    EXPECT_EQ(bytes.substr(at + 12, 4), U32(crc));
    ASSERT_LE(at + 28 + t + x, bytes.size());
    std::string secret = bytes.substr(at + 16, 12 + t + x);
    TCipher cipher;
    cipher.StartCipher("pass word");
    for (char& c : secret) c = static_cast<char>(cipher.DecipherByte(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(std::uint8_t(secret[10]), (crc >> 16) & 0xFF);
    EXPECT_EQ(std::uint8_t(secret[11]), crc >> 24);
    EXPECT_EQ(secret.substr(12, t), title);
    EXPECT_EQ(secret.substr(12 + t), text);
    at += 28 + t + x;
  }
  EXPECT_EQ(bytes.substr(at), End());

  // Unencrypted, the same notes are the plain records.
  file.Encrypted = false;
  ASSERT_EQ(WriteNotes(file, dir.File("plain.vel")), 0);
  std::string image =
      Header() + Record(1001, U16(37) + std::string(2, '\0')) + DocInfo(37, 0, 0, 0, 0, "");
  for (const auto& [title, text] : content) image += Note(title, text);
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
    EXPECT_EQ(ReadNotes(file, path), 3);
    ASSERT_EQ(notes.Count(), 1u);
    EXPECT_EQ(notes.At(0)->Title, "B held");
    EXPECT_EQ(sink.PasswordRequests, 0);
  }
}

TEST(NativeFormat, EncryptedEmptyDocumentAsksOnce) {
  TestDir dir("native-encrypted-empty");
  TNoteArray notes;
  TVelFile file(&notes);
  file.Encrypted = true;
  file.Password = "pw";
  ASSERT_EQ(WriteNotes(file, dir.File("empty.vel")), 0);
  RecordingSink sink;
  sink.Passwords = {"anything at all"};
  EXPECT_EQ(ReadImage(dir, ReadBytes(dir.File("empty.vel")), &sink).Status, 0);
  EXPECT_EQ(sink.PasswordRequests, 1);
}

TEST(NativeFormat, EncryptedWithoutPasswordIsNotWritten) {
  TestDir dir("native-no-password");
  TNoteArray notes;
  Fill(notes, {{"a", "b"}});
  TVelFile file(&notes);
  file.Encrypted = true;
  EXPECT_EQ(WriteNotes(file, dir.File("nopw.vel")), 6);
  EXPECT_FALSE(sys::Files().Exists(dir.File("nopw.vel")));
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
  asLevel2[6 + 8 + 3] = 2;
  sink.Passwords = {"legacy"};
  sink.PasswordRequests = 0;
  EXPECT_EQ(ReadImage(dir, asLevel2, &sink).Status, 9);

  TNoteArray notes;
  Fill(notes, content);
  TVelFile again(&notes);
  again.Encrypted = fields.Encrypted;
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
    cipher.DecipherBuffer(header.data(), header.size());
    EXPECT_EQ(std::uint8_t(header[10]), (crc >> 16) & 0xFF);
    EXPECT_EQ(std::uint8_t(header[11]), crc >> 24);
  }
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
  EXPECT_TRUE(Contains(writeSink.Statuses, "Writing: 0/12"));
  EXPECT_TRUE(Contains(writeSink.Statuses, "Writing: 3/12"));
  EXPECT_TRUE(Contains(writeSink.Statuses, "Writing: 12/12"));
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
    ASSERT_EQ(ReadNotes(file, path), 0);
    EXPECT_FALSE(file.OpenedReadOnly);
  }
  ASSERT_TRUE(sys::Files().SetReadOnly(path, true));
  const sys::FileHandle probe = sys::Files().Open(
      path, sys::AccessWrite, sys::FileSharing::ReadWrite, sys::FileCreation::OpenExisting);
  if (probe != sys::InvalidFile) {
    sys::Files().Close(probe);
    sys::Files().SetReadOnly(path, false);
    GTEST_SKIP() << "the read-only attribute does not stop this user (root)";
  }
  TNoteArray notes;
  TVelFile file(&notes);
  EXPECT_EQ(ReadNotes(file, path), 0);
  EXPECT_TRUE(file.OpenedReadOnly);
  EXPECT_EQ(notes.Count(), 1u);
  sys::Files().SetReadOnly(path, false);
}

TEST(NativeFormat, EveryFailedWriteIsAWriteError) {
  for (bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    TestDir dir("native-faults");
    const std::string path = dir.File("out.vel");
    TNoteArray notes;
    // Six notes of 400 bytes for every 512 of a stream transfer.
    const std::size_t size = 400 * std::size_t(TUFileBuf::DataSize) / 512;
    for (int i = 0; i < 6; ++i)
      Fill(notes, {{"note " + std::to_string(i), std::string(size, 'z')}});
    TVelFile file(&notes);
    file.Encrypted = encrypted;
    file.Password = "pw";

    int writes = 0;
    {
      FaultyFiles counting;
      ASSERT_EQ(WriteNotes(file, path), 0);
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
      EXPECT_EQ(WriteNotes(file, path), 6);
    }
    {
      FaultyFiles faulty;
      faulty.FailCreate = true;
      EXPECT_EQ(WriteNotes(file, path), 8);
    }
  }
}

}  // namespace
