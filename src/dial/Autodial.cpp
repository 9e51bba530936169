/*
 * Makes one modem call through a TDialPort and tells the user about it through a TDialSink. Call
 * opens the port, sends the commands, waits for the handset, hangs up and closes. Opened guards
 * writing and closing, and Refused tells Send whether Write has already shown the failure.
 */
#include "dial/Autodial.h"

#include "config/UserConfig.h"
#include "dial/DialString.h"
#include "resources/Strings.h"

bool TAutodial::Open(int portIndex, int speedIndex) {
  Close();
  Name = DialPortName(portIndex);
  switch (Port.Open(Name, DialSpeed(speedIndex))) {
    case TDialPort::TOpenResult::Opened:
      Opened = true;
      return true;
    case TDialPort::TOpenResult::OpenFailed:
      Sink.ShowPortError(IDS_PORT_OPEN_FAILED, Name);
      return false;
    case TDialPort::TOpenResult::ConfigureFailed:
      Sink.ShowPortError(IDS_PORT_CONFIGURE_FAILED, Name);
      return false;
    case TDialPort::TOpenResult::NotImplemented:
      Sink.ShowUnavailable();
      return false;
  }
  return false;
}

bool TAutodial::Write(const std::string& text) {
  // Cleared before the Opened test, so a refusal from an earlier write cannot keep Send from
  // showing that the port is closed.
  Refused = false;
  if (!Opened) return false;
  switch (Port.Write(text)) {
    case TDialPort::TWriteResult::Written:
      return true;
    case TDialPort::TWriteResult::Short:
      return false;
    case TDialPort::TWriteResult::Refused:
      Refused = true;
      Sink.ShowPortError(IDS_PORT_CONFIGURE_FAILED, Name);
      return false;
  }
  return false;
}

void TAutodial::Close() {
  if (!Opened) return;
  Port.Close();
  Opened = false;
}

bool TAutodial::Send(const std::string& text) {
  if (Write(text)) return true;
  if (!Refused) Sink.ShowPortError(IDS_PORT_CONFIGURE_FAILED, Name);
  return false;
}

bool TAutodial::Call(const TAutodialConfig& config, const std::string& dialString) {
  if (!Open(config.Port, config.Speed)) return false;
  // Stops at the first failure, so a failed initialisation is never followed by dialling; an empty
  // ModemInit sends nothing and counts as success.
  const bool dialled = (config.ModemInit.empty() || Send(InitCommand(config.ModemInit))) &&
                       Send(DialCommand(config.Pulse, dialString));
  if (dialled) {
    Sink.WaitForHandset(dialString);
    // The escape and the hang-up in one write, with no guard times: the
    // modem is driven write-only.
    Send(HangUpCommand());
  }
  Close();
  // A failed hang-up leaves this true, since the number was already dialled.
  return dialled;
}
