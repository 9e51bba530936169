/*
 * Lets the user confirm one call's number and prefix, then has it dialled. The command builds the
 * port, the messages and the call object on the stack and passes DialSelection a callback that
 * runs the dialog on its record. Typing is filtered by character, while closing also demands a
 * digit.
 */
#include "dial/win32/AutodialDlg.h"

#include <memory>

#include "dial/Autodial.h"
#include "dial/DialString.h"
#include "dial/win32/AutodialImp.h"
#include "dial/win32/AutodialMessages.h"
#include "platform/Validator.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "resources/win32/Message.h"

TAutodialDlg::TAutodialDlg(TWindow* parent, TAutodialDlgXfer& record)
    : TDialog(parent, IDD_AUTODIAL),
      NumberEdit(this, IDC_DIAL_NUMBER, TAutodialDlgXfer::MaxNumber),
      PrefixEdit(this, IDC_DIAL_PREFIX, TAutodialDlgXfer::MaxPrefix),
      UsePrefixBox(this, IDC_DIAL_USE_PREFIX) {
  NumberEdit.SetValidator(std::make_unique<TFilterValidator>(DialNumberCharacters));
  PrefixEdit.SetValidator(std::make_unique<TFilterValidator>(DialPrefixCharacters));
  Bind(NumberEdit, record.Number);
  Bind(PrefixEdit, record.Prefix);
  Bind(UsePrefixBox, record.UsePrefix);
}

bool TAutodialDlg::CanClose() {
  // The base check goes first, so its refusal stands without a second message from here.
  if (!TDialog::CanClose()) return false;
  if (IsDialableNumber(NumberEdit.GetText())) return true;
  VelMessageBox(Handle, IDS_NO_DIAL_NUMBER, TMessageKind::UserError);
  FocusItem(NumberEdit.GetHandle());
  return false;
}

void AutodialSelection(TWindow* owner, const std::string& selection,
                       const TAutodialConfig& config) {
  // Declared before autodial, which keeps references to port and messages and closes the port in
  // its destructor; both must outlive it.
  TAutodialImp port;
  TAutodialMessages messages(owner ? owner->GetHandle() : nullptr);
  TAutodial autodial(port, messages);
  DialSelection(
      selection, config,
      [owner](TAutodialDlgXfer& record) {
        TAutodialDlg dialog(owner, record);
        return dialog.Execute() == IDOK;
      },
      autodial);
}
