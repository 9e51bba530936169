// Plays the user in a modal dialog of the program for Windows tests: a timer
// that fires inside the dialog's own message loop finds the dialog, runs
// the test's script on it and presses the button the script answers.
// Message boxes and dialogs that come up over it meanwhile (a validator's
// message, a font chooser) are noted and closed with OK.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class TDialogScript {
public:
  // script: what the user does in the dialog; answers the button to press
  // (IDOK, IDCANCEL...), or 0 to be run again on the next tick. After a
  // message box it runs again.
  using TScript = std::function<int(HWND dialog)>;

  // Runs `execute` (which opens the dialog whose caption is `caption`) with
  // the script playing the user.
  template <class TExecute>
  static auto Run(const std::string& caption, TScript script, TExecute execute,
                  std::vector<std::string>* messages = nullptr) {
    TDialogScript self{caption, std::move(script), messages};
    Current() = &self;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, Tick);
    auto result = execute();
    KillTimer(nullptr, timer);
    Current() = nullptr;
    return result;
  }

  static std::string Text(HWND dialog, int id) {
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  // Characters as typed at the end of the text: each goes through the
  // control's own handling.
  static void Type(HWND dialog, int id, const std::string& text) {
    HWND edit = GetDlgItem(dialog, id);
    const LRESULT end = GetWindowTextLengthA(edit);
    SendMessageA(edit, EM_SETSEL, end, end);
    for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  static void Replace(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextA(dialog, id, text.c_str());
  }
  static void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
  static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  static LRESULT Limit(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, EM_GETLIMITTEXT, 0, 0);
  }

private:
  TDialogScript(std::string caption, TScript script, std::vector<std::string>* messages)
      : Caption(std::move(caption)), Script(std::move(script)), Messages(messages) {}

  static TDialogScript*& Current() {
    static TDialogScript* current = nullptr;
    return current;
  }

  static BOOL CALLBACK Visit(HWND window, LPARAM) {
    TDialogScript* self = Current();
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    if (!self || !IsWindowVisible(window) || std::string(className) != "#32770") return TRUE;
    if (!self->Dialog) {
      char caption[128] = "";
      GetWindowTextA(window, caption, sizeof caption);
      if (self->Caption != caption) return TRUE;
      self->Dialog = window;
    }
    if (window != self->Dialog) {
      // A message box over the dialog: the dialog stays, and the script
      // runs again once the box has gone.
      if (self->Messages) self->Messages->push_back(Text(window, 0xFFFF));
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      self->Pressed = false;
      self->BoxSeen = true;
      return FALSE;
    }
    return TRUE;
  }

  // The script's turn, once no box is in the way.
  void Play() {
    // A script that opens a dialog of its own runs no second time inside it.
    if (!Dialog || Pressed || Playing || !IsWindow(Dialog)) return;
    Playing = true;
    const int button = Script(Dialog);
    Playing = false;
    if (button == 0) return;
    Pressed = true;
    PostMessageA(Dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(Dialog, button)));
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TDialogScript* self = Current();
    if (!self) return;
    self->BoxSeen = false;
    EnumThreadWindows(GetCurrentThreadId(), Visit, 0);
    // The dialog waits while a box over it is being closed.
    if (!self->BoxSeen) self->Play();
  }

  std::string Caption;
  TScript Script;
  std::vector<std::string>* Messages;
  HWND Dialog = nullptr;
  bool Pressed = false;
  bool Playing = false;
  bool BoxSeen = false;
};
