/*
 * Wraps another help system: each request is passed on first, then logged as one line, and the
 * wrapped system's answer is returned whatever happens to the log.
 */
#include "help/HelpTrace.h"

#include <utility>

#include "sys/SysFiles.h"

const char HelpTraceVariable[] = "VEL_HELP_TRACE";

THelpTrace::THelpTrace(THelpSystem& system, std::string path, std::string helpFile)
    : System(system), Path(std::move(path)), HelpFile(std::move(helpFile)) {}

bool THelpTrace::Show(const THelpRequest& request) {
  const bool shown = System.Show(request);
  std::string line = HelpCommandName(request.Command);
  line += ' ';
  line += std::to_string(request.Context);
  const std::string url = HelpRequestUrl(request, HelpFile);
  // Quit has no address, so its line is just "quit 0 ok" or "quit 0 failed".
  if (!url.empty()) line += ' ' + url;
  line += shown ? " ok\r\n" : " failed\r\n";
  // The record is a courtesy: a file that cannot be written changes nothing.
  sys::FileSystem& files = sys::Files();
  const sys::FileHandle file = files.Open(Path, sys::AccessWrite, sys::FileSharing::ReadWrite,
                                          sys::FileCreation::OpenAlways);
  if (file == sys::InvalidFile) return shown;
  std::uint32_t written = 0;
  // Writing starts at the end to keep earlier lines; if the seek fails, nothing is written over
  // them.
  if (files.Seek(file, 0, sys::SeekFrom::End) >= 0)
    files.Write(file, line.data(), static_cast<std::uint32_t>(line.size()), written);
  files.Close(file);
  return shown;
}
