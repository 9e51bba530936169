/*
 * Supplies the documents the tests open and reads back what the program saved. NativeImage and
 * DamagedImage assemble the bytes by hand, record by record, without the program's writer.
 * WriteEncrypted and WriteSealed fill a TNoteArray and hand it to WriteNotes. ReadSaved goes the
 * other way through ReadNotes, with a sink that answers the password question in place of a user.
 */
#include "Documents.h"

#include <cstdint>
#include <memory>

#include "VelDriver.h"
#include "files/FileSink.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/Crc32.h"
#include "model/NoteArray.h"
#include "model/VelNote.h"

namespace e2e {

namespace {

// Low byte first: 0x1234 gives the bytes 34 12. The braces list two characters, so the string has
// length 2 even when a byte is zero.
std::string U16(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// The low half goes first, so the whole number is little-endian too: 0x12345678 gives 78 56 34 12.
std::string U32(std::uint32_t value) {
  return U16(value & 0xFFFF) + U16(value >> 16);
}

// The size field counts the body alone, not the 8 bytes of tag, type and size before it. A record
// with an empty body is therefore 8 bytes long with size 0.
std::string Record(std::uint16_t type, const std::string& body) {
  return U16(NativeFile::RecordTag) + U16(type) + U32(static_cast<std::uint32_t>(body.size())) +
         body;
}

// `damagedNote` is a zero-based index; -1 matches no note and leaves all checksums right.
std::string Image(const TNoteList& notes, int damagedNote) {
  const auto count = static_cast<std::uint16_t>(notes.size());
  std::string image = U16(NativeFile::Magic) + U16(NativeFile::Kind) + U16(NativeFile::Version);
  image += Record(NativeFile::TypeProperties, U16(count) + std::string(2, '\0'));
  const std::uint32_t time = 1700000000;  // 2023-11-14
  image += Record(NativeFile::TypeDocInfo,
                  U16(count) + U16(0) + U32(time) + U32(time) + U32(1) + std::string(1, '\0'));
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const std::string& title = notes[i].first;
    const std::string& text = notes[i].second;
    // One checksum covers the title and then the text: the result for the title is the starting
    // value for the text.
    std::uint32_t crc = Crc32(Crc32(0, title.data(), title.size()), text.data(), text.size());
    // Flipping the lowest bit makes the stored checksum differ for certain, while the lengths,
    // title and text stay intact.
    if (static_cast<int>(i) == damagedNote) crc ^= 1;
    image += Record(NativeFile::TypeNote, U16(static_cast<std::uint16_t>(title.size())) +
                                              U16(static_cast<std::uint16_t>(text.size())) +
                                              U32(crc) + title + text);
  }
  image += Record(NativeFile::TypeEnd, "");
  return image;
}

// Answers the password question with the one given, and says nothing else.
class TQuietSink : public TUFileSink {
public:
  explicit TQuietSink(const std::string& password) : Password(password) {}
  // An empty password counts as no answer and returns false, but the question is still counted in
  // Asked.
  bool GetPassword(std::string& password) override {
    ++Asked;
    password = Password;
    return !Password.empty();
  }
  TUAnswer Ask(unsigned, bool withCancel, const std::string&, const std::string&) override {
    return withCancel ? TUAnswer::Cancel : TUAnswer::No;
  }
  void ShowMessage(unsigned) override {}
  void ShowMessageWith(unsigned, const std::string&, const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ClearHint() override {}
  void ShowBusy(bool) override {}
  int Asked = 0;

private:
  std::string Password;
};

}  // namespace

const TNoteList& ThreeNotes() {
  static const TNoteList notes = {
      {"Shopping list", "milk\r\nbread\r\neggs (12)"},
      {"Birthdays", "Anna - 3 March\r\nTom - 11 December"},
      {"meeting notes", "Budget agreed.\r\nNext meeting on Friday at 10."},
  };
  return notes;
}

const TNoteList& ThreeNotesInTitleOrder() {
  // Positions 1, 2, 0 of the stored order: Birthdays, meeting notes, Shopping list.
  static const TNoteList notes = {ThreeNotes()[1], ThreeNotes()[2], ThreeNotes()[0]};
  return notes;
}

std::string NativeImage(const TNoteList& notes) {
  return Image(notes, -1);
}

std::string DamagedImage(const TNoteList& notes) {
  // Index 1 is the second note, so the list needs at least two notes for anything to be damaged.
  return Image(notes, 1);
}

namespace {

bool WriteAtLevel(const std::string& path, const TNoteList& notes, const std::string& password,
                  TEncryptionLevel level) {
  TNoteArray array;
  for (const auto& [title, text] : notes) {
    auto note = std::make_unique<TVelNote>(title, text);
    if (array.Add(note) < 0) return false;
  }
  TVelFile file(&array);
  file.Encrypted = true;
  file.Level = level;
  // Each level takes the password in a place of its own; the strong level's SetPassword can fail,
  // and then nothing is written.
  if (level == TEncryptionLevel::Compatible) file.Password = password;
  if (level == TEncryptionLevel::Strong && !file.SealKey.SetPassword(password)) return false;
  return WriteNotes(file, path) == StatusOk;
}

}  // namespace

bool WriteEncrypted(const std::string& path, const TNoteList& notes, const std::string& password) {
  return WriteAtLevel(path, notes, password, TEncryptionLevel::Compatible);
}

bool WriteSealed(const std::string& path, const TNoteList& notes, const std::string& password) {
  return WriteAtLevel(path, notes, password, TEncryptionLevel::Strong);
}

TSavedDocument ReadSaved(const std::string& path, const std::string& password) {
  TSavedDocument saved;
  TNoteArray array;
  TQuietSink sink(password);
  TVelFile file(&array, &sink);
  saved.Status = ReadNotes(file, path);
  // The reader asks for a password only when the file says it is encrypted.
  saved.Encrypted = file.Encrypted || sink.Asked > 0;
  saved.Sealed = file.Encrypted && file.Level == TEncryptionLevel::Strong;
  saved.DocTitle = file.DocTitle;
  // The notes are copied whatever the status, so a caller must look at Status before relying on
  // them.
  for (unsigned i = 0; i < array.Count(); ++i) {
    saved.Notes.emplace_back(array.At(i)->Title, array.At(i)->Text);
  }
  return saved;
}

}  // namespace e2e
