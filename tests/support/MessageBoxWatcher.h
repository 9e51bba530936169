// Answers the message boxes of one thread for Windows tests, so that a test
// that shows one cannot hang and one that shows none can tell. Each box's
// caption and text are recorded, an optional action runs while the box is
// still up (on the watcher's own thread), then OK is pressed.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TBoxWatcher {
public:
  using TAction = std::function<void(const std::string& box)>;

  explicit TBoxWatcher(DWORD thread, TAction whileShown = TAction())
      : WhileShown(std::move(whileShown)), Thread([this, thread] { Watch(thread); }) {}
  ~TBoxWatcher() {
    Stop = true;
    Thread.join();
  }
  TBoxWatcher(const TBoxWatcher&) = delete;
  TBoxWatcher& operator=(const TBoxWatcher&) = delete;

  // "Caption: text" of each box so far.
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(Guard);
    return Seen;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(Guard);
    Seen.clear();
  }

private:
  static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }

  void Watch(DWORD thread) {
    HWND answered = nullptr;
    while (!Stop) {
      HWND box = nullptr;
      EnumThreadWindows(thread, FindBox, reinterpret_cast<LPARAM>(&box));
      if (box && box != answered) {
        char caption[64] = {};
        char text[512] = {};
        GetWindowTextA(box, caption, sizeof caption);
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // the box's message
        const std::string said = std::string(caption) + ": " + text;
        {
          std::lock_guard<std::mutex> lock(Guard);
          Seen.push_back(said);
        }
        if (WhileShown) WhileShown(said);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        answered = box;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  TAction WhileShown;
  std::atomic<bool> Stop{false};
  std::mutex Guard;
  std::vector<std::string> Seen;
  std::thread Thread;
};
