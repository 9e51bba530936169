/*
 * Runs the system's Print dialog and carries the choices between it and lasting data. Execute
 * copies the data into a PRINTDLG, shows the dialog and writes the results back. While it is up,
 * Hook finds its TPrintDialog through a window property and lets CmOk accept or refuse OK. The
 * data owns the printer's two global memory blocks, and the dialog object owns the new device
 * context until TakeDC hands it over.
 */
#include "platform/win32/PrintDialog.h"

#include <commdlg.h>

#include "platform/win32/Window.h"

namespace {

const char* const DialogProperty = "VelPrintDialog";

// Locks a global memory block for as long as it lives.
template <class T>
class TLocked {
public:
  // A null handle or a failed lock leaves Pointer null, so Get must be tested before -> is used.
  explicit TLocked(HGLOBAL memory)
      : Memory(memory), Pointer(memory ? static_cast<T*>(::GlobalLock(memory)) : nullptr) {}
  ~TLocked() {
    if (Pointer) ::GlobalUnlock(Memory);
  }
  // A copy would unlock the same block a second time.
  TLocked(const TLocked&) = delete;
  TLocked& operator=(const TLocked&) = delete;
  T* operator->() const { return Pointer; }
  T* Get() const { return Pointer; }

private:
  HGLOBAL Memory;
  T* Pointer;
};

}  // namespace

TPrintDialogData::~TPrintDialogData() {
  ClearDevices();
}

// The dialogs often hand back the very handle they were given; freeing it here would leave the
// member pointing at released memory.
void TPrintDialogData::SetDevices(HGLOBAL devMode, HGLOBAL devNames) {
  if (DevMode && DevMode != devMode) ::GlobalFree(DevMode);
  if (DevNames && DevNames != devNames) ::GlobalFree(DevNames);
  DevMode = devMode;
  DevNames = devNames;
}

// DEVNAMES stores offsets from its own start: with wDeviceOffset 20 the device name begins 20
// bytes in. The index must be 0, 1 or 2. The string is copied before the lock ends.
std::string TPrintDialogData::DevNamesText(int which) const {
  TLocked<DEVNAMES> names(DevNames);
  if (!names.Get()) return std::string();
  const WORD offsets[] = {names->wDriverOffset, names->wDeviceOffset, names->wOutputOffset};
  return reinterpret_cast<const char*>(names.Get()) + offsets[which];
}

std::string TPrintDialogData::DriverName() const {
  return DevNamesText(0);
}

std::string TPrintDialogData::DeviceName() const {
  return DevNamesText(1);
}

std::string TPrintDialogData::OutputName() const {
  return DevNamesText(2);
}

bool TPrintDialogData::IsDefaultPrinter() const {
  TLocked<DEVNAMES> names(DevNames);
  return names.Get() && (names->wDefault & DN_DEFAULTPRN);
}

HDC TPrintDialogData::CreateDC() const {
  if (!DevNames) return nullptr;
  TLocked<DEVMODEA> mode(DevMode);
  return ::CreateDCA(DriverName().c_str(), DeviceName().c_str(), nullptr, mode.Get());
}

TPrintDialog::TPrintDialog(TWindow* parent, TPrintDialogData& data, int templateId)
    : Parent(parent), Data(data), TemplateId(templateId) {}

TPrintDialog::~TPrintDialog() {
  if (Dc) ::DeleteDC(Dc);
}

HDC TPrintDialog::TakeDC() {
  HDC dc = Dc;
  Dc = nullptr;
  return dc;
}

bool TPrintDialog::Execute() {
  // A context nobody took from an earlier run goes first, so a cancelled run leaves none behind.
  if (Dc) ::DeleteDC(TakeDC());
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Parent ? Parent->GetHandle() : nullptr;
  dialog.hDevMode = Data.GetDevMode();
  dialog.hDevNames = Data.GetDevNames();
  // The driver makes the copies when it can; nCopies says how many are left.
  dialog.Flags = Data.Flags | PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_USEDEVMODECOPIESANDCOLLATE;
  // These flags from the stored data would skip the dialog, ask for an information context or show
  // the setup dialog instead.
  dialog.Flags &= ~(PD_RETURNDEFAULT | PD_RETURNIC | PD_PRINTSETUP);
  if (TemplateId) {
    dialog.Flags |= PD_ENABLEPRINTTEMPLATE;
    dialog.hInstance = GetModuleInstance();
    dialog.lpPrintTemplateName = MAKEINTRESOURCEA(TemplateId);
  }
  auto page = [](int value) { return static_cast<WORD>(value < 0 ? 0xFFFF : value); };
  dialog.nFromPage = page(Data.FromPage);
  dialog.nToPage = page(Data.ToPage);
  dialog.nMinPage = page(Data.MinPage);
  dialog.nMaxPage = page(Data.MaxPage);
  dialog.nCopies = static_cast<WORD>(Data.Copies > 0 ? Data.Copies : 1);
  // Hook is static; this pointer reaches it with WM_INITDIALOG.
  dialog.lCustData = reinterpret_cast<LPARAM>(this);
  dialog.lpfnPrintHook = &TPrintDialog::Hook;

  const bool confirmed = ::PrintDlgA(&dialog) != FALSE;
  Data.Error = confirmed ? 0 : ::CommDlgExtendedError();
  // The dialog may have moved the printer's memory, confirmed or not.
  Data.SetDevices(dialog.hDevMode, dialog.hDevNames);
  if (!confirmed) return false;
  // The flags added for this call are dropped, or a template flag could reach a later run that has
  // no template.
  Data.Flags = dialog.Flags & ~(PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE |
                                PD_USEDEVMODECOPIESANDCOLLATE);
  Data.FromPage = dialog.nFromPage;
  Data.ToPage = dialog.nToPage;
  Data.Copies = dialog.nCopies;
  Dc = dialog.hDC;
  return true;
}

UINT_PTR CALLBACK TPrintDialog::Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* data = reinterpret_cast<const PRINTDLGA*>(lParam);
    ::SetPropA(dialog, DialogProperty, reinterpret_cast<HANDLE>(data->lCustData));
    return TRUE;
  }
  if (message == WM_DESTROY) {
    ::RemovePropA(dialog, DialogProperty);
    return FALSE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
    auto* self = reinterpret_cast<TPrintDialog*>(::GetPropA(dialog, DialogProperty));
    if (!self) return FALSE;
    try {
      // Swallowing the command keeps the dialog open.
      return self->CmOk(dialog) ? FALSE : TRUE;
    } catch (...) {
      // An exception must not unwind through the system's dialog code; it is reported here and the
      // dialog stays open.
      ReportCurrentException();
      return TRUE;
    }
  }
  return FALSE;
}
