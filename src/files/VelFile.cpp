#include "files/VelFile.h"

#include <cctype>

#include "files/FileSink.h"
#include "resources/Strings.h"
#include "sys/Path.h"
#include "sys/SysFiles.h"

const char* StatusMeaning(int status) {
  switch (status) {
    case StatusOk:
      return "success";
    case StatusCannotOpen:
      return "cannot open the file";
    case StatusNewerVersion:
      return "newer version";
    case StatusDamaged:
      return "damaged";
    case StatusNotThisFormat:
      return "not this format";
    case StatusReadError:
      return "read error";
    case StatusWriteError:
      return "write error";
    case StatusGraphicsSkipped:
      return "graphics left out";
    case StatusCannotCreate:
      return "cannot create the file";
    case StatusBadPassword:
      return "password refused";
    case StatusDocumentFull:
      return "document full";
    default:
      return "unknown status";
  }
}

TVelFormat FormatFromExtension(const std::string& name) {
  std::string extension = sys::ExtensionOf(name);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "vel") return TVelFormat::Native;
  if (extension == "crd") return TVelFormat::Cardfile;
  if (extension == "csv") return TVelFormat::Csv;
  if (extension == "asv") return TVelFormat::Autosave;
  if (extension == "txt") return TVelFormat::Text;
  return TVelFormat::AllFiles;
}

bool TVelFile::TakeFileTimes(const std::string& name) {
  sys::FileTimes times;
  if (!sys::Files().GetTimes(name, times)) return false;
  Created = times.Created;
  Saved = times.Modified;
  return true;
}

void TVelFile::Warn(unsigned messageId) {
  if (Parent) Parent->ShowMessage(messageId);
}

int TVelFile::ReadFormat(const std::string& name, TVelFormat format) {
  int status = StatusNotThisFormat;
  switch (format) {
    case TVelFormat::Native:
      status = ReadNotes(name);
      break;
    case TVelFormat::Autosave:
      status = ReadNotes(name);
      // An autosave copy is opened for a look, never saved over.
      if (status == StatusOk || status == StatusGraphicsSkipped || status == StatusDocumentFull)
        OpenedReadOnly = true;
      break;
    case TVelFormat::Cardfile:
      status = ReadCards(name);
      break;
    case TVelFormat::Csv:
      status = ReadCsv(name);
      break;
    case TVelFormat::Text:
      status = ReadText(name);
      break;
    case TVelFormat::AllFiles:
      break;
  }
  LastReaderStatus = status;
  LastReaderFormat = format;

  switch (status) {
    case StatusOk:
    case StatusNotThisFormat:
      return status;
    case StatusGraphicsSkipped:
      Warn(IDS_GRAPHICS_SKIPPED);
      return StatusOk;
    case StatusDocumentFull:
      Warn(IDS_DOCUMENT_FULL);
      return StatusOk;
    default:
      // A sealed file can tell a wrong password from a cancelled question.
      Warn(status == StatusBadPassword && SealRefused ? IDS_SEALED_REFUSED : IDS_ERROR_READING);
      return status;
  }
}

int TVelFile::ReadAny(const std::string& name, TVelFormat format) {
  NativeMagic = false;
  int status = ReadFormat(name, format);
  if (status != StatusNotThisFormat) return status;
  if (format != TVelFormat::Native && format != TVelFormat::Autosave) {
    status = ReadFormat(name, TVelFormat::Native);
    if (status != StatusNotThisFormat) return status;
  }
  if (format != TVelFormat::Cardfile) {
    status = ReadFormat(name, TVelFormat::Cardfile);
    if (status != StatusNotThisFormat) return status;
  }
  // A file with the native magic that the native reader declined is of a
  // kind we do not know; as text it would open as garbage, and saving that
  // would destroy it.
  if (format != TVelFormat::Text && !NativeMagic) {
    status = ReadFormat(name, TVelFormat::Text);
    if (status != StatusNotThisFormat) return status;
  }
  return StatusNotThisFormat;
}

int TVelFile::WriteFormat(const std::string& name, TVelFormat format) {
  sys::FileSystem& files = sys::Files();
  files.ClearLastError();
  int status;
  switch (format) {
    case TVelFormat::Cardfile:
      status = WriteCards(name);
      break;
    case TVelFormat::Csv:
      status = WriteCsv(name);
      break;
    case TVelFormat::Text:
      status = WriteText(name);
      break;
    default:
      status = WriteNotes(name);
      break;
  }
  WriteError = status == StatusOk ? 0 : files.LastError();
  return status;
}
