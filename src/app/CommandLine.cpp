#include "app/CommandLine.h"

#include <cstring>

#include "sys/SysFiles.h"

TCommandLine ParseCommandLine(int argc, const char* const* argv,
                              const TFullPathFunction& fullPath) {
  TCommandLine line;
  int index = 1;
  while (index < argc && argv[index]) {
    const char* word = argv[index];
    // A lone "-" is a file name (by custom, standard input), not an option.
    if (word[0] != '-' || word[1] == '\0') break;
    ++index;
    if (std::strcmp(word, "--") == 0) break;
    for (const char* letter = word + 1; *letter; ++letter) {
      if (*letter == 'p') line.PrintOnly = true;
      if (*letter == 'r') line.Associate = true;
    }
  }

  // An empty word names no file; the system would make it the current folder.
  if (index < argc && argv[index] && argv[index][0] != '\0') {
    std::string full;
    if (fullPath(argv[index], full) && !full.empty() && full.size() <= MaxStartupPath)
      line.StartupFile = full;
  }
  return line;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  return ParseCommandLine(argc, argv, [](const std::string& path, std::string& full) {
    return sys::Files().FullPath(path, full);
  });
}
