// How a telephone number selected in a note becomes the commands that a
// Hayes-compatible modem dials, and the ports and speeds the settings name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// At most this many characters of the editor's selection are dialled.
constexpr std::size_t MaxDialNumber = 38;

// The characters that the Autodial dialog's number edit accepts, and those
// of the prefix edits (here and in Autodial Setup).
extern const char DialNumberCharacters[];  // "0123456789+(),. -"
extern const char DialPrefixCharacters[];  // "0123456789, "
bool IsNumberCharacter(char c);
bool IsPrefixCharacter(char c);

// The number offered for dialling: the first MaxDialNumber characters of the
// selected text's first line. A selection of a whole line ends in a line
// end, which the one-line Number field would hold unseen; line ends before
// the number are passed over.
std::string DialNumberFrom(const std::string& selection);

// Whether a number confirmed for a call has anything to dial: a digit. One
// without would send the modem a bare "ATDT".
bool IsDialableNumber(const std::string& number);

// The dial string: the prefix when it is used, the international prefix in
// front of a number that starts with "+", then the number. Every character
// but the digits, the comma (a pause for the modem) and the space becomes a
// space, so nothing in a note can reach the modem as a command.
std::string BuildDialString(const std::string& number, const std::string& prefix, bool usePrefix,
                            const std::string& intlPrefix);

// The three commands sent to the modem.
std::string InitCommand(const std::string& modemInit);               // "AT%s\r\n"
std::string DialCommand(bool pulse, const std::string& dialString);  // "ATD%c%s\r\n"
std::string HangUpCommand();                                         // "+++ATH\r\n"

// The ports of the settings' port index 0 to 3 and the speeds of the speed
// index 0 to 5.
constexpr int DialPortCount = 4;
constexpr int DialSpeedCount = 6;
// "COM" and the index plus one.
std::string DialPortName(int portIndex);
// Bits per second; an index outside the table (only a hand-edited setting
// gives one) takes the nearest entry.
std::uint32_t DialSpeed(int speedIndex);
