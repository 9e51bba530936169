// The native note file: a 6-byte header, then tagged records (properties,
// document information, one per note, end), little-endian throughout.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/UserConfig.h"
#include "files/Cipher.h"
#include "files/FileSink.h"
#include "files/FileStream.h"
#include "files/LittleEndian.h"
#include "files/NativeFormat.h"
#include "files/Progress.h"
#include "files/VelFile.h"
#include "model/Crc32.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"
#include "sys/Sys.h"

namespace {

using namespace le;

constexpr std::uint32_t HeaderSize = 6;
constexpr std::uint32_t RecordHeaderSize = 8;
constexpr std::uint32_t PropertiesSize = 4;
constexpr std::uint32_t DocInfoFixedSize = 17;
constexpr std::uint32_t NoteHeaderSize = 8;
constexpr std::uint8_t LevelPlain = 0;
constexpr std::uint8_t LevelStandard = 2;
// The information record counts its title in one byte.
constexpr std::size_t MaxDocTitle = 255;

void PutRecordHeader(unsigned char* bytes, std::uint16_t type, std::uint32_t length) {
  PutU16(bytes, NativeFile::RecordTag);
  PutU16(bytes + 2, type);
  PutU32(bytes + 4, length);
}

bool Write(std::ostream& out, const void* bytes, std::size_t size) {
  if (size > 0) out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// Notes go through the cipher a batch at a time: every note is a cipher
// stream of its own, and streams run much faster together than one after
// another (TCipher::DecipherStreams). Reading still checks, adds and
// reports each note in file order, and writing writes them in array order.
constexpr std::size_t NoteBatch = 16;

// A note record read but not yet added: when enciphered, its cipher stands
// after the check bytes, ready for the title and text in Body.
struct TPendingNote {
  std::uint16_t TitleLength = 0;
  std::uint16_t TextLength = 0;
  std::uint32_t Crc = 0;
  bool Enciphered = false;
  TCipher Cipher;
  TBuffer Body;  // the title, then the text
};

int ReadNote(TVelFile& file, std::istream& in, std::uint32_t length, const TCipher& cipher,
             TPendingNote& note) {
  unsigned char header[NoteHeaderSize];
  if (!ReadBytes(in, header, sizeof header)) return StatusReadError;
  note.TitleLength = GetU16(header);
  note.TextLength = GetU16(header + 2);
  note.Crc = GetU32(header + 4);
  const std::uint32_t crc = note.Crc;

  std::uint32_t expected = note.TitleLength + note.TextLength + NoteHeaderSize;
  if (file.Encrypted) expected += NativeFile::CipherHeaderSize;
  // Some files count the body without the note header.
  if (length != expected && length != expected - NoteHeaderSize) return StatusDamaged;

  note.Enciphered = file.Encrypted;
  if (file.Encrypted) {
    unsigned char check[NativeFile::CipherHeaderSize];
    if (!ReadBytes(in, check, sizeof check)) return StatusReadError;
    // Started from the password when the properties record was read.
    note.Cipher = cipher;
    note.Cipher.DecipherBuffer(check, sizeof check);
    if (check[10] != ((crc >> 16) & 0xFF) || check[11] != (crc >> 24)) return StatusBadPassword;
  }

  // Title and text share the buffer, the text right after the title;
  // deciphered later, with other notes.
  const std::uint32_t bodyLength = std::uint32_t(note.TitleLength) + note.TextLength;
  if (!note.Body.Resize(bodyLength)) return StatusReadError;
  if (!ReadBytes(in, note.Body.Data(), bodyLength)) return StatusReadError;
  return StatusOk;
}

int AddReadNote(TVelFile& file, TPendingNote& read, const TVelNote*& added) {
  const std::uint16_t titleLength = read.TitleLength;
  const std::uint16_t textLength = read.TextLength;
  // The setters end title and text at their first NUL: no second look here.
  auto note = std::make_unique<TVelNote>();
  if (titleLength > 0) note->SetTitle(std::string(read.Body.Data(), titleLength));
  if (textLength > 0) note->SetText(read.Body.At(titleLength), textLength);
  // Older writers kept a NUL in the note and checksummed the bytes as
  // stored, so a checksum over the stored bytes is good too; but not for a
  // note cut to its limits, which would lose the rest without a word.
  if (note->Crc() != read.Crc && !IgnoreCrc &&
      (titleLength > TVelNote::MaxTitle || textLength > TVelNote::MaxText ||
       Crc32(0, read.Body.Data(), read.Body.Length()) != read.Crc))
    return StatusDamaged;
  added = note.get();
  if (file.Notes->Add(note) < 0) return StatusDocumentFull;
  return StatusOk;
}

}  // namespace

int ReadNotes(TVelFile& file, const std::string& name) {
  int opening;
  std::string magic;
  std::unique_ptr<TUInStream> in = file.OpenForReading(name, false, 2, magic, opening);
  if (!in) return opening;
  // Too short for the magic is too short to be this format.
  if (magic.size() < 2 || GetU16(magic.data()) != NativeFile::Magic) return StatusNotThisFormat;
  unsigned char header[HeaderSize];
  if (!ReadBytes(*in, header, sizeof header)) return StatusReadError;
  if (GetU16(header + 2) != NativeFile::Kind) return StatusNotThisFormat;
  if (GetU16(header + 4) > NativeFile::Version) return StatusNewerVersion;

  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_NOTES_READ), 0);
  TCipher cipher;
  std::uint32_t count = 0;
  // Notes read before the file said it is encrypted, which were in the clear.
  std::vector<const TVelNote*> plainNotes;
  std::vector<TPendingNote> batch(NoteBatch);
  std::size_t pending = 0;
  // Deciphers and adds the notes read so far, in file order; the first
  // failure among them wins over whatever came after them in the file.
  auto addPending = [&]() {
    TCipher::TStream streams[NoteBatch];
    std::size_t enciphered = 0;
    for (std::size_t i = 0; i < pending; ++i)
      if (batch[i].Enciphered)
        streams[enciphered++] = {&batch[i].Cipher, batch[i].Body.Data(), batch[i].Body.Length()};
    TCipher::DecipherStreams(streams, enciphered);
    const std::size_t added = pending;
    pending = 0;
    for (std::size_t i = 0; i < added; ++i) {
      const TVelNote* note = nullptr;
      const int status = AddReadNote(file, batch[i], note);
      if (status != StatusOk) return status;
      if (!batch[i].Enciphered) plainNotes.push_back(note);
      progress.Update(++count);
    }
    return static_cast<int>(StatusOk);
  };
  auto done = [&](int status) {
    const int earlier = addPending();
    return earlier != StatusOk ? earlier : status;
  };
  for (;;) {
    unsigned char record[RecordHeaderSize];
    if (!ReadBytes(*in, record, sizeof record)) return done(StatusReadError);
    if (GetU16(record) != NativeFile::RecordTag) return done(StatusDamaged);
    const std::uint32_t length = GetU32(record + 4);
    const std::uint16_t type = GetU16(record + 2);

    if (type == NativeFile::TypeNote) {
      const int status = ReadNote(file, *in, length, cipher, batch[pending]);
      if (status != StatusOk) return done(status);
      if (++pending == NoteBatch) {
        const int added = addPending();
        if (added != StatusOk) return added;
      }
      continue;
    }
    // The notes before any other record are in the document before it counts.
    const int added = addPending();
    if (added != StatusOk) return added;

    switch (type) {
      case NativeFile::TypeEnd:
        return StatusOk;

      case NativeFile::TypeProperties: {
        unsigned char properties[PropertiesSize];
        if (!ReadBytes(*in, properties, sizeof properties)) return StatusDamaged;
        const std::uint8_t level = properties[3];
        if (level != LevelPlain && !file.Encrypted && !plainNotes.empty()) {
          // The writer of an encrypted file enciphers every note: notes in
          // the clear were put there by someone without the password.
          for (const TVelNote* note : plainNotes) {
            const int index = file.Notes->IndexOf(note);
            if (index >= 0) file.Notes->Detach(static_cast<unsigned>(index));
          }
          return StatusDamaged;
        }
        if (level != LevelPlain) {
          file.Encrypted = true;
          cipher.SelectSchedule(TCipher::ScheduleForLevel(level));
          // An empty password could never have keyed the cipher that wrote the file.
          if (!file.Parent || !file.Parent->GetPassword(file.Password) || file.Password.empty())
            return StatusBadPassword;
          cipher.StartCipher(file.Password);
        }
        if (length > PropertiesSize && !Skip(*in, length - PropertiesSize)) return StatusReadError;
        break;
      }

      case NativeFile::TypeDocInfo: {
        std::uint16_t announced;
        if (!ReadU16(*in, announced)) return StatusReadError;
        file.Notes->Reserve(file.Notes->Count() + announced);
        std::uint8_t titleLength;
        char title[MaxDocTitle];
        if (!ReadU16(*in, file.Reserved) || !ReadU32(*in, file.Created) ||
            !ReadU32(*in, file.Saved) || !ReadU32(*in, file.SaveCount) ||
            !ReadBytes(*in, &titleLength, 1) || !ReadBytes(*in, title, titleLength))
          return StatusReadError;
        file.DocTitle.assign(title, titleLength);
        break;
      }

      default:
        if (!Skip(*in, length)) return StatusReadError;
        break;
    }
  }
}

int WriteNotes(TVelFile& file, const std::string& name) {
  // A file keyed with no password could never be opened again.
  if (file.Encrypted && file.Password.empty()) return StatusWriteError;

  std::unique_ptr<TUOutStream> out = OpenOutput(name, false, file.CreateNew);
  if (!out) return StatusCannotCreate;
  const unsigned count = file.Notes->Count();
  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_WRITING), count);
  progress.Update(0);

  const std::size_t docTitleLength =
      file.DocTitle.size() < MaxDocTitle ? file.DocTitle.size() : MaxDocTitle;
  unsigned char
      head[HeaderSize + RecordHeaderSize + PropertiesSize + RecordHeaderSize + DocInfoFixedSize];
  unsigned char* p = head;
  PutU16(p, NativeFile::Magic);
  PutU16(p + 2, NativeFile::Kind);
  PutU16(p + 4, NativeFile::Version);
  p += HeaderSize;
  PutRecordHeader(p, NativeFile::TypeProperties, PropertiesSize);
  p += RecordHeaderSize;
  PutU16(p, static_cast<std::uint16_t>(count & 0xFFFF));
  p[2] = 0;
  p[3] = file.Encrypted ? LevelStandard : LevelPlain;
  p += PropertiesSize;
  PutRecordHeader(p, NativeFile::TypeDocInfo,
                  static_cast<std::uint32_t>(DocInfoFixedSize + docTitleLength));
  p += RecordHeaderSize;
  PutU16(p, static_cast<std::uint16_t>(count & 0xFFFF));
  PutU16(p + 2, file.Reserved);
  PutU32(p + 4, file.Created);
  PutU32(p + 8, file.Saved);
  PutU32(p + 12, file.SaveCount);
  p[16] = static_cast<unsigned char>(docTitleLength);
  if (!Write(*out, head, sizeof head) || !Write(*out, file.DocTitle.data(), docTitleLength))
    return StatusWriteError;

  TCipher cipher;
  cipher.SelectSchedule(TCipher::Standard);
  if (file.Encrypted) cipher.StartCipher(file.Password);
  // Each note's record whole, headers first; when encrypted, the check
  // bytes, title and text are one cipher stream, started afresh per note.
  TBuffer records[NoteBatch];
  TCipher ciphers[NoteBatch];
  TCipher::TStream streams[NoteBatch];
  constexpr std::uint32_t HeadSize = RecordHeaderSize + NoteHeaderSize;
  for (unsigned first = 0; first < count; first += NoteBatch) {
    const unsigned batch = count - first < NoteBatch ? count - first : unsigned(NoteBatch);
    unsigned char filler[NoteBatch * NativeFile::CipherFillerSize];
    // The filler must not be guessable: never fall back to a weaker source.
    if (file.Encrypted && !sys::RandomBytes(filler, batch * NativeFile::CipherFillerSize))
      return StatusWriteError;
    for (unsigned j = 0; j < batch; ++j) {
      const TVelNote& note = *file.Notes->At(first + j);
      // The counts in the file have 16 bits; a note never holds more than its limits.
      const std::size_t titleLength =
          note.Title.size() < TVelNote::MaxTitle ? note.Title.size() : TVelNote::MaxTitle;
      const std::size_t textLength =
          note.Text.size() < TVelNote::MaxText ? note.Text.size() : TVelNote::MaxText;
      const std::uint32_t crc =
          Crc32(Crc32(0, note.Title.data(), titleLength), note.Text.data(), textLength);

      std::uint32_t length = static_cast<std::uint32_t>(titleLength + textLength + NoteHeaderSize);
      if (file.Encrypted) length += NativeFile::CipherHeaderSize;
      unsigned char head[HeadSize + NativeFile::CipherHeaderSize];
      PutRecordHeader(head, NativeFile::TypeNote, length);
      PutU16(head + 8, static_cast<std::uint16_t>(titleLength));
      PutU16(head + 10, static_cast<std::uint16_t>(textLength));
      PutU32(head + 12, crc);
      std::uint32_t headLength = HeadSize;
      if (file.Encrypted) {
        unsigned char* check = head + HeadSize;
        std::memcpy(check, filler + j * NativeFile::CipherFillerSize, NativeFile::CipherFillerSize);
        check[10] = static_cast<unsigned char>((crc >> 16) & 0xFF);
        check[11] = static_cast<unsigned char>(crc >> 24);
        headLength += NativeFile::CipherHeaderSize;
      }
      TBuffer& record = records[j];
      record.Clear();
      if (!record.Append(head, headLength) ||
          !record.Append(note.Title.data(), static_cast<std::uint32_t>(titleLength)) ||
          !record.Append(note.Text.data(), static_cast<std::uint32_t>(textLength)))
        return StatusWriteError;
      ciphers[j] = cipher;
      streams[j] = {&ciphers[j], record.At(HeadSize), record.Length() - HeadSize};
    }
    if (file.Encrypted) TCipher::EncipherStreams(streams, batch);
    for (unsigned j = 0; j < batch; ++j) {
      if (!Write(*out, records[j].Data(), records[j].Length())) return StatusWriteError;
      progress.Update(first + j + 1);
    }
  }

  unsigned char end[RecordHeaderSize];
  PutRecordHeader(end, NativeFile::TypeEnd, 0);
  if (!Write(*out, end, sizeof end) || !out->Commit()) return StatusWriteError;
  return StatusOk;
}
