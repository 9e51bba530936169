// The section parser of plain-text notes, shared by text files and the clipboard.
#pragma once

#include <istream>
#include <memory>

#include "model/VelNote.h"

// One section: a title line, then text lines up to a form-feed line or the
// end. Null when the stream has nothing left.
std::unique_ptr<TVelNote> ReadTextNote(std::istream& in);

// Consumes a form feed and the line end after it when one is next.
void SkipFormFeed(std::istream& in);
