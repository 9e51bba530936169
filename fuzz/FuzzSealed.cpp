// A libFuzzer target for the sealed file's reader. The input is the whole
// file, read through the file layer as a document is. The iteration counts
// are lowered for the run, or every input that reaches the key derivation
// would cost a tenth of a second; the real reader refuses counts that low.
// Besides the sanitizers' findings, a status the reader never gives, or
// inner records without a verified tag, is a crash.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSink.h"
#include "MemoryFiles.h"
#include "files/FileStream.h"
#include "files/Sealed.h"
#include "files/VelFile.h"

namespace {

const char* const InputName = "input";

TMemoryFiles& Files() {
  static TMemoryFiles files(InputName);
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sys::SetFiles(&Files());
  SetSealIterationsForTesting({2, 1, 64});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Files().Serve(data, size);
  bool readOnly = false;
  std::unique_ptr<TUInStream> in = OpenInput(InputName, false, readOnly);
  if (!in) std::abort();

  TFuzzSink sink;
  TSealedReader reader;
  TSealKey key;
  const int status = ReadSealed(*in, &sink, reader, key);
  switch (status) {
    case StatusOk:
      if (!reader.Inner() || !key.HasKey() ||
          std::size_t(reader.InnerSize()) + 6 + 8 + 34 + 8 + 16 + 8 != size)
        std::abort();
      break;
    case StatusDamaged:
    case StatusReadError:
    case StatusBadPassword:
      if (reader.Inner() || key.HasKey()) std::abort();
      break;
    default:
      std::abort();
  }
  return 0;
}
