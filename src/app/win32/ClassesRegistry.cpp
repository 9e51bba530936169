/*
 * Decides whether the running copy may claim the file type, and carries the claim out in the
 * registry. At start the program finds its own path and, unless the user asked, compares it with
 * the folder in the uninstall entry. If it may go on, it hands a registry-backed store to
 * AssociateFileType, which reads and writes through it. The shell is notified once, after the
 * writes, and only if one succeeded.
 */
#include "app/win32/ClassesRegistry.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace {

const char UserClasses[] = "Software\\Classes\\";
// Where Setup's installation for the current user is recorded.
const char UninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vel";
const char ProgramName[] = "vel32.exe";

// A string value (name null: the default value) of a key; false when the
// key or the value is missing or is no string.
bool ReadString(HKEY root, const std::string& key, const char* name, std::string& value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  // The first query fetches just type and size. An expandable string is accepted too, but its
  // %variables% are returned as they stand.
  bool read = RegQueryValueExA(handle, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
  if (read) {
    // The registry may hold a string without its terminating NUL, so the buffer has one zero byte
    // more: 5 stored bytes get a buffer of 6. Copying up to the first NUL also drops a stored
    // terminator.
    std::vector<char> buffer(size + 1, '\0');
    read = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                            &size) == ERROR_SUCCESS;
    if (read) value = buffer.data();
  }
  RegCloseKey(handle);
  return read;
}

}  // namespace

// The user's classes are read first: Windows' classes root shows them over
// the machine's, Wine's shows the machine's alone.
bool TClassesRegistry::ReadDefault(const std::string& key, std::string& value) {
  // An empty value of the user's own still counts as found and ends the search; a failed read
  // leaves `value` untouched.
  return ReadString(HKEY_CURRENT_USER, UserClasses + key, nullptr, value) ||
         ReadString(HKEY_CLASSES_ROOT, key, nullptr, value);
}

bool TClassesRegistry::WriteDefault(const std::string& key, const std::string& value) {
  HKEY handle = nullptr;
  // Opens the key when it exists, otherwise creates it with the missing keys above it.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, (UserClasses + key).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &handle, nullptr) != ERROR_SUCCESS)
    return false;
  // The size of a REG_SZ value includes the terminating NUL, hence the 1 added.
  const LONG set =
      RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
  return set == ERROR_SUCCESS;
}

std::string RunningProgramPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path that does not fit is cut and the buffer's size returned, so a length of MAX_PATH means
  // a truncated path.
  if (length == 0 || length >= MAX_PATH) return std::string();
  return std::string(path, length);
}

bool SameFile(const std::string& one, const std::string& other) {
  BY_HANDLE_FILE_INFORMATION info[2] = {};
  const std::string* paths[] = {&one, &other};
  for (int i = 0; i < 2; ++i) {
    // No access asked: a running program's file opens as well.
    const HANDLE file =
        CreateFileA(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL read = GetFileInformationByHandle(file, &info[i]);
    CloseHandle(file);
    if (!read) return false;
  }
  // On one volume the two index halves together identify a file, so different spellings of its
  // path compare equal.
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

bool InstalledForUser(const std::string& programPath) {
  std::string folder;
  if (!ReadString(HKEY_CURRENT_USER, UninstallKey, "InstallLocation", folder) || folder.empty())
    return false;
  if (folder.back() != '\\') folder += '\\';
  return SameFile(folder + ProgramName, programPath);
}

void AssociateProgramFileType(bool asked) {
  const std::string program = RunningProgramPath();
  // An unknown path is empty: it cannot be opened for the comparison, and when the user asked,
  // AssociateFileType refuses it.
  if (!asked && !InstalledForUser(program)) return;
  TClassesRegistry classes;
  if (AssociateFileType(classes, program))
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
