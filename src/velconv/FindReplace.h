// velconv find and velconv replace: the program's Find Next and Replace All
// over the notes of a document, with the patterns of its dialogs.
#pragma once

#include "velconv/Options.h"

// Every match Find Next selects from the start of the first note on, as
// JSON lines; ExitNoMatch when there is none.
int Find(const TOptions& options);

// Replace All from the start of the first note through every note, then
// the document written back in its own format (a dry run writes nothing);
// prints the count. ExitNoMatch when nothing matched, ExitTooLong when a
// replacement would make a note longer than a note holds (nothing is
// written then), and a file it could not read whole is not written either.
int Replace(const TOptions& options);

// Exit status of replace when a note would grow too long.
constexpr int ExitTooLong = 12;
