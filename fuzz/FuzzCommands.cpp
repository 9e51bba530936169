// A libFuzzer target of the command language: the input is the text of an
// Execute transaction, as any program on the desktop may send it. Besides
// the sanitizers' findings, a handler called with an argument count outside
// its command's limits or the table's, a result text over 255 characters, or
// a parser that moves its cursor backwards or past the end is a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dde/CommandLanguage.h"
#include "dde/DdeRegistry.h"
#include "sys/Sys.h"

namespace {

constexpr dde::TConversationId Conversation = 1;
const char Topic[] = "Editor";

struct TLimits {
  const char* Name;
  std::size_t Min;
  std::size_t Max;
};
// The program's argument counts, and commands that fail, overfill their
// result or would take more arguments than the table holds.
const TLimits Limits[] = {
    {"FileSave", 0, 0},  {"Insert", 1, 1}, {"CaretRight", 0, 2}, {"CaretTop", 0, 1},
    {"Many", 0, 100000}, {"Fail", 0, 1},   {"Long", 0, 0},
};

TCommandHandler Checked(const TLimits& limits) {
  return [&limits](const std::string& topic, TCommandResult& result,
                   const std::vector<std::string>& arguments) {
    if (topic != Topic || arguments.size() < limits.Min || arguments.size() > limits.Max ||
        arguments.size() > dde::MaxArguments || !result.Empty())
      std::abort();
    const std::string name = limits.Name;
    if (name == "Long") {
      for (int i = 0; i < 10; ++i) result.Append(std::string(100, 'x'));
      return true;
    }
    result.Set(name == "Fail" ? "Error" : "OK");
    if (name == "Fail" && !arguments.empty()) {
      result.Append(": ");
      result.Append(arguments[0]);
    }
    return name != "Fail";
  };
}

TDdeRegistry& Registry() {
  static TDdeRegistry* registry = [] {
    auto* made = new TDdeRegistry;
    made->AddSystemTopic();
    for (const TLimits& limits : Limits)
      made->AddCommand(Topic, limits.Name, Checked(limits), limits.Min, limits.Max);
    made->Connected(Conversation, Topic);
    return made;
  }();
  return *registry;
}

const TDdeCommand* Find(const std::string& name) {
  static const std::vector<TDdeCommand> commands = [] {
    std::vector<TDdeCommand> made;
    for (const TLimits& limits : Limits)
      made.push_back({limits.Name, nullptr, limits.Min, limits.Max});
    return made;
  }();
  for (const TDdeCommand& command : commands)
    if (sys::EqualIgnoringCase(command.Name, name)) return &command;
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The parser alone, command after command.
  std::size_t cursor = 0;
  for (;;) {
    const std::size_t before = cursor;
    dde::TParsedCommand parsed;
    TCommandResult result;
    const bool ok = dde::ParseCommand(text, cursor, Find, parsed, result);
    if (result.Size() > TCommandResult::Capacity) std::abort();
    if (!ok) break;
    if (cursor <= before || cursor > text.size()) std::abort();
    if (parsed.Arguments.size() > dde::MaxArguments ||
        parsed.Arguments.size() > parsed.Command->MaxArguments ||
        parsed.Arguments.size() < parsed.Command->MinArguments)
      std::abort();
    if (cursor == text.size()) break;
  }

  // The dispatcher, with the outcome read back from a result item.
  TDdeRegistry& registry = Registry();
  if (registry.Execute(Conversation, Topic, "[Result(r)]") != TDdeReply::Done) std::abort();
  registry.Execute(Conversation, Topic, text);
  std::string outcome;
  if (registry.Request(Conversation, Topic, "r", dde::FormatText, outcome) == TDdeReply::Done &&
      outcome.size() > TCommandResult::Capacity)
    std::abort();
  return 0;
}
