/*
 * Talks to the controlling terminal directly, so redirecting standard input or output does not
 * affect the question. AskHidden saves the mode and the signal handlers, turns echo off, reads a
 * line and undoes the changes in reverse. The state at file scope lets a signal handler restore
 * the mode too, so calls must not overlap.
 */
#include "sys/Terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The terminal while echo is off, so that a signal can switch it back on.
volatile sig_atomic_t HiddenTerminal = -1;
termios SavedMode;
const int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction SavedActions[sizeof StopSignals / sizeof StopSignals[0]];

// The signal is blocked inside its own handler, so raise leaves it pending and the default action
// ends the process once this returns.
void RestoreEchoAndStop(int signalNumber) {
  if (HiddenTerminal >= 0) tcsetattr(HiddenTerminal, TCSAFLUSH, &SavedMode);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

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

namespace sys {

bool AskHidden(const std::string& prompt, std::string& answer) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  termios mode;
  if (tcgetattr(tty, &mode) != 0) {
    close(tty);
    return false;
  }

  // Both are set before the handlers go in, so a signal never finds the descriptor without its
  // mode.
  SavedMode = mode;
  HiddenTerminal = tty;
  struct sigaction action = {};
  action.sa_handler = RestoreEchoAndStop;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof StopSignals / sizeof StopSignals[0]; ++i)
    sigaction(StopSignals[i], &action, &SavedActions[i]);

  termios hidden = mode;
  // ECHONL is cleared as well because it echoes Enter even when ECHO is off.
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  hidden.c_lflag |= ICANON;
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

  tcsetattr(tty, TCSAFLUSH, &mode);
  HiddenTerminal = -1;
  for (std::size_t i = 0; i < sizeof StopSignals / sizeof StopSignals[0]; ++i)
    sigaction(StopSignals[i], &SavedActions[i], nullptr);
  // The Enter key was not echoed either.
  WriteAll(tty, "\n");
  close(tty);
  // Enter alone succeeds with an empty answer; end of input succeeds only after some text.
  return gotLine || !answer.empty();
}

void SetBinaryStdio() {}

}  // namespace sys
