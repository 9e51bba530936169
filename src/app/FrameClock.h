// The main frame's schedule: when the next autosave and the next
// once-a-minute step are due. The frame feeds it the time of each timer
// message; it answers which steps are due now.
#pragma once

#include <cstdint>

class TFrameClock {
public:
  struct TDue {
    bool Autosave = false;
    bool Minute = false;
  };

  // Starts both schedules at `now` (seconds since 1970): the first autosave
  // one save period later, the first minute step 60 seconds later.
  void Start(std::int64_t now, int savePeriodMinutes);

  // One timer message at `now`. A step that is due moves on in whole periods
  // from its old due time, so a late message does not shift the schedule;
  // periods that passed entirely while no message came are skipped rather
  // than run one after another. Autosave is never due while switched off.
  TDue Tick(std::int64_t now, bool autosaveOn, int savePeriodMinutes);

  std::int64_t NextAutosave() const { return NextAutosaveTime; }
  std::int64_t NextMinute() const { return NextMinuteTime; }

  // Save periods below one minute would autosave on every message; they are
  // taken as one minute.
  static std::int64_t SavePeriodSeconds(int savePeriodMinutes);

private:
  std::int64_t NextAutosaveTime = 0;
  std::int64_t NextMinuteTime = 0;
};
