/*
 * Moves autodial settings into dialog records and back, and carries a selection through to the
 * call. DialSelection fills a record, lets the ask callback edit it in place, and builds the dial
 * string from the edited fields. The international prefix is not in that record and comes straight
 * from the settings.
 */
#include "dial/AutodialDialogs.h"

#include "dial/Autodial.h"
#include "dial/DialString.h"

TAutodialDlgXfer AutodialCallFrom(const std::string& selection, const TAutodialConfig& config) {
  TAutodialDlgXfer record;
  // The cut in DialNumberFrom, at 38 characters, stays within the 39 of MaxNumber.
  record.Number = DialNumberFrom(selection);
  record.Prefix = config.Prefix.substr(0, TAutodialDlgXfer::MaxPrefix);
  record.UsePrefix = !record.Prefix.empty();
  return record;
}

TAutodialSetupDlgXfer AutodialSetupFrom(const TAutodialConfig& config) {
  TAutodialSetupDlgXfer record;
  record.Port = config.Port;
  record.Speed = config.Speed;
  record.Prefix = config.Prefix.substr(0, TAutodialSetupDlgXfer::MaxPrefix);
  record.IntlPrefix = config.IntlPrefix.substr(0, TAutodialSetupDlgXfer::MaxPrefix);
  record.ModemInit = config.ModemInit.substr(0, TAutodialSetupDlgXfer::MaxModemInit);
  record.Pulse = config.Pulse;
  return record;
}

void ApplyAutodialSetup(const TAutodialSetupDlgXfer& record, TAutodialConfig& config) {
  // DialPortName does not limit its index, so a stored 4 would later name COM5; only 0 to 3 are
  // taken here.
  if (record.Port >= 0 && record.Port < DialPortCount) config.Port = record.Port;
  if (record.Speed >= 0 && record.Speed < DialSpeedCount) config.Speed = record.Speed;
  config.Prefix = record.Prefix.substr(0, TAutodialSetupDlgXfer::MaxPrefix);
  config.IntlPrefix = record.IntlPrefix.substr(0, TAutodialSetupDlgXfer::MaxPrefix);
  config.ModemInit = record.ModemInit.substr(0, TAutodialSetupDlgXfer::MaxModemInit);
  config.Pulse = record.Pulse;
}

std::vector<std::string> DialPortEntries() {
  std::vector<std::string> entries;
  for (int i = 0; i < DialPortCount; ++i) entries.push_back(DialPortName(i));
  return entries;
}

std::vector<std::string> DialSpeedEntries() {
  std::vector<std::string> entries;
  // A row's position is the index that the settings store and DialSpeed looks up, so sorting or
  // filtering the rows would select the wrong speed.
  for (int i = 0; i < DialSpeedCount; ++i) entries.push_back(std::to_string(DialSpeed(i)));
  return entries;
}

bool DialSelection(const std::string& selection, const TAutodialConfig& config,
                   const TAutodialAsk& ask, TAutodial& autodial) {
  TAutodialDlgXfer record = AutodialCallFrom(selection, config);
  if (!ask(record)) return false;
  const std::string dialString =
      BuildDialString(record.Number, record.Prefix, record.UsePrefix, config.IntlPrefix);
  return autodial.Call(config, dialString);
}
