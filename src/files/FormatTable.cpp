#include "files/FormatTable.h"

#include "files/NativeFormat.h"
#include "resources/Strings.h"
#include "sys/SysFiles.h"

namespace {

// An autosave copy is a native file.
TVelFormat ReadAs(TVelFormat format) {
  return format == TVelFormat::Autosave ? TVelFormat::Native : format;
}

// So is a file of "all files", when it is written.
TVelFormat WrittenAs(TVelFormat format) {
  return format == TVelFormat::AllFiles ? TVelFormat::Native : ReadAs(format);
}

}  // namespace

const TFormatTable::TEntry* TFormatTable::Find(TVelFormat format) const {
  for (const TEntry& entry : Entries)
    if (entry.Format == format) return &entry;
  return nullptr;
}

int TFormatTable::ReadFormat(TVelFile& file, const std::string& name, TVelFormat format) const {
  int status = StatusNotThisFormat;
  // All files has no reader of its own: no table holds it.
  if (const TEntry* entry = Find(ReadAs(format))) status = entry->Read(file, name);
  // An autosave copy is opened for a look, never saved over.
  if (format == TVelFormat::Autosave &&
      (status == StatusOk || status == StatusGraphicsSkipped || status == StatusDocumentFull))
    file.OpenedReadOnly = true;
  file.LastReaderStatus = status;
  file.LastReaderFormat = format;

  switch (status) {
    case StatusOk:
    case StatusNotThisFormat:
      return status;
    case StatusGraphicsSkipped:
      file.Warn(IDS_GRAPHICS_SKIPPED);
      return StatusOk;
    case StatusDocumentFull:
      file.Warn(IDS_DOCUMENT_FULL);
      return StatusOk;
    case StatusCannotOpen:
      // Missing, locked or forbidden: the user must learn which file.
      file.Warn(IDS_ERROR_READING_NAMED, name);
      return status;
    default:
      // A sealed file can tell a wrong password from a cancelled question.
      file.Warn(status == StatusBadPassword && file.SealRefused ? IDS_SEALED_REFUSED
                                                                : IDS_ERROR_READING);
      return status;
  }
}

int TFormatTable::ReadAny(TVelFile& file, const std::string& name, TVelFormat format) const {
  file.NativeMagic = false;
  int status = ReadFormat(file, name, format);
  if (status != StatusNotThisFormat) return status;
  // The reader of the format given has declined already.
  const TVelFormat tried = ReadAs(format);
  for (const TEntry& entry : Entries) {
    if (!entry.Detected || entry.Format == tried) continue;
    // A file with the native magic that the native reader declined is of a
    // kind we do not know: no other format's reader may take it.
    if (file.NativeMagic) break;
    status = ReadFormat(file, name, entry.Format);
    if (status != StatusNotThisFormat) return status;
  }
  return StatusNotThisFormat;
}

int TFormatTable::WriteFormat(TVelFile& file, const std::string& name, TVelFormat format) const {
  sys::FileSystem& files = sys::Files();
  files.ClearLastError();
  const TEntry* entry = Find(WrittenAs(format));
  const int status = entry ? entry->Write(file, name) : StatusCannotCreate;
  file.WriteError = status == StatusOk ? 0 : files.LastError();
  return status;
}

const TFormatTable& NativeFormats() {
  static const TFormatTable formats{{TVelFormat::Native, ReadNotes, WriteNotes, true}};
  return formats;
}
