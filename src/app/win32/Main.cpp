// Entry point of vel32.exe: runs the application object and shows what
// escapes it, so that the user learns why the program ended.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "app/win32/VelApp.h"

namespace {

void ShowFatal(const char* text, const char* caption) {
  MessageBeep(MB_ICONHAND);
  MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

[[noreturn]] void TerminateHandler() {
  ShowFatal("Unexpected Exception detected!", "FATAL ERROR");
  std::abort();
}

// The status the program ends with after an exception reached the entry point.
constexpr int UncaughtExceptionStatus = 3;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::set_terminate(TerminateHandler);
  try {
    auto app = std::make_unique<VelApp>(__argc, __argv);
    return app->Run();
  } catch (const std::exception& error) {
    ShowFatal(error.what(), "Uncaught Exception");
  } catch (...) {
    ShowFatal("Unknown Exception!", "Uncaught Exception");
  }
  return UncaughtExceptionStatus;
}
