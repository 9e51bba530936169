// The documents the benchmarks read and write: 8000 notes of about 4 KB of
// word-like printable text each, about 32 MB on disk, the same on every run;
// and 8000 short notes as a CSV file in a chosen order, for imports.
#pragma once

#include <string>

#include "files/FileSink.h"
#include "files/VelFile.h"

class TNoteArray;

constexpr unsigned BenchNoteCount = 8000;
constexpr const char* BenchPassword = "benchmark password";

// Fills `notes` (empty) with the benchmark document.
void MakeBenchDocument(TNoteArray& notes);

// The benchmark document, made once per run.
TNoteArray& BenchDocument();

// Where the benchmarks keep their files: $VEL_BENCH_DIR, else the working folder.
std::string BenchDir();

// Writes the benchmark document as a native file, encrypted under
// BenchPassword at the level given when asked; the writer's status.
int WriteBenchDocument(const std::string& path, bool encrypted = false,
                       TEncryptionLevel level = TEncryptionLevel::Compatible);

// The order of the titles in an import file.
enum class TImportOrder { InOrder, Reversed, Shuffled };

// Writes 8000 notes of one short line each as a CSV file, their titles in
// the given order (Shuffled: the same shuffle on every run); false on failure.
bool WriteImportFile(const std::string& path, TImportOrder order);

// Answers every password question with BenchPassword, every other one
// with the answer that changes nothing, and shows nothing.
class TBenchSink : public TUFileSink {
public:
  bool GetPassword(std::string& password) override {
    password = BenchPassword;
    return true;
  }
  TUAnswer Ask(unsigned, bool withCancel, const std::string&, const std::string&) override {
    return withCancel ? TUAnswer::Cancel : TUAnswer::No;
  }
  void ShowMessage(unsigned) override {}
  void ShowMessageWith(unsigned, const std::string&, const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ClearHint() override {}
  void ShowBusy(bool) override {}
};
