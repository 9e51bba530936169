#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/FrameClock.h"

namespace {

constexpr std::int64_t Start = 1700000000;

// Runs timer messages at the given offsets from Start and returns the
// offsets at which an autosave was due.
std::vector<std::int64_t> AutosaveTimes(const std::vector<std::int64_t>& messages, int savePeriod,
                                        bool autosaveOn = true) {
  TFrameClock clock;
  clock.Start(Start, savePeriod);
  std::vector<std::int64_t> saves;
  for (std::int64_t offset : messages)
    if (clock.Tick(Start + offset, autosaveOn, savePeriod).Autosave) saves.push_back(offset);
  return saves;
}

// Messages every `step` seconds from `first` up to `last`.
std::vector<std::int64_t> Every(std::int64_t step, std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> times;
  for (std::int64_t t = first; t <= last; t += step) times.push_back(t);
  return times;
}

TEST(FrameClock, StartSetsBothSchedules) {
  TFrameClock clock;
  clock.Start(Start, 5);
  EXPECT_EQ(clock.NextAutosave(), Start + 300);
  EXPECT_EQ(clock.NextMinute(), Start + 60);
}

TEST(FrameClock, AutosaveSchedule) {
  struct TCase {
    const char* Name;
    std::vector<std::int64_t> Messages;
    int SavePeriod;
    std::vector<std::int64_t> Saves;
  };
  std::vector<std::int64_t> late = {290, 340, 355, 595, 610};
  const std::vector<TCase> cases = {
      {"messages on the due times", Every(15, 15, 900), 5, {300, 600, 900}},
      // The first message at or after the due time saves; the next due time
      // counts from the old one, not from the message.
      {"messages a little after the due times", Every(15, 7, 907), 5, {307, 607, 907}},
      {"one late message does not shift the schedule", late, 5, {340, 610}},
      // Hours without a message give one autosave, then the old grid again.
      {"a long gap is not made up", {1000, 1015, 1190, 1200, 1500}, 5, {1000, 1200, 1500}},
      {"nothing before the first period", Every(15, 15, 285), 5, {}},
      {"the default period of 15 minutes", Every(15, 15, 1800), 15, {900, 1800}},
      {"a period of zero is taken as one minute", Every(15, 15, 180), 0, {60, 120, 180}},
      {"a negative period is taken as one minute", {59, 60, 61, 120}, -5, {60, 120}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(AutosaveTimes(c.Messages, c.SavePeriod), c.Saves);
  }
}

TEST(FrameClock, AutosaveSwitchedOff) {
  EXPECT_EQ(AutosaveTimes(Every(15, 15, 1800), 5, false), std::vector<std::int64_t>{});

  // Switching it on after the due time has passed saves at the next message
  // and then keeps to the grid of the start.
  TFrameClock clock;
  clock.Start(Start, 5);
  EXPECT_FALSE(clock.Tick(Start + 400, false, 5).Autosave);
  EXPECT_TRUE(clock.Tick(Start + 415, true, 5).Autosave);
  EXPECT_EQ(clock.NextAutosave(), Start + 600);
}

TEST(FrameClock, ClockSetBackRestartsFromNow) {
  TFrameClock clock;
  clock.Start(Start, 5);
  // A day back: without the restart the next autosave would be a day away.
  const std::int64_t earlier = Start - 86400;
  EXPECT_FALSE(clock.Tick(earlier, true, 5).Autosave);
  EXPECT_EQ(clock.NextAutosave(), earlier + 300);
  EXPECT_EQ(clock.NextMinute(), earlier + 60);
  EXPECT_TRUE(clock.Tick(earlier + 300, true, 5).Autosave);
}

TEST(FrameClock, ShorterPeriodTakesEffect) {
  TFrameClock clock;
  clock.Start(Start, 30);
  // Changed from 30 to 5 minutes one minute in: the next save comes within
  // the new period, not 29 minutes later.
  EXPECT_FALSE(clock.Tick(Start + 60, true, 5).Autosave);
  EXPECT_EQ(clock.NextAutosave(), Start + 360);
}

TEST(FrameClock, MinuteSteps) {
  TFrameClock clock;
  clock.Start(Start, 5);
  std::vector<std::int64_t> minutes;
  for (std::int64_t offset : {15, 59, 60, 75, 130, 179, 400, 420})
    if (clock.Tick(Start + offset, false, 5).Minute) minutes.push_back(offset);
  EXPECT_EQ(minutes, (std::vector<std::int64_t>{60, 130, 400, 420}));
  EXPECT_EQ(clock.NextMinute(), Start + 480);
}

}  // namespace
