// The records of the Autodial dialog (one call) and of the Autodial Setup
// dialog (the settings), and the Autodial command that ties the dialog to
// the call; the dialogs themselves are in dial/win32/.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "config/UserConfig.h"

class TAutodial;

// The Autodial dialog's transfer record, fields in control order.
struct TAutodialDlgXfer {
  static constexpr std::size_t MaxNumber = 39;
  static constexpr std::size_t MaxPrefix = 19;

  std::string Number;      // edit "&Number" (201), number characters only
  std::string Prefix;      // edit "&Prefix" (202), prefix characters only
  bool UsePrefix = false;  // check box "&Use Prefix" (205)
};

// The record for a call: the first characters of the selection, and the
// prefix of the settings, used when there is one.
TAutodialDlgXfer AutodialCallFrom(const std::string& selection, const TAutodialConfig& config);

// The Autodial Setup dialog's transfer record, fields in control order.
struct TAutodialSetupDlgXfer {
  static constexpr std::size_t MaxPrefix = 19;
  static constexpr std::size_t MaxModemInit = 39;

  int Port = 0;            // list "&Port" (207): index of COM1 to COM4
  int Speed = 0;           // list "&Baud Rate" (208): index of 300 to 19200
  std::string Prefix;      // edit "Pre&fix" (202), prefix characters only
  std::string IntlPrefix;  // edit "&Int'l Prefix" (203), prefix characters only
  std::string ModemInit;   // edit "&Modem Init String" (204), in capitals
  bool Pulse = false;      // check box "Pulse &Dial" (206)
};

TAutodialSetupDlgXfer AutodialSetupFrom(const TAutodialConfig& config);
// Stores a confirmed record; the texts are cut to what the edits hold and a
// list index outside its list (none selected) keeps the setting.
void ApplyAutodialSetup(const TAutodialSetupDlgXfer& record, TAutodialConfig& config);

// The entries of the two lists, in index order.
std::vector<std::string> DialPortEntries();
std::vector<std::string> DialSpeedEntries();

// Asks the user to confirm the number and prefix of one call; false when
// cancelled. The Autodial dialog answers it in the program.
using TAutodialAsk = std::function<bool(TAutodialDlgXfer& record)>;

// The Autodial command on the editor's selection: the dialog, then the dial
// string from what it confirmed (the prefix setting stays as it was), then
// the call on the configured port. Nothing is sent, and the port is not
// opened, when the dialog is cancelled. False when nothing was dialled.
bool DialSelection(const std::string& selection, const TAutodialConfig& config,
                   const TAutodialAsk& ask, TAutodial& autodial);
