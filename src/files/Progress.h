// Progress of a long read or write, shown as "label: count" or
// "label: count/total" in the status bar while the work goes on.
#pragma once

#include <cstdint>
#include <string>

class TUFileSink;

class TUProgress {
public:
  // Milliseconds between two showings: the text is formatted and painted
  // the first time, then at most this often, and once more at the end.
  static constexpr std::uint32_t Interval = 100;
  // Milliseconds since some fixed moment, wrapping at 2^32.
  using TClock = std::uint32_t (*)();

  // A null sink shows nothing.
  TUProgress(TUFileSink* sink, const std::string& label, std::uint32_t total);
  TUProgress(const TUProgress&) = delete;
  TUProgress& operator=(const TUProgress&) = delete;
  // Shows the last count if it was not shown yet, then clears the display.
  ~TUProgress();

  // Called once per note, so it costs a look at the clock unless the
  // count is due to be shown.
  void Update(std::uint32_t count) {
    Count = count;
    Updated = true;
    if (Sink && (!Shown || Clock() - ShownAt >= Interval)) Show();
  }

  // The text Update shows.
  static std::string Format(const std::string& label, std::uint32_t count, std::uint32_t total);

  // The clock every progress display reads (the system's tick count unless
  // a test sets another); answers the one it replaces.
  static TClock SetClock(TClock clock);

private:
  void Show();

  static TClock Clock;

  TUFileSink* Sink;
  std::string Label;
  std::uint32_t Total;
  std::uint32_t Count = 0;
  bool Updated = false;  // Update has been called
  bool Shown = false;    // some count has been shown
  std::uint32_t ShownCount = 0;
  std::uint32_t ShownAt = 0;
};
