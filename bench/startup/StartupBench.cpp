// vel_startup_bench [--runs N] DOCUMENT
//
// Starts vel32.exe (VEL32_EXE) on DOCUMENT N times and prints, for each run,
// the time from process creation until the main window's caption names the
// document and its title list holds every note. Writes the 8000-note
// benchmark document first when DOCUMENT does not exist.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "VelDriver.h"

namespace {

constexpr double TargetSeconds = 1.0;

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One start: seconds from process creation to each phase; Shown stays
// negative on failure.
struct TPhases {
  double Window = -1;   // the main window exists
  double Caption = -1;  // the caption names the document
  double Shown = -1;    // ... and the list holds every note
};

TPhases MeasureStart(const std::string& document, std::string& error) {
  e2e::TVelProcess app;
  const std::string caption = FileName(document) + " - Vel";
  TPhases phases;
  const double start = Now();
  if (!app.Start({document}, error)) return phases;
  // Fine-grained polling: the figure is the point of the program.
  while (Now() - start < 60) {
    HWND frame = app.Frame() ? app.Frame() : app.WaitMainWindow(0);
    if (frame) {
      if (phases.Window < 0) phases.Window = Now() - start;
      if (e2e::WindowText(frame) == caption) {
        if (phases.Caption < 0) phases.Caption = Now() - start;
        if (app.List() && app.ItemCount() == static_cast<int>(BenchNoteCount)) {
          phases.Shown = Now() - start;
          break;
        }
      }
    }
    if (!app.Running()) {
      error = "vel32.exe ended before showing the document";
      return phases;
    }
    Sleep(1);
  }
  if (phases.Shown < 0) {
    error = "the document did not show within 60 s; " + app.DescribeBoxes();
    return phases;
  }
  app.Close();
  DWORD status = 0;
  if (!app.WaitExit(status)) {
    error = "vel32.exe did not end on WM_CLOSE; " + app.DescribeBoxes();
    phases.Shown = -1;
  }
  return phases;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string document;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      document = argument;
    }
  }
  if (document.empty()) {
    std::fprintf(stderr, "usage: vel_startup_bench [--runs N] DOCUMENT\n");
    return 64;
  }
  if (e2e::VelExePath().empty()) {
    std::fprintf(stderr, "vel_startup_bench: VEL32_EXE must name vel32.exe\n");
    return 64;
  }
  if (GetFileAttributesA(document.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const int status = WriteBenchDocument(document);
    if (status != 0) {
      std::fprintf(stderr, "vel_startup_bench: cannot write %s (status %d)\n", document.c_str(),
                   status);
      return 1;
    }
  }
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  GetFileAttributesExA(document.c_str(), GetFileExInfoStandard, &attributes);
  std::printf("document: %s, %u notes, %.1f MB\n", document.c_str(), BenchNoteCount,
              attributes.nFileSizeLow / 1e6);

  std::vector<double> times;
  for (int run = 1; run <= runs; ++run) {
    std::string error;
    const TPhases phases = MeasureStart(document, error);
    if (phases.Shown < 0) {
      std::fprintf(stderr, "vel_startup_bench: run %d: %s\n", run, error.c_str());
      return 1;
    }
    const double seconds = phases.Shown;
    std::printf("run %d: %.3f s (window at %.3f s, caption at %.3f s)\n", run, seconds,
                phases.Window, phases.Caption);
    std::fflush(stdout);
    times.push_back(seconds);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf(
      "start-up to 8000 notes shown: median %.3f s, best %.3f s over %d runs "
      "(target under %.1f s: %s)\n",
      median, times.front(), runs, TargetSeconds, median < TargetSeconds ? "met" : "missed");
  return 0;
}
