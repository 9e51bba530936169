/*
 * Drives TimerManager and its timers without real time or windows. A fake system supplies the tick
 * count and records what the manager asks of it, and the fixture's TickAt moves that clock and
 * runs one expiry. Timers register with the manager when constructed, are given a due time by
 * Start, and fire from Tick once that time is reached. Ticks are milliseconds and periods are
 * tenths of a second, so period 150 started at tick 1000 is due at 16000. The tests then look at
 * the recorded firings, posts and created or killed system timers.
 */
#include "timer/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The operating system as the manager sees it, with the clock in the test's hand.
class FakeTimerSystem : public TTimerSystem {
public:
  // One call of PostTimerMessage with its arguments as received.
  struct TPost {
    TWindow* Window;
    std::uint32_t Message;
    std::uint32_t Now;
  };

  std::uint32_t TickCount() override { return Now; }
  // Counts failed attempts too, so a test can tell a retry from no attempt. Zero stands for
  // failure and does not use up an id: the first success yields 7 and the next 8.
  std::uint32_t CreateSystemTimer() override {
    ++Creates;
    return FailCreate ? 0 : NextId++;
  }
  void KillSystemTimer(std::uint32_t id) override { Killed.push_back(id); }
  // The post is recorded even when it is made to fail, which lets a test see that the timer did
  // try.
  bool PostTimerMessage(TWindow* window, std::uint32_t message, std::uint32_t now) override {
    Posts.push_back({window, message, now});
    return PostSucceeds;
  }
  void ReportNoSystemTimer() override { ++Reports; }

  // Starting tick of every test; the due times written out below build on it.
  std::uint32_t Now = 1000;
  bool FailCreate = false;
  bool PostSucceeds = true;
  std::uint32_t NextId = 7;
  int Creates = 0;
  int Reports = 0;
  std::vector<std::uint32_t> Killed;
  std::vector<TPost> Posts;
};

// A timer that records its firings and can run an action from inside Fire.
class TProbeTimer : public TTimer {
public:
  using TTimer::TTimer;

  // The firing is recorded before OnFire runs, because the action may destroy this timer. After
  // the action no member may be touched, and the constant return value respects that.
  bool Fire(std::uint32_t now) override {
    Fired.push_back(now);
    if (OnFire) OnFire();
    return true;
  }
  // Counts calls that arrive through the virtual function, so a test can tell them from the base
  // class stopping a timer directly.
  void Stop() override {
    ++Stops;
    TTimer::Stop();
  }

  std::vector<std::uint32_t> Fired;
  std::function<void()> OnFire;
  int Stops = 0;
};

// Any distinct address serves: the portable side never looks inside a window.
TWindow* FakeWindow(int& anchor) {
  // The pointer is compared and passed on but must not be dereferenced, since no TWindow lives at
  // that address.
  return reinterpret_cast<TWindow*>(&anchor);
}

class TimerTest : public ::testing::Test {
protected:
  // Moves the clock to `now` and runs one system-timer expiry.
  void TickAt(std::uint32_t now) {
    // The clock has to move first, as Tick asks the system for the current time.
    System.Now = now;
    Manager.Tick();
  }

  // Declared before Manager, so it is built first and destroyed last; the manager holds on to it
  // and may still need to kill its system timer while being destroyed.
  FakeTimerSystem System;
  TimerManager Manager{System};
};

// A period must lie between 1 and MaxPeriod. Start on any other leaves the timer stopped with due
// time 0 and reports nothing.
TEST_F(TimerTest, OnlyUsablePeriodsStart) {
  struct Case {
    std::int32_t Period;
    bool Starts;
  } const cases[] = {
      {0, false},
      {-1, false},
      {-150, false},
      {TTimer::MaxPeriod + 1, false},
      {1, true},
      {150, true},
      {TTimer::MaxPeriod, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Period);
    TProbeTimer timer(c.Period, Manager);
    timer.Start();
    EXPECT_EQ(timer.IsRunning(), c.Starts);
    EXPECT_EQ(timer.GetDue(),
              c.Starts ? System.Now + static_cast<std::uint32_t>(c.Period) * 100u : 0u);
  }
}

// A second Start must not restart the period. At tick 9000 a restart would move the due time to
// 24000, but it has to stay at 16000.
TEST_F(TimerTest, StartOnARunningTimerKeepsItsDueTime) {
  TProbeTimer timer(150, Manager);
  timer.Start();
  TickAt(9000);
  timer.Start();
  EXPECT_EQ(timer.GetDue(), 16000u);
  TickAt(15900);
  EXPECT_TRUE(timer.Fired.empty());
  TickAt(16000);
  EXPECT_EQ(timer.Fired, std::vector<std::uint32_t>{16000});
}

TEST_F(TimerTest, StopClearsTheDueTimeAndStopsFiring) {
  TProbeTimer timer(10, Manager);
  timer.Start();
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.GetDue(), 0u);
  TickAt(100000);
  EXPECT_TRUE(timer.Fired.empty());
}

// The due time is recomputed from the start and not from the moment of the change: 1000 plus 100
// tenths gives 11000. Values of zero or below leave both period and due time alone, and a stopped
// timer stays stopped.
TEST_F(TimerTest, SetPeriodMovesTheDueTimeOfARunningTimer) {
  // Started at tick 1000 with period 150, so due at 16000.
  struct Case {
    const char* Name;
    bool Running;
    std::int32_t NewPeriod;
    std::int32_t PeriodAfter;
    std::uint32_t DueAfter;
  } const cases[] = {
      {"shorter moves it earlier", true, 100, 100, 11000},
      {"longer moves it later", true, 200, 200, 21000},
      {"zero is ignored", true, 0, 150, 16000},
      {"negative is ignored", true, -20, 150, 16000},
      {"the same period changes nothing", true, 150, 150, 16000},
      {"a stopped timer only records it", false, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    System.Now = 1000;
    TProbeTimer timer(150, Manager);
    if (c.Running) timer.Start();
    timer.SetPeriod(c.NewPeriod);
    EXPECT_EQ(timer.GetPeriod(), c.PeriodAfter);
    EXPECT_EQ(timer.GetDue(), c.DueAfter);
    EXPECT_EQ(timer.IsRunning(), c.Running);
  }
}

TEST_F(TimerTest, ShorteningPastTheMomentFiresOnTheNextTick) {
  TProbeTimer timer(150, Manager);
  timer.Start();  // due 16000
  TickAt(12000);
  timer.SetPeriod(100);  // due 11000, already passed
  // SetPeriod itself does not fire, even when the new due time has already passed; that is left to
  // the next Tick.
  EXPECT_TRUE(timer.Fired.empty());
  TickAt(12100);
  EXPECT_EQ(timer.Fired, std::vector<std::uint32_t>{12100});
  // The next due time is 1000 plus two periods of 10000, not 12100 plus one, so the late firing
  // leaves the schedule in place.
  EXPECT_EQ(timer.GetDue(), 21000u);
}

TEST_F(TimerTest, PeriodicTimerFiresOncePerTickAndStaysAnchoredToItsStart) {
  TProbeTimer timer(150, Manager);
  timer.Start();  // started at 1000, due 16000
  struct Step {
    std::uint32_t Now;
    bool Fires;
    std::uint32_t DueAfter;
  } const steps[] = {
      {15999, false, 16000},
      {16000, true, 31000},
      {16100, false, 31000},
      {31250, true, 46000},  // a late tick does not shift the schedule
      // Busy for several periods: one firing, then the next multiple of the
      // period after now, counted from the start.
      {91500, true, 106000},
      {106000, true, 121000},
  };
  std::size_t firings = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Now);
    TickAt(step.Now);
    if (step.Fires) ++firings;
    // Stops the test on a mismatch, because back() below needs at least one recorded firing.
    ASSERT_EQ(timer.Fired.size(), firings);
    if (step.Fires) {
      EXPECT_EQ(timer.Fired.back(), step.Now);
    }
    EXPECT_EQ(timer.GetDue(), step.DueAfter);
    EXPECT_TRUE(timer.IsRunning());
  }
}

// Due times have to be compared by their distance in unsigned 32-bit arithmetic. A plain
// comparison would fire at the first step, where the count is still close to its maximum and the
// due time is already a small number.
TEST_F(TimerTest, DueTimesSurviveTheTickCountWrapping) {
  // Started 4 s before the 32-bit tick count wraps; due 11 s after it.
  System.Now = 0xFFFFF060u;
  TProbeTimer timer(150, Manager);
  timer.Start();
  // 0xFFFFF060 is 4000 below the wrap, so adding 15000 leaves 11000, which is 0x2AF8.
  const std::uint32_t due = 0xFFFFF060u + 15000u;
  ASSERT_EQ(due, 0x2AF8u);
  struct Step {
    std::uint32_t Now;
    bool Fires;
    std::uint32_t DueAfter;
  } const steps[] = {
      {0xFFFFFF00u, false, due},  // numerically above due, but before it
      {0x00000010u, false, due},  // just after the wrap
      {due - 1, false, due},
      {due, true, due + 15000},
      {due + 15000 * 3 + 7, true, due + 15000 * 4},
  };
  std::size_t firings = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Now);
    TickAt(step.Now);
    if (step.Fires) ++firings;
    EXPECT_EQ(timer.Fired.size(), firings);
    EXPECT_EQ(timer.GetDue(), step.DueAfter);
  }
}

TEST_F(TimerTest, LateTickAcrossTheWrapSkipsMissedPeriods) {
  System.Now = 0xFFFF0000u;
  TProbeTimer timer(10, Manager);  // 1 s
  timer.Start();                   // due 0xFFFF03E8
  TickAt(0x00001000u);             // 69.6 s later, past the wrap
  EXPECT_EQ(timer.Fired, std::vector<std::uint32_t>{0x00001000u});
  // 69632 ms have passed, so 69 periods are over and the 70th multiple is next. The sum wraps in
  // the same way as the manager's own value.
  EXPECT_EQ(timer.GetDue(), 0xFFFF0000u + 70u * 1000u);
}

// Each firing posts the window, the message and the tick of that firing. The timer posts again one
// period later without another Start.
TEST_F(TimerTest, MessageTimerPostsToItsWindowAndKeepsRunning) {
  int anchor = 0;
  TMsgTimer timer(150, FakeWindow(anchor), 0xC123, Manager);
  EXPECT_FALSE(timer.IsRunning());
  timer.Start();
  TickAt(16000);
  TickAt(31000);
  ASSERT_EQ(System.Posts.size(), 2u);
  EXPECT_EQ(System.Posts[0].Window, FakeWindow(anchor));
  EXPECT_EQ(System.Posts[0].Message, 0xC123u);
  EXPECT_EQ(System.Posts[0].Now, 16000u);
  EXPECT_EQ(System.Posts[1].Now, 31000u);
  EXPECT_TRUE(timer.IsRunning());
}

// A refused post, for instance because the window is gone, neither stops the timer nor holds up
// its schedule: after ticks at 2000 and 3000 it is due at 4000.
TEST_F(TimerTest, FailedPostIsIgnored) {
  int anchor = 0;
  System.PostSucceeds = false;
  TMsgTimer timer(10, FakeWindow(anchor), 0xC123, Manager);
  timer.Start();
  TickAt(2000);
  TickAt(3000);
  EXPECT_EQ(System.Posts.size(), 2u);
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_EQ(timer.GetDue(), 4000u);
}

// A one-shot timer stops itself when it fires, which also clears its due time, and it can be
// started again afterwards.
TEST_F(TimerTest, OneShotTimerFiresOncePerStart) {
  int anchor = 0;
  TOneShotTimer timer(10, FakeWindow(anchor), 0xC124, Manager);
  timer.Start();
  TickAt(2000);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.GetDue(), 0u);
  TickAt(3000);
  TickAt(10000);
  ASSERT_EQ(System.Posts.size(), 1u);
  EXPECT_EQ(System.Posts[0].Now, 2000u);
  EXPECT_EQ(System.Posts[0].Message, 0xC124u);

  timer.Start();  // due 11000
  // Still 100 ms early. The new period counts from the second Start at tick 10000, not from the
  // first one.
  TickAt(10900);
  EXPECT_EQ(System.Posts.size(), 1u);
  TickAt(11000);
  ASSERT_EQ(System.Posts.size(), 2u);
  EXPECT_EQ(System.Posts[1].Now, 11000u);
  EXPECT_FALSE(timer.IsRunning());
}

// The manager creates one system timer when its first timer is constructed, shares it among later
// ones and kills it when the last one goes. Existence counts here, not whether a timer is running.
TEST_F(TimerTest, SystemTimerLivesExactlyWhileTimersExist) {
  EXPECT_EQ(Manager.SystemTimerId(), 0u);
  auto first = std::make_unique<TProbeTimer>(150, Manager);
  EXPECT_EQ(System.Creates, 1);
  EXPECT_EQ(Manager.SystemTimerId(), 7u);
  auto second = std::make_unique<TProbeTimer>(0, Manager);  // never started, still counts
  EXPECT_EQ(System.Creates, 1);
  EXPECT_EQ(Manager.TimerCount(), 2u);

  first.reset();
  EXPECT_TRUE(System.Killed.empty());
  EXPECT_EQ(Manager.SystemTimerId(), 7u);
  second.reset();
  EXPECT_EQ(System.Killed, std::vector<std::uint32_t>{7});
  EXPECT_EQ(Manager.SystemTimerId(), 0u);
  EXPECT_EQ(Manager.TimerCount(), 0u);

  TProbeTimer again(150, Manager);
  EXPECT_EQ(System.Creates, 2);
  // The fake hands out a fresh id, so 8 shows that the manager did not keep the killed one.
  EXPECT_EQ(Manager.SystemTimerId(), 8u);
  EXPECT_EQ(System.Reports, 0);
}

// Timers leave the manager in their destructor, whether stopped or running. If one stayed listed,
// the ticks below would visit an object that no longer exists.
TEST_F(TimerTest, DestroyedTimersLeaveTheList) {
  TProbeTimer kept(10, Manager);
  kept.Start();
  {
    TProbeTimer neverStarted(10, Manager);
    TProbeTimer running(10, Manager);
    running.Start();
    EXPECT_EQ(Manager.TimerCount(), 3u);
  }
  EXPECT_EQ(Manager.TimerCount(), 1u);
  TickAt(2000);
  TickAt(3000);
  EXPECT_EQ(kept.Fired, (std::vector<std::uint32_t>{2000, 3000}));
}

TEST_F(TimerTest, FailedSystemTimerIsReportedOnceAndNotRetriedWhileTimersLive) {
  System.FailCreate = true;
  auto first = std::make_unique<TProbeTimer>(10, Manager);
  EXPECT_EQ(System.Creates, 1);
  EXPECT_EQ(System.Reports, 1);
  EXPECT_EQ(Manager.SystemTimerId(), 0u);
  EXPECT_EQ(Manager.TimerCount(), 1u);

  // Creation would work from now on, so a count that stays at 1 shows that the second timer did
  // not trigger another attempt.
  System.FailCreate = false;
  auto second = std::make_unique<TProbeTimer>(10, Manager);
  EXPECT_EQ(System.Creates, 1);
  EXPECT_EQ(System.Reports, 1);
  EXPECT_EQ(Manager.SystemTimerId(), 0u);

  first.reset();
  second.reset();
  EXPECT_TRUE(System.Killed.empty());  // there was nothing to kill

  // Growing from empty again is the next attempt.
  TProbeTimer third(10, Manager);
  EXPECT_EQ(System.Creates, 2);
  EXPECT_EQ(Manager.SystemTimerId(), 7u);
}

TEST_F(TimerTest, NestedTickFromInsideFireIsIgnored) {
  TProbeTimer older(10, Manager);
  TProbeTimer newer(10, Manager);
  older.Start();
  newer.Start();
  // The newest timer is visited first; its Fire runs a nested tick, which
  // must not fire the older one a second time.
  newer.OnFire = [this] { Manager.Tick(); };
  TickAt(2000);
  EXPECT_EQ(newer.Fired.size(), 1u);
  EXPECT_EQ(older.Fired.size(), 1u);
  // The block on nested ticks has to end with the outer tick, or nothing would fire again.
  TickAt(3000);
  EXPECT_EQ(newer.Fired.size(), 2u);
  EXPECT_EQ(older.Fired.size(), 2u);
}

// Tick must not rely on a pointer to the current or the next timer that it took before calling
// Fire, since either may be gone when Fire returns.
TEST_F(TimerTest, FireMayDestroyItsOwnOrTheNextTimer) {
  auto oldest = std::make_unique<TProbeTimer>(10, Manager);
  auto middle = std::make_unique<TProbeTimer>(10, Manager);
  auto newest = std::make_unique<TProbeTimer>(10, Manager);
  oldest->Start();
  middle->Start();
  newest->Start();
  // The newest is visited first and destroys the next one (middle); middle
  // would then have destroyed itself.
  std::vector<std::uint32_t> oldestFired;
  newest->OnFire = [&] { middle.reset(); };
  oldest->OnFire = [&] {
    // The record is copied out first because it is destroyed together with the timer.
    oldestFired = oldest->Fired;
    oldest.reset();
  };
  TickAt(2000);
  EXPECT_EQ(middle, nullptr);
  EXPECT_EQ(oldest, nullptr);
  // The oldest timer still fired after its neighbour had vanished, so the walk went on past the
  // gap in the list.
  EXPECT_EQ(oldestFired, std::vector<std::uint32_t>{2000});
  EXPECT_EQ(newest->Fired, std::vector<std::uint32_t>{2000});
  EXPECT_EQ(Manager.TimerCount(), 1u);
  TickAt(3000);
  EXPECT_EQ(newest->Fired.size(), 2u);
}

// A copy takes the period but not the running state, and registers with the same manager as a
// timer of its own. Assignment also stops a target that was running, and leaves the source
// running.
TEST_F(TimerTest, CopiesTakeThePeriodAndStartStopped) {
  TProbeTimer original(150, Manager);
  original.Start();

  TProbeTimer copy(original);
  EXPECT_EQ(copy.GetPeriod(), 150);
  EXPECT_FALSE(copy.IsRunning());
  EXPECT_EQ(copy.GetDue(), 0u);
  EXPECT_EQ(Manager.TimerCount(), 2u);

  TProbeTimer assigned(30, Manager);
  assigned.Start();
  assigned = original;
  EXPECT_EQ(assigned.GetPeriod(), 150);
  EXPECT_FALSE(assigned.IsRunning());
  EXPECT_EQ(assigned.GetDue(), 0u);
  EXPECT_EQ(assigned.Stops, 0);  // stopped directly, not through Stop
  // Assignment registers nothing new: the three are original, copy and assigned.
  EXPECT_EQ(Manager.TimerCount(), 3u);
  EXPECT_TRUE(original.IsRunning());
}

// A manager that is destroyed first kills its system timer and detaches the timers still listed.
// Those remain valid objects, but Start on them has no effect.
TEST(TimerManagerTest, ManagerGoneBeforeATimerKillsTheSystemTimerAndLetsGo) {
  FakeTimerSystem system;
  std::unique_ptr<TProbeTimer> survivor;
  {
    TimerManager manager(system);
    survivor = std::make_unique<TProbeTimer>(10, manager);
    survivor->Start();
  }
  EXPECT_EQ(system.Killed, std::vector<std::uint32_t>{7});
  survivor->Stop();
  survivor->Start();
  EXPECT_FALSE(survivor->IsRunning());
  survivor.reset();  // must not reach the dead manager
}

}  // namespace
