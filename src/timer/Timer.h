// Program timers: any number of periodic or one-shot timers multiplexed onto
// one 100 ms system timer by the program's one TimerManager.
#pragma once

#include <cstddef>
#include <cstdint>

// The window that receives a message timer's message. Only the Win32 side
// knows what it is; here it is an opaque target, looked up at each firing.
class TWindow;

// What the manager needs from the operating system.
class TTimerSystem {
public:
  virtual ~TTimerSystem() = default;

  // Milliseconds since system start, wrapping at 2^32.
  virtual std::uint32_t TickCount() = 0;
  // Creates the repeating 100 ms system timer whose expiries call Tick on
  // the manager; answers its id, 0 on failure.
  virtual std::uint32_t CreateSystemTimer() = 0;
  virtual void KillSystemTimer(std::uint32_t id) = 0;
  // Posts (never sends) `message` with wParam 0 and lParam `now` to the
  // window's handle; false when the window is gone or the post failed.
  virtual bool PostTimerMessage(TWindow* window, std::uint32_t message, std::uint32_t now) = 0;
  // Tells the user that no system timer could be had.
  virtual void ReportNoSystemTimer() = 0;
};

class TimerManager;

// Abstract base of all program timers. A timer is in its manager's list for
// as long as the object exists, running or not.
class TTimer {
public:
  // Periods are in units of 100 ms. A period below 1, or one too long to
  // compare across the tick count's wrap (MaxPeriod), can never be started.
  static constexpr std::int32_t MaxPeriod = 0x7fffffff / 100;

  // The default manager is the program's one (see TimerManager::Program).
  explicit TTimer(std::int32_t period, TimerManager& manager = ProgramManager());
  // Takes the other timer's period and manager only; starts stopped.
  TTimer(const TTimer& other);
  // Copies the period and stops without calling Stop; list membership stays.
  TTimer& operator=(const TTimer& other);
  virtual ~TTimer();

  // Called by the manager with the tick count of this pass; the answer (the
  // result of posting, for message timers) is ignored there.
  virtual bool Fire(std::uint32_t now) = 0;
  virtual void Start();
  virtual void Stop();
  virtual void SetPeriod(std::int32_t period);

  std::int32_t GetPeriod() const { return Period; }
  bool IsRunning() const { return Running; }
  // Tick count at or after which the timer fires next; 0 while stopped.
  std::uint32_t GetDue() const { return Due; }

protected:
  TimerManager& Manager() const { return *Owner; }
  // TimerManager::Program(), usable before TimerManager is complete; defined
  // beside it by the Windows side.
  static TimerManager& ProgramManager();

private:
  friend class TimerManager;
  static bool Startable(std::int32_t period) { return period >= 1 && period <= MaxPeriod; }

  bool Running = false;
  std::int32_t Period;
  std::uint32_t Due = 0;
  TimerManager* Owner;
  // The manager's list is intrusive, so a tick never allocates.
  TTimer* Newer = nullptr;
  TTimer* Older = nullptr;
};

// A timer that posts a window message each time it fires and keeps running.
class TMsgTimer : public TTimer {
public:
  TMsgTimer(std::int32_t period, TWindow* window, std::uint32_t message,
            TimerManager& manager = ProgramManager());

  bool Fire(std::uint32_t now) override;

  TWindow* GetWindow() const { return Window; }
  std::uint32_t GetMessageNumber() const { return Message; }

private:
  TWindow* Window;  // not owned
  std::uint32_t Message;
};

// A message timer that stops itself as it fires: one firing per Start.
class TOneShotTimer : public TMsgTimer {
public:
  using TMsgTimer::TMsgTimer;

  bool Fire(std::uint32_t now) override;
};

// Runs every live timer from one system timer, which exists exactly while at
// least one timer exists (and its creation succeeded). Not polymorphic.
class TimerManager {
public:
  explicit TimerManager(TTimerSystem& system);
  // Kills the system timer and lets go of the timers still alive; they are
  // not destroyed and can no longer be started.
  ~TimerManager();
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  // The program's one manager over the operating system's timer. Defined by
  // the Windows side (timer/win32); portable code and its tests make their own.
  static TimerManager& Program();

  // Called by the timers' constructors and destructors.
  void AddTimer(TTimer* timer);
  void RemoveTimer(TTimer* timer);

  // One expiry of the system timer: fires every running timer that is due,
  // at most once each. A tick started from inside a Fire is ignored.
  void Tick();

  // 0 while no system timer exists.
  std::uint32_t SystemTimerId() const { return SystemTimer; }
  std::size_t TimerCount() const { return Count; }
  TTimerSystem& System() const { return Os; }

private:
  TTimerSystem& Os;
  std::uint32_t SystemTimer = 0;
  TTimer* Newest = nullptr;
  std::size_t Count = 0;
  bool InTick = false;
  // During a tick: the timer being fired and the one to visit next, kept
  // valid when a Fire destroys either of them.
  TTimer* TickCurrent = nullptr;
  TTimer* TickNext = nullptr;
};
