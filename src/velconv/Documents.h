// Reading and writing documents as velconv's commands do: as opening a
// document in the program does, and through a scratch file that takes the
// place of the target only once it is whole.
#pragma once

#include <string>

#include "files/VelFile.h"

class TConsoleSink;

// Native, autosave and all files are written by the native writer.
bool WrittenNative(TVelFormat format);
// The short name dump and info use; null for no format.
const char* FormatName(TVelFormat format);
// "native", "Cardfile", ...; "none" for no format.
const char* FormatTitle(TVelFormat format);

// What a reading command reports about the file.
struct TDocumentRead {
  int Status = StatusOk;        // ReadAny's: warnings count as success
  int ReaderStatus = StatusOk;  // the reader's own
  TVelFormat Format = TVelFormat::AllFiles;
  // A file that cannot be opened has no format to speak of.
  bool Known() const { return Format != TVelFormat::AllFiles && ReaderStatus != StatusCannotOpen; }
};

// Reads a file as opening a document does, telling which reader answered
// (none when every reader declined, which is reported).
TDocumentRead Read(TVelFile& file, const std::string& name);

// What the document read carries into the copy written: its title, times,
// save count and reserved field, and for a native copy its encryption
// (level, password, derived key).
void KeepDocumentProperties(TVelFile& input, TVelFile& output, TVelFormat outputFormat);

// Writes through a scratch file, so that a failed write leaves any existing
// OUT (which may be IN itself) as it was. A link as OUT is written through
// to the file it names; the file keeps its mode, and a read-only one is
// left alone (StatusCannotCreate). Reports a failure; answers the status.
int WriteReplacing(TVelFile& file, const std::string& out, TVelFormat format, TConsoleSink& sink);
