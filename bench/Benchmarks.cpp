// Times of the CRC-32, the cipher and the native reader and writer, each
// beside a yardstick measured in the same run, with a summary of the checks.
//
//   vel_bench [benchmark options]       run the benchmarks
//   vel_bench --make-document PATH      write the benchmark document and stop
//
// The document is kept in $VEL_BENCH_DIR (default: the working folder).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "files/Cipher.h"
#include "files/VelFile.h"
#include "model/Crc32.h"
#include "model/NoteArray.h"
#include "sys/SysFiles.h"

namespace {

constexpr std::size_t MiB = 1 << 20;

const std::vector<unsigned char>& RandomBytes() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> made(32 * MiB);
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    for (unsigned char& byte : made) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      byte = static_cast<unsigned char>(state >> 56);
    }
    return made;
  }();
  return bytes;
}

// The document on disk, written once per run.
const std::string& DocumentFile() {
  static const std::string path = [] {
    const std::string made = BenchDir() + "/bench-document.vel";
    TVelFile file(&BenchDocument());
    file.DocTitle = "Benchmark document";
    if (file.WriteNotes(made) != StatusOk) {
      std::fprintf(stderr, "vel_bench: cannot write %s\n", made.c_str());
      std::exit(1);
    }
    return made;
  }();
  return path;
}

std::int64_t FileSize(const std::string& path) {
  sys::FileSystem& files = sys::Files();
  const sys::FileHandle file = files.Open(path, sys::AccessRead, sys::FileSharing::ReadWrite,
                                          sys::FileCreation::OpenExisting);
  if (file == sys::InvalidFile) return 0;
  const std::int64_t size = files.Seek(file, 0, sys::SeekFrom::End);
  files.Close(file);
  return size;
}

void BM_Crc32Ours(benchmark::State& state) {
  const auto& bytes = RandomBytes();
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Crc32(0, bytes.data(), size));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Crc32Ours)->Arg(1 * MiB)->Arg(32 * MiB);

void BM_Crc32Zlib(benchmark::State& state) {
  const auto& bytes = RandomBytes();
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  if (crc32(0, bytes.data(), static_cast<uInt>(size)) != Crc32(0, bytes.data(), size))
    state.SkipWithError("zlib and we disagree on the CRC");
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(size)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Crc32Zlib)->Arg(1 * MiB)->Arg(32 * MiB);

void BM_Encipher(benchmark::State& state) {
  std::vector<unsigned char> buffer(RandomBytes().begin(), RandomBytes().begin() + MiB);
  TCipher cipher;
  for (auto _ : state) {
    cipher.StartCipher("benchmark password");
    cipher.EncipherBuffer(buffer.data(), buffer.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MiB));
}
BENCHMARK(BM_Encipher);

void BM_Decipher(benchmark::State& state) {
  std::vector<unsigned char> buffer(RandomBytes().begin(), RandomBytes().begin() + MiB);
  TCipher cipher;
  for (auto _ : state) {
    cipher.StartCipher("benchmark password");
    cipher.DecipherBuffer(buffer.data(), buffer.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MiB));
}
BENCHMARK(BM_Decipher);

// Includes forcing the file to the disk, as every save does.
void BM_WriteDocument(benchmark::State& state) {
  const std::string path = BenchDir() + "/bench-write.vel";
  for (auto _ : state) {
    TVelFile file(&BenchDocument());
    if (file.WriteNotes(path) != StatusOk) state.SkipWithError("the writer failed");
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  sys::Files().Delete(path);
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDocument(benchmark::State& state) {
  const std::string& path = DocumentFile();
  for (auto _ : state) {
    auto notes = std::make_unique<TNoteArray>();
    TVelFile file(notes.get());
    if (file.ReadNotes(path) != StatusOk || notes->Count() != BenchNoteCount)
      state.SkipWithError("the reader failed");
    // Freeing the notes is the document's business, not the read's.
    state.PauseTiming();
    notes.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least any reader must do: fetch the bytes as the streams do, 512 at a
// time through the file layer, and check them.
void BM_RawRead512Crc(benchmark::State& state) {
  const std::string& path = DocumentFile();
  sys::FileSystem& files = sys::Files();
  for (auto _ : state) {
    const sys::FileHandle file = files.Open(path, sys::AccessRead, sys::FileSharing::ReadWrite,
                                            sys::FileCreation::OpenExisting);
    if (file == sys::InvalidFile) {
      state.SkipWithError("cannot open the document");
      break;
    }
    char block[512];
    std::uint32_t done = 0;
    std::uint32_t crc = 0;
    while (files.Read(file, block, sizeof block, done) && done > 0) crc = Crc32(crc, block, done);
    files.Close(file);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_RawRead512Crc)->Unit(benchmark::kMillisecond)->UseRealTime();

// A run's name without the "/real_time" that UseRealTime appends.
std::string BaseName(const std::string& name) {
  const std::string suffix = "/real_time";
  if (name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return name.substr(0, name.size() - suffix.size());
  return name;
}

// Shows the runs as usual and keeps each one's time per iteration for the summary.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        Seconds[BaseName(run.benchmark_name())] =
            run.real_accumulated_time / double(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> Seconds;
};

void PrintSummary(const std::map<std::string, double>& seconds) {
  auto has = [&](const std::string& name) { return seconds.count(name) != 0; };
  auto rate = [](double bytes, double time) { return bytes / time / 1e9; };
  std::printf("\nSummary\n");
  for (std::size_t size : {1 * MiB, 32 * MiB}) {
    const std::string ours = "BM_Crc32Ours/" + std::to_string(size);
    const std::string zlib = "BM_Crc32Zlib/" + std::to_string(size);
    if (!has(ours) || !has(zlib)) continue;
    const double ratio = seconds.at(zlib) / seconds.at(ours);
    std::printf("  CRC-32 on %2zu MiB: ours %.2f GB/s, zlib %.2f GB/s, ours/zlib %.2f (%s)\n",
                size / MiB, rate(double(size), seconds.at(ours)),
                rate(double(size), seconds.at(zlib)), ratio,
                ratio >= 1.0 ? "ok: at least as fast" : "MISSED: slower than zlib");
  }
  if (has("BM_Encipher") && has("BM_Decipher"))
    std::printf("  Cipher on 1 MiB: encipher %.0f MB/s, decipher %.0f MB/s\n",
                double(MiB) / seconds.at("BM_Encipher") / 1e6,
                double(MiB) / seconds.at("BM_Decipher") / 1e6);
  if (has("BM_ReadDocument") && has("BM_RawRead512Crc")) {
    const double size = double(FileSize(DocumentFile()));
    const double ratio = seconds.at("BM_ReadDocument") / seconds.at("BM_RawRead512Crc");
    std::printf(
        "  Document of %u notes, %.1f MB: read %.1f ms, raw 512-byte reads + CRC %.1f ms,"
        " read/raw %.2f (%s)\n",
        BenchNoteCount, size / 1e6, seconds.at("BM_ReadDocument") * 1e3,
        seconds.at("BM_RawRead512Crc") * 1e3, ratio,
        ratio <= 2.0 ? "ok: within 2x" : "MISSED: more than 2x");
  }
  if (has("BM_WriteDocument"))
    std::printf("  Writing the document, flushed to the disk: %.1f ms\n",
                seconds.at("BM_WriteDocument") * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--make-document") {
    const int status = WriteBenchDocument(argv[2]);
    if (status != StatusOk) {
      std::fprintf(stderr, "vel_bench: writing %s: %s\n", argv[2], StatusMeaning(status));
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter.Seconds);
  return 0;
}
