#include "timer/win32/SystemTimer.h"

#include "platform/win32/Window.h"
#include "resources/Strings.h"
#include "resources/win32/Message.h"

std::uint32_t TSystemTimers::TickCount() {
  return GetTickCount();
}

std::uint32_t TSystemTimers::CreateSystemTimer() {
  // No window: the expiries arrive in this thread's queue and the message
  // loop dispatches them to the callback.
  return static_cast<std::uint32_t>(SetTimer(nullptr, 0, 100, TimerMgrCallback));
}

void TSystemTimers::KillSystemTimer(std::uint32_t id) {
  KillTimer(nullptr, id);
}

bool TSystemTimers::PostTimerMessage(TWindow* window, std::uint32_t message, std::uint32_t now) {
  // The handle is looked up now: the window may have been destroyed and made
  // again since the timer was created.
  const HWND handle = window != nullptr ? window->GetHandle() : nullptr;
  if (handle == nullptr) return false;
  return PostMessageA(handle, message, 0, static_cast<LPARAM>(now)) != FALSE;
}

void TSystemTimers::ReportNoSystemTimer() {
  VelMessageBox(nullptr, IDS_NO_SYSTEM_TIMER, TMessageKind::EnvironmentFailure);
}

TimerManager& TimerManager::Program() {
  // Built on first use, so that no other static object can reach it before
  // it exists; the system outlives the manager.
  static TSystemTimers system;
  static TimerManager manager(system);
  return manager;
}

TimerManager& TTimer::ProgramManager() {
  return TimerManager::Program();
}

extern "C" void CALLBACK TimerMgrCallback(HWND, UINT, UINT_PTR, DWORD) {
  TimerManager::Program().Tick();
}

// The export directive travels in this object file, so whatever links it
// exports the callback by its plain name and needs no option of its own.
#if defined(__GNUC__)
__asm__(".section .drectve\n\t.ascii \" -export:TimerMgrCallback=TimerMgrCallback@16\"\n\t.text");
#elif defined(_MSC_VER)
#pragma comment(linker, "/EXPORT:TimerMgrCallback=_TimerMgrCallback@16")
#endif
