// The Autodial Setup dialog (resource 1004): the modem's port, its speed,
// the prefixes, the initialisation string and pulse dialling.
#pragma once

#include "dial/AutodialDialogs.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"

class TAutodialSetupDlg : public TDialog {
public:
  TAutodialSetupDlg(TWindow* parent, TAutodialSetupDlgXfer& record);

protected:
  // Fills the two lists before the record selects their entries.
  void SetupWindow() override;

private:
  TListBox PortList;
  TListBox SpeedList;
  TEdit PrefixEdit;
  TEdit IntlPrefixEdit;
  TEdit ModemInitEdit;
  TCheckBox PulseBox;
};

// Runs the dialog over `owner` on the settings; OK stores them, Cancel
// changes nothing. True on OK.
bool EditAutodialSetup(TWindow* owner, TAutodialConfig& config);
