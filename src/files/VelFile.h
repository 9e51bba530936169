// One read or one write of one file, in any of the formats a document can
// have, with the status codes every reader and writer returns.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "files/Buffer.h"
#include "files/Sealed.h"
#include "model/Encryption.h"

class TNoteArray;
class TVelNote;
class TUFileSink;
class TUProgress;

// Status codes shared by all readers and writers.
enum TVelStatus : int {
  StatusOk = 0,
  StatusCannotOpen = 1,
  StatusNewerVersion = 2,
  StatusDamaged = 3,
  StatusNotThisFormat = 4,
  StatusReadError = 5,
  StatusWriteError = 6,
  StatusGraphicsSkipped = 7,
  StatusCannotCreate = 8,
  StatusBadPassword = 9,
  StatusDocumentFull = 10,
};

// What a status means, for tools and logs ("damaged", "write error", ...).
const char* StatusMeaning(int status);

// The document formats, in the order the file dialogs list them.
enum class TVelFormat { Native, Cardfile, Csv, Autosave, Text, AllFiles };

// The format a file name's extension suggests: .vel, .crd, .csv, .asv,
// .txt; AllFiles for anything else.
TVelFormat FormatFromExtension(const std::string& name);

// The native file's magic and record layout.
namespace NativeFile {
constexpr std::uint16_t Magic = 0xD58C;
constexpr std::uint16_t Kind = 1;
constexpr std::uint16_t Version = 5;
constexpr std::uint16_t RecordTag = 0x0501;
constexpr std::uint16_t TypeEnd = 0;
constexpr std::uint16_t TypeProperties = 1001;
constexpr std::uint16_t TypeNote = 1002;
constexpr std::uint16_t TypeDocInfo = 1003;
constexpr std::uint32_t CipherHeaderSize = 12;
constexpr std::uint32_t CipherFillerSize = 10;
}  // namespace NativeFile

class TVelFile {
public:
  explicit TVelFile(TNoteArray* notes, TUFileSink* parent = nullptr)
      : Notes(notes), Parent(parent) {}

  // Native files (also autosave copies).
  int ReadNotes(const std::string& name);
  int WriteNotes(const std::string& name);
  // Cardfile, MGC and RRG read, MGC written.
  int ReadCards(const std::string& name);
  int WriteCards(const std::string& name);
  int ReadCsv(const std::string& name);
  int WriteCsv(const std::string& name);
  int ReadText(const std::string& name);
  int WriteText(const std::string& name);

  // Runs the reader of one format and tells the user what its status means;
  // 0, 4 or the failing status.
  int ReadFormat(const std::string& name, TVelFormat format);
  // ReadFormat, then the native, Cardfile and text readers in turn while the
  // answer is "not this format". CSV is only read when asked for.
  int ReadAny(const std::string& name, TVelFormat format);
  // Runs the writer of a format: native for Native, Autosave and AllFiles.
  // A failure leaves its system reason in WriteError.
  int WriteFormat(const std::string& name, TVelFormat format);

  TNoteArray* Notes;
  bool OpenedReadOnly = false;
  bool Encrypted = false;
  // Reading: the file's, once it says it is encrypted. Writing: Strong
  // needs SealKey, Compatible needs Password; without it nothing is written.
  TEncryptionLevel Level = TEncryptionLevel::Strong;
  // Compatible only: a Strong file's reader never keeps the password.
  std::string Password;
  // Strong: the key a read leaves for writing the document again, and the
  // key a write uses.
  TSealKey SealKey;
  std::uint16_t Reserved = 0;
  std::string DocTitle;
  std::uint32_t Created = 0;
  std::uint32_t Saved = 0;
  std::uint32_t SaveCount = 0;
  TUFileSink* Parent;
  // What the last reader ReadFormat ran returned, before warnings (7, 10)
  // became success, and which format it read: for callers that must know a
  // warning was given, or which reader failed.
  int LastReaderStatus = StatusOk;
  TVelFormat LastReaderFormat = TVelFormat::AllFiles;
  // Writers write only into a file they create: one that exists, in any
  // form, fails with StatusCannotCreate.
  bool CreateNew = false;
  // The system's error code when the last write failed on a system call;
  // 0 after success, or when the failure was not the system's.
  std::uint32_t WriteError = 0;

private:
  // Fills Created and Saved from the file system; false when the file cannot be examined.
  bool TakeFileTimes(const std::string& name);
  // A native note record read, waiting to be deciphered and added.
  struct TPendingNote;
  // The records after the header, up to the end record: those of a plain
  // or compatible file, or the inner records of a sealed one (`sealed`),
  // which must not announce encryption of their own.
  int ReadRecords(std::istream& in, TUProgress& progress, bool sealed);
  // A sealed file, from its first byte: the structure, the password, the
  // tag, then the inner records.
  int ReadSealedNotes(std::istream& in, TUProgress& progress);
  // Reads one note record, checking its length and, when `enciphered`, its
  // password; its cipher is started already. The note is deciphered and
  // added later (AddReadNote).
  int ReadNote(std::istream& in, std::uint32_t length, bool enciphered, const class TCipher& cipher,
               TPendingNote& note);
  // `added` is the note, once it is in Notes.
  int AddReadNote(TPendingNote& note, const TVelNote*& added);
  void Warn(unsigned messageId);
  // The records a version-5 writer emits after its header, the notes
  // enciphered when `enciphered`.
  int WriteRecords(std::ostream& out, bool enciphered, TUProgress& progress);

  TBuffer ReadBuffer;
  // The last native read found the magic: whatever the file is, it is no text.
  bool NativeMagic = false;
  // The last native read was of a sealed file whose tag did not verify.
  bool SealRefused = false;
};
