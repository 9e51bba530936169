// vel_sealed_bench [--runs N] FOLDER
//
// The open and the save of the 8000-note benchmark document (about 32 MB)
// sealed, beside the same document unencrypted and at the compatible
// level, through the native reader and writer on files in FOLDER, each
// level in turn in every round. An open of a sealed file derives its key
// from the password once; a save uses the key the document holds, as every
// save after the first does. The key derivation is timed on its own as
// well. Targets: a sealed open takes at most the derivation plus 1.2 times
// the plain open, a sealed save at most 1.2 times the plain save. The
// system's cipher alone over the same bytes is timed too, to tell its share
// from ours. Builds natively and for Windows (tools/bench, tools/bench-wine).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "BenchStats.h"
#include "files/FormatTable.h"
#include "files/NativeFormat.h"
#include "files/Sealed.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"
#include "sys/Crypto.h"
#include "sys/SysFiles.h"

namespace {

struct TLevel {
  const char* Name;
  bool Encrypted;
  TEncryptionLevel Level;
};
const TLevel Levels[] = {{"plain", false, TEncryptionLevel::Strong},
                         {"compatible", true, TEncryptionLevel::Compatible},
                         {"sealed", true, TEncryptionLevel::Strong}};

double TimeOpen(const std::string& path, std::string& error) {
  auto notes = std::make_unique<TNoteArray>();
  TBenchSink sink;
  TVelFile file(notes.get(), &sink);
  const double start = BenchNow();
  const int status = NativeFormats().ReadFormat(file, path, TVelFormat::Native);
  const double seconds = BenchNow() - start;
  if (status != StatusOk || notes->Count() != BenchNoteCount) {
    error = "reading " + path + ": " + StatusMeaning(status);
    return -1;
  }
  // Freeing the notes is the document's business, not the open's.
  return seconds;
}

double TimeSave(const TLevel& level, const TSealKey& key, const std::string& path,
                std::string& error) {
  TVelFile file(&BenchDocument());
  file.DocTitle = "Benchmark document";
  file.Encrypted = level.Encrypted;
  file.Level = level.Level;
  if (level.Encrypted && level.Level == TEncryptionLevel::Compatible) file.Password = BenchPassword;
  TSealKey held;
  // The document's key, as it holds it between saves: copied outside the clock.
  if (level.Encrypted && level.Level == TEncryptionLevel::Strong) {
    TSealParameters parameters;
    parameters.Iterations = key.Iterations();
    std::copy(key.Salt(), key.Salt() + SealedFile::SaltSize, parameters.Salt);
    if (!held.Derive(BenchPassword, parameters)) {
      error = "the key derivation failed";
      return -1;
    }
    file.SealKey = std::move(held);
  }
  const double start = BenchNow();
  const int status = WriteNotes(file, path);
  const double seconds = BenchNow() - start;
  if (status != StatusOk) {
    error = "writing " + path + ": " + StatusMeaning(status);
    return -1;
  }
  return seconds;
}

// The system's AES-GCM alone over `bytes` (the size of a sealed body), in
// place: sealing when `seal`, else opening what it sealed.
double TimeCipher(std::vector<unsigned char>& bytes, const TSealKey& key, bool seal,
                  std::string& error) {
  const unsigned char nonce[sys::GcmNonceSize] = {};
  static unsigned char tag[sys::GcmTagSize];
  const double start = BenchNow();
  const bool done = seal ? sys::SealAesGcm(key.Key(), nonce, nullptr, 0, bytes.data(), bytes.size(),
                                           bytes.data(), tag)
                         : sys::OpenAesGcm(key.Key(), nonce, nullptr, 0, bytes.data(), bytes.size(),
                                           tag, bytes.data()) == sys::GcmOpened::Ok;
  const double seconds = BenchNow() - start;
  if (!done) {
    error = "the cipher failed";
    return -1;
  }
  return seconds;
}

double TimeDerive(std::string& error) {
  TSealKey key;
  const double start = BenchNow();
  const bool derived = key.SetPassword(BenchPassword);
  const double seconds = BenchNow() - start;
  if (!derived || key.Iterations() != StandardSealIterations.Write) {
    error = "the key derivation failed";
    return -1;
  }
  return seconds;
}

// `measured` against `allowance` seconds: the target and whether it is met.
void PrintBudget(const char* what, const TBenchCase& measured, double allowance, const char* made) {
  const TSpread m = SpreadOf(measured.Seconds);
  std::printf("  %s: %s against at most %.1f ms (%s): %s\n", what,
              Describe(m, measured.Seconds.size()).c_str(), allowance * 1e3, made,
              m.Median <= allowance ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else
      folder = word;
  }
  if (folder.empty() || runs < 1) {
    std::fprintf(stderr, "usage: vel_sealed_bench [--runs N] FOLDER\n");
    return 2;
  }
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';

  TSealKey key;
  if (!key.SetPassword(BenchPassword)) {
    std::fprintf(stderr, "vel_sealed_bench: the key derivation failed\n");
    return 1;
  }
  std::vector<std::unique_ptr<TBenchCase>> opens;
  std::vector<std::unique_ptr<TBenchCase>> saves;
  for (const TLevel& level : Levels) {
    const std::string openPath = folder + "sealed-bench-" + level.Name + ".vel";
    const std::string savePath = folder + "sealed-bench-" + level.Name + "-saved.vel";
    if (WriteBenchDocument(openPath, level.Encrypted, level.Level) != StatusOk) {
      std::fprintf(stderr, "vel_sealed_bench: cannot write %s\n", openPath.c_str());
      return 1;
    }
    opens.push_back(std::make_unique<TBenchCase>(
        level.Name, [openPath](std::string& error) { return TimeOpen(openPath, error); }));
    saves.push_back(
        std::make_unique<TBenchCase>(level.Name, [&level, &key, savePath](std::string& error) {
          return TimeSave(level, key, savePath, error);
        }));
  }
  TBenchCase derive{"derivation", TimeDerive};
  // As many bytes as the sealed body holds; sealed before each opening.
  sys::FileTimes plainFile;
  if (!sys::Files().GetTimes(folder + "sealed-bench-plain.vel", plainFile)) {
    std::fprintf(stderr, "vel_sealed_bench: cannot examine the plain document\n");
    return 1;
  }
  std::vector<unsigned char> body(static_cast<std::size_t>(plainFile.Size) -
                                  SealedFile::HeaderSize);
  TBenchCase seal{"cipher", [&](std::string& error) { return TimeCipher(body, key, true, error); }};
  TBenchCase open{"cipher", [&](std::string& error) {
                    std::string ignored;
                    TimeCipher(body, key, true, ignored);
                    return TimeCipher(body, key, false, error);
                  }};

  std::string error;
  if (!RunSideBySide({opens[0].get(), opens[1].get(), opens[2].get(), &derive, &open}, runs,
                     error) ||
      !RunSideBySide({saves[0].get(), saves[1].get(), saves[2].get(), &seal}, runs, error)) {
    std::fprintf(stderr, "vel_sealed_bench: %s\n", error.c_str());
    return 1;
  }

  const double deriveMedian = SpreadOf(derive.Seconds).Median;
  const double plainOpen = SpreadOf(opens[0]->Seconds).Median;
  const double plainSave = SpreadOf(saves[0]->Seconds).Median;
  std::printf("The 8000-note document, medians (fastest-slowest, runs):\n");
  std::printf("  key derivation, %u iterations: %s\n", StandardSealIterations.Write,
              Describe(SpreadOf(derive.Seconds), derive.Seconds.size()).c_str());
  for (std::size_t i = 0; i < opens.size(); ++i)
    std::printf("  open %-10s %s   save %-10s %s\n", opens[i]->Name.c_str(),
                Describe(SpreadOf(opens[i]->Seconds), opens[i]->Seconds.size()).c_str(),
                saves[i]->Name.c_str(),
                Describe(SpreadOf(saves[i]->Seconds), saves[i]->Seconds.size()).c_str());
  PrintRatio("Open, compatible", *opens[1], *opens[0], 0);
  PrintRatio("Save, compatible", *saves[1], *saves[0], 0);
  PrintBudget("Open, sealed", *opens[2], deriveMedian + 1.2 * plainOpen,
              "the derivation plus 1.2 times the plain open");
  PrintBudget("Save, sealed", *saves[2], 1.2 * plainSave, "1.2 times the plain save");
  // Sealing's cost split into the system's cipher and the rest, which is ours.
  const double openAdded = SpreadOf(opens[2]->Seconds).Median - deriveMedian - plainOpen;
  const double saveAdded = SpreadOf(saves[2]->Seconds).Median - plainSave;
  const double openCipher = SpreadOf(open.Seconds).Median;
  const double sealCipher = SpreadOf(seal.Seconds).Median;
  std::printf(
      "  Sealing adds besides the derivation: open %+.1f ms (%.0f %% of plain), save %+.1f "
      "ms (%.0f %%)\n",
      openAdded * 1e3, 100 * openAdded / plainOpen, saveAdded * 1e3, 100 * saveAdded / plainSave);
  std::printf("    of which the system's AES-GCM alone: open %s, save %s\n",
              Describe(SpreadOf(open.Seconds), open.Seconds.size()).c_str(),
              Describe(SpreadOf(seal.Seconds), seal.Seconds.size()).c_str());
  std::printf("    and the rest: open %+.1f ms (%.0f %% of plain), save %+.1f ms (%.0f %%)\n",
              (openAdded - openCipher) * 1e3, 100 * (openAdded - openCipher) / plainOpen,
              (saveAdded - sealCipher) * 1e3, 100 * (saveAdded - sealCipher) / plainSave);
  for (const TLevel& level : Levels) {
    sys::Files().Delete(folder + "sealed-bench-" + level.Name + ".vel");
    sys::Files().Delete(folder + "sealed-bench-" + level.Name + "-saved.vel");
  }
  return 0;
}
