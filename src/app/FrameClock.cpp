#include "app/FrameClock.h"

namespace {

constexpr std::int64_t MinuteSeconds = 60;

// Moves a due time that `now` has reached on by whole periods until it lies
// after `now`. When the clock was set back by more than a period, the old
// due time would hold the step back for that long; it restarts from `now`.
bool Advance(std::int64_t& due, std::int64_t now, std::int64_t period) {
  if (due - now > period) {
    due = now + period;
    return false;
  }
  if (now < due) return false;
  due += period;
  if (now >= due) due += ((now - due) / period + 1) * period;
  return true;
}

}  // namespace

std::int64_t TFrameClock::SavePeriodSeconds(int savePeriodMinutes) {
  return (savePeriodMinutes < 1 ? 1 : static_cast<std::int64_t>(savePeriodMinutes)) * MinuteSeconds;
}

void TFrameClock::Start(std::int64_t now, int savePeriodMinutes) {
  NextAutosaveTime = now + SavePeriodSeconds(savePeriodMinutes);
  NextMinuteTime = now + MinuteSeconds;
}

TFrameClock::TDue TFrameClock::Tick(std::int64_t now, bool autosaveOn, int savePeriodMinutes) {
  TDue due;
  if (autosaveOn)
    due.Autosave = Advance(NextAutosaveTime, now, SavePeriodSeconds(savePeriodMinutes));
  due.Minute = Advance(NextMinuteTime, now, MinuteSeconds);
  return due;
}
