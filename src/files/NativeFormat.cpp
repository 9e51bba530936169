// The native note file: a 6-byte header, then tagged records (properties,
// document information, one per note, end), little-endian throughout; a
// sealed file (version 6) holds those records enciphered and authenticated.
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
#include "files/Sealed.h"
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

std::size_t Clamped(std::size_t size, std::size_t limit) {
  return size < limit ? size : limit;
}

// What the records of the notes take unenciphered: the body of a sealed
// file, held whole before it is sealed.
std::uint64_t PlainRecordsSize(const TNoteArray& notes, std::size_t docTitleLength) {
  std::uint64_t size = RecordHeaderSize + PropertiesSize + RecordHeaderSize + DocInfoFixedSize +
                       docTitleLength + RecordHeaderSize;
  for (unsigned i = 0; i < notes.Count(); ++i) {
    const TVelNote& note = *notes.At(i);
    size += RecordHeaderSize + NoteHeaderSize + Clamped(note.Title.size(), TVelNote::MaxTitle) +
            Clamped(note.Text.size(), TVelNote::MaxText);
  }
  return size;
}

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

// Reads one note record, checking its length and, when `enciphered`, its
// password; its cipher is started already. The note is deciphered and
// added later (AddReadNote).
int ReadNote(std::istream& in, std::uint32_t length, bool enciphered, const TCipher& cipher,
             TPendingNote& note) {
  unsigned char header[NoteHeaderSize];
  if (!ReadBytes(in, header, sizeof header)) return StatusReadError;
  note.TitleLength = GetU16(header);
  note.TextLength = GetU16(header + 2);
  note.Crc = GetU32(header + 4);
  const std::uint32_t crc = note.Crc;

  std::uint32_t expected = note.TitleLength + note.TextLength + NoteHeaderSize;
  if (enciphered) expected += NativeFile::CipherHeaderSize;
  // Some files count the body without the note header.
  if (length != expected && length != expected - NoteHeaderSize) return StatusDamaged;

  note.Enciphered = enciphered;
  if (enciphered) {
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

// Notes of a sealed file read while its body is still being deciphered:
// they go to the file's notes, in file order, only once the tag verifies.
using TStagedNotes = std::vector<std::unique_ptr<TVelNote>>;

// `added` is the note, once it is in the file's notes, or in `staged`.
int AddReadNote(TVelFile& file, TPendingNote& read, TStagedNotes* staged, const TVelNote*& added) {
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
  if (staged) {
    // Where the document would be full, as the plain reader finds it.
    if (file.Notes->Count() + staged->size() >= TNoteArray::MaxNotes) return StatusDocumentFull;
    staged->push_back(std::move(note));
    return StatusOk;
  }
  if (file.Notes->Add(note) < 0) return StatusDocumentFull;
  return StatusOk;
}

// The records after the header, up to the end record: those of a plain or
// compatible file, or the inner records of a sealed one (`sealed`), which
// must not announce encryption of their own; their notes go to `staged`.
int ReadRecords(TVelFile& file, std::istream& in, TUProgress& progress,
                TStagedNotes* staged = nullptr) {
  const bool sealed = staged != nullptr;
  TCipher cipher;
  bool enciphered = false;
  std::uint32_t count = 0;
  // Notes read before the file said it is encrypted, which were in the clear.
  std::vector<const TVelNote*> plainNotes;
  std::vector<TPendingNote> batch(NoteBatch);
  std::size_t pending = 0;
  // Deciphers and adds the notes read so far, in file order; the first
  // failure among them wins over whatever came after them in the file.
  auto addPending = [&]() {
    TCipher::TStream streams[NoteBatch];
    std::size_t streamCount = 0;
    for (std::size_t i = 0; i < pending; ++i)
      if (batch[i].Enciphered)
        streams[streamCount++] = {&batch[i].Cipher, batch[i].Body.Data(), batch[i].Body.Length()};
    TCipher::DecipherStreams(streams, streamCount);
    const std::size_t added = pending;
    pending = 0;
    for (std::size_t i = 0; i < added; ++i) {
      const TVelNote* note = nullptr;
      const int status = AddReadNote(file, batch[i], staged, note);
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
    if (!ReadBytes(in, record, sizeof record)) return done(StatusReadError);
    if (GetU16(record) != NativeFile::RecordTag) return done(StatusDamaged);
    const std::uint32_t length = GetU32(record + 4);
    const std::uint16_t type = GetU16(record + 2);

    if (type == NativeFile::TypeNote) {
      const int status = ReadNote(in, length, enciphered, cipher, batch[pending]);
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
        if (!ReadBytes(in, properties, sizeof properties)) return StatusDamaged;
        const std::uint8_t level = properties[3];
        // The sealed body is the plain document: a cipher inside it was
        // put there by no writer of ours.
        if (level != LevelPlain && sealed) return StatusDamaged;
        if (level != LevelPlain && !enciphered && !plainNotes.empty()) {
          // The writer of an encrypted file enciphers every note: notes in
          // the clear were put there by someone without the password.
          for (const TVelNote* note : plainNotes) {
            const int index = file.Notes->IndexOf(note);
            if (index >= 0) file.Notes->Detach(static_cast<unsigned>(index));
          }
          return StatusDamaged;
        }
        if (level != LevelPlain) {
          file.Encrypted = enciphered = true;
          file.Level = TEncryptionLevel::Compatible;
          cipher.SelectSchedule(TCipher::ScheduleForLevel(level));
          // An empty password could never have keyed the cipher that wrote the file.
          if (!file.Parent || !file.Parent->GetPassword(file.Password) || file.Password.empty())
            return StatusBadPassword;
          cipher.StartCipher(file.Password);
        }
        if (length > PropertiesSize && !Skip(in, length - PropertiesSize)) return StatusReadError;
        break;
      }

      case NativeFile::TypeDocInfo: {
        std::uint16_t announced;
        if (!ReadU16(in, announced)) return StatusReadError;
        file.Notes->Reserve(file.Notes->Count() + announced);
        std::uint8_t titleLength;
        char title[MaxDocTitle];
        if (!ReadU16(in, file.Reserved) || !ReadU32(in, file.Created) || !ReadU32(in, file.Saved) ||
            !ReadU32(in, file.SaveCount) || !ReadBytes(in, &titleLength, 1) ||
            !ReadBytes(in, title, titleLength))
          return StatusReadError;
        file.DocTitle.assign(title, titleLength);
        break;
      }

      // The sealed records stand only in a file of the sealed version, and
      // never inside its body. Skipped as unknown, a sealed file with its
      // version changed would open as an empty document, and saving that
      // would destroy the notes.
      case SealedFile::TypeParameters:
      case SealedFile::TypeBody:
        return StatusDamaged;

      default:
        if (!Skip(in, length)) return StatusReadError;
        break;
    }
  }
}

// A sealed file, from its first byte: the structure, the password, then
// the inner records, read as they are deciphered. Nothing of them reaches
// the file, its notes or its information, unless the tag verifies.
int ReadSealedNotes(TVelFile& file, std::istream& in, TUProgress& progress) {
  file.Encrypted = true;
  file.Level = TEncryptionLevel::Strong;
  TVelFile inner(file.Notes, file.Parent);
  TStagedNotes staged;
  TSealedReader reader;
  const int status = ReadSealed(in, file.Parent, reader, file.SealKey, [&](std::istream& records) {
    return ReadRecords(inner, records, progress, &staged);
  });
  if (!reader.Authentic()) {
    file.SealRefused = reader.Refused();
    return status;
  }
  file.Reserved = inner.Reserved;
  file.DocTitle = std::move(inner.DocTitle);
  file.Created = inner.Created;
  file.Saved = inner.Saved;
  file.SaveCount = inner.SaveCount;
  // Notes read before a fault are the file's as well, as in a plain file.
  for (std::unique_ptr<TVelNote>& note : staged)
    if (file.Notes->Add(note) < 0) return StatusDocumentFull;
  return status;
}

// The records a version-5 writer emits after its header, the notes
// enciphered when `enciphered`.
int WriteRecords(TVelFile& file, std::ostream& out, bool enciphered, TUProgress& progress) {
  const unsigned count = file.Notes->Count();
  const std::size_t docTitleLength = Clamped(file.DocTitle.size(), MaxDocTitle);
  unsigned char head[RecordHeaderSize + PropertiesSize + RecordHeaderSize + DocInfoFixedSize];
  unsigned char* p = head;
  PutRecordHeader(p, NativeFile::TypeProperties, PropertiesSize);
  p += RecordHeaderSize;
  PutU16(p, static_cast<std::uint16_t>(count & 0xFFFF));
  p[2] = 0;
  p[3] = enciphered ? LevelStandard : LevelPlain;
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
  if (!Write(out, head, sizeof head) || !Write(out, file.DocTitle.data(), docTitleLength))
    return StatusWriteError;

  TCipher cipher;
  cipher.SelectSchedule(TCipher::Standard);
  if (enciphered) cipher.StartCipher(file.Password);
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
    if (enciphered && !sys::RandomBytes(filler, batch * NativeFile::CipherFillerSize))
      return StatusWriteError;
    for (unsigned j = 0; j < batch; ++j) {
      const TVelNote& note = *file.Notes->At(first + j);
      // The counts in the file have 16 bits; a note never holds more than its limits.
      const std::size_t titleLength = Clamped(note.Title.size(), TVelNote::MaxTitle);
      const std::size_t textLength = Clamped(note.Text.size(), TVelNote::MaxText);
      const std::uint32_t crc =
          Crc32(Crc32(0, note.Title.data(), titleLength), note.Text.data(), textLength);

      std::uint32_t length = static_cast<std::uint32_t>(titleLength + textLength + NoteHeaderSize);
      if (enciphered) length += NativeFile::CipherHeaderSize;
      unsigned char head[HeadSize + NativeFile::CipherHeaderSize];
      PutRecordHeader(head, NativeFile::TypeNote, length);
      PutU16(head + 8, static_cast<std::uint16_t>(titleLength));
      PutU16(head + 10, static_cast<std::uint16_t>(textLength));
      PutU32(head + 12, crc);
      std::uint32_t headLength = HeadSize;
      if (enciphered) {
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
    if (enciphered) TCipher::EncipherStreams(streams, batch);
    for (unsigned j = 0; j < batch; ++j) {
      if (!Write(out, records[j].Data(), records[j].Length())) return StatusWriteError;
      progress.Update(first + j + 1);
    }
  }

  unsigned char end[RecordHeaderSize];
  PutRecordHeader(end, NativeFile::TypeEnd, 0);
  if (!Write(out, end, sizeof end)) return StatusWriteError;
  return StatusOk;
}

}  // namespace

int ReadNotes(TVelFile& file, const std::string& name) {
  file.NativeMagic = file.SealRefused = false;
  // The header and the record header after it, as far as the file has them.
  int opening;
  std::string probe;
  std::unique_ptr<TUInStream> in =
      file.OpenForReading(name, false, HeaderSize + RecordHeaderSize, probe, opening);
  if (!in) return opening;
  const auto* header = reinterpret_cast<const unsigned char*>(probe.data());
  const std::size_t got = probe.size();
  // A file named as a document of ours that is too short even for the
  // header is one cut short (by a full disk, or a service that keeps
  // folders in step), not some other format's file: as text it would open
  // as an empty document, and saving that would finish the loss. Any other
  // file too short for the magic is too short to be this format.
  const TVelFormat named = FormatFromExtension(name);
  if (got < HeaderSize && (named == TVelFormat::Native || named == TVelFormat::Autosave))
    return StatusReadError;
  if (got < 2) return StatusNotThisFormat;
  // The seal parameters where a sealed file has them: a sealed file whose
  // header was damaged, which must not be taken for another format.
  const bool sealedLayout =
      got == HeaderSize + RecordHeaderSize && IsSealParametersHeader(header + HeaderSize);
  if (GetU16(header) != NativeFile::Magic)
    return sealedLayout ? StatusDamaged : StatusNotThisFormat;
  file.NativeMagic = true;
  if (got < HeaderSize) return StatusReadError;
  if (GetU16(header + 2) != NativeFile::Kind)
    return sealedLayout ? StatusDamaged : StatusNotThisFormat;
  const std::uint16_t version = GetU16(header + 4);
  if (version > SealedFile::Version) return StatusNewerVersion;
  in->seekg(version == SealedFile::Version ? 0 : HeaderSize);
  if (!*in) return StatusReadError;

  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_NOTES_READ), 0);
  if (version == SealedFile::Version) return ReadSealedNotes(file, *in, progress);
  return ReadRecords(file, *in, progress);
}

int WriteNotes(TVelFile& file, const std::string& name) {
  const bool sealed = file.Encrypted && file.Level == TEncryptionLevel::Strong;
  // A file keyed with no password could never be opened again.
  if (sealed ? !file.SealKey.HasKey() : file.Encrypted && file.Password.empty())
    return StatusWriteError;

  std::unique_ptr<TUOutStream> out = OpenOutput(name, false, file.CreateNew);
  if (!out) return StatusCannotCreate;
  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_WRITING), file.Notes->Count());
  progress.Update(0);

  if (sealed) {
    // The body is the plain file's records, sealed as one message.
    const std::uint64_t innerSize =
        PlainRecordsSize(*file.Notes, Clamped(file.DocTitle.size(), MaxDocTitle));
    if (innerSize > 0xFFFFFFFFu - sys::GcmTagSize) return StatusWriteError;
    const int status = WriteSealed(
        *out, file.SealKey, static_cast<std::uint32_t>(innerSize),
        [&](std::ostream& inner) { return WriteRecords(file, inner, false, progress); });
    if (status != StatusOk) return status;
  } else {
    unsigned char header[HeaderSize];
    PutU16(header, NativeFile::Magic);
    PutU16(header + 2, NativeFile::Kind);
    PutU16(header + 4, NativeFile::Version);
    if (!Write(*out, header, sizeof header)) return StatusWriteError;
    const int status = WriteRecords(file, *out, file.Encrypted, progress);
    if (status != StatusOk) return status;
  }
  if (!out->Commit()) return StatusWriteError;
  return StatusOk;
}
