// Where the built program is for the Windows tests: vel32.exe sits beside
// the tests' folder and is built before them.
#pragma once

#include <windows.h>

#include <string>

inline std::string ProgramPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string self(path, length);
  return self.substr(0, self.find_last_of("\\/") + 1) + "..\\src\\vel32.exe";
}
