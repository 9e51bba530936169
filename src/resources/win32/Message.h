// The program's one message routine: texts come from the string table with
// "%1" to "%3" filled in and are shown in a box captioned "Vel" whose icon,
// beep and buttons follow from the kind of message.
#pragma once

#include <windows.h>

#include <string>

enum class TMessageKind {
  UserError,           // exclamation icon, after the exclamation beep
  QuietUserError,      // exclamation icon, without the beep
  Confirmation,        // question icon, the caller's buttons (Yes and No unless given)
  EnvironmentFailure,  // stop icon, after the stop beep
  Information,         // information icon
};

// Shows string-table entry stringId with its placeholders replaced; returns
// the button that closed the box (IDOK, IDYES, ...), 0 when no box could be shown.
int VelMessageBox(HWND owner, unsigned stringId, TMessageKind kind,
                  const std::string& arg1 = std::string(), const std::string& arg2 = std::string(),
                  const std::string& arg3 = std::string());

// A confirmation with the given MB_ button set, for example MB_YESNOCANCEL.
int VelConfirm(HWND owner, unsigned stringId, UINT buttons, const std::string& arg1 = std::string(),
               const std::string& arg2 = std::string(), const std::string& arg3 = std::string());

// The same for a text that is already complete. buttons 0: the kind's own.
int VelMessageText(HWND owner, const std::string& text, TMessageKind kind, UINT buttons = 0);

// The system's description of a Win32 error code, without the trailing line
// break; "Error <code>" when the system has none.
std::string SystemErrorText(DWORD errorCode);
