// The string table for portable code: the same texts the resource script holds.
#pragma once

#include <string>

enum TStringId : unsigned {
#define VEL_STRING(id, symbol, text) symbol = id,
#include "resources/strings.def"
#undef VEL_STRING
};

// The text of a string-table entry, at most 255 characters; empty when there is none.
std::string LoadText(unsigned id);

// LoadText with "%1", "%2" and "%3" replaced by the arguments.
std::string FormatText(unsigned id, const std::string& arg1 = std::string(),
                       const std::string& arg2 = std::string(),
                       const std::string& arg3 = std::string());
