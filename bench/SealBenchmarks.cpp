// The costs of the sealed format: the key derivation at the writers'
// iteration count, and sealing and opening the records of the 8000-note
// benchmark document (about 32 MB) in memory, by the cipher alone and by
// the sealed writer and reader as a save and an open run them, beside
// writing and reading the same document unsealed in the same run. Every benchmark is repeated;
// the summary gives medians and the spread of the repetitions.
//
//   vel_sealbench [benchmark options]
//
// The unsealed files are kept in $VEL_BENCH_DIR (default: the working folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "files/NativeFormat.h"
#include "files/Sealed.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"
#include "sys/SysFiles.h"

namespace {

constexpr int Repetitions = 5;
const char* const Password = "benchmark password";

std::string PlainFile() {
  return BenchDir() + "/seal-bench-plain.vel";
}

int WritePlain(const std::string& path) {
  TVelFile file(&BenchDocument());
  file.DocTitle = "Benchmark document";
  return WriteNotes(file, path);
}

// The records a plain file of the document holds after its header: what a
// sealed file of it seals.
const std::string& InnerRecords() {
  static const std::string inner = [] {
    if (WritePlain(PlainFile()) != StatusOk) {
      std::fprintf(stderr, "vel_sealbench: cannot write %s\n", PlainFile().c_str());
      std::exit(1);
    }
    std::ifstream in(PlainFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str().substr(6);
  }();
  return inner;
}

const TSealKey& Key() {
  static const std::unique_ptr<TSealKey> key = [] {
    auto made = std::make_unique<TSealKey>();
    if (!made->SetPassword(Password)) std::exit(1);
    return made;
  }();
  return *key;
}

// Reads bytes held in memory without copying them first, and seeks.
class TMemoryInBuf : public std::streambuf {
public:
  explicit TMemoryInBuf(const std::string& bytes) {
    char* first = const_cast<char*>(bytes.data());
    setg(first, first, first + bytes.size());
  }

protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override {
    char* base = from == std::ios_base::beg   ? eback()
                 : from == std::ios_base::cur ? gptr()
                                              : egptr();
    if (offset < eback() - base || offset > egptr() - base) return pos_type(off_type(-1));
    setg(eback(), base + offset, egptr());
    return pos_type(gptr() - eback());
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }
};

// Takes what is written and keeps none of it.
class TDiscardBuf : public std::streambuf {
protected:
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

const std::string& SealedFile() {
  static const std::string sealed = [] {
    TBuffer inner;
    std::ostringstream out;
    if (!inner.Append(InnerRecords().data(), std::uint32_t(InnerRecords().size())) ||
        WriteSealed(out, Key(), inner) != StatusOk)
      std::exit(1);
    return out.str();
  }();
  return sealed;
}

void BM_DeriveKey(benchmark::State& state) {
  for (auto _ : state) {
    TSealKey key;
    if (!key.SetPassword(Password) || key.Iterations() != StandardSealIterations.Write)
      state.SkipWithError("the derivation failed");
  }
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(Repetitions);

// The cipher alone: what sealing adds to the bytes a save writes anyway.
void BM_SealCipher(benchmark::State& state) {
  std::string buffer = InnerRecords();
  const unsigned char nonce[sys::GcmNonceSize] = {};
  unsigned char tag[sys::GcmTagSize];
  // Sealing in place leaves ciphertext to seal next time; it costs the same.
  for (auto _ : state)
    if (!sys::SealAesGcm(Key().Key(), nonce, nullptr, 0, buffer.data(), buffer.size(),
                         buffer.data(), tag))
      state.SkipWithError("the cipher failed");
  state.SetBytesProcessed(state.iterations() * std::int64_t(buffer.size()));
}
BENCHMARK(BM_SealCipher)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(Repetitions);

// The cipher and the tag check alone: what opening adds to the bytes a read
// fetches anyway.
void BM_OpenCipher(benchmark::State& state) {
  std::string sealed = InnerRecords();
  std::string plain(sealed.size(), '\0');
  const unsigned char nonce[sys::GcmNonceSize] = {};
  unsigned char tag[sys::GcmTagSize];
  if (!sys::SealAesGcm(Key().Key(), nonce, nullptr, 0, sealed.data(), sealed.size(), sealed.data(),
                       tag))
    state.SkipWithError("the cipher failed");
  for (auto _ : state)
    if (sys::OpenAesGcm(Key().Key(), nonce, nullptr, 0, sealed.data(), sealed.size(), tag,
                        plain.data()) != sys::GcmOpened::Ok)
      state.SkipWithError("the tag did not verify");
  state.SetBytesProcessed(state.iterations() * std::int64_t(sealed.size()));
}
BENCHMARK(BM_OpenCipher)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(Repetitions);

// The whole sealed writer as a save runs it, the records written to it as
// they come, into a stream that keeps nothing.
void BM_WriteSealed(benchmark::State& state) {
  const std::string& records = InnerRecords();
  TDiscardBuf discard;
  std::ostream out(&discard);
  for (auto _ : state)
    if (WriteSealed(out, Key(), std::uint32_t(records.size()), [&](std::ostream& inner) {
          inner.write(records.data(), std::streamsize(records.size()));
          return inner ? StatusOk : StatusWriteError;
        }) != StatusOk)
      state.SkipWithError("the writer failed");
  state.SetBytesProcessed(state.iterations() * std::int64_t(records.size()));
}
BENCHMARK(BM_WriteSealed)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(Repetitions);

// The whole sealed reader as an open runs it, from the file's bytes in
// memory: it copies them into its own buffer as it would from the disk,
// then opens them while the records are taken as they are deciphered.
void BM_ReadSealed(benchmark::State& state) {
  const std::string& file = SealedFile();
  TDiscardBuf discard;
  std::ostream kept(&discard);
  for (auto _ : state) {
    TMemoryInBuf bytes(file);
    std::istream in(&bytes);
    TSealedReader reader;
    std::size_t taken = 0;
    const int status =
        reader.Read(in) != StatusOk ? StatusDamaged : reader.Open(Key(), [&](std::istream& inner) {
          kept << inner.rdbuf();
          taken = std::size_t(inner.tellg());
          return StatusOk;
        });
    if (status != StatusOk || taken != InnerRecords().size())
      state.SkipWithError("the reader failed");
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(file.size()));
}
BENCHMARK(BM_ReadSealed)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(Repetitions);

// The yardsticks: the whole unsealed write, flushed to the disk, and read.
void BM_WritePlain(benchmark::State& state) {
  const std::string path = BenchDir() + "/seal-bench-write.vel";
  for (auto _ : state)
    if (WritePlain(path) != StatusOk) state.SkipWithError("the writer failed");
  sys::Files().Delete(path);
}
BENCHMARK(BM_WritePlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(Repetitions);

void BM_ReadPlain(benchmark::State& state) {
  InnerRecords();  // writes the file
  for (auto _ : state) {
    auto notes = std::make_unique<TNoteArray>();
    TVelFile file(notes.get());
    if (ReadNotes(file, PlainFile()) != StatusOk || notes->Count() != BenchNoteCount)
      state.SkipWithError("the reader failed");
    // Freeing the notes is the document's business, not the read's.
    state.PauseTiming();
    notes.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(Repetitions);

struct TTimes {
  std::vector<double> Seconds;  // one per repetition
  double Median() const {
    std::vector<double> sorted = Seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  double Min() const { return *std::min_element(Seconds.begin(), Seconds.end()); }
  double Max() const { return *std::max_element(Seconds.begin(), Seconds.end()); }
};

// Shows the runs as usual and keeps each repetition's time per iteration.
class TRepetitionReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        Times[run.run_name.function_name].Seconds.push_back(run.real_accumulated_time /
                                                            double(run.iterations));
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, TTimes> Times;
};

void PrintSummary(const std::map<std::string, TTimes>& times) {
  std::printf("\nSummary (medians of %d repetitions, min-max in brackets)\n", Repetitions);
  for (const auto& [name, t] : times)
    std::printf("  %-16s %9.1f ms  [%.1f-%.1f]\n", name.c_str(), t.Median() * 1e3, t.Min() * 1e3,
                t.Max() * 1e3);
  auto has = [&](const char* name) { return times.count(name) != 0; };
  const double megabytes = double(InnerRecords().size()) / 1e6;
  // What sealing costs on its own beside a save or an open, besides the
  // derivation: the cipher alone, and the whole sealed path in memory. A
  // save or an open runs the cipher beside the records, so these are the
  // most sealing adds; what it really adds, and the budget, are judged on
  // the whole open and save by vel_sealed_bench.
  const struct {
    const char* Sealed;
    const char* Plain;
    const char* What;
  } pairs[] = {
      {"BM_SealCipher", "BM_WritePlain", "save, the cipher"},
      {"BM_WriteSealed", "BM_WritePlain", "save, the sealed writer in memory"},
      {"BM_OpenCipher", "BM_ReadPlain", "open, the cipher and tag"},
      {"BM_ReadSealed", "BM_ReadPlain", "open, the sealed reader from memory"},
  };
  std::printf(
      "  On its own, against the unsealed save and open of the same %.1f MB (at most what\n"
      "  sealing adds; vel_sealed_bench judges the 20 %% budget on the whole open and save):\n",
      megabytes);
  for (const auto& pair : pairs) {
    if (!has(pair.Sealed) || !has(pair.Plain)) continue;
    const double added = times.at(pair.Sealed).Median();
    const double plain = times.at(pair.Plain).Median();
    std::printf("    %-36s %5.1f ms beside %5.1f ms: %3.0f %%\n", pair.What, added * 1e3,
                plain * 1e3, 100 * added / plain);
  }
  if (has("BM_DeriveKey"))
    std::printf(
        "  key derivation, %u iterations: %.0f ms, paid once per open and password change\n",
        StandardSealIterations.Write, times.at("BM_DeriveKey").Median() * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRepetitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter.Times);
  sys::Files().Delete(PlainFile());
  return 0;
}
