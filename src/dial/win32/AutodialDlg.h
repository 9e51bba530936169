// The Autodial dialog (resource 1003): the number and prefix of one call.
#pragma once

#include "dial/AutodialDialogs.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"

class TAutodialDlg : public TDialog {
public:
  // The record fills the controls and, on OK, receives them.
  TAutodialDlg(TWindow* parent, TAutodialDlgXfer& record);

  // The number's characters, then that it holds something to dial; a
  // refusal is shown and the number gets the focus.
  bool CanClose() override;

private:
  TEdit NumberEdit;
  TEdit PrefixEdit;
  TCheckBox UsePrefixBox;
};

// The Autodial command on the selected text: the dialog over `owner`, then
// the call through the serial port with the program's messages.
void AutodialSelection(TWindow* owner, const std::string& selection, const TAutodialConfig& config);
