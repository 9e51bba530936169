/*
 * Lets the user edit a document's encryption, password, read-only state and title by way of a
 * record. RunFileOptions fills the record from the document, the dialog's controls are bound to
 * its fields, and ApplyFileOptions takes it back only after OK. While the dialog is open, the
 * encrypted box and the document's read-only state decide which controls are enabled.
 */
#include "files/win32/FileOptionsDlg.h"

#include <algorithm>

#include "model/VelDocument.h"
#include "resources/resource.h"
#include "resources/win32/Message.h"

// The bindings refer to the caller's record, so it must outlive the dialog.
TFileOptsDlg::TFileOptsDlg(TWindow* parent, TFileOptsDlgXfer& record, bool documentReadOnly)
    : TDialog(parent, IDD_FILE_OPTIONS),
      DocumentReadOnly(documentReadOnly),
      EncryptedBox(this, IDC_ENCRYPTED),
      StrongButton(this, IDC_LEVEL_STRONG),
      CompatibleButton(this, IDC_LEVEL_COMPATIBLE),
      PasswordEdit(this, IDC_PASSWORD, TFileOptsDlgXfer::MaxPassword),
      ConfirmEdit(this, IDC_CONFIRM, TFileOptsDlgXfer::MaxPassword),
      ReadOnlyBox(this, IDC_READ_ONLY),
      TitleEdit(this, IDC_DOC_TITLE, TFileOptsDlgXfer::MaxDocTitle) {
  Bind(EncryptedBox, record.Encrypted);
  Bind(StrongButton, record.Strong);
  Bind(CompatibleButton, record.Compatible);
  Bind(PasswordEdit, record.Password);
  Bind(ConfirmEdit, record.Confirmation);
  Bind(ReadOnlyBox, record.ReadOnly);
  Bind(TitleEdit, record.DocTitle);
}

void TFileOptsDlg::SetupWindow() {
  TDialog::SetupWindow();
  // Masked whatever the resource says: the edits hold the current password.
  PasswordEdit.SetPasswordStyle(true);
  ConfirmEdit.SetPasswordStyle(true);
}

void TFileOptsDlg::TransferData(TTransferDirection direction) {
  TDialog::TransferData(direction);
  // UpdateEnabling reads the encrypted box, so the base class must have filled the controls first.
  if (direction == TTransferDirection::SetData) UpdateEnabling();
}

bool TFileOptsDlg::EvChildNotify(unsigned id, unsigned code, HWND control) {
  // Ticking and unticking both clear the edits, so a password typed before the click can't be
  // confirmed by accident.
  if (id == IDC_ENCRYPTED && code == BN_CLICKED) {
    PasswordEdit.SetText(std::string());
    ConfirmEdit.SetText(std::string());
    UpdateEnabling();
    return true;
  }
  return TDialog::EvChildNotify(id, code, control);
}

void TFileOptsDlg::UpdateEnabling() {
  const TFileOptsEnabling enabling =
      FileOptionsEnabling(EncryptedBox.IsChecked(), DocumentReadOnly);
  EncryptedBox.EnableWindow(enabling.Encrypted);
  StrongButton.EnableWindow(enabling.Levels);
  CompatibleButton.EnableWindow(enabling.Levels);
  // The two labels have no control member, so all four are reached by id; an id without a window
  // is skipped.
  for (const int id : {IDC_PASSWORD_LABEL, IDC_PASSWORD, IDC_CONFIRM_LABEL, IDC_CONFIRM})
    if (HWND item = GetItem(id)) ::EnableWindow(item, enabling.Passwords);
  ReadOnlyBox.EnableWindow(enabling.ReadOnly);
  TitleEdit.EnableWindow(enabling.DocTitle);
}

namespace {

// The record's copies of the password go as soon as they are used.
void Forget(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

bool RunFileOptions(TWindow* owner, HWND messageOwner, TVelDocument& document) {
  TFileOptsDlgXfer record = FileOptionsFrom(document);
  TFileOptsDlg dialog(owner, record, document.IsReadOnly());
  const bool confirmed = dialog.Execute() == IDOK;
  TFileOptsOutcome outcome;
  if (confirmed) outcome = ApplyFileOptions(document, record);
  // Wiping here, after the record's last use and before the branches, covers cancel, refusal and
  // success alike, and no copy stays in the record while the message box waits.
  Forget(record.Password);
  Forget(record.Confirmation);
  if (!confirmed) return false;
  if (!outcome.Accepted()) {
    VelMessageBox(messageOwner, outcome.MessageId, TMessageKind::UserError);
    return false;
  }
  return true;
}

}  // namespace

bool EditFileOptions(TWindow* owner, TVelDocument& document) {
  return RunFileOptions(owner, owner ? owner->GetHandle() : nullptr, document);
}

bool EditFileOptions(HWND owner, TVelDocument& document) {
  // An unknown handle may give no TWindow, so the raw handle is passed along for the message box.
  return RunFileOptions(owner ? TWindow::FromHandle(owner) : nullptr, owner, document);
}
