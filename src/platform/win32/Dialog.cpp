#include "platform/win32/Dialog.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/win32/Application.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Theme.h"

namespace {

// A failure whose message has been shown already (a control's own set-up
// threw, and Attach reported it).
struct TReportedFailure {};

// Built on first use, so help can be installed during static initialisation too. Until then it
// tests false, which every caller checks before calling it.
TDialogHelp& DialogHelp() {
  static TDialogHelp help;
  return help;
}

}  // namespace

// Dialogs enable their Help button once, during set-up, so a handler installed later does not
// enable the button of a dialog already open.
void SetDialogHelp(TDialogHelp help) {
  DialogHelp() = std::move(help);
}

bool HasDialogHelp() {
  return static_cast<bool>(DialogHelp());
}

void ShowDialogHelp(unsigned context) {
  if (context && DialogHelp()) DialogHelp()(context);
}

namespace {

bool Shown(HWND window) {
  return window && ::IsWindowVisible(window) && !::IsIconic(window);
}

void CentreOver(HWND window, HWND owner) {
  RECT around;
  RECT own;
  if (!::GetWindowRect(owner, &around) || !::GetWindowRect(window, &own)) return;
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int x = around.left + ((around.right - around.left) - width) / 2;
  int y = around.top + ((around.bottom - around.top) - height) / 2;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoA(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    // The top left corner wins when the dialog is larger than the screen.
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  }
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The message box's text is the static numbered 0xFFFF.
constexpr int MessageBoxTextId = 0xFFFF;

HWND MessageBoxHome = nullptr;
HHOOK MessageBoxHook = nullptr;
// The boxes centred already: where the user then moves one, it stays.
std::vector<HWND> CentredBoxes;

bool IsMessageBox(HWND window) {
  char name[16] = "";
  ::GetClassNameA(window, name, sizeof name);
  return lstrcmpA(name, "#32770") == 0 && !TWindow::FromHandle(window) &&
         ::GetDlgItem(window, MessageBoxTextId);
}

LRESULT CALLBACK CentreMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    CentredBoxes.erase(std::remove_if(CentredBoxes.begin(), CentredBoxes.end(),
                                      [](HWND window) { return !::IsWindow(window); }),
                       CentredBoxes.end());
    if (std::find(CentredBoxes.begin(), CentredBoxes.end(), box) == CentredBoxes.end() &&
        IsMessageBox(box)) {
      CentredBoxes.push_back(box);
      HWND owner = ::GetWindow(box, GW_OWNER);
      if (owner) owner = ::GetAncestor(owner, GA_ROOT);
      const HWND over = Shown(owner) ? owner : MessageBoxHome;
      if (Shown(over)) CentreOver(box, over);
    }
  }
  return ::CallNextHookEx(MessageBoxHook, code, wParam, lParam);
}

}  // namespace

void CenterOverOwner(HWND window) {
  HWND owner = ::GetWindow(window, GW_OWNER);
  if (!Shown(owner)) return;
  CentreOver(window, owner);
}

void CentreMessageBoxesOver(HWND mainWindow) {
  MessageBoxHome = mainWindow;
  if (mainWindow && !MessageBoxHook) {
    MessageBoxHook = ::SetWindowsHookExA(WH_CBT, CentreMessageBox, nullptr, ::GetCurrentThreadId());
  } else if (!mainWindow && MessageBoxHook) {
    ::UnhookWindowsHookEx(MessageBoxHook);
    MessageBoxHook = nullptr;
    CentredBoxes.clear();
  }
}

TDialog::TDialog(TWindow* parent, int resourceId)
    : TWindow(parent, nullptr),
      ResourceName(MAKEINTRESOURCEA(resourceId)),
      HelpContext(static_cast<unsigned>(resourceId)) {
  // A dialog is a window of its own, never created as a child of its parent.
  SetCreateWithParent(false);
}

TDialog::TDialog(TWindow* parent, const char* resourceName)
    : TWindow(parent, nullptr), NameText(resourceName ? resourceName : "") {
  // Points into this object's own copy, so the caller's string need not outlive the constructor.
  ResourceName = NameText.c_str();
  SetCreateWithParent(false);
}

// Only the pointer is kept: the template memory must stay valid until Execute or Create has used
// it.
TDialog::TDialog(TWindow* parent, const DLGTEMPLATE* dialogTemplate)
    : TWindow(parent, nullptr), ResourceName(nullptr), Template(dialogTemplate) {
  SetCreateWithParent(false);
}

// The window goes while this object is still a TDialog, so that its last
// messages reach the dialog's handlers.
TDialog::~TDialog() {
  // Derived parts are already destroyed here, so overrides in derived classes no longer see these
  // last messages.
  if (Handle) ::DestroyWindow(Handle);
}

// Falls back to the main window when the parent has no window yet, and to no owner at all when
// neither exists.
HWND TDialog::ParentHandle() const {
  if (Parent && Parent->GetHandle()) return Parent->GetHandle();
  TApplication* app = TApplication::Current();
  if (app && app->GetMainWindow()) return app->GetMainWindow()->GetHandle();
  return nullptr;
}

int TDialog::Execute() {
  if (Handle) return -1;  // already showing
  Modal = true;
  SetupFailed = false;
  Result = -1;
  LoadInMessageFont();
  const DLGTEMPLATE* dialogTemplate =
      Rewritten.empty() ? Template : reinterpret_cast<const DLGTEMPLATE*>(Rewritten.data());
  const LPARAM self = reinterpret_cast<LPARAM>(this);
  const INT_PTR result = dialogTemplate
                             ? ::DialogBoxIndirectParamA(GetModuleInstance(), dialogTemplate,
                                                         ParentHandle(), &TDialog::DialogProc, self)
                             : ::DialogBoxParamA(GetModuleInstance(), ResourceName, ParentHandle(),
                                                 &TDialog::DialogProc, self);
  Modal = false;
  Result = static_cast<int>(result);
  return Result;
}

bool TDialog::Create() {
  if (Handle) return true;
  Modal = false;
  SetupFailed = false;
  Result = 0;
  LoadInMessageFont();
  const DLGTEMPLATE* dialogTemplate =
      Rewritten.empty() ? Template : reinterpret_cast<const DLGTEMPLATE*>(Rewritten.data());
  const LPARAM self = reinterpret_cast<LPARAM>(this);
  HWND dialog = dialogTemplate
                    ? ::CreateDialogIndirectParamA(GetModuleInstance(), dialogTemplate,
                                                   ParentHandle(), &TDialog::DialogProc, self)
                    : ::CreateDialogParamA(GetModuleInstance(), ResourceName, ParentHandle(),
                                           &TDialog::DialogProc, self);
  if (!dialog) return false;
  // A failed set-up was reported at the boundary; the half-filled dialog goes.
  if (SetupFailed) {
    ::DestroyWindow(dialog);
    return false;
  }
  if (TApplication* app = TApplication::Current()) app->AddModelessDialog(dialog);
  return true;
}

void TDialog::CloseWindow(int result) {
  // Stored before the window goes, so handlers running during its destruction already see the new
  // result.
  Result = result;
  if (!Handle) return;
  if (Modal)
    ::EndDialog(Handle, result);
  else
    ::DestroyWindow(Handle);
}

// The order matters: a refused check leaves fields and window alone, and the controls must still
// exist when they are read.
void TDialog::CmOk() {
  if (!CanClose()) return;
  TransferData(TTransferDirection::GetData);
  CloseWindow(IDOK);
}

void TDialog::CmCancel() {
  CloseWindow(IDCANCEL);
}

void TDialog::CmHelp() {
  ShowDialogHelp(HelpContext);
}

void TDialog::FocusItem(HWND control) {
  // WM_NEXTDLGCTL, unlike a bare SetFocus, also keeps the default button's border right; TRUE says
  // that wParam is a window handle.
  if (control) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

std::string TDialog::MessageCaption() const {
  if (TApplication* app = TApplication::Current()) return app->GetName();
  return GetCaption();
}

// The edits are checked in the dialog's own control order (its tab order),
// whatever order their objects were made in.
bool TDialog::CanClose() {
  std::vector<TValidatedField> fields;
  for (HWND item = ::GetWindow(Handle, GW_CHILD); item; item = ::GetWindow(item, GW_HWNDNEXT)) {
    auto* edit = dynamic_cast<TEdit*>(FromHandle(item));
    // Edits whose object belongs to another parent are left out, as are those without a validator.
    if (edit && edit->GetParent() == this && edit->GetValidator())
      fields.push_back({::GetDlgCtrlID(item), edit->GetValidator(), edit->GetText()});
  }
  if (const auto error = FirstInvalidField(fields)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    ::MessageBoxA(Handle, error->Message.c_str(), MessageCaption().c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
    HWND control = GetItem(error->ControlId);
    FocusItem(control);
    if (control) ::SendMessageA(control, EM_SETSEL, 0, -1);
    return false;
  }
  return TWindow::CanClose();
}

void TDialog::TransferData(TTransferDirection direction) {
  for (const auto& transfer : Transfers) transfer(direction);
}

void TDialog::SetupWindow() {
  for (TWindow* child : std::vector<TWindow*>(GetChildren())) {
    if (child->GetHandle() || child->CreateWithParent()) continue;
    HWND item = GetItem(child->Attr.Id);
    if (!item)
      throw std::runtime_error("Dialog control " + std::to_string(child->Attr.Id) + " is missing.");
    if (!child->Attach(item)) throw TReportedFailure();
  }
  TWindow::SetupWindow();
  if (HWND help = GetItem(IDHELP)) ::EnableWindow(help, HelpContext && DialogHelp());
  FollowColours();
}

// For a click on OK, wParam is 1: the low word is IDOK and the high word 0, BN_CLICKED. Other
// notifications from the same button carry a different code and go on to the base class.
bool TDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND) {
    const unsigned id = LOWORD(wParam);
    const unsigned code = HIWORD(wParam);
    // Enter and Escape arrive without a control handle when the button is absent.
    if ((id == IDOK || id == IDCANCEL) && (lParam == 0 || code == BN_CLICKED)) {
      if (id == IDOK)
        CmOk();
      else
        CmCancel();
      result = 0;
      return true;
    }
    if (id == IDHELP && (lParam == 0 || code == BN_CLICKED)) {
      CmHelp();
      result = 0;
      return true;
    }
  }
  if (message == WM_HELP && HelpContext && DialogHelp()) {
    CmHelp();
    result = TRUE;
    return true;
  }
  return TWindow::HandleMessage(message, wParam, lParam, result);
}

// The close box takes the Cancel route, so a modal dialog still ends through EndDialog.
bool TDialog::EvClose() {
  CmCancel();
  return true;
}

bool TDialog::EvCtlColor(HDC dc, HWND control, UINT message, HBRUSH& brush) {
  return ControlColours(dc, control, message, brush);
}

bool TDialog::EvDpiChanged(unsigned dpi, const RECT& /*suggested*/) {
  TakeDpi(dpi);
  return false;
}

void TDialog::ColoursChanged() {
  for (HWND item = ::GetWindow(Handle, GW_CHILD); item; item = ::GetWindow(item, GW_HWNDNEXT))
    Theme().ApplyControlLook(item);
}

// A dialog procedure must not call DefWindowProc itself. The flag makes ReceiveDialogMessage
// return FALSE, which asks the dialog manager for its default handling.
LRESULT TDialog::DefaultProcessing(UINT, WPARAM, LPARAM) {
  DefaultWanted = true;
  return 0;
}

INT_PTR CALLBACK TDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<TDialog*>(lParam);
    ::SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
    // Must precede SetupWindow, which looks items up through the handle; the transfer in turn
    // needs the controls attached.
    self->BindHandle(dialog);
    try {
      self->SetupWindow();
      self->TransferData(TTransferDirection::SetData);
      // Once, as it opens: where the user then moves it, it stays.
      CenterOverOwner(dialog);
    } catch (const TReportedFailure&) {
      self->SetupFailed = true;
      if (self->Modal) ::EndDialog(dialog, -1);
    } catch (...) {
      ReportCurrentException();
      // Exceptions must not cross the system's callback, so the failure is recorded. A modal
      // dialog ends here with -1, while a modeless one is destroyed by Create.
      self->SetupFailed = true;
      if (self->Modal) ::EndDialog(dialog, -1);
    }
    return TRUE;  // the dialog manager puts the focus on the first tab stop
  }
  auto* self = reinterpret_cast<TDialog*>(::GetWindowLongPtrA(dialog, GWLP_USERDATA));
  if (!self || self->Handle != dialog) return FALSE;  // before WM_INITDIALOG or after the end
  return self->ReceiveDialogMessage(dialog, message, wParam, lParam);
}

INT_PTR TDialog::ReceiveDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  bool handled = false;
  DefaultWanted = false;
  try {
    handled = HandleMessage(message, wParam, lParam, result);
  } catch (...) {
    ReportCurrentException();
    // A message whose handler threw is treated as unhandled and gets the default processing.
    handled = false;
  }
  if (message == WM_DESTROY && !Modal) {
    if (TApplication* app = TApplication::Current()) app->RemoveModelessDialog(dialog);
  }
  // The last message a window receives; clearing the stored pointer makes DialogProc ignore
  // anything later for this handle.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    Detach();  // no procedure of ours to give back: only forgets the handle
  }
  if (!handled || DefaultWanted) return FALSE;
  switch (message) {
    // These answer through the procedure's return value, not DWLP_MSGRESULT.
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return static_cast<INT_PTR>(result);
    default:
      // The handler may have destroyed the window, as OK does in a modeless dialog. The result is
      // written last because nested messages can overwrite DWLP_MSGRESULT.
      if (::IsWindow(dialog)) ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
      return TRUE;
  }
}

void TDialog::LoadInMessageFont() {
  Rewritten.clear();
  if (Template || !ResourceName) return;
  HINSTANCE instance = GetModuleInstance();
  HRSRC resource = ::FindResourceA(instance, ResourceName, MAKEINTRESOURCEA(5));  // RT_DIALOG
  HGLOBAL loaded = resource ? ::LoadResource(instance, resource) : nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(loaded ? ::LockResource(loaded) : nullptr);
  if (!bytes) return;
  // The message font at the system's resolution; the dialog manager makes
  // it for the dialog's own.
  const LOGFONTA message = MessageLogFont(SystemDpi());
  wchar_t face[LF_FACESIZE] = L"";
  if (!message.lfFaceName[0] ||
      !::MultiByteToWideChar(CP_ACP, 0, message.lfFaceName, -1, face, LF_FACESIZE))
    return;
  TDialogFont font;
  const int height = message.lfHeight < 0 ? -message.lfHeight : message.lfHeight;
  font.Points = ScaleBetween(height * 72, SystemDpi(), 1);
  font.Weight = message.lfWeight ? message.lfWeight : FW_NORMAL;
  font.Italic = message.lfItalic != 0;
  font.Charset = message.lfCharSet;
  for (const wchar_t* letter = face; *letter; ++letter) font.Face += static_cast<char16_t>(*letter);
  const std::vector<std::uint16_t> words =
      WithDialogFont(bytes, ::SizeofResource(instance, resource), font);
  Rewritten.assign(words.begin(), words.end());
}
