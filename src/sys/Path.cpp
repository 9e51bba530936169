/*
 * Splits paths by searching from the right; NameStart marks the border that keeps a folder's dot
 * from counting as an extension.
 */
#include "sys/Path.h"

namespace sys {

std::size_t NameStart(const std::string& path) {
  const std::size_t last = path.find_last_of("\\/:");
  return last == std::string::npos ? 0 : last + 1;
}

std::string ExtensionOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < NameStart(path)) return std::string();
  return path.substr(dot + 1);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  // size() - dot counts the dot as well, so 4 admits three characters.
  const std::size_t dot = path.rfind('.');
  // A dot in a folder's name is no extension.
  if (dot == std::string::npos || dot < NameStart(path) || path.size() - dot > 4)
    return path + extension;
  return path.substr(0, dot) + extension;
}

}  // namespace sys
