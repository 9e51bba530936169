// The far end of the modem line, for the Windows and end-to-end tests:
// tools/test joins COM1 to another port by a pseudo-terminal pair and names
// that other end in VEL_MODEM_PEER. What a modem on COM1 would receive
// arrives there.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

// The far end, opened by its name ("COM8").
class TPeer {
public:
  explicit TPeer(const std::string& name)
      : Handle(CreateFileA(("\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr)) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 50;
    timeouts.ReadTotalTimeoutConstant = 200;
    if (IsOpen()) SetCommTimeouts(Handle, &timeouts);
  }
  ~TPeer() {
    if (IsOpen()) CloseHandle(Handle);
  }
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;

  bool IsOpen() const { return Handle != INVALID_HANDLE_VALUE; }

  // What arrives until `expected` bytes are there (or two seconds pass), and
  // whatever follows them at once, so that extra bytes show too.
  std::string Read(std::size_t expected) {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      char buffer[256];
      DWORD got = 0;
      if (!ReadFile(Handle, buffer, sizeof buffer, &got, nullptr)) break;
      bytes.append(buffer, got);
      if (got == 0 && (bytes.size() >= expected || std::chrono::steady_clock::now() > deadline)) {
        break;
      }
    }
    return bytes;
  }
  void Drain() { Read(0); }

private:
  HANDLE Handle;
};
