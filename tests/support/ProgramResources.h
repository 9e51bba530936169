// The built program, for Windows tests that need its real resources: the
// dialogs, menus and string table of vel32.exe, which sits beside the tests'
// folder and is built before them.
#pragma once

#include <windows.h>

#include "ProgramPath.h"
#include "platform/win32/Window.h"

// While it lives, the framework loads resources from vel32.exe.
class ProgramResources {
public:
  ProgramResources()
      : Program(LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)),
        Previous(GetModuleInstance()) {
    if (Program) SetModuleInstance(Program);
  }
  ~ProgramResources() {
    if (!Program) return;
    SetModuleInstance(Previous);
    FreeLibrary(Program);
  }
  ProgramResources(const ProgramResources&) = delete;
  ProgramResources& operator=(const ProgramResources&) = delete;

  // False when vel32.exe could not be loaded.
  bool Loaded() const { return Program != nullptr; }

private:
  HMODULE Program;
  HINSTANCE Previous;
};
