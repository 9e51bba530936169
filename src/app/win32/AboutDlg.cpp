#include "app/win32/AboutDlg.h"

#include <string>

#include "app/win32/RCVersion.h"
#include "resources/resource.h"

namespace {

std::string ItemText(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

}  // namespace

VelAboutDlg::VelAboutDlg(TWindow* parent) : TDialog(parent, IDD_ABOUT) {}

void VelAboutDlg::SetupWindow() {
  TDialog::SetupWindow();
  const ProjectRCVersion version(GetModuleInstance());

  // "Version" from the resource, then the number; only a blank after it
  // when the executable carries no version.
  const char* number = "";
  version.ProductVersion(number);
  SetDlgItemTextA(Handle, IDC_ABOUT_VERSION,
                  (ItemText(Handle, IDC_ABOUT_VERSION) + " " + number).c_str());

  const char* copyright = "";
  if (version.LegalCopyright(copyright)) SetDlgItemTextA(Handle, IDC_ABOUT_COPYRIGHT, copyright);

  const char* special = nullptr;
  if (version.SpecialVersion(special)) SetDlgItemTextA(Handle, IDC_ABOUT_SPECIAL, special);
}
