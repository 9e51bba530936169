// The system's font chooser as the user sees it, for Windows tests of the
// dialogs whose font buttons open it: while a watch lives, each chooser that
// comes up on this thread has the face and size it shows noted, and the
// size the test asks for picked as a click in the size list would pick it.
// Closing the chooser is left to the test's dialog player.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

class TFontChooserWatch {
public:
  struct TShown {
    std::string Face;
    std::string Size;  // points, as the size box shows them
  };

  TFontChooserWatch() : Hook(SetWindowsHookExA(WH_CBT, OnCbt, nullptr, GetCurrentThreadId())) {
    Current() = this;
  }
  ~TFontChooserWatch() {
    UnhookWindowsHookEx(Hook);
    Current() = nullptr;
  }
  TFontChooserWatch(const TFontChooserWatch&) = delete;
  TFontChooserWatch& operator=(const TFontChooserWatch&) = delete;

  // The size to pick in the next chooser; "" leaves it as it opened.
  void Pick(const std::string& size) { Picks.push_back(size); }
  const std::vector<TShown>& Shown() const { return Seen; }

  // A scalable face that `dc` (the screen's without one) lists, so that a
  // chooser over it can show any size of it.
  static std::string SomeScalableFace(HDC dc = nullptr) {
    std::string face;
    HDC screen = dc ? nullptr : GetDC(nullptr);
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc ? dc : screen, &wanted, TakeScalable, reinterpret_cast<LPARAM>(&face),
                        0);
    if (screen) ReleaseDC(nullptr, screen);
    return face;
  }

private:
  // The chooser's face and size boxes (cmb1, cmb3).
  static constexpr int FaceBox = 0x0470;
  static constexpr int SizeBox = 0x0472;

  static TFontChooserWatch*& Current() {
    static TFontChooserWatch* current = nullptr;
    return current;
  }

  static int CALLBACK TakeScalable(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD type,
                                   LPARAM param) {
    if (!(type & TRUETYPE_FONTTYPE) || logFont->lfFaceName[0] == '@') return 1;
    *reinterpret_cast<std::string*>(param) = logFont->lfFaceName;
    return 0;
  }

  static std::string Text(HWND dialog, int id) {
    char text[128] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }

  // Activation comes once the chooser has filled its boxes.
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    TFontChooserWatch* self = Current();
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_DESTROYWND && self && window == self->Last) self->Last = nullptr;
    if (code == HCBT_ACTIVATE && self && GetDlgItem(window, FaceBox) &&
        GetDlgItem(window, SizeBox) && window != self->Last) {
      self->Last = window;
      self->Seen.push_back({Text(window, FaceBox), Text(window, SizeBox)});
      const std::string size = self->Picks.empty() ? std::string() : self->Picks.front();
      if (!self->Picks.empty()) self->Picks.pop_front();
      HWND sizes = GetDlgItem(window, SizeBox);
      const LRESULT item = size.empty()
                               ? CB_ERR
                               : SendMessageA(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(size.c_str()));
      if (item != CB_ERR) {
        SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(SizeBox, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(sizes));
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  HHOOK Hook;
  HWND Last = nullptr;  // the chooser up now, noted once
  std::deque<std::string> Picks;
  std::vector<TShown> Seen;
};
