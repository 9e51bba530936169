// The document the benchmarks read and write: 8000 notes of about 4 KB of
// word-like printable text each, about 32 MB on disk, the same on every run.
#pragma once

#include <string>

class TNoteArray;

constexpr unsigned BenchNoteCount = 8000;

// Fills `notes` (empty) with the benchmark document.
void MakeBenchDocument(TNoteArray& notes);

// The benchmark document, made once per run.
TNoteArray& BenchDocument();

// Where the benchmarks keep their files: $VEL_BENCH_DIR, else the working folder.
std::string BenchDir();

// Writes the benchmark document as a native file; the writer's status.
int WriteBenchDocument(const std::string& path);
