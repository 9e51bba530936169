// Medians and spread of repeated timings, for the benchmarks that run under
// Wine without Google Benchmark: each case is run in turn with the others,
// so that a yardstick and what is measured against it share the machine's
// state of the moment.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Seconds since some fixed moment, from the steady clock.
inline double BenchNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TSpread {
  double Median = 0;
  double Low = 0;   // the fastest run
  double High = 0;  // the slowest run
};

inline TSpread SpreadOf(std::vector<double> seconds) {
  TSpread spread;
  if (seconds.empty()) return spread;
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  spread.Median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  spread.Low = seconds.front();
  spread.High = seconds.back();
  return spread;
}

// "412.3 ms (398.0-455.1, 7 runs)"
inline std::string Describe(const TSpread& spread, std::size_t runs) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f ms (%.1f-%.1f, %zu runs)", spread.Median * 1e3,
                spread.Low * 1e3, spread.High * 1e3, runs);
  return text;
}

// One thing to time: Run answers the seconds one run took, or a negative
// number after writing why it failed into the error.
struct TBenchCase {
  TBenchCase(std::string name, std::function<double(std::string& error)> run)
      : Name(std::move(name)), Run(std::move(run)) {}

  std::string Name;
  std::function<double(std::string& error)> Run;
  std::vector<double> Seconds;
};

// Runs every case once per round, `rounds` times; false with `error` at the
// first failure.
inline bool RunSideBySide(std::vector<TBenchCase*> cases, int rounds, std::string& error) {
  for (int round = 0; round < rounds; ++round) {
    for (TBenchCase* c : cases) {
      const double seconds = c->Run(error);
      if (seconds < 0) {
        error = c->Name + ": " + error;
        return false;
      }
      c->Seconds.push_back(seconds);
    }
  }
  return true;
}

// The median of `measured` over that of `yardstick`, with a verdict when
// there is a limit (above 0).
inline void PrintRatio(const char* what, const TBenchCase& measured, const TBenchCase& yardstick,
                       double limit) {
  const TSpread m = SpreadOf(measured.Seconds);
  const TSpread y = SpreadOf(yardstick.Seconds);
  const double ratio = y.Median > 0 ? m.Median / y.Median : 0;
  char verdict[64] = "";
  if (limit > 0)
    std::snprintf(verdict, sizeof verdict, " (target at most %.1f: %s)", limit,
                  ratio <= limit ? "met" : "MISSED");
  std::printf("  %s: %s %s, %s %s, ratio %.2f%s\n", what, measured.Name.c_str(),
              Describe(m, measured.Seconds.size()).c_str(), yardstick.Name.c_str(),
              Describe(y, yardstick.Seconds.size()).c_str(), ratio, verdict);
}
