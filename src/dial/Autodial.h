// Dialling through a modem on a serial port. The modem is only written to;
// its replies are never read. The port is opened for one call and closed
// before the call returns.
#pragma once

#include <cstdint>
#include <string>

struct TAutodialConfig;

// A serial port as dialling needs it. The program's port is TAutodialImp
// (dial/win32/AutodialImp.h); tests have their own.
class TDialPort {
public:
  virtual ~TDialPort() = default;

  enum class TOpenResult {
    Opened,
    OpenFailed,       // the port cannot be opened (missing, or in use)
    ConfigureFailed,  // opened, but speed or framing were refused; closed again
    NotImplemented,   // the system has no serial functions; closed again
  };
  // Opens the port by name and sets the speed, 8 data bits, no parity and
  // one stop bit.
  virtual TOpenResult Open(const std::string& portName, std::uint32_t bitsPerSecond) = 0;

  enum class TWriteResult { Written, Short, Refused };
  virtual TWriteResult Write(const std::string& bytes) = 0;

  virtual void Close() = 0;
};

// What dialling tells the user.
class TDialSink {
public:
  virtual ~TDialSink() = default;
  // A warning naming the port (beep, exclamation box): IDS_PORT_OPEN_FAILED
  // or IDS_PORT_CONFIGURE_FAILED.
  virtual void ShowPortError(unsigned messageId, const std::string& portName) = 0;
  // The system offers no serial ports at all (stop box).
  virtual void ShowUnavailable() = 0;
  // Beeps, shows IDS_DIALING with the dial string and returns when the user
  // has closed it: the moment to pick up the handset.
  virtual void WaitForHandset(const std::string& dialString) = 0;
};

// A port of the settings by index, with its messages, and the call made on it.
class TAutodial {
public:
  TAutodial(TDialPort& port, TDialSink& sink) : Port(port), Sink(sink) {}
  ~TAutodial() { Close(); }
  TAutodial(const TAutodial&) = delete;
  TAutodial& operator=(const TAutodial&) = delete;

  // Opens "COM1" to "COM4" for a port index 0 to 3 at the speed of a speed
  // index; a failure has been shown.
  bool Open(int portIndex, int speedIndex);
  // True only when every byte was written. A write the system refuses is
  // shown as IDS_PORT_CONFIGURE_FAILED; a short write is not. Writing to a
  // port that is not open fails.
  bool Write(const std::string& text);
  void Close();

  bool IsOpen() const { return Opened; }
  const std::string& PortName() const { return Name; }

  // The call itself, once the user has confirmed the dial string: opens the
  // configured port, sends the initialisation string when there is one,
  // dials, waits for the user to pick up the handset, hangs the modem up and
  // closes the port. False when the number was not dialled. Every failure
  // has been shown, each once, and the port is closed.
  bool Call(const TAutodialConfig& config, const std::string& dialString);

private:
  // Write for the call: a short write is shown too, since the user would
  // otherwise be left waiting for a call that never comes.
  bool Send(const std::string& text);

  TDialPort& Port;
  TDialSink& Sink;
  std::string Name;
  bool Opened = false;
  bool Refused = false;  // the last Write was refused, and said so
};
