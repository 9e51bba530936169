// Comma-separated values: one line per note, the title first and then one
// field per line of text. Written files quote every field.
#pragma once

#include <string>

#include "files/VelFile.h"

int ReadCsv(TVelFile& file, const std::string& name);
int WriteCsv(TVelFile& file, const std::string& name);
