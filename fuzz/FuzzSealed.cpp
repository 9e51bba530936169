// A libFuzzer target for sealed files as the program reads them: through
// the native reader, from the file layer, with the password the sink gives.
// An input that starts with the native magic is the whole file; any other
// input is taken as the inner records and sealed first under the sink's
// password, so that what the tag protects is fuzzed too. The iteration
// counts are lowered for the run, or every input that reaches the key
// derivation would cost a tenth of a second; the real reader refuses
// counts that low. Besides the sanitizers' findings, a status the reader
// never gives, a note of a sealed file whose tag did not verify, or a note
// over its limits or out of order is a crash.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSink.h"
#include "MemoryFiles.h"
#include "config/UserConfig.h"
#include "files/FormatTable.h"
#include "files/Sealed.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"

namespace {

const char* const InputName = "input";

TMemoryFiles& Files() {
  static TMemoryFiles files(InputName);
  return files;
}

const TSealKey& InnerKey() {
  static TSealKey key;
  if (!key.HasKey()) {
    TFuzzSink sink;
    std::string password;
    if (!sink.GetPassword(password) || !key.SetPassword(password)) std::abort();
  }
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sys::SetFiles(&Files());
  SetSealIterationsForTesting({2, 1, 64});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool wholeFile = size >= 2 && data[0] == 0x8C && data[1] == 0xD5;
  std::string sealed;
  if (wholeFile) {
    Files().Serve(data, size);
  } else {
    TBuffer inner;
    std::ostringstream out;
    if (!inner.Append(data, static_cast<std::uint32_t>(size)) ||
        WriteSealed(out, InnerKey(), inner) != StatusOk)
      std::abort();
    sealed = out.str();
    Files().Serve(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size());
  }
  IgnoreCrc = size > 0 && (data[size - 1] & 1);

  TFuzzSink sink;
  TNoteArray notes;
  TVelFile file(&notes, &sink);
  const int status = NativeFormats().ReadFormat(file, InputName, TVelFormat::Native);
  switch (status) {
    case StatusOk:
    case StatusNewerVersion:
    case StatusDamaged:
    case StatusNotThisFormat:
    case StatusReadError:
    case StatusBadPassword:
    case StatusDocumentFull:
      break;
    default:
      std::abort();
  }
  const bool sealedVersion = !wholeFile || (size >= 6 && data[4] == 6 && data[5] == 0);
  // A sealed file gives notes only once its tag verified, which leaves the key.
  if (sealedVersion && notes.Count() > 0 && !file.SealKey.HasKey()) std::abort();
  if (!wholeFile && (!file.SealKey.HasKey() || status == StatusBadPassword)) std::abort();
  if (notes.Count() > TNoteArray::MaxNotes) std::abort();
  for (unsigned i = 0; i < notes.Count(); ++i) {
    const TVelNote& note = *notes.At(i);
    if (note.Title.size() > TVelNote::MaxTitle || note.Text.size() > TVelNote::MaxText)
      std::abort();
    if (i > 0 && CompareTitles(notes.At(i - 1)->Title, note.Title) > 0) std::abort();
  }
  return 0;
}
