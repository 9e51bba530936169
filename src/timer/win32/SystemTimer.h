// The Windows side of the program timers: one window-less system timer,
// the tick count and posted messages.
#pragma once

#include <windows.h>

#include "timer/Timer.h"

class TSystemTimers : public TTimerSystem {
public:
  std::uint32_t TickCount() override;
  std::uint32_t CreateSystemTimer() override;
  void KillSystemTimer(std::uint32_t id) override;
  bool PostTimerMessage(TWindow* window, std::uint32_t message, std::uint32_t now) override;
  void ReportNoSystemTimer() override;
};

// The timer procedure of the system timer; it ticks the program's manager.
// The executable exports it under exactly this name, without the @16 that a
// __stdcall function's exported name would otherwise carry (SystemTimer.cpp).
extern "C" void CALLBACK TimerMgrCallback(HWND window, UINT message, UINT_PTR id, DWORD time);
