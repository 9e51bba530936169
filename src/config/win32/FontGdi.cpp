// The GDI side of UFont and the font chooser.
#include <windows.h>

#include <commdlg.h>

#include <cstring>

#include "config/Font.h"
#include "config/win32/DefaultFont.h"
#include "config/win32/FontDialog.h"
#include "platform/win32/Dialog.h"

namespace {

// Gives UFont a plain function to keep in DeleteHandle, set wherever a font comes to own its
// handle.
void DeleteFontHandle(HFONT handle) {
  DeleteObject(handle);
}

// Names the unit of the context's logical coordinates for UFont::LogicalHeight. The metric modes,
// among others, fall under Other.
UFont::TMapping MappingOf(HDC deviceContext) {
  switch (GetMapMode(deviceContext)) {
    case MM_TEXT:
      return UFont::TMapping::Pixels;
    case MM_LOENGLISH:
      return UFont::TMapping::LoEnglish;
    case MM_HIENGLISH:
      return UFont::TMapping::HiEnglish;
    default:
      return UFont::TMapping::Other;
  }
}

// Without a context the font is meant for the screen.
LOGFONTA MakeLogFont(const UFont& font, HDC deviceContext) {
  // `screen` stays null when the caller passed a context, so the release at the end gives back
  // only what was taken here.
  HDC screen = deviceContext == nullptr ? GetDC(nullptr) : nullptr;
  HDC measured = deviceContext != nullptr ? deviceContext : screen;
  LOGFONTA logFont;
  std::memset(&logFont, 0, sizeof logFont);
  const std::string& face = font.FaceName();
  // Copies at most 31 characters into the field of 32; the memset above supplies the terminator.
  std::memcpy(
      logFont.lfFaceName, face.c_str(),
      face.size() < sizeof logFont.lfFaceName ? face.size() : sizeof logFont.lfFaceName - 1);
  // The height depends on the resolution of the measured device, so one font size gives different
  // heights for a screen and a printer.
  logFont.lfHeight =
      UFont::LogicalHeight(font.Size(), MappingOf(measured), GetDeviceCaps(measured, LOGPIXELSY));
  logFont.lfWeight = (font.Style() & UFont::Bold) ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = (font.Style() & UFont::Italic) ? TRUE : FALSE;
  logFont.lfStrikeOut = (font.Style() & UFont::Strikeout) ? TRUE : FALSE;
  logFont.lfUnderline = (font.Style() & UFont::Underline) ? TRUE : FALSE;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return logFont;
}

// Opens the font dialog over its owner, as the program's own dialogs open.
UINT_PTR CALLBACK FontDialogHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  CenterOverOwner(dialog);
  return TRUE;
}

}  // namespace

// The handle belongs to the static object, so callers must not delete it. The query runs once; if
// it fails, later calls return null as well.
HFONT MessageFont() {
  // Deleted at the end of the run, after the windows that use it.
  static const struct TMessageFont {
    TMessageFont() {
      NONCLIENTMETRICSA metrics;
      std::memset(&metrics, 0, sizeof metrics);
      // The system tells the version of the structure by its size, so this must be set before the
      // call.
      metrics.cbSize = sizeof metrics;
      if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        Handle = CreateFontIndirectA(&metrics.lfMessageFont);
    }
    ~TMessageFont() {
      if (Handle) DeleteObject(Handle);
    }
    HFONT Handle = nullptr;
  } font;
  return font.Handle;
}

// A borrowed handle gets no DeleteHandle here and stays the caller's to delete.
UFont::UFont(HFONT handle, bool ownsHandle) : FontHandle(handle), OwnsHandle(ownsHandle) {
  if (ownsHandle) DeleteHandle = DeleteFontHandle;
}

// Makes the handle at the first call and keeps it. The context of that call fixes the height;
// contexts passed later have no effect.
HFONT UFont::GetHandle(HDC deviceContext) {
  if (FontHandle == nullptr) {
    const LOGFONTA logFont = MakeLogFont(*this, deviceContext);
    DeleteHandle = DeleteFontHandle;
    FontHandle = CreateFontIndirectA(&logFont);
    OwnsHandle = true;
  }
  return FontHandle;
}

// Returns the font the window had, null for the system font, which is why it is asked for before
// the new one is set. The window does not copy the font, so this object must outlive its use
// there.
HFONT UFont::ApplyTo(HWND window) {
  HDC deviceContext = GetDC(window);
  HFONT handle = GetHandle(deviceContext);
  ReleaseDC(window, deviceContext);
  HFONT previous = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
  return previous;
}

std::unique_ptr<UFont> ChooseFontDialog(HWND parent, HDC printer, const UFont* initial) {
  LOGFONTA logFont;
  std::memset(&logFont, 0, sizeof logFont);
  CHOOSEFONTA choose;
  std::memset(&choose, 0, sizeof choose);
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = parent;
  choose.hDC = printer;
  choose.lpLogFont = &logFont;
  // Effects carry the strikeout and underline choices.
  choose.Flags = CF_LIMITSIZE | CF_EFFECTS | CF_ENABLEHOOK |
                 (printer != nullptr ? CF_PRINTERFONTS : CF_SCREENFONTS);
  choose.lpfnHook = FontDialogHook;
  choose.nSizeMin = 6;
  choose.nSizeMax = 72;
  if (initial != nullptr) {
    // The chooser reads a height at the screen's resolution whatever
    // device it lists the fonts of: a printer's height would show there
    // several times too large.
    logFont = MakeLogFont(*initial, nullptr);
    choose.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
  if (!ChooseFontA(&choose)) return nullptr;

  std::uint32_t style = 0;
  if (logFont.lfWeight > FW_NORMAL) style |= UFont::Bold;
  if (logFont.lfItalic) style |= UFont::Italic;
  if (logFont.lfStrikeOut) style |= UFont::Strikeout;
  if (logFont.lfUnderline) style |= UFont::Underline;
  // The point size comes in tenths: twice that is twips.
  return std::make_unique<UFont>(std::string(logFont.lfFaceName), choose.iPointSize * 2, style);
}
