// vel_startup_bench [--runs N] DOCUMENT
//
// Starts vel32.exe (VEL32_EXE) on DOCUMENT N times and, in turn with each
// start, velconv.exe (VELCONV_EXE) reading the same document ("info"): the
// time from process creation until the main window's caption names the
// document and its title list holds every note, beside the time a process
// takes to read the file and end, and vel32.exe starting without a document.
// Writes the 8000-note benchmark document first when DOCUMENT does not exist.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "BenchStats.h"
#include "VelDriver.h"

namespace {

// Under Wine on the development machine.
constexpr double TargetSeconds = 0.35;
constexpr double TargetRatio = 2.0;

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A Unix path from the environment in the Z: form Wine maps it to.
std::string ExeFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return "";
  std::string path = value;
  if (path[0] == '/') {
    for (char& c : path)
      if (c == '/') c = '\\';
    path = "Z:" + path;
  }
  return path;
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
  const double start = BenchNow();
  if (!app.Start({document}, error)) return phases;
  // Fine-grained polling: the figure is the point of the program.
  while (BenchNow() - start < 60) {
    HWND frame = app.Frame() ? app.Frame() : app.WaitMainWindow(0);
    if (frame) {
      if (phases.Window < 0) phases.Window = BenchNow() - start;
      if (e2e::WindowText(frame) == caption) {
        if (phases.Caption < 0) phases.Caption = BenchNow() - start;
        if (app.List() && app.ItemCount() == static_cast<int>(BenchNoteCount)) {
          phases.Shown = BenchNow() - start;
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

// vel32.exe without a document: seconds until its view of a new document
// shows, the part of every start that no document changes.
double MeasureEmptyStart(std::string& error) {
  e2e::TVelProcess app;
  const double start = BenchNow();
  if (!app.Start({}, error)) return -1;
  while (BenchNow() - start < 60) {
    HWND frame = app.Frame() ? app.Frame() : app.WaitMainWindow(0);
    if (frame && app.List()) {
      const std::string caption = e2e::WindowText(frame);
      if (caption.size() > 6 && caption.compare(caption.size() - 6, 6, " - Vel") == 0) break;
    }
    if (!app.Running()) {
      error = "vel32.exe ended before showing a new document";
      return -1;
    }
    Sleep(1);
  }
  const double seconds = BenchNow() - start;
  app.Close();
  DWORD status = 0;
  if (!app.WaitExit(status)) {
    error = "vel32.exe did not end on WM_CLOSE; " + app.DescribeBoxes();
    return -1;
  }
  return seconds;
}

// velconv.exe info DOCUMENT, its output thrown away: seconds from process
// creation to its end.
double MeasureRead(const std::string& velconv, const std::string& document, std::string& error) {
  std::string commandLine = "\"" + velconv + "\" info \"" + document + "\"";
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION process = {};
  const double start = BenchNow();
  if (!CreateProcessA(velconv.c_str(), buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    CloseHandle(nul);
    error = "cannot start " + velconv;
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  const double seconds = BenchNow() - start;
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(nul);
  if (status != 0) {
    error = "velconv info ended with status " + std::to_string(status);
    return -1;
  }
  return seconds;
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
  const std::string velconv = ExeFromEnvironment("VELCONV_EXE");
  if (document.empty() || e2e::VelExePath().empty() || velconv.empty()) {
    std::fprintf(stderr,
                 "usage: vel_startup_bench [--runs N] DOCUMENT\n"
                 "VEL32_EXE and VELCONV_EXE must name vel32.exe and velconv.exe\n");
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

  int run = 0;
  TBenchCase start{"start to the view", [&](std::string& error) {
                     const TPhases phases = MeasureStart(document, error);
                     if (phases.Shown >= 0)
                       std::printf("run %d: %.3f s (window at %.3f s, caption at %.3f s)\n", ++run,
                                   phases.Shown, phases.Window, phases.Caption);
                     std::fflush(stdout);
                     return phases.Shown;
                   }};
  TBenchCase read{"velconv info (start, read, end)",
                  [&](std::string& error) { return MeasureRead(velconv, document, error); }};
  TBenchCase empty{"start without a document", MeasureEmptyStart};
  std::string error;
  if (!RunSideBySide({&start, &read, &empty}, runs, error)) {
    std::fprintf(stderr, "vel_startup_bench: %s\n", error.c_str());
    return 1;
  }
  const TSpread spread = SpreadOf(start.Seconds);
  std::printf("start-up to %u notes shown: %s (target at most %.2f s: %s)\n", BenchNoteCount,
              Describe(spread, start.Seconds.size()).c_str(), TargetSeconds,
              spread.Median <= TargetSeconds ? "met" : "MISSED");
  PrintRatio("start-up against a process that reads the file", start, read, TargetRatio);
  std::printf("  for comparison, vel32.exe showing a new document: %s\n",
              Describe(SpreadOf(empty.Seconds), empty.Seconds.size()).c_str());
  return 0;
}
