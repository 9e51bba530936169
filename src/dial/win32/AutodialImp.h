// The serial port that autodial writes to, through the Win32 communications
// functions.
#pragma once

#include <windows.h>

#include "dial/Autodial.h"

class TAutodialImp : public TDialPort {
public:
  TAutodialImp() = default;
  ~TAutodialImp() override { Close(); }
  TAutodialImp(const TAutodialImp&) = delete;
  TAutodialImp& operator=(const TAutodialImp&) = delete;

  // Opens the port for reading and writing, unshared, with 1024-byte queues
  // and the given speed at 8 data bits, no parity and one stop bit; the
  // other line settings stay as the system had them.
  TOpenResult Open(const std::string& portName, std::uint32_t bitsPerSecond) override;
  TWriteResult Write(const std::string& bytes) override;
  void Close() override;

private:
  bool Configure(std::uint32_t bitsPerSecond);

  bool Opened = false;
  HANDLE Handle = INVALID_HANDLE_VALUE;
};
