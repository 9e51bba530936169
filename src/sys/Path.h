// The parts of a path, split in one place. A path may separate its parts
// with '\' or '/' on every system, since files and settings name paths of
// either kind, and may begin with a drive ("C:notes.vel"), whose colon ends
// the folder part as well.
#pragma once

#include <cstddef>
#include <string>

namespace sys {

// The separator this system writes between a folder and a name.
char PathSeparator();

// Where the name begins: after the last separator or drive colon; 0 when
// there is none.
std::size_t NameStart(const std::string& path);

// The folder part with the separator or colon that ends it ("C:\notes\" of
// "C:\notes\plan.vel"); empty for a bare name.
inline std::string FolderPart(const std::string& path) {
  return path.substr(0, NameStart(path));
}

// The name part: what follows the folder part.
inline std::string NamePart(const std::string& path) {
  return path.substr(NameStart(path));
}

// The name's extension without its dot, as written; empty when the name
// has no dot.
std::string ExtensionOf(const std::string& path);

// The path with its name's extension replaced by `extension` (given with its
// dot). Only up to three characters after the dot count as an extension; a
// longer one, or none, stays and `extension` is added: notes.vel becomes
// notes.bak, notes.html notes.html.bak.
std::string WithExtension(const std::string& path, const std::string& extension);

}  // namespace sys
