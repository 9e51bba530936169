/*
 * Asks for a secret through CONIN$ and CONOUT$, so redirected standard streams do not get in the
 * way, and separately switches those streams to untranslated bytes. AskHidden changes the console
 * mode and puts it back itself, while a control handler sharing the file-scope state does so on
 * Ctrl+C. Because that state holds one console, calls must not overlap.
 */
#include "sys/Terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

// The console input while echo is off, so that Ctrl+C can switch it back on.
HANDLE HiddenInput = INVALID_HANDLE_VALUE;
DWORD SavedMode = 0;

BOOL WINAPI RestoreEcho(DWORD) {
  if (HiddenInput != INVALID_HANDLE_VALUE) SetConsoleMode(HiddenInput, SavedMode);
  return FALSE;  // let the default handler end the program
}

void WriteConsoleText(HANDLE out, const std::string& text) {
  if (out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteConsoleA(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

namespace sys {

bool AskHidden(const std::string& prompt, std::string& answer) {
  HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode)) {
    CloseHandle(in);
    return false;
  }
  // Failure here is tolerated: the prompt is skipped and the answer is still read.
  HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);

  SavedMode = mode;
  HiddenInput = in;
  SetConsoleCtrlHandler(RestoreEcho, TRUE);
  SetConsoleMode(in, (mode & ~ENABLE_ECHO_INPUT) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
  WriteConsoleText(out, prompt);

  answer.clear();
  bool gotLine = false;
  char buffer[64];
  DWORD got = 0;
  // A long line arrives in pieces. 70 characters with CR LF come as 64 and then 8; the second
  // piece is cut at its LF, and the CR left behind is stripped below.
  while (ReadConsoleA(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    std::string piece(buffer, got);
    const std::size_t end = piece.find('\n');
    answer += piece.substr(0, end);
    if (end != std::string::npos) {
      gotLine = true;
      break;
    }
  }
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == '\n')) answer.pop_back();

  SetConsoleMode(in, mode);
  HiddenInput = INVALID_HANDLE_VALUE;
  SetConsoleCtrlHandler(RestoreEcho, FALSE);
  // The Enter key was not echoed either.
  WriteConsoleText(out, "\r\n");
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  CloseHandle(in);
  return gotLine || !answer.empty();
}

// Text mode would turn LF into CR LF on output and the reverse on input.
void SetBinaryStdio() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace sys
