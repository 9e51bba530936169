/*
 * Edits the autodial settings on a copy. EditAutodialSetup fills a record from the configuration,
 * the dialog's constructor binds each control to a field of it, and the record is applied to the
 * configuration once Execute returns IDOK.
 */
#include "dial/win32/AutodialSetupDlg.h"

#include <memory>

#include "dial/DialString.h"
#include "platform/Validator.h"
#include "resources/resource.h"

TAutodialSetupDlg::TAutodialSetupDlg(TWindow* parent, TAutodialSetupDlgXfer& record)
    : TDialog(parent, IDD_AUTODIAL_SETUP),
      PortList(this, IDC_DIAL_PORT),
      SpeedList(this, IDC_DIAL_SPEED),
      PrefixEdit(this, IDC_DIAL_PREFIX, TAutodialSetupDlgXfer::MaxPrefix),
      IntlPrefixEdit(this, IDC_DIAL_INTL_PREFIX, TAutodialSetupDlgXfer::MaxPrefix),
      ModemInitEdit(this, IDC_DIAL_MODEM_INIT, TAutodialSetupDlgXfer::MaxModemInit),
      PulseBox(this, IDC_DIAL_PULSE) {
  // Both prefix edits get a filter built from DialPrefixCharacters; the modem string is left
  // unfiltered.
  PrefixEdit.SetValidator(std::make_unique<TFilterValidator>(DialPrefixCharacters));
  IntlPrefixEdit.SetValidator(std::make_unique<TFilterValidator>(DialPrefixCharacters));
  Bind(PortList, record.Port);
  Bind(SpeedList, record.Speed);
  Bind(PrefixEdit, record.Prefix);
  Bind(IntlPrefixEdit, record.IntlPrefix);
  Bind(ModemInitEdit, record.ModemInit);
  Bind(PulseBox, record.Pulse);
}

void TAutodialSetupDlg::SetupWindow() {
  TDialog::SetupWindow();
  for (const std::string& port : DialPortEntries()) PortList.AddString(port);
  for (const std::string& speed : DialSpeedEntries()) SpeedList.AddString(speed);
}

bool EditAutodialSetup(TWindow* owner, TAutodialConfig& config) {
  // Declared before the dialog, the record outlives the controls bound to its fields.
  TAutodialSetupDlgXfer record = AutodialSetupFrom(config);
  TAutodialSetupDlg dialog(owner, record);
  if (dialog.Execute() != IDOK) return false;
  ApplyAutodialSetup(record, config);
  return true;
}
