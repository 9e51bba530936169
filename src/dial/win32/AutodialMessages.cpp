/*
 * Passes autodial's errors and prompts to VelMessageBox over the Owner window, with a string and
 * message kind for each event; the handset prompt also beeps before its box.
 */
#include "dial/win32/AutodialMessages.h"

#include "resources/Strings.h"
#include "resources/win32/Message.h"

void TAutodialMessages::ShowPortError(unsigned messageId, const std::string& portName) {
  VelMessageBox(Owner, messageId, TMessageKind::UserError, portName);
}

void TAutodialMessages::ShowUnavailable() {
  VelMessageBox(Owner, IDS_SERIAL_UNAVAILABLE, TMessageKind::EnvironmentFailure);
}

void TAutodialMessages::WaitForHandset(const std::string& dialString) {
  MessageBeep(MB_ICONINFORMATION);
  VelMessageBox(Owner, IDS_DIALING, TMessageKind::Information, dialString);
}
