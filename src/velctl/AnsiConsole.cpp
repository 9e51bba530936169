/*
 * Moves ANSI text between the program and its standard handles. Both directions first ask whether
 * the handle is a console: GetConsoleMode succeeds only there, so a pipe or file takes the byte
 * path with no conversion. Console text passes through UTF-16, because the wide console calls do
 * not depend on the console's own code page. A missing handle makes output do nothing and input
 * come back empty.
 */
#include "velctl/AnsiConsole.h"

#include <windows.h>

#include <vector>

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

void Write(DWORD which, const std::string& text) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  if (IsConsole(handle)) {
    // The first call only measures, the second fills the buffer. With explicit lengths no
    // terminating null is counted or written.
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::vector<wchar_t> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    DWORD written;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // WriteFile may take fewer bytes than offered, so the rest is offered again from done. A success
  // with 0 bytes has to end the loop, or it would spin forever.
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                   nullptr) ||
        written == 0)
      return;
    done += written;
  }
}

std::string ReadFromConsole(HANDLE handle) {
  std::wstring wide;
  for (;;) {
    wchar_t chunk[1024];
    DWORD read = 0;
    if (!ReadConsoleW(handle, chunk, 1024, &read, nullptr) || read == 0) break;
    wide.append(chunk, read);
    // A typed Ctrl+Z arrives as a character, not as an end of input. It is dropped with whatever
    // follows it, such as its line end.
    const std::size_t end = wide.find(L'\x1a');
    if (end != std::wstring::npos) {
      wide.resize(end);
      break;
    }
  }
  // WideCharToMultiByte treats a length of 0 as an error, so empty input leaves here.
  if (wide.empty()) return std::string();
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], length,
                      nullptr, nullptr);
  return text;
}

}  // namespace

void WriteOutput(const std::string& text) {
  Write(STD_OUTPUT_HANDLE, text);
}

void WriteError(const std::string& text) {
  Write(STD_ERROR_HANDLE, text);
}

std::string ReadInput() {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::string();
  if (IsConsole(handle)) return ReadFromConsole(handle);
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  // End of file gives a success with 0 bytes, and a pipe closed by its writer gives a failure;
  // both simply end the text.
  while (ReadFile(handle, chunk, sizeof chunk, &read, nullptr) && read > 0)
    text.append(chunk, read);
  return text;
}
