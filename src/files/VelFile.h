// One read or one write of one file, in any of the formats a document can
// have: what the reader found or the writer writes, the status codes every
// reader and writer returns, and the start every reader shares. Each
// format's reader and writer is declared in its own header
// (files/NativeFormat.h, exchange/Cardfile.h, exchange/Csv.h,
// exchange/TextFormat.h); files/FormatTable.h runs them by format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "files/Buffer.h"
#include "files/Sealed.h"
#include "model/Encryption.h"

class TNoteArray;
class TUFileSink;
class TUInStream;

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

class TVelFile {
public:
  explicit TVelFile(TNoteArray* notes, TUFileSink* parent = nullptr)
      : Notes(notes), Parent(parent) {}

  // The start every reader shares: the file's times (Created, Saved), the
  // file opened for reading and writing with other writers shut out or,
  // failing that, for reading only (OpenedReadOnly then), and its first
  // bytes, up to `probeSize`, in `probe` with the stream back at the start,
  // for the reader to tell whether the file is in its format. Null, with
  // the status in `status`, when the file cannot be opened or read.
  std::unique_ptr<TUInStream> OpenForReading(const std::string& name, bool text,
                                             std::size_t probeSize, std::string& probe,
                                             int& status);
  // Shows one of the string table's warnings through Parent, when there is
  // one; `argument` takes the place of its "%1".
  void Warn(unsigned messageId);
  void Warn(unsigned messageId, const std::string& argument);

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
  // The readers' buffer, kept from one record to the next.
  TBuffer ReadBuffer;
  // The last native read found the magic: whatever the file is, no other
  // reader may take it (as text it would open as garbage, and saving that
  // would destroy it).
  bool NativeMagic = false;
  // The last native read was of a sealed file whose tag did not verify.
  bool SealRefused = false;
};
