// The time of one Find Next through all notes of the benchmark document for
// a word that only its last note holds, beside grep -F -c for the same word
// over the same notes' text in a file, measured in the same run. Target:
// within 2x of grep. A regular-expression search of the same kind is shown
// beside them.
//
//   vel_searchbench [benchmark options]
//
// grep runs with LC_ALL=C, its fastest. The text file is kept in
// $VEL_BENCH_DIR (default: the working folder) and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "model/NoteArray.h"
#include "search/SearchCommands.h"
#include "search/SearchNoteList.h"
#include "search/SearchRegex.h"

// Times Find Next in this process and a spawned grep over the same generated notes, then compares
// the medians. The notes, the text file and its size are each built on first use and kept in
// function-local statics, so every benchmark shares one document. Grep(true) in main forces all
// but the size into being before timing starts. The reporter then collects one time per
// repetition, and PrintSummary turns these into ratios before the text file is removed.
extern char** environ;

namespace {

// No syllable of the generated text holds a z, so the word is only where it is put.
const char* const Word = "zephyr";

// Callers share this one array, so a change made through the reference reaches every later search.
// The word is appended to the last note before the text file is written from it, which keeps both
// sides searching the same text.
TNoteArray& Document() {
  static const std::unique_ptr<TNoteArray> notes = [] {
    auto made = std::make_unique<TNoteArray>();
    MakeBenchDocument(*made);
    TVelNote& last = *made->At(made->Count() - 1);
    last.SetText(last.Text + " " + Word);
    return made;
  }();
  return *notes;
}

const std::string& TextFile() {
  static const std::string path = [] {
    // An unset and an empty variable both fall back to the working folder.
    const char* dir = std::getenv("VEL_BENCH_DIR");
    const std::string made = std::string(dir && *dir ? dir : ".") + "/bench-search-notes.txt";
    std::ofstream out(made, std::ios::binary);
    const TNoteArray& notes = Document();
    for (unsigned i = 0; i < notes.Count(); ++i) out << notes.At(i)->Text << '\n';
    // The flush brings out errors still held in the buffer, and a file that could not be opened
    // fails here too.
    if (!out.flush()) {
      std::fprintf(stderr, "vel_searchbench: cannot write %s\n", made.c_str());
      std::exit(1);
    }
    return made;
  }();
  return path;
}

std::int64_t TextFileSize() {
  static const std::int64_t size = [] {
    // Opening at the end makes tellg the size; calling TextFile here writes the file first if need
    // be.
    std::ifstream in(TextFile(), std::ios::binary | std::ios::ate);
    return static_cast<std::int64_t>(in.tellg());
  }();
  return size;
}

// Find Next from the start of the first note, as the program runs it.
void SearchAllNotes(benchmark::State& state, bool ignoreCase, bool regex) {
  TNoteArray& notes = Document();
  TSearchConfig config;
  config.IgnoreCase = ignoreCase && !regex;
  config.RegularExpression = regex;
  for (auto _ : state) {
    // View and search are built anew in each iteration, so every search starts from the same
    // place; their construction is part of the measured time.
    TSearchNoteList view(notes, true);
    TSearchCommands search(config);
    if (regex)
      search.SetSearchString(std::make_unique<TURegexSearchString>("zeph[a-z]r"));
    else
      search.SetSearchString(std::make_unique<TUSimpleSearchString>(Word));
    // The hit must lie in the last note, index Count() - 1: an earlier one would mean a shorter
    // search than the one grep does.
    if (!search.FindNext(view) || view.CurrentNote() != static_cast<int>(notes.Count()) - 1)
      state.SkipWithError("the word was not found in the last note");
  }
  // The file's size, one newline per note included, stands for the searched text here as for grep,
  // so the two throughputs compare.
  state.SetBytesProcessed(state.iterations() * TextFileSize());
}

void BM_FindNextIgnoringCase(benchmark::State& state) {
  SearchAllNotes(state, true, false);
}
void BM_FindNextWithCase(benchmark::State& state) {
  SearchAllNotes(state, false, false);
}
void BM_FindNextRegex(benchmark::State& state) {
  SearchAllNotes(state, false, true);
}

// Runs grep -F -c Word on the text file; its exit status.
int Grep(bool quiet) {
  static char* const arguments[] = {const_cast<char*>("grep"), const_cast<char*>("-F"),
                                    const_cast<char*>("-c"), const_cast<char*>(Word), nullptr};
  std::vector<char*> args(std::begin(arguments), std::end(arguments));
  // Inserted before the final null, which must stay last: grep, -F, -c, zephyr, path, null.
  args.insert(args.end() - 1, const_cast<char*>(TextFile().c_str()));
  std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  // These pointers reach into the strings of env, which must stay unchanged until the spawn.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, "grep", &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  // Waiting makes the measured time cover grep's whole run. The result -1 cannot be mistaken for
  // an exit status, which is 0 for a match.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void BM_GrepFixedCount(benchmark::State& state) {
  // Has the file written before the clock starts.
  TextFile();
  for (auto _ : state)
    if (Grep(true) != 0) state.SkipWithError("grep found nothing or did not run");
  state.SetBytesProcessed(state.iterations() * TextFileSize());
}

constexpr int Repetitions = 15;
BENCHMARK(BM_FindNextIgnoringCase)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_FindNextWithCase)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
// Real time matters here: grep works in a child process, whose CPU time is not this process's own.
BENCHMARK(BM_GrepFixedCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_FindNextRegex)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Cuts the settings the library appends: BM_GrepFixedCount/repeats:15/real_time becomes
// BM_GrepFixedCount. A name without a slash is returned whole.
std::string BaseName(const std::string& name) {
  return name.substr(0, name.find('/'));
}

// Keeps each repetition's time per iteration for the summary.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
  // Aggregate rows such as the mean are left out, since they would count as extra samples. The
  // library gives the total over all iterations, so 0.6 s over 20 iterations is kept as 0.03 s.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        Seconds[BaseName(run.benchmark_name())].push_back(run.real_accumulated_time /
                                                          double(run.iterations));
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, std::vector<double>> Seconds;
};

struct TFigures {
  double Median = 0;
  double Low = 0;
  double High = 0;
};

// Takes a copy to sort and needs at least one time. For 4, 1, 10 and 2 the median is (2 + 4) / 2 =
// 3, the low 1 and the high 10.
TFigures Figures(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  return {median, times.front(), times.back()};
}

void PrintSummary(const std::map<std::string, std::vector<double>>& seconds) {
  // False when a benchmark was filtered out or failed in every repetition; out is then left as it
  // was.
  auto figures = [&](const char* name, TFigures& out) {
    const auto found = seconds.find(name);
    if (found == seconds.end() || found->second.empty()) return false;
    out = Figures(found->second);
    return true;
  };
  auto show = [](const char* what, const TFigures& f) {
    std::printf("  %-34s median %7.2f ms  (%.2f to %.2f)\n", what, f.Median * 1e3, f.Low * 1e3,
                f.High * 1e3);
  };
  std::printf("\nSummary: one search through %u notes, %.1f MB of text, for a word in the last\n",
              BenchNoteCount, double(TextFileSize()) / 1e6);
  TFigures grep;
  const bool haveGrep = figures("BM_GrepFixedCount", grep);
  if (haveGrep) show("grep -F -c (LC_ALL=C)", grep);
  const struct {
    const char* Name;
    const char* What;
  } ours[] = {{"BM_FindNextIgnoringCase", "Find Next, ignoring case (default)"},
              {"BM_FindNextWithCase", "Find Next, case-sensitive"},
              {"BM_FindNextRegex", "Find Next, regex zeph[a-z]r"}};
  for (const auto& entry : ours) {
    TFigures f;
    if (!figures(entry.Name, f)) continue;
    show(entry.What, f);
    // The regex row gets no ratio, and without grep's median there is nothing to divide by.
    if (!haveGrep || std::string(entry.Name) == "BM_FindNextRegex") continue;
    // For example 30 ms against grep's 20 ms gives 1.50, within the target; exactly 2.0 still
    // passes.
    const double ratio = f.Median / grep.Median;
    std::printf("  %-34s ours/grep %.2f (%s)\n", "", ratio,
                ratio <= 2.0 ? "ok: within 2x" : "MISSED: more than 2x");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A trial run that stops the program early if grep is missing or the word is not in the file.
  if (Grep(true) != 0) {
    std::fprintf(stderr, "vel_searchbench: grep -F -c does not find the word in %s\n",
                 TextFile().c_str());
    return 1;
  }
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter.Seconds);
  // Comes after the summary, which may be the first to ask for the file's size when no benchmark
  // ran.
  std::remove(TextFile().c_str());
  return 0;
}
