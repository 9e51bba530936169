// The readers and writers of the document formats, one entry per format, and
// the dispatch over them: the read of a file in a given format, the search
// for the reader that takes a file when its own format's declines, and the
// write. files/ knows the native format alone (NativeFormats); the layer that
// knows every format assembles the program's table (exchange/DocumentFormats.h),
// which the application gives the document manager and so every document.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "files/VelFile.h"

class TFormatTable {
public:
  using TReader = int (*)(TVelFile& file, const std::string& name);
  using TWriter = int (*)(TVelFile& file, const std::string& name);
  struct TEntry {
    TVelFormat Format;
    TReader Read;
    TWriter Write;
    // Tried, in table order, on a file that its own format's reader declines.
    bool Detected;
  };

  TFormatTable(std::initializer_list<TEntry> entries) : Entries(entries) {}

  // Runs the reader of one format and tells the user what its status means;
  // 0, 4 or the failing status. An autosave copy is read as a native file
  // and opened read-only; all files, or a format not in the table, has no
  // reader of its own (4).
  int ReadFormat(TVelFile& file, const std::string& name, TVelFormat format) const;
  // ReadFormat, then the readers of the detected formats in turn while the
  // answer is "not this format".
  int ReadAny(TVelFile& file, const std::string& name, TVelFormat format) const;
  // Runs the writer of a format: the native one for Native, Autosave and
  // AllFiles. A failure leaves its system reason in the file's WriteError.
  int WriteFormat(TVelFile& file, const std::string& name, TVelFormat format) const;

private:
  const TEntry* Find(TVelFormat format) const;

  std::vector<TEntry> Entries;
};

// The native format alone.
const TFormatTable& NativeFormats();
