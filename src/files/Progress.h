// Progress of a long read or write, shown as "label: count" or
// "label: count/total" in the status bar while the work goes on.
#pragma once

#include <cstdint>
#include <string>

class TUFileSink;

class TUProgress {
public:
  // A null sink shows nothing.
  TUProgress(TUFileSink* sink, const std::string& label, std::uint32_t total);
  TUProgress(const TUProgress&) = delete;
  TUProgress& operator=(const TUProgress&) = delete;
  ~TUProgress();

  void Update(std::uint32_t count);

  // The text Update shows.
  static std::string Format(const std::string& label, std::uint32_t count, std::uint32_t total);

private:
  TUFileSink* Sink;
  std::string Label;
  std::uint32_t Total;
};
