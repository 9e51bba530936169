// The About box (dialog 22000): the program's version, copyright and any
// special build note, read from the executable's version information.
#pragma once

#include "platform/win32/Dialog.h"

class VelAboutDlg : public TDialog {
public:
  explicit VelAboutDlg(TWindow* parent);

protected:
  void SetupWindow() override;
};
