// velctl's text in and out, in the ANSI code page as the DDE server speaks
// it: bytes as they are through pipes and files, and converted for a console,
// which shows and reads another code page.
#pragma once

#include <string>

void WriteOutput(const std::string& text);
void WriteError(const std::string& text);

// All of standard input; from a console, up to a line that starts with Ctrl+Z.
std::string ReadInput();
