#include "help/win32/HtmlHelp.h"

#include <htmlhelp.h>

#include <utility>

THtmlHelp::THtmlHelp(std::string helpFile) : File(std::move(helpFile)) {}

THtmlHelp::~THtmlHelp() {
  if (Library) FreeLibrary(Library);
}

THtmlHelp::THtmlHelpA THtmlHelp::Function() {
  if (Tried) return Entry;
  Tried = true;
  // By its full path: a hhctrl.ocx beside the program or in the current
  // folder is not the system's.
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::string path = std::string(folder, length) + "\\hhctrl.ocx";
  Library = LoadLibraryA(path.c_str());
  if (!Library) return nullptr;
  Entry =
      reinterpret_cast<THtmlHelpA>(reinterpret_cast<void*>(GetProcAddress(Library, "HtmlHelpA")));
  return Entry;
}

bool THtmlHelp::Show(const THelpRequest& request) {
  if (request.Command == THelpCommand::Quit) {
    // Nothing to close when help was never loaded.
    if (!Entry) return false;
    Entry(nullptr, nullptr, HH_CLOSE_ALL, 0);
    return true;
  }
  // HTML Help reports a missing file in a box of its own; a missing file
  // fails quietly here instead.
  const DWORD attributes = GetFileAttributesA(File.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  THtmlHelpA htmlHelp = Function();
  if (!htmlHelp) return false;
  const std::string url = HelpRequestUrl(request, File);
  const UINT command = request.Command == THelpCommand::Finder ? HH_DISPLAY_TOC : HH_DISPLAY_TOPIC;
  return htmlHelp(Owner, url.c_str(), command, 0) != nullptr;
}
