/*
 * Loads a file's version resource once, at construction, and answers later queries from that copy.
 * The block is kept only after its translation has been read, so a failure at any step leaves it
 * empty and makes each query return false.
 */
#include "app/win32/RCVersion.h"

#include <cstdio>

namespace {

std::string ModulePath(HMODULE module) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  // A truncated path would name another file.
  if (length == 0 || length >= sizeof path) return std::string();
  return std::string(path, length);
}

}  // namespace

ProjectRCVersion::ProjectRCVersion(HMODULE module) {
  Read(ModulePath(module));
}

ProjectRCVersion::ProjectRCVersion(const std::string& path) {
  Read(path);
}

void ProjectRCVersion::Read(const std::string& path) {
  if (path.empty()) return;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return;

  void* translation = nullptr;
  UINT length = 0;
  char translationPath[] = "\\VarFileInfo\\Translation";
  if (!VerQueryValueA(block.data(), translationPath, &translation, &length) ||
      translation == nullptr || length < 2 * sizeof(WORD))
    return;
  const WORD* pair = static_cast<const WORD*>(translation);
  // The first word, the language, goes into the high half, because Query prints the number as the
  // eight hex digits that name a string table: 0x0409 and 0x04E4 give 0x040904E4, and so
  // "\StringFileInfo\040904e4\ProductName".
  TransBlock = (static_cast<std::uint32_t>(pair[0]) << 16) | pair[1];
  Block.swap(block);
}

bool ProjectRCVersion::Query(const char* name, const char*& value) const {
  value = nullptr;
  if (Block.empty()) return false;
  char path[128];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%08lx\\%s",
                static_cast<unsigned long>(TransBlock), name);
  void* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(Block.data(), path, &text, &length) || text == nullptr) return false;
  value = static_cast<const char*>(text);
  return true;
}
