/*
 * Derives a box's icon, beep and buttons from the kind of message and shows it through
 * MessageBoxA. The string-table functions fill in their text first and pass it to VelMessageText,
 * where all three are settled. SystemErrorText only builds a text and shows nothing.
 */
#include "resources/win32/Message.h"

#include "resources/Strings.h"

namespace {

const char Caption[] = "Vel";

UINT IconOf(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::UserError:
    case TMessageKind::QuietUserError:
      return MB_ICONEXCLAMATION;
    case TMessageKind::Confirmation:
      return MB_ICONQUESTION;
    case TMessageKind::EnvironmentFailure:
      return MB_ICONSTOP;
    case TMessageKind::Information:
      return MB_ICONINFORMATION;
  }
  return 0;
}

UINT DefaultButtons(TMessageKind kind) {
  return kind == TMessageKind::Confirmation ? MB_YESNO : MB_OK;
}

}  // namespace

int VelMessageText(HWND owner, const std::string& text, TMessageKind kind, UINT buttons) {
  if (kind == TMessageKind::UserError) MessageBeep(MB_ICONEXCLAMATION);
  if (kind == TMessageKind::EnvironmentFailure) MessageBeep(MB_ICONHAND);
  // MB_OK is itself 0, so an explicit MB_OK for a Confirmation also becomes MB_YESNO.
  if (buttons == 0) buttons = DefaultButtons(kind);
  // The mask keeps only the button set, so icon or default-button bits in buttons have no effect.
  return MessageBoxA(owner, text.c_str(), Caption, (buttons & MB_TYPEMASK) | IconOf(kind));
}

int VelMessageBox(HWND owner, unsigned stringId, TMessageKind kind, const std::string& arg1,
                  const std::string& arg2, const std::string& arg3) {
  return VelMessageText(owner, FormatText(stringId, arg1, arg2, arg3), kind);
}

int VelConfirm(HWND owner, unsigned stringId, UINT buttons, const std::string& arg1,
               const std::string& arg2, const std::string& arg3) {
  return VelMessageText(owner, FormatText(stringId, arg1, arg2, arg3), TMessageKind::Confirmation,
                        buttons);
}

std::string SystemErrorText(DWORD errorCode) {
  char* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call takes the address of the pointer, hence the cast,
  // and the buffer must be released with LocalFree. No arguments are passed, so inserts such as %1
  // have to stay as they are.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, errorCode, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer) text.assign(buffer, length);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) text = "Error " + std::to_string(errorCode);
  return text;
}
