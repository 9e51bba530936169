/*
 * Finds the newer resolution calls of Windows by name at run time and wraps each in a function
 * with an older way to fall back on. The fallbacks form a chain: a window or monitor without an
 * answer of its own gets SystemDpi, which in turn falls back on the screen's device context. Fonts
 * and metrics read from the system are taken as made for SystemDpi and scaled from there.
 * TScaledFont keeps such a scaled copy for a window and deletes it one change late.
 */
#include "platform/win32/Dpi.h"

namespace {

template <class TFunction>
TFunction SystemFunction(const char* module, const char* name) {
  // A module loaded here is not freed again, so the address stays good for the static variables
  // the callers keep it in.
  HMODULE handle = ::GetModuleHandleA(module);
  if (!handle) handle = ::LoadLibraryA(module);
  return handle
             ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(::GetProcAddress(handle, name)))
             : nullptr;
}

unsigned ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : DefaultDpi;
}

NONCLIENTMETRICSA SystemNonClientMetrics() {
  NONCLIENTMETRICSA metrics{};
  // The system tells the version of the structure by cbSize, so it has to be set before the call.
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    // Systems before Vista know the structure without the padded border.
    metrics.cbSize = sizeof metrics - sizeof metrics.iPaddedBorderWidth;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  }
  return metrics;
}

LOGFONTA ScaledLogFont(LOGFONTA font, unsigned dpi) {
  font.lfHeight = ScaleBetween(font.lfHeight, SystemDpi(), dpi);
  // Usually 0, which leaves the width to the font mapper and stays 0 when scaled.
  font.lfWidth = ScaleBetween(font.lfWidth, SystemDpi(), dpi);
  return font;
}

}  // namespace

unsigned SystemDpi() {
  using TGetDpiForSystem = UINT(WINAPI*)();
  // Looked up on the first call; a null result is kept too, so a system without the function is
  // not searched again.
  static const auto getDpiForSystem =
      SystemFunction<TGetDpiForSystem>("user32.dll", "GetDpiForSystem");
  if (getDpiForSystem) {
    if (const UINT dpi = getDpiForSystem()) return dpi;
  }
  return ScreenDpi();
}

unsigned WindowDpi(HWND window) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow =
      SystemFunction<TGetDpiForWindow>("user32.dll", "GetDpiForWindow");
  if (getDpiForWindow && window) {
    if (const UINT dpi = getDpiForWindow(window)) return dpi;
  }
  return SystemDpi();
}

unsigned MonitorDpi(HMONITOR monitor) {
  // MDT_EFFECTIVE_DPI: the resolution windows are drawn at there.
  using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpiForMonitor =
      SystemFunction<TGetDpiForMonitor>("shcore.dll", "GetDpiForMonitor");
  UINT x = 0, y = 0;
  if (getDpiForMonitor && monitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) && y) return y;
  return SystemDpi();
}

int SystemMetricForDpi(int index, unsigned dpi) {
  using TGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);
  static const auto getSystemMetricsForDpi =
      SystemFunction<TGetSystemMetricsForDpi>("user32.dll", "GetSystemMetricsForDpi");
  if (getSystemMetricsForDpi) return getSystemMetricsForDpi(index, dpi);
  return ScaleBetween(::GetSystemMetrics(index), SystemDpi(), dpi);
}

LOGFONTA MessageLogFont(unsigned dpi) {
  return ScaledLogFont(SystemNonClientMetrics().lfMessageFont, dpi);
}

LOGFONTA StatusLogFont(unsigned dpi) {
  return ScaledLogFont(SystemNonClientMetrics().lfStatusFont, dpi);
}

namespace {

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, RECT*, LPARAM found) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoA(handle, &info)) {
    // found carries the address of the vector in Monitors. A monitor whose details cannot be read
    // is left out, and the enumeration goes on.
    reinterpret_cast<std::vector<TMonitor>*>(found)->push_back(
        TMonitor{ToScreenRect(info.rcMonitor), ToScreenRect(info.rcWork), MonitorDpi(handle)});
  }
  return TRUE;
}

}  // namespace

std::vector<TMonitor> Monitors() {
  std::vector<TMonitor> monitors;
  ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

TScreenRect WorkAreaAtMouse() {
  POINT mouse{0, 0};
  ::GetCursorPos(&mouse);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoA(::MonitorFromPoint(mouse, MONITOR_DEFAULTTOPRIMARY), &info))
    return ToScreenRect(info.rcWork);
  // Should the work area be refused as well, the whole primary screen stands in for it.
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return ToScreenRect(work);
}

TScreenRect ToScreenRect(const RECT& rect) {
  return TScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

RECT ToRect(const TScreenRect& rect) {
  return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

TScaledFont::~TScaledFont() {
  if (Scaled) ::DeleteObject(Scaled);
  if (Retired) ::DeleteObject(Retired);
}

HFONT TScaledFont::Take(HFONT given, unsigned dpi) {
  // Given stays the original font here, so Rescale scales from that and not from a copy, and
  // rounding does not add up.
  if (given && given == Scaled) return Scaled;
  // The copy before last: the window has long taken another font since.
  if (Retired) ::DeleteObject(Retired);
  // After calls for 144 and then 192, the copy for 144 waits here and is deleted by the next call
  // that gets this far.
  Retired = Scaled;
  Given = given;
  Scaled = nullptr;
  LOGFONTA font{};
  // GetObjectA answers the full size for a real font. For anything else no copy is made and the
  // given handle goes back unchanged.
  if (given && dpi != SystemDpi() && ::GetObjectA(given, sizeof font, &font) == sizeof font) {
    const LOGFONTA scaled = ScaledLogFont(font, dpi);
    Scaled = ::CreateFontIndirectA(&scaled);
  }
  return Scaled ? Scaled : given;
}
