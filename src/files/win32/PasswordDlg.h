// The password dialogs: get-password (resource 1013), one masked edit, and
// set-password (resource 1012), the new password and its confirmation; at
// most 20 characters each, OK and Cancel.
#pragma once

#include <string>

#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"

class TGetPasswordDlg : public TDialog {
public:
  static constexpr unsigned MaxPassword = 20;

  TGetPasswordDlg(TWindow* parent, std::string& password);

private:
  TEdit PasswordEdit;
};

// Asks for the password of an encrypted document. False when cancelled, or
// when confirmed with nothing typed (after the message "Empty password
// entered"); `password` is then unchanged.
bool GetPassword(TWindow* owner, std::string& password);

class TSetPasswordDlg : public TDialog {
public:
  TSetPasswordDlg(TWindow* parent, std::string& password, std::string& confirmation);

private:
  TEdit PasswordEdit;
  TEdit ConfirmEdit;
};

// Asks for a new password, typed twice. False when cancelled, when nothing
// was typed ("Null passwords are not allowed") or when the two entries
// differ ("Passwords do not match"); `password` is then unchanged.
bool SetNewPassword(TWindow* owner, std::string& password);
