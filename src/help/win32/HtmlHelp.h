// The program's help system: HTML Help, reached through HtmlHelpA of
// hhctrl.ocx, which is loaded from the system folder on the first request.
// Without it, or without the help file, every request fails quietly.
#pragma once

#include <windows.h>

#include <string>

#include "help/HelpDesk.h"

class THtmlHelp : public THelpSystem {
public:
  // helpFile: the full path of the help file.
  explicit THtmlHelp(std::string helpFile);
  ~THtmlHelp() override;
  THtmlHelp(const THtmlHelp&) = delete;
  THtmlHelp& operator=(const THtmlHelp&) = delete;

  // The window that owns the help windows; none until set.
  void SetOwner(HWND owner) { Owner = owner; }
  const std::string& HelpFile() const { return File; }

  bool Show(const THelpRequest& request) override;

private:
  using THtmlHelpA = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  THtmlHelpA Function();

  std::string File;
  HWND Owner = nullptr;
  HMODULE Library = nullptr;
  THtmlHelpA Entry = nullptr;
  bool Tried = false;
};
