// Modal windows driven from a second thread, as a user would drive them:
// the driver waits for the window, reads and changes its controls and
// presses buttons, while the test's thread runs the window's loop.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Runs a script on its own thread; joined when the object goes.
class TDriver {
public:
  explicit TDriver(std::function<void()> script) : Thread(std::move(script)) {}
  ~TDriver() { Thread.join(); }
  TDriver(const TDriver&) = delete;
  TDriver& operator=(const TDriver&) = delete;

private:
  std::thread Thread;
};

struct TSearch {
  std::string Caption;
  HWND Owner;
  HWND Found;
};

inline BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<TSearch*>(lParam);
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  if (search->Caption != caption) return TRUE;
  if (search->Owner && GetWindow(window, GW_OWNER) != search->Owner) return TRUE;
  search->Found = window;
  return FALSE;
}

// A visible dialog (or message box) of the thread with this caption and, when
// given, this owner; null after ten seconds.
inline HWND WaitForDialog(DWORD thread, const std::string& caption, HWND owner = nullptr) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    TSearch search{caption, owner, nullptr};
    EnumThreadWindows(thread, MatchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.Found) return search.Found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

// Waits until the window has gone; false after ten seconds.
inline bool WaitUntilGone(HWND window) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (IsWindow(window)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

inline void PressButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline std::string ItemText(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

inline HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

struct TBoxContent {
  std::string Text;
  HICON Icon = nullptr;
  std::vector<int> Buttons;
};

inline BOOL CALLBACK CollectBoxChild(HWND child, LPARAM lParam) {
  auto* content = reinterpret_cast<TBoxContent*>(lParam);
  char className[32] = {};
  GetClassNameA(child, className, sizeof className);
  const std::string kind = className;
  if (kind == "Static") {
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      content->Icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    } else {
      char text[1024] = {};
      GetWindowTextA(child, text, sizeof text);
      if (std::string(text).size() > content->Text.size()) content->Text = text;
    }
  } else if (kind == "Button" && IsWindowVisible(child)) {
    content->Buttons.push_back(GetDlgCtrlID(child));
  }
  return TRUE;
}

inline std::vector<int> Sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The text, icon and buttons of a message box.
inline TBoxContent ReadMessageBox(HWND box) {
  TBoxContent content;
  EnumChildWindows(box, CollectBoxChild, reinterpret_cast<LPARAM>(&content));
  return content;
}
