/*
 * Carries the store's reads and writes to the registry and starts the association with the running
 * program's path. Each call opens its key with just the right it needs and closes it before
 * returning. Write results are folded into three outcomes, because AssociateFileType switches to
 * the user's classes on Denied alone.
 */
#include "app/win32/ClassesRegistry.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace {

const char UserClasses[] = "Software\\Classes\\";

TClassesStore::TWriteResult ResultOf(LONG status) {
  if (status == ERROR_SUCCESS) return TClassesStore::TWriteResult::Written;
  return status == ERROR_ACCESS_DENIED ? TClassesStore::TWriteResult::Denied
                                       : TClassesStore::TWriteResult::Failed;
}

}  // namespace

bool TClassesRegistry::ReadDefault(const std::string& key, std::string& value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
    return false;
  DWORD type = 0;
  DWORD size = 0;
  // The first query asks for type and size only; a value that is not text counts as missing.
  bool read = RegQueryValueExA(handle, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
  if (read) {
    // The spare zero byte ends the text even when the stored value lacks its terminator: 5 stored
    // bytes get a buffer of 6.
    std::vector<char> buffer(size + 1, '\0');
    read = RegQueryValueExA(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                            &size) == ERROR_SUCCESS;
    if (read) value = buffer.data();
  }
  RegCloseKey(handle);
  return read;
}

TClassesStore::TWriteResult TClassesRegistry::WriteDefault(TClassesScope scope,
                                                           const std::string& key,
                                                           const std::string& value) {
  HKEY root = scope == TClassesScope::Root ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
  // For the current user, ".vel" becomes "Software\Classes\.vel".
  const std::string path = scope == TClassesScope::Root ? key : UserClasses + key;
  HKEY handle = nullptr;
  const LONG created =
      RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr);
  if (created != ERROR_SUCCESS) return ResultOf(created);
  // The size of a REG_SZ value includes the terminating NUL, so a value of 4 characters is written
  // as 5 bytes.
  const LONG set =
      RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
  return ResultOf(set);
}

std::string RunningProgramPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path that is too long is cut off and the returned length equals MAX_PATH, so it is dropped
  // rather than used in part.
  if (length == 0 || length >= MAX_PATH) return std::string();
  return std::string(path, length);
}

void AssociateProgramFileType() {
  TClassesRegistry classes;
  if (AssociateFileType(classes, RunningProgramPath()))
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
