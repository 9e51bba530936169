/*
 * Does the same through the ANSI Win32 calls.
 */
#include "TestSystem.h"

#include <windows.h>

void SetEnvironment(const char* name, const char* value) {
  // A null value removes the variable here, so no branch is needed.
  SetEnvironmentVariableA(name, value);
}

bool PermissionsApply() {
  return true;
}

bool MakeSymbolicLink(const std::string& target, const std::string& link) {
  // Without the privilege, Windows 10 and later make links in developer mode.
  constexpr DWORD Unprivileged = 0x2;
  CreateSymbolicLinkA(link.c_str(), target.c_str(), Unprivileged);
  return IsSymbolicLink(link);
}

bool IsSymbolicLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
  // pass.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
