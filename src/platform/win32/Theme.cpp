/*
 * Keeps one palette for the program, chosen from the colour mode and the system's state, and hands
 * out brushes of its colours. What it learns from Windows and tells it passes through a table of
 * function pointers, which can be exchanged. Refresh is where a change is noticed: it replaces the
 * palette, raises the generation and retires the brushes, but tells no window.
 * FollowColoursEverywhere is the separate step that then brings the thread's windows up to date.
 */
#include "platform/win32/Theme.h"

#include <cstring>
#include <vector>

#include "platform/win32/Window.h"

namespace {

// Documented for Windows 11 and Windows 10 from 2004 on; older systems
// refuse it, and their title bars stay light.
constexpr DWORD UseImmersiveDarkMode = 20;

const char PersonalizeKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

bool RegistryAppsUseLightTheme() {
  DWORD value = 1;
  DWORD size = sizeof value;
  // Without the value (older systems), the apps are light.
  if (::RegGetValueA(HKEY_CURRENT_USER, PersonalizeKey, "AppsUseLightTheme", RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
    return true;
  // 0 means dark apps; any other number counts as light.
  return value != 0;
}

bool SystemHighContrast() {
  HIGHCONTRASTA contrast{};
  // Windows reads the structure's size from cbSize, so it must be set before the call. If the call
  // fails, high contrast counts as off.
  contrast.cbSize = sizeof contrast;
  return ::SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Wraps GetSysColor because that has the WINAPI calling convention, while the table holds a plain
// function pointer.
COLORREF SystemColour(int index) {
  return ::GetSysColor(index);
}

// Null when the library or the function is missing, which callers must test for. The library stays
// loaded, since the pointer found in it remains in use.
template <class TFunction>
TFunction LibraryFunction(const char* library, const char* name) {
  HMODULE module = ::LoadLibraryA(library);
  return module
             ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
             : nullptr;
}

// Compares bytes, so TPalette must stay a plain set of colour values: padding or a pointer in it
// could make equal palettes look different.
bool SamePalette(const TPalette& a, const TPalette& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The system's look of a control in the dark: buttons, lists and edits
// have one (with dark scroll bars); check boxes, radio buttons and group
// boxes draw their text in the colours the program answers only without
// a visual style.
const wchar_t* DarkLookOf(HWND control, const wchar_t*& subIds) {
  char name[32] = "";
  ::GetClassNameA(control, name, sizeof name);
  subIds = nullptr;
  if (lstrcmpiA(name, "Button") == 0) {
    // The button's kind is a number in the low style bits, not a set of flags, so it is masked out
    // and compared as a whole.
    const LONG type = ::GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return L"DarkMode_Explorer";
    subIds = L"";
    return L"";
  }
  if (lstrcmpiA(name, "ComboBox") == 0) return L"DarkMode_CFD";
  return L"DarkMode_Explorer";
}

}  // namespace

// A COLORREF has red in its lowest byte: red 0x12, green 0x34, blue 0x56 become 0x00563412.
COLORREF ToColorRef(TColour colour) {
  return RGB(colour.Red, colour.Green, colour.Blue);
}

TColour FromColorRef(COLORREF colour) {
  return TColour{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

TTheme::TSystem TTheme::RealSystem() {
  using TSetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  using TSetTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  // Looked up at the first call and kept, so later calls load nothing. Either pointer may be null.
  static const auto setAttribute =
      LibraryFunction<TSetAttribute>("dwmapi.dll", "DwmSetWindowAttribute");
  static const auto setTheme = LibraryFunction<TSetTheme>("uxtheme.dll", "SetWindowTheme");
  return TSystem{RegistryAppsUseLightTheme, SystemHighContrast, SystemColour, setAttribute,
                 setTheme};
}

TTheme::TTheme() : System(RealSystem()) {
  // The scheme comes before the palette, because CurrentPalette reads it.
  Scheme = ChooseScheme(Mode, System.AppsUseLightTheme(), System.HighContrast());
  Palette = CurrentPalette();
}

TTheme::~TTheme() {
  DropBrushes(Brushes);
  DropBrushes(OldBrushes);
}

// Passing the returned table back in restores the former state.
TTheme::TSystem TTheme::SetSystem(const TSystem& system) {
  const TSystem previous = System;
  System = system;
  Refresh();
  return previous;
}

void TTheme::SetMode(TColourMode mode) {
  Mode = mode;
  Refresh();
}

// The dark palette is fixed; otherwise the colours are read from the system each time, so they
// follow its settings.
TPalette TTheme::CurrentPalette() const {
  if (Scheme == TScheme::Dark) return DarkPalette();
  auto colour = [this](int index) { return FromColorRef(System.SystemColour(index)); };
  TPalette palette;
  palette.Window = colour(COLOR_WINDOW);
  palette.WindowText = colour(COLOR_WINDOWTEXT);
  palette.Selection = colour(COLOR_HIGHLIGHT);
  palette.SelectionText = colour(COLOR_HIGHLIGHTTEXT);
  palette.Face = colour(COLOR_BTNFACE);
  palette.FaceText = colour(COLOR_BTNTEXT);
  palette.GreyText = colour(COLOR_GRAYTEXT);
  palette.Divider = colour(COLOR_BTNSHADOW);
  palette.Hot = colour(COLOR_3DLIGHT);
  palette.Pressed = colour(COLOR_BTNSHADOW);
  palette.Workspace = colour(COLOR_APPWORKSPACE);
  return palette;
}

// The palette is compared as well as the scheme, since the user can change the system's colours
// while the scheme stays light.
bool TTheme::Refresh() {
  const TScheme scheme = ChooseScheme(Mode, System.AppsUseLightTheme(), System.HighContrast());
  const TScheme before = Scheme;
  Scheme = scheme;
  const TPalette palette = CurrentPalette();
  if (scheme == before && SamePalette(palette, Palette)) return false;
  Palette = palette;
  ++Generation;
  // Brushes outlive one change of colours and are deleted at the next. Dropping the old set first
  // leaves Brushes empty after the swap; the other way round, the brushes just retired would be
  // deleted while a window may still paint with them.
  DropBrushes(OldBrushes);
  OldBrushes.swap(Brushes);
  return true;
}

void TTheme::DropBrushes(std::map<COLORREF, HBRUSH>& brushes) {
  for (const auto& entry : brushes) ::DeleteObject(entry.second);
  brushes.clear();
}

// The theme owns the brush, so callers must not delete it. If creation fails, null is stored and
// the next call for that colour tries again.
HBRUSH TTheme::Brush(TColour colour) {
  const COLORREF key = ToColorRef(colour);
  HBRUSH& brush = Brushes[key];
  if (!brush) brush = ::CreateSolidBrush(key);
  return brush;
}

void TTheme::ApplyTitleBar(HWND window) const {
  if (!System.SetWindowAttribute || !window) return;
  const BOOL dark = IsDark() ? TRUE : FALSE;
  if (SUCCEEDED(System.SetWindowAttribute(window, UseImmersiveDarkMode, &dark, sizeof dark))) {
    // The frame is drawn again at once, not at the next activation.
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TTheme::ApplyControlLook(HWND control) const {
  if (!System.SetWindowTheme || !control) return;
  if (!IsDark()) {
    // Two null names give the control back its ordinary visual style.
    System.SetWindowTheme(control, nullptr, nullptr);
    return;
  }
  const wchar_t* subIds = nullptr;
  const wchar_t* look = DarkLookOf(control, subIds);
  System.SetWindowTheme(control, look, subIds);
}

TTheme& Theme() {
  static TTheme theme;
  return theme;
}

namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

}  // namespace

void FollowColoursEverywhere() {
  std::vector<HWND> windows;
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
  // The handles are gathered before any window is told, so what FollowColours does cannot disturb
  // the enumeration. FromHandle gives null for windows without an object of ours.
  for (HWND window : windows) {
    if (TWindow* object = TWindow::FromHandle(window)) object->FollowColours();
  }
}
