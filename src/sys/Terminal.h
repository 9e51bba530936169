// The console of a command-line tool: hidden password entry, lines of
// standard input, and binary standard output.
#pragma once

#include <string>

namespace sys {

// Shows `prompt` on the terminal and reads one line without echo. False
// when there is no terminal or the input ends before a line.
bool AskHidden(const std::string& prompt, std::string& answer);

// One line of standard input without its CR/LF; false at the end of input.
bool ReadStdinLine(std::string& line);

// Standard input and output carry exactly the bytes (no CR added or taken
// away on Windows), so that a tool behaves the same on every system.
void SetBinaryStdio();

}  // namespace sys
