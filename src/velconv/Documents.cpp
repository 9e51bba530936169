/*
 * Reads a document with whichever reader takes it, and writes one so that the target changes only
 * after a complete write. Read hands back two statuses, the overall one and the reader's own, and
 * a caller that writes back over its input needs both. KeepDocumentProperties then fills a second
 * TVelFile, and WriteReplacing sends that one to a scratch file and moves it over the target. The
 * derived key is moved out of the input, not copied, so the input must not be used for its key
 * afterwards.
 */
#include "velconv/Documents.h"

#include <cstdint>
#include <cstdio>

#include "exchange/DocumentFormats.h"
#include "resources/Strings.h"
#include "sys/Path.h"
#include "sys/Sys.h"
#include "sys/SysFiles.h"
#include "velconv/Console.h"

namespace {

// The next name for the file written before it takes the place of
// `target`: in the same folder, so that the move cannot cross file systems.
std::string ScratchName(const std::string& target, std::uint16_t& number) {
  const std::string folder = sys::FolderPart(target);
  // The counter has 16 bits and wraps from ffff to 0000, so 0x10000 tries look at each name once.
  // It is left at the name returned (0x1a gives vel001a.tmp), and stepping past that one is up to
  // the caller.
  for (unsigned tries = 0; tries < 0x10000; ++tries, ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "vel%04x.tmp", static_cast<unsigned>(number));
    if (!sys::Files().Exists(folder + name)) return folder + name;
  }
  return "";
}

std::string Reason(std::uint32_t error) {
  return error != 0 ? ": " + sys::Files().ErrorText(error) : std::string();
}

}  // namespace

bool WrittenNative(TVelFormat format) {
  return format != TVelFormat::Cardfile && format != TVelFormat::Csv && format != TVelFormat::Text;
}

const char* FormatName(TVelFormat format) {
  switch (format) {
    case TVelFormat::Native:
      return "vel";
    case TVelFormat::Autosave:
      return "asv";
    case TVelFormat::Cardfile:
      return "crd";
    case TVelFormat::Csv:
      return "csv";
    case TVelFormat::Text:
      return "txt";
    case TVelFormat::AllFiles:
      break;
  }
  return nullptr;
}

const char* FormatTitle(TVelFormat format) {
  switch (format) {
    case TVelFormat::Native:
      return "native";
    case TVelFormat::Autosave:
      return "autosave copy";
    case TVelFormat::Cardfile:
      return "Cardfile";
    case TVelFormat::Csv:
      return "CSV";
    case TVelFormat::Text:
      return "text";
    case TVelFormat::AllFiles:
      break;
  }
  return "none";
}

TDocumentRead Read(TVelFile& file, const std::string& name) {
  TDocumentRead read;
  read.Status = DocumentFormats().ReadAny(file, name, FormatFromExtension(name));
  read.Format = read.Status == StatusNotThisFormat ? TVelFormat::AllFiles : file.LastReaderFormat;
  read.ReaderStatus = file.LastReaderStatus;
  if (read.Status == StatusNotThisFormat) PrintError(name + ": not in a format velconv knows");
  return read;
}

void KeepDocumentProperties(TVelFile& input, TVelFile& output, TVelFormat outputFormat) {
  output.Reserved = input.Reserved;
  output.DocTitle = input.DocTitle;
  output.Created = input.Created;
  output.Saved = input.Saved;
  output.SaveCount = input.SaveCount;
  if (!WrittenNative(outputFormat)) return;
  output.Encrypted = input.Encrypted;
  output.Level = input.Level;
  output.Password = input.Password;
  output.SealKey = std::move(input.SealKey);
}

// The scratch file is created, never opened: a name someone takes
// meanwhile is passed by.
int WriteReplacing(TVelFile& file, const std::string& out, TVelFormat format, TConsoleSink& sink) {
  sys::FileSystem& files = sys::Files();
  std::string target;
  // Links are followed first, so that the scratch file lies beside the real file and the move
  // replaces that file, not the link.
  if (!files.FinalPath(out, target)) {
    PrintError(out + ": cannot follow the link" + Reason(files.LastError()));
    return StatusCannotCreate;
  }
  // A move can succeed on the folder's permissions alone, so the file's own read-only state has to
  // be asked for.
  if (files.Exists(target) && files.IsReadOnly(target)) {
    PrintError(out + ": the file is read-only; it was not replaced");
    return StatusCannotCreate;
  }
  std::uint16_t number = 0;
  if (!sys::RandomBytes(&number, sizeof number))
    number = static_cast<std::uint16_t>(sys::TickCount());
  file.CreateNew = true;
  std::string scratch;
  int status = StatusCannotCreate;
  for (unsigned tries = 0; tries < 0x10000; ++tries, ++number) {
    scratch = ScratchName(target, number);
    if (scratch.empty()) break;
    status = DocumentFormats().WriteFormat(file, scratch, format);
    // Another name helps only if this one was taken between the Exists check and the create. Other
    // failures would repeat for each name.
    if (status != StatusCannotCreate || !files.Exists(scratch)) break;
  }
  std::uint32_t error = file.WriteError;
  if (status == StatusOk) {
    // Cleared so that the error read after Replace cannot be left over from an earlier call.
    files.ClearLastError();
    const sys::Replaced replaced = files.Replace(scratch, target);
    error = files.LastError();
    if (replaced == sys::Replaced::No) status = StatusWriteError;
    // The new content is in place here, so the status stays StatusOk and this is only a warning.
    if (replaced == sys::Replaced::NotSynced)
      PrintError("warning: " + out + " was replaced, but the system could not confirm that it " +
                 "is on the disk" + Reason(error));
  }
  if (status != StatusOk) {
    // Only a file this run created is removed.
    if (!scratch.empty() && status != StatusCannotCreate) files.Delete(scratch);
    sink.ShowMessage(IDS_ERROR_WRITING);
    PrintError(out + ": " + StatusMeaning(status) + Reason(error));
  }
  return status;
}
