/*
 * Reads hidden answers from the console or terminal and plain lines from standard input, with one
 * implementation per platform chosen at compile time. Both versions of AskHidden follow the same
 * path: open the device, save its mode, arm a handler, turn echo off, prompt, read, then restore.
 * The saved mode and handle live at file scope because the handler has no other way to reach them,
 * which rules out overlapping calls. ReadStdinLine is shared by both platforms and touches none of
 * that state.
 */
#include "velconv/Terminal.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#endif

#ifdef _WIN32

namespace {

// The console input while echo is off, so that Ctrl+C can switch it back on.
HANDLE HiddenInput = INVALID_HANDLE_VALUE;
DWORD SavedMode = 0;

// Windows runs this on a thread of its own while AskHidden may still be waiting for input.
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

bool AskHidden(const std::string& prompt, std::string& answer) {
  HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  // This fails when the handle is not a console, and nothing has been changed yet that would need
  // undoing.
  if (!GetConsoleMode(in, &mode)) {
    CloseHandle(in);
    return false;
  }
  HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);

  // The mode must be stored before the handle, and both before the handler is registered, since
  // RestoreEcho takes a valid handle to mean that SavedMode is filled.
  SavedMode = mode;
  HiddenInput = in;
  SetConsoleCtrlHandler(RestoreEcho, TRUE);
  // Line input makes a read wait for Enter, and processed input lets the system handle Ctrl+C
  // instead of passing it on as a character.
  SetConsoleMode(in, (mode & ~ENABLE_ECHO_INPUT) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
  WriteConsoleText(out, prompt);

  answer.clear();
  bool gotLine = false;
  char buffer[64];
  DWORD got = 0;
  while (ReadConsoleA(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    std::string piece(buffer, got);
    const std::size_t end = piece.find('\n');
    // Without an LF, `end` is npos and substr takes the whole piece, so the loop goes on
    // collecting.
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

void SetBinaryStdio() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

#else

namespace {

// The terminal while echo is off, so that a signal can switch it back on.
volatile sig_atomic_t HiddenTerminal = -1;
termios SavedMode;
const int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction SavedActions[sizeof StopSignals / sizeof StopSignals[0]];

// Restores the mode first, because the raised signal ends the process under its default action
// after this returns.
void RestoreEchoAndStop(int signalNumber) {
  if (HiddenTerminal >= 0) tcsetattr(HiddenTerminal, TCSAFLUSH, &SavedMode);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// A write may take just part of the text, so it continues from `done`; an interrupted call is
// repeated, and any other failure drops the rest.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool AskHidden(const std::string& prompt, std::string& answer) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  termios mode;
  if (tcgetattr(tty, &mode) != 0) {
    close(tty);
    return false;
  }

  SavedMode = mode;
  HiddenTerminal = tty;
  struct sigaction action = {};
  action.sa_handler = RestoreEchoAndStop;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof StopSignals / sizeof StopSignals[0]; ++i)
    sigaction(StopSignals[i], &action, &SavedActions[i]);

  termios hidden = mode;
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  hidden.c_lflag |= ICANON;
  // TCSAFLUSH also discards unread input, so keys typed before the prompt do not become part of
  // the answer.
  tcsetattr(tty, TCSAFLUSH, &hidden);
  WriteAll(tty, prompt);

  answer.clear();
  bool gotLine = false;
  for (;;) {
    char c;
    const ssize_t n = read(tty, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (c == '\n') {
      gotLine = true;
      break;
    }
    answer += c;
  }
  while (!answer.empty() && answer.back() == '\r') answer.pop_back();

  // The terminal is restored while the handlers are still in place, so a signal between these
  // steps still finds echo switched back on.
  tcsetattr(tty, TCSAFLUSH, &mode);
  HiddenTerminal = -1;
  for (std::size_t i = 0; i < sizeof StopSignals / sizeof StopSignals[0]; ++i)
    sigaction(StopSignals[i], &SavedActions[i], nullptr);
  // The Enter key was not echoed either.
  WriteAll(tty, "\n");
  close(tty);
  return gotLine || !answer.empty();
}

void SetBinaryStdio() {}

#endif

// An empty line gives true with an empty `line`, and so does a last line without LF give its text;
// false means that not one character was left.
bool ReadStdinLine(std::string& line) {
  line.clear();
  int c = std::getchar();
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = std::getchar();
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return true;
}
