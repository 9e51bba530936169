// The user at the modal dialogs and message boxes of the view's commands,
// played by a timer of the test's thread that answers each from a queue.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "resources/resource.h"

// One answer to a dialog or message box: what to type into the input edit
// (when Typed is set), which check box to click, and the button to press.
struct Answer {
  int Button = IDOK;
  bool Type = false;
  std::string Typed;
  int ClickBox = 0;
};

// What a dialog showed when it was answered.
struct Seen {
  std::string Caption;
  std::string Text;     // prompt of an input dialog, message of a message box
  std::string Initial;  // the input edit's text on arrival
  LRESULT Limit = 0;    // the input edit's limit
  UINT Icon = 0;        // MB_ICON... of a message box, as far as it shows
};

// Plays the user at the modal dialogs this thread shows: a timer that runs
// inside their loops answers each from the queue. A dialog without an
// answer is cancelled (and counted), so that a test never hangs.
struct Player {
  std::deque<Answer> Answers;
  std::vector<Seen> Dialogs;
  int Unexpected = 0;
};

inline Player* Playing = nullptr;

inline UINT IconOf(HWND box) {
  // A message box shows its icon in a static control with SS_ICON; which one
  // it is can be told from the icon handle.
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    if (icon == LoadIconA(nullptr, IDI_QUESTION)) return MB_ICONQUESTION;
    if (icon == LoadIconA(nullptr, IDI_EXCLAMATION)) return MB_ICONEXCLAMATION;
    if (icon == LoadIconA(nullptr, IDI_HAND)) return MB_ICONSTOP;
    if (icon == LoadIconA(nullptr, IDI_ASTERISK)) return MB_ICONINFORMATION;
    return 1;
  }
  return 0;
}

inline BOOL CALLBACK AnswerWindow(HWND window, LPARAM) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) != "#32770" || !IsWindowEnabled(window)) return TRUE;
  if (GetPropA(window, "VelTestAnswered")) return TRUE;
  SetPropA(window, "VelTestAnswered", reinterpret_cast<HANDLE>(1));
  Seen seen;
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  seen.Caption = text;
  HWND edit = GetDlgItem(window, IDC_INPUT_EDIT);
  if (edit) {
    GetDlgItemTextA(window, IDC_INPUT_PROMPT, text, sizeof text);
    seen.Text = text;
    GetWindowTextA(edit, text, sizeof text);
    seen.Initial = text;
    seen.Limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
  } else if (GetDlgItem(window, 0xFFFF)) {
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    seen.Text = text;
    seen.Icon = IconOf(window);
  }
  Playing->Dialogs.push_back(seen);
  Answer answer;
  if (Playing->Answers.empty()) {
    ++Playing->Unexpected;
    answer.Button = edit ? IDCANCEL : (GetDlgItem(window, IDNO) ? IDNO : IDOK);
  } else {
    answer = Playing->Answers.front();
    Playing->Answers.pop_front();
  }
  if (edit && answer.Type) SetWindowTextA(edit, answer.Typed.c_str());
  if (answer.ClickBox) SendMessageA(GetDlgItem(window, answer.ClickBox), BM_CLICK, 0, 0);
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(answer.Button, BN_CLICKED), 0);
  return FALSE;
}

inline void CALLBACK AnswerTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Playing) EnumThreadWindows(GetCurrentThreadId(), AnswerWindow, 0);
}

inline Answer Type(const std::string& text, int button = IDOK) {
  Answer answer;
  answer.Type = true;
  answer.Typed = text;
  answer.Button = button;
  return answer;
}

inline Answer Press(int button) {
  Answer answer;
  answer.Button = button;
  return answer;
}
