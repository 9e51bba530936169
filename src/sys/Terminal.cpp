/*
 * Reads one line of standard input; false means input ended before any character, so an empty line
 * gives true.
 */
#include "sys/Terminal.h"

#include <cstdio>

namespace sys {

bool ReadStdinLine(std::string& line) {
  line.clear();
  int c = std::getchar();
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = std::getchar();
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return true;
}

}  // namespace sys
