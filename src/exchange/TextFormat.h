// Plain-text files: notes separated by form-feed lines, the first line of
// each section its title; and the section parser, which the clipboard
// shares.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "files/VelFile.h"
#include "model/VelNote.h"

int ReadText(TVelFile& file, const std::string& name);
int WriteText(TVelFile& file, const std::string& name);

// One section: a title line, then text lines up to a form-feed line or the
// end. Null when the stream has nothing left.
std::unique_ptr<TVelNote> ReadTextNote(std::istream& in);

// Consumes a form feed and the line end after it when one is next.
void SkipFormFeed(std::istream& in);
