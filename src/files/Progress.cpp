/*
 * Shows a running count in the sink's status line; Show records what it showed and when, from
 * which Update and the destructor decide whether to show again.
 */
#include "files/Progress.h"

#include "files/FileSink.h"
#include "sys/Sys.h"

TUProgress::TClock TUProgress::Clock = sys::TickCount;

TUProgress::TUProgress(TUFileSink* sink, const std::string& label, std::uint32_t total)
    : Sink(sink), Label(label), Total(total) {
  if (Sink) Sink->ClearHint();
}

TUProgress::~TUProgress() {
  if (!Sink) return;
  // Counts 1 to 50 within one interval show only 1, so 50 is shown here.
  if (Updated && (!Shown || ShownCount != Count)) Show();
  Sink->ShowStatus(std::string());
}

void TUProgress::Show() {
  Sink->ShowStatus(Format(Label, Count, Total));
  Shown = true;
  ShownCount = Count;
  ShownAt = Clock();
}

std::string TUProgress::Format(const std::string& label, std::uint32_t count, std::uint32_t total) {
  std::string text = label + ": " + std::to_string(count);
  if (total) text += "/" + std::to_string(total);
  return text;
}

TUProgress::TClock TUProgress::SetClock(TClock clock) {
  const TClock previous = Clock;
  // Null brings back the system's tick count.
  Clock = clock ? clock : sys::TickCount;
  return previous;
}
