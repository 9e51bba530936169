#include "dde/CommandLanguage.h"

#include <algorithm>

void TCommandResult::Append(std::string_view text) {
  const std::size_t room = Capacity - Length;
  const std::size_t count = std::min(room, text.size());
  std::copy_n(text.data(), count, Buffer + Length);
  Length += count;
}

namespace dde {

const char MissingOpen[] = "Missing '['";
const char InvalidCommand[] = "Invalid Command";
const char MissingParenthesis[] = "Missing ')'";
const char MissingClose[] = "Missing ']'";
const char TooFewArguments[] = "Too few arguments";
const char TooManyArguments[] = "Too many arguments";
const char InvalidCharacter[] = "Error: Invalid character";

namespace {

// The end of the text reads as -1, so no test below can match it.
class TCursor {
public:
  TCursor(std::string_view text, std::size_t& at) : Text(text), At(at) {}

  int Peek() const { return At < Text.size() ? static_cast<unsigned char>(Text[At]) : -1; }
  void Step() {
    if (At < Text.size()) ++At;
  }
  void SkipSpace() {
    while (IsSpace(Peek())) ++At;
  }
  std::size_t Position() const { return At; }

  static bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  }
  static bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsDigit(int c) { return c >= '0' && c <= '9'; }
  static bool IsBare(int c) {
    return IsLetter(c) || IsDigit(c) || c == '$' || c == '.' || c == '_';
  }

private:
  std::string_view Text;
  std::size_t& At;
};

// From the opening quote to just past the closing one. A doubled quote is
// one quote; a backslash makes the next character literal. An unterminated
// argument, and a backslash with nothing after it, end at the end of the text.
std::string ReadQuoted(TCursor& in) {
  std::string argument;
  in.Step();
  for (;;) {
    const int c = in.Peek();
    if (c < 0) break;
    in.Step();
    if (c == '\\') {
      if (in.Peek() < 0) break;
      argument += static_cast<char>(in.Peek());
      in.Step();
    } else if (c == '"') {
      if (in.Peek() != '"') break;
      argument += '"';
      in.Step();
    } else {
      argument += static_cast<char>(c);
    }
  }
  return argument;
}

std::string ReadBare(TCursor& in) {
  std::string argument;
  while (TCursor::IsBare(in.Peek())) {
    argument += static_cast<char>(in.Peek());
    in.Step();
  }
  return argument;
}

bool Fail(TCommandResult& result, const char* text) {
  result.Set(text);
  return false;
}

}  // namespace

bool ParseCommand(std::string_view text, std::size_t& cursor, const TCommandFinder& find,
                  TParsedCommand& parsed, TCommandResult& result) {
  TCursor in(text, cursor);
  parsed = TParsedCommand();

  in.SkipSpace();
  if (in.Peek() != '[') return Fail(result, MissingOpen);
  in.Step();

  in.SkipSpace();
  if (!TCursor::IsLetter(in.Peek())) return Fail(result, InvalidCommand);
  const std::size_t nameStart = in.Position();
  while (TCursor::IsLetter(in.Peek()) || TCursor::IsDigit(in.Peek())) in.Step();
  const std::string name(text.substr(nameStart, in.Position() - nameStart));
  parsed.Command = find ? find(name) : nullptr;
  if (parsed.Command == nullptr) return Fail(result, InvalidCommand);

  in.SkipSpace();
  if (in.Peek() == '(') {
    in.Step();
    int stop;
    do {
      in.SkipSpace();
      if (parsed.Arguments.size() == MaxArguments) return Fail(result, TooManyArguments);
      parsed.Arguments.push_back(in.Peek() == '"' ? ReadQuoted(in) : ReadBare(in));
      stop = in.Peek();
      // Only a separator is stepped over: anything else after an argument
      // must be white space before the ')'.
      if (stop == ',' || stop == ')') in.Step();
    } while (stop == ',');
    if (stop != ')') {
      in.SkipSpace();
      if (in.Peek() != ')') return Fail(result, MissingParenthesis);
      in.Step();
    }
  }

  in.SkipSpace();
  if (in.Peek() != ']') return Fail(result, MissingClose);
  in.Step();

  if (parsed.Arguments.size() < parsed.Command->MinArguments) return Fail(result, TooFewArguments);
  if (parsed.Arguments.size() > parsed.Command->MaxArguments) return Fail(result, TooManyArguments);

  in.SkipSpace();
  return true;
}

}  // namespace dde
