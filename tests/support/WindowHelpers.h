// Small helpers of the Windows tests: dispatching the messages of the
// test's thread, and where a window lies in its parent.
#pragma once

#include <windows.h>

// The messages waiting now.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// All that arrive for `ms` milliseconds (DDEML and timers post theirs later).
inline void PumpMessages(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    PumpMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
}

// The window's rectangle in the client coordinates of `parent`.
inline RECT RectIn(HWND window, HWND parent) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}
