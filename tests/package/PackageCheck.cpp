// The Win32 side of the package tests: runs installers and uninstallers with
// or without elevation, and checks that a Vel started from a command line or
// opened through its file association shows its main window with the
// expected caption and closes cleanly.
//
//   vel_package_check run [--limited] COMMANDLINE
//       runs COMMANDLINE to its end and exits with its exit code
//   vel_package_check window [--limited] CAPTION COMMANDLINE
//       starts COMMANDLINE; 0 when its main window shows CAPTION and it ends
//       cleanly on WM_CLOSE
//   vel_package_check open CAPTION DOCUMENT
//       the same for DOCUMENT opened as Explorer opens it
//   vel_package_check during [--limited] CAPTION PROGRAMLINE COMMANDLINE
//       starts PROGRAMLINE, and once its main window shows CAPTION runs
//       COMMANDLINE to its end; prints "exit code N" of COMMANDLINE, and
//       passes when the program then ends cleanly on WM_CLOSE
//
// --limited runs without elevation. COMMANDLINE is one argument, passed to
// CreateProcess as it stands: the installers' /D= and _?= take unquoted
// paths, which no quoting of separate arguments gives. Exit codes of the
// checks themselves: 0 passed, 1 failed, 2 could not check.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VelDriver.h"

namespace {

using e2e::ClassName;
using e2e::WindowText;

constexpr int Passed = 0;
constexpr int Failed = 1;
constexpr int Unchecked = 2;

// An installer or uninstaller run, and the program's start under Wine.
constexpr DWORD RunTimeout = 120000;
constexpr DWORD WindowTimeout = 30000;
constexpr DWORD ExitTimeout = 15000;

std::string SystemError(DWORD code) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string result = text;
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return "error " + std::to_string(code) + (result.empty() ? "" : " (" + result + ")");
}

class THandle {
public:
  explicit THandle(HANDLE handle = nullptr) : Handle(handle) {}
  ~THandle() {
    if (Handle) CloseHandle(Handle);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return Handle; }
  HANDLE* Out() { return &Handle; }

private:
  HANDLE Handle;
};

bool Elevated(HANDLE token) {
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated;
}

// A primary token without elevation for a child: this process's own when it
// is not elevated, else the filtered token linked to its elevated one.
bool LimitedToken(THandle& limited, std::string& error) {
  THandle own;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY,
                        own.Out())) {
    error = "OpenProcessToken: " + SystemError(GetLastError());
    return false;
  }
  HANDLE source = own.Get();
  TOKEN_LINKED_TOKEN linked = {};
  THandle linkedToken;
  if (Elevated(own.Get())) {
    DWORD size = 0;
    if (!GetTokenInformation(own.Get(), TokenLinkedToken, &linked, sizeof linked, &size)) {
      error = "no token without elevation: " + SystemError(GetLastError());
      return false;
    }
    *linkedToken.Out() = linked.LinkedToken;
    source = linked.LinkedToken;
  }
  if (!DuplicateTokenEx(source, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary,
                        limited.Out())) {
    error = "DuplicateTokenEx: " + SystemError(GetLastError());
    return false;
  }
  if (Elevated(limited.Get())) {
    error = "the token without elevation is elevated";
    return false;
  }
  return true;
}

// Starts `commandLine` as it stands, with `token` when one is given.
bool Start(const std::string& commandLine, HANDLE token, PROCESS_INFORMATION& process,
           std::string& error) {
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  const BOOL started = token ? CreateProcessAsUserA(token, nullptr, buffer.data(), nullptr, nullptr,
                                                    FALSE, 0, nullptr, nullptr, &startup, &process)
                             : CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0,
                                              nullptr, nullptr, &startup, &process);
  if (!started) {
    error = "cannot start " + commandLine + ": " + SystemError(GetLastError());
    return false;
  }
  return true;
}

// Starts `commandLine`, without elevation when `limited`; false with a message.
bool StartAs(const std::string& commandLine, bool limited, PROCESS_INFORMATION& process) {
  THandle token;
  std::string error;
  if ((limited && !LimitedToken(token, error)) ||
      !Start(commandLine, token.Get(), process, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return true;
}

int RunToEnd(const std::string& commandLine, bool limited) {
  PROCESS_INFORMATION process = {};
  if (!StartAs(commandLine, limited, process)) return Unchecked;
  THandle processHandle(process.hProcess), threadHandle(process.hThread);
  if (WaitForSingleObject(process.hProcess, RunTimeout) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    std::fprintf(stderr, "%s did not end within %lu s\n", commandLine.c_str(),
                 static_cast<unsigned long>(RunTimeout / 1000));
    return Unchecked;
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}

struct TTopLevel {
  DWORD ProcessId;
  HWND Main = nullptr;
  HWND Box = nullptr;  // a message box or dialog
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<TTopLevel*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.ProcessId || !IsWindowVisible(window)) return TRUE;
  if (ClassName(window) == "#32770") {
    search.Box = window;
  } else if (GetMenu(window)) {
    search.Main = window;
  }
  return TRUE;
}

// What a box says: its caption and its first static text.
std::string DescribeBox(HWND box) {
  std::string text = "\"" + WindowText(box) + "\"";
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassName(child) == "Static" && !WindowText(child).empty()) {
      text += ": \"" + WindowText(child) + "\"";
      break;
    }
  }
  return text;
}

// Waits for the process's main window to show `caption`; null (with the
// reason on standard error) when it does not.
HWND WaitForMain(HANDLE process, DWORD processId, const std::string& caption) {
  const DWORD start = GetTickCount();
  std::string seen = "no main window";
  for (;;) {
    TTopLevel found{processId};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&found));
    if (found.Box) {
      // The program has something to say instead of showing the document.
      std::fprintf(stderr, "the program shows %s\n", DescribeBox(found.Box).c_str());
      return nullptr;
    }
    if (found.Main) {
      seen = "caption \"" + WindowText(found.Main) + "\"";
      if (WindowText(found.Main) == caption) return found.Main;
    }
    if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) {
      std::fprintf(stderr, "the program ended before showing \"%s\" (%s)\n", caption.c_str(),
                   seen.c_str());
      return nullptr;
    }
    if (GetTickCount() - start > WindowTimeout) {
      std::fprintf(stderr, "no main window with \"%s\" (%s)\n", caption.c_str(), seen.c_str());
      return nullptr;
    }
  }
}

// Closes `main` (when there is one) and waits for a clean end. The process
// is ended whatever happens.
int CloseMain(HANDLE process, HWND main, const std::string& caption) {
  int result = Failed;
  if (main) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD status = 0;
    if (WaitForSingleObject(process, ExitTimeout) != WAIT_OBJECT_0) {
      std::fprintf(stderr, "the program did not end on WM_CLOSE\n");
    } else if (GetExitCodeProcess(process, &status) && status != 0) {
      std::fprintf(stderr, "the program ended with %lu\n", static_cast<unsigned long>(status));
    } else {
      std::printf("shown: \"%s\"\n", caption.c_str());
      result = Passed;
    }
  }
  if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, ExitTimeout);
  }
  return result;
}

int CheckWindow(HANDLE process, DWORD processId, const std::string& caption) {
  return CloseMain(process, WaitForMain(process, processId, caption), caption);
}

int WindowOfCommand(const std::string& caption, const std::string& commandLine, bool limited) {
  PROCESS_INFORMATION process = {};
  if (!StartAs(commandLine, limited, process)) return Unchecked;
  THandle processHandle(process.hProcess), threadHandle(process.hThread);
  return CheckWindow(process.hProcess, process.dwProcessId, caption);
}

int CommandDuring(const std::string& caption, const std::string& programLine,
                  const std::string& commandLine, bool limited) {
  PROCESS_INFORMATION process = {};
  if (!StartAs(programLine, limited, process)) return Unchecked;
  THandle processHandle(process.hProcess), threadHandle(process.hThread);
  const HWND main = WaitForMain(process.hProcess, process.dwProcessId, caption);
  if (!main) {
    CloseMain(process.hProcess, nullptr, caption);
    return Unchecked;
  }
  const int status = RunToEnd(commandLine, limited);
  std::printf("exit code %d\n", status);
  std::fflush(stdout);
  return CloseMain(process.hProcess, main, caption);
}

int WindowOfDocument(const std::string& caption, const std::string& document) {
  SHELLEXECUTEINFOA execute = {};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  execute.lpVerb = "open";
  execute.lpFile = document.c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExA(&execute)) {
    std::fprintf(stderr, "the shell cannot open %s: %s\n", document.c_str(),
                 SystemError(GetLastError()).c_str());
    return Failed;
  }
  if (!execute.hProcess) {
    std::fprintf(stderr, "the shell started no process for %s\n", document.c_str());
    return Failed;
  }
  THandle processHandle(execute.hProcess);
  return CheckWindow(execute.hProcess, GetProcessId(execute.hProcess), caption);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string mode = arguments.empty() ? "" : arguments[0];
  const bool limited = arguments.size() > 1 && arguments[1] == "--limited";
  if (limited) arguments.erase(arguments.begin() + 1);
  if (mode == "run" && arguments.size() == 2) return RunToEnd(arguments[1], limited);
  if (mode == "window" && arguments.size() == 3) {
    return WindowOfCommand(arguments[1], arguments[2], limited);
  }
  if (mode == "open" && !limited && arguments.size() == 3) {
    return WindowOfDocument(arguments[1], arguments[2]);
  }
  if (mode == "during" && arguments.size() == 4) {
    return CommandDuring(arguments[1], arguments[2], arguments[3], limited);
  }
  std::fprintf(stderr,
               "usage: vel_package_check run [--limited] COMMANDLINE\n"
               "       vel_package_check window [--limited] CAPTION COMMANDLINE\n"
               "       vel_package_check open CAPTION DOCUMENT\n"
               "       vel_package_check during [--limited] CAPTION PROGRAMLINE COMMANDLINE\n");
  return Unchecked;
}
