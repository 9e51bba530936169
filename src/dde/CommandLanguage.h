// The bracketed command language of Execute transactions: the grammar, its
// error texts and the limits that keep any text from any program within
// bounds. Dispatching parsed commands is the registry's (DdeRegistry.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The outcome text of one command: "OK", "Error", "Error: reason", or a
// parser error. It holds at most Capacity characters; longer texts are cut,
// so no handler can write past it.
class TCommandResult {
public:
  static constexpr std::size_t Capacity = 255;

  void Clear() { Length = 0; }
  void Set(std::string_view text) {
    Clear();
    Append(text);
  }
  void Append(std::string_view text);

  std::string Text() const { return std::string(Buffer, Length); }
  std::size_t Size() const { return Length; }
  bool Empty() const { return Length == 0; }

private:
  char Buffer[Capacity];
  std::size_t Length = 0;
};

// A command handler gets the topic, the result to fill and the arguments
// after quote and escape processing; it answers success or failure.
using TCommandHandler = std::function<bool(const std::string& topic, TCommandResult& result,
                                           const std::vector<std::string>& arguments)>;

class TDdeSink;

struct TDdeCommand {
  std::string Name;
  TCommandHandler Handler;  // none for the built-in Result command
  std::size_t MinArguments = 0;
  std::size_t MaxArguments = 0;
  // Or a vocabulary's row that runs it.
  TDdeSink* Sink = nullptr;
  std::size_t Row = 0;
};

namespace dde {

// A command's argument table has 128 entries, three of which are taken by
// the handler and the two terminating entries.
constexpr std::size_t MaxArguments = 125;

// The texts a client reads back when a command cannot be parsed.
extern const char MissingOpen[];         // "Missing '['"
extern const char InvalidCommand[];      // "Invalid Command"
extern const char MissingParenthesis[];  // "Missing ')'"
extern const char MissingClose[];        // "Missing ']'"
extern const char TooFewArguments[];     // "Too few arguments"
extern const char TooManyArguments[];    // "Too many arguments"
// An Execute text with a zero byte inside: a text ends at its first one, so
// what follows was never meant to be read, or was meant to be hidden.
extern const char InvalidCharacter[];  // "Error: Invalid character"

// Finds a command of the topic by name (ignoring case); null when none.
using TCommandFinder = std::function<const TDdeCommand*(const std::string& name)>;

struct TParsedCommand {
  const TDdeCommand* Command = nullptr;
  std::vector<std::string> Arguments;
};

// Parses the command that starts at `cursor` in `text`. On success the
// cursor is left at the next command or the end, past any white space; on
// failure `result` holds the error text and the cursor is undefined.
bool ParseCommand(std::string_view text, std::size_t& cursor, const TCommandFinder& find,
                  TParsedCommand& parsed, TCommandResult& result);

}  // namespace dde
