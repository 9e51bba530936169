// Times of the page layout over the 8000-note benchmark document (about
// 32 MB of text) on the fixed-width device of the tests: laying out every
// page in order, and rendering page 1 and the last page once they are
// known. The last page must cost what the first costs: its start record
// lets it be laid out without the pages before it. The summary gives
// medians and spread of the repetitions and that ratio.
//
//   vel_print_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchPrintDocument.h"
#include "FixedPrintDevice.h"
#include "config/UserConfig.h"
#include "model/VelDocument.h"
#include "print/PageLayout.h"

namespace {

// Letter paper at 100 pixels per inch, one-inch margins: lines of 65
// characters, 45 to a page.
constexpr TDeviceMetrics Letter{850, 1100, 100, 100};

const TVelDocument& Document() {
  static const std::unique_ptr<TVelDocument> document = MakeBenchPrintDocument();
  return *document;
}

struct TLaidOut {
  TFixedPrintDevice Device;
  TPrinterConfig Config;
  std::unique_ptr<TPageLayout> Layout;
  int Pages = 0;

  TLaidOut() {
    Device.Record = false;
    Layout = std::make_unique<TPageLayout>(Document(), Device, Config.Header, Config.Footer);
  }
  void Setup() { Layout->Setup(Config, Letter, TBorderFields{}); }
  // Renders the pages in order until the document ends.
  int PrintAll() {
    Layout->BeginPrinting();
    int page = 1;
    for (; Layout->HasPage(page); ++page) Layout->PrintPage(page);
    return page - 1;
  }
};

// Every page known once, for the single-page benchmarks.
TLaidOut& Known() {
  static TLaidOut* known = [] {
    auto* made = new TLaidOut;
    made->Setup();
    made->Pages = made->PrintAll();
    return made;
  }();
  return *known;
}

void BM_LayoutEveryPage(benchmark::State& state) {
  int pages = 0;
  for (auto _ : state) {
    TLaidOut run;
    run.Setup();
    pages = run.PrintAll();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_LayoutEveryPage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_LayoutFirstPage(benchmark::State& state) {
  TLaidOut& known = Known();
  for (auto _ : state) known.Layout->PrintPage(1);
}
BENCHMARK(BM_LayoutFirstPage)->Unit(benchmark::kMicrosecond)->Repetitions(9);

void BM_LayoutLastPage(benchmark::State& state) {
  TLaidOut& known = Known();
  for (auto _ : state) known.Layout->PrintPage(known.Pages);
  state.counters["page"] = known.Pages;
}
BENCHMARK(BM_LayoutLastPage)->Unit(benchmark::kMicrosecond)->Repetitions(9);

// The last page may be short; the one before it is full.
void BM_LayoutPageBeforeLast(benchmark::State& state) {
  TLaidOut& known = Known();
  for (auto _ : state) known.Layout->PrintPage(known.Pages - 1);
  state.counters["page"] = known.Pages - 1;
}
BENCHMARK(BM_LayoutPageBeforeLast)->Unit(benchmark::kMicrosecond)->Repetitions(9);

// Keeps the time per iteration of every repetition, by benchmark.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, std::vector<double>> Seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        Seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                      double(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintSummary(const std::map<std::string, std::vector<double>>& seconds) {
  const char* names[] = {"BM_LayoutEveryPage", "BM_LayoutFirstPage", "BM_LayoutLastPage",
                         "BM_LayoutPageBeforeLast"};
  for (const char* name : names)
    if (!seconds.count(name)) return;
  std::printf("\nSummary (median, and min to max of the repetitions)\n");
  const int pages = Known().Pages;
  for (const char* name : names) {
    const std::vector<double>& times = seconds.at(name);
    const auto range = std::minmax_element(times.begin(), times.end());
    std::printf("  %-24s %12.2f us   (%.2f to %.2f)\n", name, Median(times) * 1e6,
                *range.first * 1e6, *range.second * 1e6);
  }
  const double every = Median(seconds.at("BM_LayoutEveryPage"));
  const double first = Median(seconds.at("BM_LayoutFirstPage"));
  std::printf("  %d pages; every page in order: %.2f us a page\n", pages, every / pages * 1e6);
  for (const char* name : {"BM_LayoutLastPage", "BM_LayoutPageBeforeLast"}) {
    const double ratio = Median(seconds.at(name)) / first;
    std::printf("  %s / page 1: %.2f  %s\n", name + 3, ratio,
                ratio <= 1.5 ? "ok: within 1.5x" : "MISSED: a late page costs more");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter.Seconds);
  return 0;
}
