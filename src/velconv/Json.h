// The little JSON that velconv's dump writes.
#pragma once

#include <string>

// A quoted JSON string of 8-bit text: each byte is one character U+0000 to
// U+00FF, so the output is plain ASCII and valid whatever the code page.
std::string JsonString(const std::string& bytes);
