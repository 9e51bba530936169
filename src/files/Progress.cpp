#include "files/Progress.h"

#include "files/FileSink.h"

TUProgress::TUProgress(TUFileSink* sink, const std::string& label, std::uint32_t total)
    : Sink(sink), Label(label), Total(total) {
  if (Sink) Sink->ClearHint();
}

TUProgress::~TUProgress() {
  if (Sink) Sink->ShowStatus(std::string());
}

void TUProgress::Update(std::uint32_t count) {
  if (Sink) Sink->ShowStatus(Format(Label, count, Total));
}

std::string TUProgress::Format(const std::string& label, std::uint32_t count, std::uint32_t total) {
  std::string text = label + ": " + std::to_string(count);
  if (total) text += "/" + std::to_string(total);
  return text;
}
