/*
 * Turns selected text and the settings' indexes into the strings and speed that a call uses. A
 * selection is cut to one line, a number is checked for a digit, and number and prefixes are
 * joined and filtered before a command wraps them. The functions share only constant tables and
 * keep no state between calls.
 */
#include "dial/DialString.h"

#include <algorithm>
#include <cstring>

const char DialNumberCharacters[] = "0123456789+(),. -";
const char DialPrefixCharacters[] = "0123456789, ";

namespace {

// What the modem gets; everything else in a dial string is a space.
const char DialCharacters[] = "0123456789, ";

// The position is the speed index, so reordering entries changes what an index selects.
const std::uint32_t Speeds[DialSpeedCount] = {300, 1200, 2400, 4800, 9600, 19200};

// strchr also finds the terminating NUL, which none of these accept.
bool IsOneOf(char c, const char* set) {
  return c != '\0' && std::strchr(set, c) != nullptr;
}

}  // namespace

bool IsNumberCharacter(char c) {
  return IsOneOf(c, DialNumberCharacters);
}

bool IsPrefixCharacter(char c) {
  return IsOneOf(c, DialPrefixCharacters);
}

std::string DialNumberFrom(const std::string& selection) {
  const char lineEnds[] = "\r\n";
  const std::size_t start = selection.find_first_not_of(lineEnds);
  if (start == std::string::npos) return std::string();
  // Searching from start skips the leading breaks: "\r\n555\r\nAnn" gives start 2, end 5 and
  // "555".
  const std::size_t end = selection.find_first_of(lineEnds, start);
  const std::size_t length = end == std::string::npos ? selection.size() - start : end - start;
  return selection.substr(start, std::min(length, MaxDialNumber));
}

bool IsDialableNumber(const std::string& number) {
  return number.find_first_of("0123456789") != std::string::npos;
}

std::string BuildDialString(const std::string& number, const std::string& prefix, bool usePrefix,
                            const std::string& intlPrefix) {
  std::string dial;
  if (usePrefix) dial += prefix;
  // This must precede the filter, which blanks the plus: prefix "9,", international prefix "00"
  // and "+44 20" give "9,00 44 20".
  if (!number.empty() && number[0] == '+') dial += intlPrefix;
  dial += number;
  for (char& c : dial) {
    if (!IsOneOf(c, DialCharacters)) c = ' ';
  }
  return dial;
}

std::string InitCommand(const std::string& modemInit) {
  return "AT" + modemInit + "\r\n";
}

std::string DialCommand(bool pulse, const std::string& dialString) {
  return std::string("ATD") + (pulse ? 'P' : 'T') + dialString + "\r\n";
}

std::string HangUpCommand() {
  return "+++ATH\r\n";
}

std::string DialPortName(int portIndex) {
  return "COM" + std::to_string(portIndex + 1);
}

// Index -1 gives 300 and 9 gives 19200.
std::uint32_t DialSpeed(int speedIndex) {
  return Speeds[std::clamp(speedIndex, 0, DialSpeedCount - 1)];
}
