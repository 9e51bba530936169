#include "timer/Timer.h"

namespace {

constexpr std::uint32_t MillisecondsPerUnit = 100;

// True when tick `now` is at or after `due`. The tick count wraps after about
// 49.7 days, so the two are compared by their signed distance, which is right
// as long as they lie less than 2^31 ms (24.8 days) apart.
bool Reached(std::uint32_t now, std::uint32_t due) {
  return static_cast<std::int32_t>(now - due) >= 0;
}

std::uint32_t Interval(std::int32_t period) {
  return static_cast<std::uint32_t>(period) * MillisecondsPerUnit;
}

}  // namespace

TTimer::TTimer(std::int32_t period, TimerManager& manager) : Period(period), Owner(&manager) {
  Owner->AddTimer(this);
}

TTimer::TTimer(const TTimer& other) : Period(other.Period), Owner(other.Owner) {
  if (Owner != nullptr) Owner->AddTimer(this);
}

TTimer& TTimer::operator=(const TTimer& other) {
  Period = other.Period;
  Running = false;
  Due = 0;
  return *this;
}

TTimer::~TTimer() {
  // The destructor runs after the derived parts are gone, so this is TTimer's
  // own Stop; derived timers have nothing of their own to undo.
  if (Running) TTimer::Stop();
  if (Owner != nullptr) Owner->RemoveTimer(this);
}

void TTimer::Start() {
  if (Running || !Startable(Period) || Owner == nullptr) return;
  Due = Owner->System().TickCount() + Interval(Period);
  Running = true;
}

void TTimer::Stop() {
  if (!Running) return;
  Due = 0;
  Running = false;
}

void TTimer::SetPeriod(std::int32_t period) {
  if (!Startable(period) || period == Period) return;
  // A running timer keeps the moment of its last start as its reference.
  if (Running) Due += Interval(period) - Interval(Period);
  Period = period;
}

TMsgTimer::TMsgTimer(std::int32_t period, TWindow* window, std::uint32_t message,
                     TimerManager& manager)
    : TTimer(period, manager), Window(window), Message(message) {}

bool TMsgTimer::Fire(std::uint32_t now) {
  return Manager().System().PostTimerMessage(Window, Message, now);
}

bool TOneShotTimer::Fire(std::uint32_t now) {
  Stop();
  return TMsgTimer::Fire(now);
}

TimerManager::TimerManager(TTimerSystem& system) : Os(system) {}

TimerManager::~TimerManager() {
  if (SystemTimer != 0) Os.KillSystemTimer(SystemTimer);
  SystemTimer = 0;
  // Timers that outlive the manager (static ones destroyed after it) must not
  // reach back into it.
  for (TTimer* timer = Newest; timer != nullptr;) {
    TTimer* older = timer->Older;
    timer->Owner = nullptr;
    timer->Newer = timer->Older = nullptr;
    timer = older;
  }
  Newest = nullptr;
  Count = 0;
}

void TimerManager::AddTimer(TTimer* timer) {
  timer->Older = Newest;
  timer->Newer = nullptr;
  if (Newest != nullptr) Newest->Newer = timer;
  Newest = timer;
  if (++Count != 1) return;
  // No retry on failure: the next attempt is when the list grows from empty
  // to one again.
  SystemTimer = Os.CreateSystemTimer();
  if (SystemTimer == 0) Os.ReportNoSystemTimer();
}

void TimerManager::RemoveTimer(TTimer* timer) {
  if (timer == TickCurrent) TickCurrent = nullptr;
  if (timer == TickNext) TickNext = timer->Older;
  if (timer->Newer != nullptr) timer->Newer->Older = timer->Older;
  if (timer->Older != nullptr) timer->Older->Newer = timer->Newer;
  if (timer == Newest) Newest = timer->Older;
  timer->Newer = timer->Older = nullptr;
  if (--Count != 0) return;
  if (SystemTimer != 0) Os.KillSystemTimer(SystemTimer);
  SystemTimer = 0;
}

void TimerManager::Tick() {
  if (InTick) return;
  InTick = true;
  const std::uint32_t now = Os.TickCount();
  for (TTimer* timer = Newest; timer != nullptr; timer = TickNext) {
    TickCurrent = timer;
    TickNext = timer->Older;
    if (!timer->Running || !Reached(now, timer->Due)) continue;
    timer->Fire(now);
    // Fire may have destroyed or stopped the timer.
    if (TickCurrent == nullptr || !timer->Running) continue;
    // Missed periods are skipped: the next due time is the first whole period
    // after now, counted from the start.
    if (Reached(now, timer->Due)) {
      const std::uint32_t interval = Interval(timer->Period);
      timer->Due += ((now - timer->Due) / interval + 1) * interval;
    }
  }
  TickCurrent = TickNext = nullptr;
  InTick = false;
}
