/*
 * Runs the two password dialogs and checks what was typed once OK has closed them. Each function
 * binds its dialog to local strings and copies the entry to the caller's string only after the
 * checks pass. A refused entry shows a message and ends the call, without asking again.
 */
#include "files/win32/PasswordDlg.h"

#include "resources/Strings.h"
#include "resources/resource.h"
#include "resources/win32/Message.h"

TGetPasswordDlg::TGetPasswordDlg(TWindow* parent, std::string& password)
    : TDialog(parent, IDD_GET_PASSWORD), PasswordEdit(this, IDC_PASSWORD, MaxPassword) {
  Bind(PasswordEdit, password);
}

bool GetPassword(TWindow* owner, std::string& password) {
  std::string typed;
  TGetPasswordDlg dialog(owner, typed);
  if (dialog.Execute() != IDOK) return false;
  if (typed.empty()) {
    VelMessageBox(owner ? owner->GetHandle() : nullptr, IDS_EMPTY_PASSWORD,
                  TMessageKind::UserError);
    return false;
  }
  password = typed;
  return true;
}

TSetPasswordDlg::TSetPasswordDlg(TWindow* parent, std::string& password, std::string& confirmation)
    : TDialog(parent, IDD_SET_PASSWORD),
      PasswordEdit(this, IDC_PASSWORD, TGetPasswordDlg::MaxPassword),
      ConfirmEdit(this, IDC_CONFIRM, TGetPasswordDlg::MaxPassword) {
  Bind(PasswordEdit, password);
  Bind(ConfirmEdit, confirmation);
}

bool SetNewPassword(TWindow* owner, std::string& password) {
  std::string typed;
  std::string confirmation;
  TSetPasswordDlg dialog(owner, typed, confirmation);
  if (dialog.Execute() != IDOK) return false;
  const HWND ownerHandle = owner ? owner->GetHandle() : nullptr;
  // Tested before the comparison, since two blank entries are equal and would pass it. A blank
  // first entry with "abc" below it also gets this message, not the mismatch.
  if (typed.empty()) {
    VelMessageBox(ownerHandle, IDS_NULL_PASSWORD, TMessageKind::UserError);
    return false;
  }
  if (typed != confirmation) {
    VelMessageBox(ownerHandle, IDS_PASSWORD_MISMATCH, TMessageKind::UserError);
    return false;
  }
  password = typed;
  return true;
}
