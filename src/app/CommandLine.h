// The program's command line: the options -p (print the document and end)
// and -r (make this copy the program for Vel documents), and the document
// to open.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct TCommandLine {
  bool PrintOnly = false;
  // The user asks this copy to write the file association.
  bool Associate = false;
  // Absolute path of the document named; empty when none was named or the
  // name could not be made absolute.
  std::string StartupFile;
};

// The longest absolute path the start-up open accepts (the system's limit
// less the terminating NUL).
constexpr std::size_t MaxStartupPath = 259;

// Makes a path absolute; false when it cannot.
using TFullPathFunction = std::function<bool(const std::string& path, std::string& full)>;

// Reads single-letter options in the POSIX way up to the first word that is
// not one, a "--" (consumed) or a lone "-" (left as the file name); each p
// sets PrintOnly, each r Associate, other letters are ignored without a
// word. The first word left is the document; later words are ignored.
// argv[0] is the program.
TCommandLine ParseCommandLine(int argc, const char* const* argv, const TFullPathFunction& fullPath);

// The same with the file system's full-path conversion.
TCommandLine ParseCommandLine(int argc, const char* const* argv);
