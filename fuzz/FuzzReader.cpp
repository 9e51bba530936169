// A libFuzzer target for one reader, chosen when it is built (FUZZ_READER).
// The input is the whole file; the reader sees it through the file layer.
// Besides the sanitizers' findings, a status outside 0 to 10 or a note over
// its limits is a crash.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSink.h"
#include "MemoryFiles.h"
#include "config/UserConfig.h"
#include "exchange/Cardfile.h"
#include "exchange/Csv.h"
#include "exchange/DocumentFormats.h"
#include "exchange/TextFormat.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"

#ifndef FUZZ_READER
#error "FUZZ_READER names the reader: native, cardfile, csv, text or readany"
#endif

namespace {

const char* const InputName = "input";

int Read(TVelFile& file, const std::string& name) {
  static const std::string reader = FUZZ_READER;
  if (reader == "native") return ReadNotes(file, name);
  if (reader == "cardfile") return ReadCards(file, name);
  if (reader == "csv") return ReadCsv(file, name);
  if (reader == "text") return ReadText(file, name);
  return DocumentFormats().ReadAny(file, name, TVelFormat::AllFiles);
}

TMemoryFiles& Files() {
  static TMemoryFiles files(InputName);
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sys::SetFiles(&Files());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Files().Serve(data, size);
  // The last byte also decides whether checksums are checked, so that notes
  // with any content reach the note array too.
  IgnoreCrc = size > 0 && (data[size - 1] & 1);

  TFuzzSink sink;
  TNoteArray notes;
  TVelFile file(&notes, &sink);
  const int status = Read(file, InputName);
  if (status < StatusOk || status > StatusDocumentFull) std::abort();
  if (notes.Count() > TNoteArray::MaxNotes) std::abort();
  for (unsigned i = 0; i < notes.Count(); ++i) {
    const TVelNote& note = *notes.At(i);
    if (note.Title.size() > TVelNote::MaxTitle || note.Text.size() > TVelNote::MaxText)
      std::abort();
    if (i > 0 && CompareTitles(notes.At(i - 1)->Title, note.Title) > 0) std::abort();
  }
  return 0;
}
