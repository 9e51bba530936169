// Times of the CRC-32, the cipher, the native reader and writer and the
// import of notes out of title order, each beside a yardstick measured in
// the same run, with a summary of the checks.
//
//   vel_bench [benchmark options]       run the benchmarks
//   vel_bench --make-document PATH      write the benchmark document and stop
//
// The document is kept in $VEL_BENCH_DIR (default: the working folder).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "exchange/Csv.h"
#include "files/Cipher.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/Crc32.h"
#include "model/NoteArray.h"
#include "sys/SysFiles.h"

namespace {

// 1048576. This number also ends up in benchmark names such as "BM_Crc32Ours/1048576", which
// PrintSummary rebuilds.
constexpr std::size_t MiB = 1 << 20;

// Fills 32 MiB once, on the first call, from a 64-bit linear congruential generator with a fixed
// seed. The buffer is shared and const; benchmarks that change bytes copy a part of it first.
const std::vector<unsigned char>& RandomBytes() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> made(32 * MiB);
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    for (unsigned char& byte : made) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // The top byte is taken because the low bits of a generator modulo a power of two repeat
      // after short periods.
      byte = static_cast<unsigned char>(state >> 56);
    }
    return made;
  }();
  return bytes;
}

// The document on disk, written once per run.
const std::string& DocumentFile() {
  // The library may call a benchmark function several times, for trial runs and repetitions; the
  // static runs the write once and later calls only get the path. A failure ends the process,
  // since the read benchmarks would have nothing to measure.
  static const std::string path = [] {
    const std::string made = BenchDir() + "/bench-document.vel";
    TVelFile file(&BenchDocument());
    file.DocTitle = "Benchmark document";
    if (WriteNotes(file, made) != StatusOk) {
      std::fprintf(stderr, "vel_bench: cannot write %s\n", made.c_str());
      std::exit(1);
    }
    return made;
  }();
  return path;
}

// Seeks to the end to learn the size. A file that can't be opened counts as 0 bytes, which makes
// the reported throughput 0 rather than stopping the run.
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
  // DoNotOptimize makes the result count as used; without it the compiler could drop a checksum
  // nobody reads.
  for (auto _ : state) benchmark::DoNotOptimize(Crc32(0, bytes.data(), size));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Crc32Ours)->Arg(1 * MiB)->Arg(32 * MiB);

void BM_Crc32Zlib(benchmark::State& state) {
  const auto& bytes = RandomBytes();
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  // Checked once before the timed loop, so the comparison costs no measured time. On a mismatch
  // the run is marked as failed, TSummaryReporter leaves it out, and the CRC line for this size is
  // missing from the summary.
  if (crc32(0, bytes.data(), static_cast<uInt>(size)) != Crc32(0, bytes.data(), size))
    state.SkipWithError("zlib and we disagree on the CRC");
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(size)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Crc32Zlib)->Arg(1 * MiB)->Arg(32 * MiB);

// The cipher as defined: one call per byte. The yardstick of the fast paths.
void BM_DecipherByteAtATime(benchmark::State& state) {
  // A private copy, because the loop deciphers in place and the CRC benchmarks need RandomBytes
  // unchanged.
  std::vector<unsigned char> buffer(RandomBytes().begin(), RandomBytes().begin() + MiB);
  TCipher cipher;
  for (auto _ : state) {
    // Restarting the cipher is part of the measured time here, in BM_Encipher and in BM_Decipher
    // alike, so the three figures compare the same work on 1 MiB.
    cipher.StartCipher("benchmark password");
    for (unsigned char& byte : buffer) byte = cipher.DecipherByte(byte);
    // A compiler barrier: pending writes to memory have to be finished before the next iteration.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MiB));
}
BENCHMARK(BM_DecipherByteAtATime);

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
    // One call for the whole buffer, against a call per byte in BM_DecipherByteAtATime; that is
    // the only difference between the two loops.
    cipher.DecipherBuffer(buffer.data(), buffer.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MiB));
}
BENCHMARK(BM_Decipher);

// What the reader deciphers: 64 notes of the benchmark document, each its
// own cipher stream restarted from the password.
std::vector<std::string>& CipherNotes() {
  static std::vector<std::string> notes = [] {
    std::vector<std::string> made;
    // Takes notes 0, 100, 200 and so on up to 6300, well below BenchNoteCount. The texts are
    // copied, so ciphering them in place leaves the shared BenchDocument as it was.
    for (unsigned i = 0; i < 64; ++i) made.push_back(BenchDocument().At(i * 100)->Text);
    return made;
  }();
  return notes;
}

// Stays the same throughout the run: the ciphers overwrite the notes' bytes but never change their
// lengths. PrintSummary relies on this when it asks again after the benchmarks.
std::int64_t CipherNoteBytes() {
  std::int64_t bytes = 0;
  for (const std::string& note : CipherNotes()) bytes += static_cast<std::int64_t>(note.size());
  return bytes;
}

// As the reader and writer do: every note its own started cipher, several
// notes at a time.
void RunCipherNotes(benchmark::State& state, bool encipher) {
  std::vector<std::string>& notes = CipherNotes();
  // Both vectors get their full size before the loop, since the streams hold pointers to the
  // ciphers and growing the vector would leave them dangling.
  std::vector<TCipher> ciphers(notes.size());
  std::vector<TCipher::TStream> streams(notes.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
      // Ciphering advances a cipher's state, so each iteration starts all of them again from the
      // password and rebuilds the streams; this setup is timed too.
      ciphers[i].StartCipher(BenchPassword);
      streams[i] = {&ciphers[i], &notes[i][0], notes[i].size()};
    }
    if (encipher)
      TCipher::EncipherStreams(streams.data(), streams.size());
    else
      TCipher::DecipherStreams(streams.data(), streams.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * CipherNoteBytes());
}

void BM_DecipherNotes(benchmark::State& state) {
  RunCipherNotes(state, false);
}
BENCHMARK(BM_DecipherNotes);

void BM_EncipherNotes(benchmark::State& state) {
  RunCipherNotes(state, true);
}
BENCHMARK(BM_EncipherNotes);

// Includes forcing the file to the disk, as every save does.
void BM_WriteDocument(benchmark::State& state) {
  // A file of its own, so that rewriting it never disturbs the document the read benchmarks use.
  const std::string path = BenchDir() + "/bench-write.vel";
  for (auto _ : state) {
    TVelFile file(&BenchDocument());
    if (WriteNotes(file, path) != StatusOk) state.SkipWithError("the writer failed");
  }
  // The size has to be taken before Delete; afterwards FileSize would find no file and answer 0.
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  sys::Files().Delete(path);
}
// Wall-clock time, because waiting for the disk uses hardly any processor time and would otherwise
// be missing from the figure.
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// One reader over one file into an empty document, per iteration.
void TimeRead(benchmark::State& state, const std::string& path,
              int (*read)(TVelFile& file, const std::string& name)) {
  // Answers the password question with BenchPassword, so the same loop serves plain and encrypted
  // files without a user.
  TBenchSink sink;
  for (auto _ : state) {
    auto notes = std::make_unique<TNoteArray>();
    TVelFile file(notes.get(), &sink);
    // The count is checked as well as the status, so a read that reports success but loses notes
    // is not taken for a fast one.
    if (read(file, path) != StatusOk || notes->Count() != BenchNoteCount)
      state.SkipWithError("the reader failed");
    // Freeing the notes is the document's business, not the read's.
    state.PauseTiming();
    // Released here, while the clock is stopped; left to the end of the scope, the 8000 notes
    // would be freed in measured time.
    notes.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void BM_ReadDocument(benchmark::State& state) {
  // The argument is evaluated before TimeRead starts its loop, so writing the file on the first
  // call is not timed.
  TimeRead(state, DocumentFile(), ReadNotes);
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string& EncryptedFile() {
  static const std::string path = [] {
    const std::string made = BenchDir() + "/bench-encrypted.vel";
    // Encrypted at the default level, Compatible, under the password TBenchSink gives back. The
    // notes come from the same generator as the plain file's, so the two read times differ by the
    // encryption and not by the text.
    if (WriteBenchDocument(made, true) != StatusOk) {
      std::fprintf(stderr, "vel_bench: cannot write %s\n", made.c_str());
      std::exit(1);
    }
    return made;
  }();
  return path;
}

void BM_ReadEncrypted(benchmark::State& state) {
  TimeRead(state, EncryptedFile(), ReadNotes);
}
BENCHMARK(BM_ReadEncrypted)->Unit(benchmark::kMillisecond)->UseRealTime();

// Indexed by the value of TImportOrder, so the names must stay in the order of the enum: 0
// in-order, 1 reversed, 2 shuffled.
const char* const ImportOrderNames[] = {"in-order", "reversed", "shuffled"};

const std::string& ImportFile(TImportOrder order) {
  static std::map<TImportOrder, std::string> paths;
  // The first request for an order inserts an empty string, which marks the file as not yet
  // written. References into a std::map survive later insertions, so the returned path stays
  // valid.
  std::string& path = paths[order];
  if (path.empty()) {
    path = BenchDir() + "/bench-import-" + ImportOrderNames[int(order)] + ".csv";
    if (!WriteImportFile(path, order)) {
      std::fprintf(stderr, "vel_bench: cannot write %s\n", path.c_str());
      std::exit(1);
    }
  }
  return path;
}

// 8000 short notes read from CSV into an empty document, as Insert does.
void BM_Import(benchmark::State& state) {
  const TImportOrder order = static_cast<TImportOrder>(state.range(0));
  TimeRead(state, ImportFile(order), ReadCsv);
  // The benchmark's name carries only the number, as in "BM_Import/1"; the label adds "reversed"
  // to the console line.
  state.SetLabel(ImportOrderNames[int(order)]);
}
BENCHMARK(BM_Import)
    ->Arg(int(TImportOrder::InOrder))
    ->Arg(int(TImportOrder::Reversed))
    ->Arg(int(TImportOrder::Shuffled))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The least any reader must do: fetch the bytes through the file layer in
// transfers of the given size, and check them.
void BM_RawReadCrc(benchmark::State& state) {
  const std::string& path = DocumentFile();
  const std::size_t transfer = static_cast<std::size_t>(state.range(0));
  std::vector<char> block(transfer);
  sys::FileSystem& files = sys::Files();
  for (auto _ : state) {
    // Opening and closing belong to the measured time, since a real reader pays for them too.
    const sys::FileHandle file = files.Open(path, sys::AccessRead, sys::FileSharing::ReadWrite,
                                            sys::FileCreation::OpenExisting);
    if (file == sys::InvalidFile) {
      state.SkipWithError("cannot open the document");
      break;
    }
    std::uint32_t done = 0;
    std::uint32_t crc = 0;
    // Each block's CRC is the starting value for the next, so the result covers the whole file
    // whatever the transfer size. A failed read or one of 0 bytes ends the loop.
    while (files.Read(file, block.data(), static_cast<std::uint32_t>(transfer), done) && done > 0)
      crc = Crc32(crc, block.data(), done);
    files.Close(file);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}
// 64 << 10 is 65536; PrintSummary looks these runs up as "BM_RawReadCrc/512" and
// "BM_RawReadCrc/65536", so a changed size must be changed there too.
BENCHMARK(BM_RawReadCrc)->Arg(512)->Arg(64 << 10)->Unit(benchmark::kMillisecond)->UseRealTime();

// A run's name without the "/real_time" that UseRealTime appends.
std::string BaseName(const std::string& name) {
  const std::string suffix = "/real_time";
  // The length test comes first because the subtraction is unsigned and would wrap for short
  // names. "BM_RawReadCrc/512/real_time" becomes "BM_RawReadCrc/512"; a name without the suffix is
  // returned as it is.
  if (name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return name.substr(0, name.size() - suffix.size());
  return name;
}

// Keeps each repetition's time per iteration for the summary and shows the
// aggregates (all runs when there is only one repetition).
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      // Aggregates and failed runs are left out. The accumulated time covers all iterations of a
      // repetition in seconds, so 2.0 s over 100 iterations is stored as 0.02.
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        Repetitions[BaseName(run.benchmark_name())].push_back(run.real_accumulated_time /
                                                              double(run.iterations));
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // Filled while the benchmarks run and read by main afterwards. An entry is created only together
  // with its first value, so no list is empty, as Median requires.
  std::map<std::string, std::vector<double>> Repetitions;
};

// Takes a copy because it sorts. The list must not be empty: with n = 0 the index n / 2 - 1 would
// wrap. Five values give the one at index 2, four the mean of those at 1 and 2.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every benchmark's median with the fastest and slowest repetition.
void PrintSpread(const std::map<std::string, std::vector<double>>& repetitions) {
  std::printf("\nMedians over the repetitions (fastest-slowest)\n");
  for (const auto& [name, values] : repetitions) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The median picks the unit for the whole line: 0.00042 s prints as 420.000 us, 0.0123 s as
    // 12.300 ms. The fastest and slowest use the same scale, so the three numbers can be compared
    // directly.
    const double scale = Median(values) < 1e-3 ? 1e6 : 1e3;
    std::printf("  %-32s %10.3f %s (%.3f-%.3f, %zu)\n", name.c_str(), Median(values) * scale,
                scale == 1e6 ? "us" : "ms", *low * scale, *high * scale, values.size());
  }
}

// Takes median seconds per iteration by base name. Each section first checks that its benchmarks
// are present, because a filter or a failed run leaves gaps and at() would throw. A missed target
// is only printed; it does not change the exit code.
void PrintSummary(const std::map<std::string, double>& seconds) {
  auto has = [&](const std::string& name) { return seconds.count(name) != 0; };
  auto rate = [](double bytes, double time) { return bytes / time / 1e9; };
  std::printf("\nSummary\n");
  for (std::size_t size : {1 * MiB, 32 * MiB}) {
    const std::string ours = "BM_Crc32Ours/" + std::to_string(size);
    const std::string zlib = "BM_Crc32Zlib/" + std::to_string(size);
    if (!has(ours) || !has(zlib)) continue;
    // Times are inverse to speed, so zlib's goes on top: 4 ms for zlib and 2 ms for ours give
    // 2.00, twice as fast.
    const double ratio = seconds.at(zlib) / seconds.at(ours);
    std::printf("  CRC-32 on %2zu MiB: ours %.2f GB/s, zlib %.2f GB/s, ours/zlib %.2f (%s)\n",
                size / MiB, rate(double(size), seconds.at(ours)),
                rate(double(size), seconds.at(zlib)), ratio,
                ratio >= 1.0 ? "ok: at least as fast" : "MISSED: slower than zlib");
  }
  // Bytes of one iteration over its seconds, in decimal megabytes: 1048576 bytes in 0.002 s is 524
  // MB/s. Call it only for a name that has() has confirmed.
  auto megabytes = [&](const char* name, double bytes) { return bytes / seconds.at(name) / 1e6; };
  if (has("BM_Encipher") && has("BM_Decipher") && has("BM_DecipherByteAtATime"))
    std::printf(
        "  Cipher on 1 MiB in one stream: encipher %.0f MB/s, decipher %.0f MB/s,"
        " decipher byte at a time %.0f MB/s\n",
        megabytes("BM_Encipher", double(MiB)), megabytes("BM_Decipher", double(MiB)),
        megabytes("BM_DecipherByteAtATime", double(MiB)));
  if (has("BM_DecipherNotes") && has("BM_EncipherNotes")) {
    const double bytes = double(CipherNoteBytes());
    const double decipher = megabytes("BM_DecipherNotes", bytes);
    std::printf(
        "  Cipher on %zu notes: encipher %.0f MB/s, decipher %.0f MB/s (target at least 300: %s)\n",
        CipherNotes().size(), megabytes("BM_EncipherNotes", bytes), decipher,
        decipher >= 300 ? "met" : "MISSED");
  }
  const std::string raw512 = "BM_RawReadCrc/512";
  const std::string raw64k = "BM_RawReadCrc/65536";
  if (has("BM_ReadDocument") && has(raw512) && has(raw64k)) {
    const double size = double(FileSize(DocumentFile()));
    // Here a smaller ratio is better: 90 ms for the reader against 50 ms for the raw reads gives
    // 1.80, within the limit of 2.
    const double ratio = seconds.at("BM_ReadDocument") / seconds.at(raw512);
    std::printf(
        "  Document of %u notes, %.1f MB: read %.1f ms, raw reads + CRC %.1f ms in 512-byte"
        " and %.1f ms in 64 KiB transfers, read/raw-512 %.2f (%s)\n",
        BenchNoteCount, size / 1e6, seconds.at("BM_ReadDocument") * 1e3, seconds.at(raw512) * 1e3,
        seconds.at(raw64k) * 1e3, ratio, ratio <= 2.0 ? "ok: within 2x" : "MISSED: more than 2x");
  }
  if (has("BM_ReadDocument") && has("BM_ReadEncrypted")) {
    const double ratio = seconds.at("BM_ReadEncrypted") / seconds.at("BM_ReadDocument");
    // The target is the open under Wine (tools/bench-wine); here for comparison.
    std::printf("  Encrypted read %.1f ms, plain read %.1f ms, ratio %.2f (under Wine at most 3)\n",
                seconds.at("BM_ReadEncrypted") * 1e3, seconds.at("BM_ReadDocument") * 1e3, ratio);
  }
  // Built from the enum values, just as the Arg calls of BM_Import are, so the names still match
  // if the values change.
  const std::string inOrder = "BM_Import/" + std::to_string(int(TImportOrder::InOrder));
  const std::string reversed = "BM_Import/" + std::to_string(int(TImportOrder::Reversed));
  const std::string shuffled = "BM_Import/" + std::to_string(int(TImportOrder::Shuffled));
  if (has(inOrder) && has(reversed) && has(shuffled)) {
    const double ratio = seconds.at(reversed) / seconds.at(inOrder);
    std::printf(
        "  Import of %u CSV notes: in order %.1f ms, reversed %.1f ms, shuffled %.1f ms,"
        " reversed/in order %.2f (target at most 2: %s)\n",
        BenchNoteCount, seconds.at(inOrder) * 1e3, seconds.at(reversed) * 1e3,
        seconds.at(shuffled) * 1e3, ratio, ratio <= 2.0 ? "met" : "MISSED");
  }
  if (has("BM_WriteDocument"))
    std::printf("  Writing the document, flushed to the disk: %.1f ms\n",
                seconds.at("BM_WriteDocument") * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before the library sees the arguments, as it would reject this option as unknown. It
  // needs exactly one path after it and writes the unencrypted document.
  if (argc == 3 && std::string(argv[1]) == "--make-document") {
    const int status = WriteBenchDocument(argv[2]);
    if (status != StatusOk) {
      std::fprintf(stderr, "vel_bench: writing %s: %s\n", argv[2], StatusMeaning(status));
      return 1;
    }
    return 0;
  }
  // Medians need repetitions: five unless the caller asks otherwise.
  std::vector<char*> arguments(argv, argv + argc);
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i)
    repetitionsGiven |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  // An array rather than a pointer to a literal, since argv holds pointers to writable characters.
  static char repetitions[] = "--benchmark_repetitions=5";
  if (!repetitionsGiven) arguments.insert(arguments.begin() + 1, repetitions);
  // Counted before the closing null pointer is added, because argv[argc] must be null: with no
  // options given, argc is 2 and the vector holds 3 entries. The vector must not grow after argv
  // is taken from it.
  argc = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  // Initialize removes the options it knows and lowers argc, so whatever remains besides the
  // program name is a mistake and ends the run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::map<std::string, double> medians;
  // The reporter is complete only once RunSpecifiedBenchmarks has returned. PrintSpread gets the
  // individual repetitions, PrintSummary just one median for each name.
  for (const auto& [name, values] : reporter.Repetitions) medians[name] = Median(values);
  PrintSpread(reporter.Repetitions);
  PrintSummary(medians);
  return 0;
}
