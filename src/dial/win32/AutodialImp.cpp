#include "dial/win32/AutodialImp.h"

#include <algorithm>

namespace {

constexpr DWORD QueueSize = 1024;

// A port whose line never takes the bytes (flow control held by a missing
// modem) must not hold the program: writes give up after twice the time
// the bytes need on the line, plus a second.
COMMTIMEOUTS WriteTimeouts(std::uint32_t bitsPerSecond) {
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;  // nothing is read; reads return at once
  // Ten bits a byte (start, eight data, stop), in milliseconds, rounded up.
  const DWORD byteTime =
      (10 * 1000 + bitsPerSecond - 1) / std::max<std::uint32_t>(bitsPerSecond, 1);
  timeouts.WriteTotalTimeoutMultiplier = 2 * byteTime;
  timeouts.WriteTotalTimeoutConstant = 1000;
  return timeouts;
}

}  // namespace

TDialPort::TOpenResult TAutodialImp::Open(const std::string& portName,
                                          std::uint32_t bitsPerSecond) {
  Close();
  // The device namespace form names every port, COM10 and above included.
  const std::string device = "\\\\.\\" + portName;
  Handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr);
  if (Handle == INVALID_HANDLE_VALUE) return TOpenResult::OpenFailed;
  if (!Configure(bitsPerSecond)) {
    const DWORD error = GetLastError();
    CloseHandle(Handle);
    Handle = INVALID_HANDLE_VALUE;
    return error == ERROR_CALL_NOT_IMPLEMENTED ? TOpenResult::NotImplemented
                                               : TOpenResult::ConfigureFailed;
  }
  Opened = true;
  return TOpenResult::Opened;
}

bool TAutodialImp::Configure(std::uint32_t bitsPerSecond) {
  if (!SetupComm(Handle, QueueSize, QueueSize)) return false;
  DCB state{};
  state.DCBlength = sizeof state;
  if (!GetCommState(Handle, &state)) return false;
  state.BaudRate = bitsPerSecond;
  state.ByteSize = 8;
  state.Parity = NOPARITY;
  state.fParity = FALSE;
  state.StopBits = ONESTOPBIT;
  if (!SetCommState(Handle, &state)) return false;
  COMMTIMEOUTS timeouts = WriteTimeouts(bitsPerSecond);
  return SetCommTimeouts(Handle, &timeouts) != FALSE;
}

TDialPort::TWriteResult TAutodialImp::Write(const std::string& bytes) {
  if (!Opened) return TWriteResult::Refused;
  DWORD written = 0;
  if (!WriteFile(Handle, bytes.data(), DWORD(bytes.size()), &written, nullptr)) {
    return TWriteResult::Refused;
  }
  return written == bytes.size() ? TWriteResult::Written : TWriteResult::Short;
}

void TAutodialImp::Close() {
  if (!Opened) return;
  CloseHandle(Handle);
  Handle = INVALID_HANDLE_VALUE;
  Opened = false;
}
