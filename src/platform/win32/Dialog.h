// TDialog: a dialog made from a dialog resource (by number or name) or from
// a template in memory, run modally (Execute) or modelessly (Create). The
// dialog's controls are child objects bound to its items by id. Each control
// is bound to a field of the dialog's transfer record in control order: set-up
// fills the controls from the record; OK checks the validators, reads the
// controls back into the record and ends the dialog.
#pragma once

#include "platform/win32/Controls.h"
#include "platform/win32/Window.h"

#include <functional>
#include <string>
#include <vector>

// Puts a dialog (or any popup) centred over its owner window, kept whole on
// the owner's monitor where it fits. Nothing happens without a visible,
// not minimised owner. TDialog does it for every dialog as it opens; hook
// procedures of the common dialogs call it themselves.
void CenterOverOwner(HWND window);
// From now on every message box of this thread opens centred over its owner
// (over the window given where it has none, or one that is hidden), kept
// whole on the monitor; the system would put it in the screen's middle.
// Null stops it.
void CentreMessageBoxesOver(HWND mainWindow);

// What a dialog's Help button, and F1 inside a dialog, ask for: help on the
// dialog by its help context. The application sets it; while none is set,
// the dialogs' Help buttons are disabled.
using TDialogHelp = std::function<void(unsigned context)>;
void SetDialogHelp(TDialogHelp help);
// Whether there is help to give, and help on `context` as a dialog's Help
// button asks for it (nothing without a context or help); for the common
// dialogs that carry a Help button of the program's.
bool HasDialogHelp();
void ShowDialogHelp(unsigned context);

// A dialog resource with a font (DS_SETFONT, DIALOGEX) opens in the
// system's message font (Segoe UI 9 pt on Windows 10 and 11) instead of the
// one it names, and in the program's colours.
class TDialog : public TWindow {
public:
  TDialog(TWindow* parent, int resourceId);
  TDialog(TWindow* parent, const char* resourceName);
  // The template (DLGTEMPLATE and its items) must outlive the dialog's window.
  TDialog(TWindow* parent, const DLGTEMPLATE* dialogTemplate);
  ~TDialog() override;

  // Runs the dialog modally; answers the result given to CloseWindow (IDOK,
  // IDCANCEL, ...), or -1 when the dialog could not be made.
  int Execute();
  // Makes a modeless dialog, shown when its resource says WS_VISIBLE.
  // Hides TWindow::Create, which does not apply to dialogs.
  bool Create();
  bool IsModal() const { return Modal; }

  // Ends the dialog with result: EndDialog when modal, DestroyWindow otherwise.
  void CloseWindow(int result);
  using TWindow::CloseWindow;  // WM_CLOSE: cancels
  int GetResult() const { return Result; }

  // OK: when CanClose agrees, reads the controls back and ends with IDOK.
  virtual void CmOk();
  // Cancel, Escape and the close box: ends with IDCANCEL, record untouched.
  virtual void CmCancel();
  // The Help button (IDHELP) and F1: help on the dialog.
  virtual void CmHelp();

  // The dialog's help context: its resource number, unless set otherwise;
  // 0 (a dialog made by name or from a template) asks for no help.
  unsigned GetHelpContext() const { return HelpContext; }
  void SetHelpContext(unsigned context) { HelpContext = context; }

  // Validates every bound edit in control order: the first refusal shows the
  // validator's message, puts the focus on its edit and answers false. Then
  // the children are asked.
  bool CanClose() override;

  // Moves the transfer record into the controls or back out of them. The base
  // runs the transfers given to Bind, in the order they were bound.
  virtual void TransferData(TTransferDirection direction);

  // Binds control to field of the transfer record; call in control order.
  // Both must outlive the dialog's window.
  template <class TControlType, class TField>
  void Bind(TControlType& control, TField& field) {
    Transfers.push_back(
        [&control, &field](TTransferDirection direction) { control.Transfer(field, direction); });
  }

  HWND GetItem(int id) const { return ::GetDlgItem(Handle, id); }
  // Moves the focus as the dialog manager does (default button updated).
  void FocusItem(HWND control);

  // The caption of validator messages: the application's name, or the
  // dialog's own caption when there is no application object.
  std::string MessageCaption() const;

protected:
  // Attaches the child controls bound to items and runs the base set-up; the
  // Help button is disabled when there is no help to give.
  // Overrides call it first, then prepare their controls (fill lists); the
  // transfer record fills the controls after the whole set-up has run.
  void SetupWindow() override;
  // IDOK and IDCANCEL (buttons, Enter and Escape) reach CmOk and CmCancel,
  // IDHELP and WM_HELP CmHelp; everything else takes the window's way.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  // The close box cancels.
  bool EvClose() override;
  bool EvCtlColor(HDC dc, HWND control, UINT message, HBRUSH& brush) override;
  // The dialog manager lays a dialog out again for a new resolution (per
  // monitor, version 2): the dialog only takes the resolution.
  bool EvDpiChanged(unsigned dpi, const RECT& suggested) override;
  // Every control gets the system's dark look where it has one.
  void ColoursChanged() override;
  // A dialog's unhandled messages go back to the dialog manager.
  LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR ReceiveDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  HWND ParentHandle() const;

  // The resource's template with the message font in place of its own;
  // empty when the resource has no font of its own to replace.
  void LoadInMessageFont();

  const char* ResourceName;  // MAKEINTRESOURCE or a name
  std::string NameText;      // storage for a resource given by name
  const DLGTEMPLATE* Template = nullptr;
  std::vector<WORD> Rewritten;
  bool Modal = false;
  bool SetupFailed = false;
  bool DefaultWanted = false;  // a handler asked for the dialog manager's processing
  int Result = 0;
  unsigned HelpContext = 0;
  std::vector<std::function<void(TTransferDirection)>> Transfers;
};
