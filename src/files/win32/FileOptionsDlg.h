// The file options dialog (resource 1016) and the command that runs it.
#pragma once

#include "files/FileOptions.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"

class TVelDocument;

class TFileOptsDlg : public TDialog {
public:
  // documentReadOnly decides what may be changed; the record fills the
  // controls and, on OK, receives them.
  TFileOptsDlg(TWindow* parent, TFileOptsDlgXfer& record, bool documentReadOnly);

protected:
  // The password edits are masked.
  void SetupWindow() override;
  void TransferData(TTransferDirection direction) override;
  // Clicking the encrypted box empties both password edits.
  bool EvChildNotify(unsigned id, unsigned code, HWND control) override;

private:
  void UpdateEnabling();

  bool DocumentReadOnly;
  TCheckBox EncryptedBox;
  TRadioButton StrongButton;
  TRadioButton CompatibleButton;
  TEdit PasswordEdit;
  TEdit ConfirmEdit;
  TCheckBox ReadOnlyBox;
  TEdit TitleEdit;
};

// Shows the dialog for the document and applies it on OK. The owner is a
// window of this program; a handle that is none of ours leaves the main
// window as the dialog's owner and still owns the messages. False when
// cancelled, or when the password entries were refused (the message has been
// shown); the read-only state and the title may have been applied even then,
// so callers refresh what shows them in either case. Without an owner, pass
// a typed null: a bare nullptr fits both forms.
bool EditFileOptions(TWindow* owner, TVelDocument& document);
bool EditFileOptions(HWND owner, TVelDocument& document);
