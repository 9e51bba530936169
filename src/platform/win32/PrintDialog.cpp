/*
 * Runs the system's Print and page set-up dialogs and turns what the user chose into printer
 * memory, flags and a device context. Execute fills a PRINTDLGA from the data object and blocks in
 * PrintDlgA; meanwhile Hook passes button and help messages to HandleMessage, which only notes
 * choices in the dialog object. Once the dialog is confirmed, those notes are applied in a fixed
 * order: first a printer picked through Setup, then the print quality, then a new device context
 * if either changed something. The DEVMODE and DEVNAMES blocks are movable global memory, so they
 * are locked only while being read or written, and each handle has one owner at a time.
 */
#include "platform/win32/PrintDialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include <cstring>

#include "platform/win32/Dialog.h"
#include "platform/win32/Window.h"

namespace {

// The window property under which Hook stores the TPrintDialog at WM_INITDIALOG, finds it for
// later messages and removes it at WM_DESTROY.
const char* const DialogProperty = "VelPrintDialog";

// Locks a global memory block for as long as it lives.
template <class T>
class TLocked {
public:
  explicit TLocked(HGLOBAL memory)
      : Memory(memory), Pointer(memory ? static_cast<T*>(::GlobalLock(memory)) : nullptr) {}
  ~TLocked() {
    // Unlocks only what was locked, so the block's lock count stays balanced when the handle was
    // null or the lock failed.
    if (Pointer) ::GlobalUnlock(Memory);
  }
  TLocked(const TLocked&) = delete;
  TLocked& operator=(const TLocked&) = delete;
  T* operator->() const { return Pointer; }
  T* Get() const { return Pointer; }

private:
  HGLOBAL Memory;
  T* Pointer;
};

// A copy of a global memory block, for a dialog that must not touch the
// original while another dialog holds it.
HGLOBAL CopyMemoryBlock(HGLOBAL memory) {
  // Null in gives null out, as does a failed allocation or lock. The caller owns the copy and must
  // free it; both locks are released on return.
  if (!memory) return nullptr;
  const SIZE_T size = ::GlobalSize(memory);
  HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
  TLocked<char> from(memory);
  TLocked<char> to(copy);
  if (!from.Get() || !to.Get()) {
    if (copy) ::GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(to.Get(), from.Get(), size);
  return copy;
}

// Picks a string by index: 0 driver, 1 device, 2 output. DEVNAMES holds offsets from its own
// start, in characters, which are bytes in this ANSI form. The text is copied into the result
// before the lock ends.
std::string NameOf(HGLOBAL devNames, int which) {
  TLocked<DEVNAMES> names(devNames);
  if (!names.Get()) return std::string();
  const WORD offsets[] = {names->wDriverOffset, names->wDeviceOffset, names->wOutputOffset};
  return reinterpret_cast<const char*>(names.Get()) + offsets[which];
}

// Asks the driver twice: with no buffer for the number of resolutions, then with room for that
// many. An empty result covers no printer, a driver that cannot say and a printer without such a
// list.
std::vector<SIZE> ResolutionsOf(HGLOBAL devMode, HGLOBAL devNames) {
  std::vector<SIZE> resolutions;
  const std::string device = NameOf(devNames, 1);
  const std::string port = NameOf(devNames, 2);
  if (device.empty()) return resolutions;
  TLocked<DEVMODEA> mode(devMode);
  const int count =
      ::DeviceCapabilitiesA(device.c_str(), port.c_str(), DC_ENUMRESOLUTIONS, nullptr, mode.Get());
  if (count <= 0) return resolutions;
  // Pairs of LONGs, across and down.
  std::vector<LONG> pairs(2 * static_cast<std::size_t>(count));
  // A different count the second time means the buffer cannot be relied on, so the list is dropped
  // whole.
  if (::DeviceCapabilitiesA(device.c_str(), port.c_str(), DC_ENUMRESOLUTIONS,
                            reinterpret_cast<char*>(pairs.data()), mode.Get()) != count)
    return resolutions;
  // For example, pairs of 600, 600, 1200, 600 become {600, 600} and {1200, 600}.
  for (int i = 0; i < count; ++i) resolutions.push_back(SIZE{pairs[2 * i], pairs[2 * i + 1]});
  return resolutions;
}

// A quality named by a level (draft, high...) rather than dots per inch is
// none of the resolutions.
SIZE ResolutionOf(HGLOBAL devMode) {
  TLocked<DEVMODEA> mode(devMode);
  // Levels are stored as negative numbers, so only a positive quality counts as dots per inch. A
  // member of DEVMODE means something only when its dmFields bit is set.
  if (!mode.Get() || !(mode->dmFields & DM_PRINTQUALITY) || mode->dmPrintQuality <= 0)
    return SIZE{0, 0};
  const LONG across = mode->dmPrintQuality;
  // A quality of 600 alone gives {600, 600}; with a dmYResolution of 300 it gives {600, 300}.
  const LONG down =
      (mode->dmFields & DM_YRESOLUTION) && mode->dmYResolution > 0 ? mode->dmYResolution : across;
  return SIZE{across, down};
}

std::string QualityText(SIZE resolution) {
  if (resolution.cx == resolution.cy) return std::to_string(resolution.cx) + " dpi";
  return std::to_string(resolution.cx) + " x " + std::to_string(resolution.cy) + " dpi";
}

}  // namespace

bool RunPageSetup(HWND owner, HGLOBAL& devMode, HGLOBAL& devNames, DWORD& error) {
  PAGESETUPDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.hDevMode = devMode;
  dialog.hDevNames = devNames;
  dialog.Flags = PSD_DISABLEMARGINS;
  const bool confirmed = ::PageSetupDlgA(&dialog) != FALSE;
  error = confirmed ? 0 : ::CommDlgExtendedError();
  // Copied back even after a cancel, since the caller must go on with, and later free, the handles
  // the dialog left.
  devMode = dialog.hDevMode;
  devNames = dialog.hDevNames;
  return confirmed;
}

TPrintDialogData::~TPrintDialogData() {
  ClearDevices();
}

void TPrintDialogData::SetDevices(HGLOBAL devMode, HGLOBAL devNames) {
  // The comparison matters because a dialog often hands back the very handle it was given; freeing
  // it would leave the data with dead memory. Each handle is compared on its own, as one may
  // change without the other.
  if (DevMode && DevMode != devMode) ::GlobalFree(DevMode);
  if (DevNames && DevNames != devNames) ::GlobalFree(DevNames);
  DevMode = devMode;
  DevNames = devNames;
}

std::string TPrintDialogData::DevNamesText(int which) const {
  return NameOf(DevNames, which);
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
  // Without a DEVMODE the pointer is null and the driver uses its default settings.
  return ::CreateDCA(DriverName().c_str(), DeviceName().c_str(), nullptr, mode.Get());
}

std::vector<SIZE> TPrintDialogData::Resolutions() const {
  return ResolutionsOf(DevMode, DevNames);
}

SIZE TPrintDialogData::Resolution() const {
  return ResolutionOf(DevMode);
}

bool TPrintDialogData::SetResolution(SIZE resolution) {
  const SIZE current = Resolution();
  TLocked<DEVMODEA> mode(DevMode);
  // False also when there is no DEVMODE to write to. TakeResolution passes this on, so an
  // unchanged quality does not cost a new device context.
  if (!mode.Get() || (current.cx == resolution.cx && current.cy == resolution.cy)) return false;
  mode->dmPrintQuality = static_cast<short>(resolution.cx);
  mode->dmYResolution = static_cast<short>(resolution.cy);
  // Without these bits the driver would ignore the two values.
  mode->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
  return true;
}

TPrintDialog::TPrintDialog(TWindow* parent, TPrintDialogData& data, int templateId)
    : Parent(parent), Data(data), TemplateId(templateId) {}

TPrintDialog::~TPrintDialog() {
  if (Dc) ::DeleteDC(Dc);
  if (SetupMode) ::GlobalFree(SetupMode);
  if (SetupNames) ::GlobalFree(SetupNames);
}

HDC TPrintDialog::TakeDC() {
  // Ownership moves to the caller; clearing the member keeps the destructor and the next Execute
  // from deleting the context again.
  HDC dc = Dc;
  Dc = nullptr;
  return dc;
}

bool TPrintDialog::Execute() {
  if (Dc) ::DeleteDC(TakeDC());
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Parent ? Parent->GetHandle() : nullptr;
  dialog.hDevMode = Data.GetDevMode();
  dialog.hDevNames = Data.GetDevNames();
  // The driver makes the copies when it can; nCopies says how many are left.
  dialog.Flags = Data.Flags | PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_USEDEVMODECOPIESANDCOLLATE;
  // The kept flags could otherwise turn this run into a query without a dialog, an information
  // context or the old set-up dialog.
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
  // Hook is static, so this is how it reaches the object at WM_INITDIALOG.
  dialog.lCustData = reinterpret_cast<LPARAM>(this);
  dialog.lpfnPrintHook = &TPrintDialog::Hook;
  // HandleMessage sets these only at OK, so a choice left from an earlier run must be cleared
  // first.
  ChosenResolution = SIZE{0, 0};
  PrintToFile = -1;

  const bool confirmed = ::PrintDlgA(&dialog) != FALSE;
  Data.Error = confirmed ? 0 : ::CommDlgExtendedError();
  // The dialog may have moved the printer's memory, confirmed or not.
  Data.SetDevices(dialog.hDevMode, dialog.hDevNames);
  if (!confirmed) {
    // A printer chosen with Setup goes with the dialog.
    if (SetupMode) ::GlobalFree(SetupMode);
    if (SetupNames) ::GlobalFree(SetupNames);
    SetupMode = SetupNames = nullptr;
    return false;
  }
  // These flags serve this one call and are set afresh each time; the rest is kept for the next
  // run.
  Data.Flags = dialog.Flags & ~(PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE |
                                PD_USEDEVMODECOPIESANDCOLLATE);
  // The box as the user left it: Wine keeps the flag once set.
  if (PrintToFile == 0) Data.Flags &= ~PD_PRINTTOFILE;
  if (PrintToFile == 1) Data.Flags |= PD_PRINTTOFILE;
  Data.FromPage = dialog.nFromPage;
  Data.ToPage = dialog.nToPage;
  Data.Copies = dialog.nCopies;
  Dc = dialog.hDC;
  // The system's context is for its own idea of the printer; another
  // printer or quality needs one of its own.
  const bool setUp =
      TakeSetup(dialog.nCopies > 0 ? dialog.nCopies : 1, (dialog.Flags & PD_COLLATE) != 0);
  // TakeResolution stands first so that it runs even when setUp is true. It must also follow
  // TakeSetup, because the quality belongs in the DEVMODE of the printer that Setup chose.
  if (TakeResolution() || setUp) {
    if (Dc) ::DeleteDC(Dc);
    // If this fails, Dc is null although Execute returns true, so the caller must check what
    // TakeDC gives.
    Dc = Data.CreateDC();
  }
  return true;
}

bool TPrintDialog::TakeSetup(int copies, bool collate) {
  if (!SetupMode || !SetupNames) return false;
  // The copies and collation chosen in the dialog: in its DEVMODE when the
  // driver makes them, else in the dialog's own count.
  {
    // The inner blocks end each lock before SetDevices below frees the old DEVMODE.
    TLocked<DEVMODEA> chosen(Data.GetDevMode());
    if (chosen.Get() && (chosen->dmFields & DM_COPIES) && chosen->dmCopies > 1)
      copies *= chosen->dmCopies;
    if (chosen.Get() && (chosen->dmFields & DM_COLLATE))
      collate = chosen->dmCollate == DMCOLLATE_TRUE;
  }
  {
    TLocked<DEVMODEA> mode(SetupMode);
    // Copies are made in one place only. For three copies, a driver that can make them gets
    // dmCopies 3 and Data.Copies becomes 1; otherwise Data.Copies stays 3 and the program repeats
    // the job.
    if (mode.Get() && (mode->dmFields & DM_COPIES)) {
      mode->dmCopies = static_cast<short>(copies);
      copies = 1;
    }
    if (mode.Get() && (mode->dmFields & DM_COLLATE))
      mode->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  }
  Data.Copies = copies;
  Data.Flags = collate ? (Data.Flags | PD_COLLATE) : (Data.Flags & ~PD_COLLATE);
  Data.SetDevices(SetupMode, SetupNames);
  // The data owns both blocks now; the destructor must not free them too.
  SetupMode = SetupNames = nullptr;
  return true;
}

bool TPrintDialog::TakeResolution() {
  return ChosenResolution.cx > 0 && Data.SetResolution(ChosenResolution);
}

void TPrintDialog::ShowPrinter(HWND dialog) {
  HGLOBAL mode = SetupMode ? SetupMode : Data.GetDevMode();
  HGLOBAL names = SetupNames ? SetupNames : Data.GetDevNames();
  if (::GetDlgItem(dialog, stc1)) {
    const std::string line = NameOf(names, 1) + " on " + NameOf(names, 2);
    ::SetDlgItemTextA(dialog, stc1, line.c_str());
  }
  HWND list = ::GetDlgItem(dialog, cmb1);
  if (!list) return;
  // The list is the printer's own resolutions whatever the system put
  // there; each entry's data is its resolution, across and down.
  const std::vector<SIZE> resolutions = ResolutionsOf(mode, names);
  const SIZE current = ResolutionOf(mode);
  ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
  LRESULT selected = -1;
  for (const SIZE& resolution : resolutions) {
    const std::string text = QualityText(resolution);
    // The index comes from the list itself, since a sorted list may not keep the order of
    // insertion.
    const LRESULT item =
        ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(item),
                   MAKELONG(resolution.cx, resolution.cy));
    if (resolution.cx == current.cx && resolution.cy == current.cy) selected = item;
  }
  // A quality the settings name by level matches no entry: none is chosen,
  // and OK leaves it as it is.
  ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  ::EnableWindow(list, !resolutions.empty());
}

void TPrintDialog::CmSetup(HWND dialog) {
  // A second press of Setup starts from the first one's result, not from the data's printer.
  HGLOBAL mode = CopyMemoryBlock(SetupMode ? SetupMode : Data.GetDevMode());
  HGLOBAL names = CopyMemoryBlock(SetupNames ? SetupNames : Data.GetDevNames());
  DWORD error = 0;
  if (!RunPageSetup(dialog, mode, names, error)) {
    // RunPageSetup may have replaced the copies, so the handles it left are the ones to free. The
    // earlier Setup choice stays.
    if (mode) ::GlobalFree(mode);
    if (names) ::GlobalFree(names);
    return;
  }
  if (SetupMode) ::GlobalFree(SetupMode);
  if (SetupNames) ::GlobalFree(SetupNames);
  SetupMode = mode;
  SetupNames = names;
  ShowPrinter(dialog);
}

// True means the message is dealt with and the system's dialog must not act on it; false lets the
// system go on, which for OK closes the dialog.
bool TPrintDialog::HandleMessage(HWND dialog, UINT message, WPARAM wParam) {
  // The system's own template keeps the system's ways.
  if (message == WM_HELP) {
    if (TemplateId) ShowDialogHelp(static_cast<unsigned>(TemplateId));
    return TemplateId != 0;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  switch (LOWORD(wParam)) {
    case IDOK: {
      // Swallowing the command keeps the dialog open.
      if (!CmOk(dialog)) return true;
      if (HWND toFile = ::GetDlgItem(dialog, chx1))
        PrintToFile = ::SendMessageA(toFile, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
      // Only ShowPrinter's entries carry a packed resolution, and it fills the list only for a
      // program's template. The system's own list is left unread.
      HWND list = TemplateId ? ::GetDlgItem(dialog, cmb1) : nullptr;
      const LRESULT item = list ? ::SendMessageA(list, CB_GETCURSEL, 0, 0) : CB_ERR;
      if (item != CB_ERR) {
        const LRESULT data = ::SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
        // Undoes the packing in ShowPrinter: across in the low word, down in the high word. With
        // no entry selected, ChosenResolution stays {0, 0} and the quality is left alone.
        ChosenResolution = SIZE{LOWORD(data), HIWORD(data)};
      }
      return false;
    }
    case psh1:
      if (TemplateId) CmSetup(dialog);
      return TemplateId != 0;
    case IDHELP:
      if (TemplateId) ShowDialogHelp(static_cast<unsigned>(TemplateId));
      return TemplateId != 0;
  }
  return false;
}

UINT_PTR CALLBACK TPrintDialog::Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* data = reinterpret_cast<const PRINTDLGA*>(lParam);
    auto* self = reinterpret_cast<TPrintDialog*>(data->lCustData);
    ::SetPropA(dialog, DialogProperty, reinterpret_cast<HANDLE>(self));
    if (self && self->TemplateId) {
      self->ShowPrinter(dialog);
      if (HWND help = ::GetDlgItem(dialog, IDHELP)) ::EnableWindow(help, HasDialogHelp());
    }
    return TRUE;
  }
  if (message == WM_DESTROY) {
    ::RemovePropA(dialog, DialogProperty);
    return FALSE;
  }
  auto* self = reinterpret_cast<TPrintDialog*>(::GetPropA(dialog, DialogProperty));
  // Messages that arrive before WM_INITDIALOG find no property and are left to the system.
  if (!self || (message != WM_COMMAND && message != WM_HELP)) return FALSE;
  // An exception, say from an overridden CmOk, must not pass through the system's dialog code that
  // called this hook.
  try {
    return self->HandleMessage(dialog, message, wParam) ? TRUE : FALSE;
  } catch (...) {
    ReportCurrentException();
    // Counts as handled, so an OK that threw leaves the dialog open.
    return TRUE;
  }
}
