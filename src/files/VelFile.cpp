/*
 * Turns status codes into words and file names into formats, and does the opening work that comes
 * before a reader parses anything. OpenForReading takes the file's times, opens the stream,
 * samples its first bytes and rewinds, so a reader can judge the format and then parse from byte
 * 0. It leaves results in the TVelFile's own fields as well as in its out parameters. Warn passes
 * message ids to Parent and does nothing when Parent is null.
 */
#include "files/VelFile.h"

#include <cctype>

#include "files/FileSink.h"
#include "files/FileStream.h"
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
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast
  // to unsigned char first. "VEL" becomes "vel" and gives Native.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "vel") return TVelFormat::Native;
  if (extension == "crd") return TVelFormat::Cardfile;
  if (extension == "csv") return TVelFormat::Csv;
  if (extension == "asv") return TVelFormat::Autosave;
  if (extension == "txt") return TVelFormat::Text;
  return TVelFormat::AllFiles;
}

std::unique_ptr<TUInStream> TVelFile::OpenForReading(const std::string& name, bool text,
                                                     std::size_t probeSize, std::string& probe,
                                                     int& status) {
  probe.clear();
  // Set ahead of time: both early returns below report this status.
  status = StatusCannotOpen;
  sys::FileTimes times;
  if (!sys::Files().GetTimes(name, times)) return nullptr;
  Created = times.Created;
  Saved = times.Modified;
  bool readOnly = false;
  std::unique_ptr<TUInStream> in = OpenInput(name, text, readOnly);
  if (!in) return nullptr;
  if (readOnly) OpenedReadOnly = true;
  if (probeSize > 0) {
    probe.resize(probeSize);
    in->read(&probe[0], static_cast<std::streamsize>(probeSize));
    // Keeps only what was read: with probeSize 16 and a 5-byte file, probe ends up 5 long.
    probe.resize(static_cast<std::size_t>(in->gcount()));
    status = StatusReadError;
    // Only bad() counts here, since a short file sets eof and fail without any real error.
    if (in->bad()) return nullptr;
    // A file shorter than the probe has hit its end: start again from a clean state.
    in->clear();
    in->seekg(0);
    if (in->fail()) return nullptr;
  }
  status = StatusOk;
  return in;
}

void TVelFile::Warn(unsigned messageId) {
  if (Parent) Parent->ShowMessage(messageId);
}

void TVelFile::Warn(unsigned messageId, const std::string& argument) {
  if (Parent) Parent->ShowMessageWith(messageId, argument, std::string());
}
