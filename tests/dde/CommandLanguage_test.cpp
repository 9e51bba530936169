/*
 * Checks the parser for bracketed command strings and the bounded result text through which it
 * reports errors. Parse runs dde::ParseCommand once from the start of a text, with Find looking
 * names up in a fixed table, and flattens the outcome into plain strings that the tables of cases
 * compare. Successful cases also check where the cursor stops, since that is where a caller goes
 * on with the next command. The last test exercises TCommandResult by itself.
 */
#include "dde/CommandLanguage.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "sys/Sys.h"

namespace {

// Stand-ins with the argument counts of the program's own commands, and one
// that would take more arguments than the table holds.
const std::list<TDdeCommand>& Commands() {
  // Static because Find hands out pointers into this list, which Parse still follows after the
  // lookup has returned. The two numbers are the fewest and the most arguments: with 1, 1 Insert
  // refuses both [Insert] and [Insert(a,b)].
  static const std::list<TDdeCommand> commands = {
      {"FileSave", nullptr, 0, 0}, {"FileNew", nullptr, 0, 0},    {"Insert", nullptr, 1, 1},
      {"NoteAdd", nullptr, 1, 1},  {"NoteSelect", nullptr, 1, 1}, {"CaretRight", nullptr, 0, 2},
      {"Many", nullptr, 0, 1000},
  };
  return commands;
}

// Returns the table's own entry, so [FILESAVE] comes out under the name FileSave. A null return
// ends as "Invalid Command".
const TDdeCommand* Find(const std::string& name) {
  for (const TDdeCommand& command : Commands())
    if (sys::EqualIgnoringCase(command.Name, name)) return &command;
  return nullptr;
}

struct TOutcome {
  bool Parsed = false;
  std::string Error;  // the result text on failure
  std::string Command;
  std::vector<std::string> Arguments;
  std::string Rest;  // what follows the cursor after success
};

TOutcome Parse(const std::string& text) {
  TOutcome outcome;
  std::size_t cursor = 0;
  dde::TParsedCommand parsed;
  TCommandResult result;
  outcome.Parsed = dde::ParseCommand(text, cursor, Find, parsed, result);
  // Leave before parsed is read: on failure there may be no command to follow, as when the '[' is
  // missing.
  if (!outcome.Parsed) {
    outcome.Error = result.Text();
    return outcome;
  }
  outcome.Command = parsed.Command->Name;
  outcome.Arguments = parsed.Arguments;
  // A cursor equal to the size gives an empty Rest; beyond it substr would throw
  // std::out_of_range.
  EXPECT_LE(cursor, text.size());
  outcome.Rest = text.substr(cursor);
  return outcome;
}

TEST(CommandLanguage, CommandsThatParse) {
  struct TCase {
    std::string Text;
    std::string Command;
    std::vector<std::string> Arguments;
    std::string Rest;
  };
  // The case with an embedded null needs explicit lengths, 16 for the text and 4 for the argument,
  // because a string made from a bare literal would end at the null. In the case of four quotes
  // the outer two delimit the argument and the inner pair stands for one quote.
  const std::vector<TCase> cases = {
      {"[FileSave]", "FileSave", {}, ""},
      {"[FILESAVE]", "FileSave", {}, ""},
      {"[ noteselect ( 2 ) ]", "NoteSelect", {"2"}, ""},
      {"\t\r\n\v\f [FileSave] \t\r\n\v\f", "FileSave", {}, ""},
      // The cursor stops at the next command.
      {"[FileSave]  [FileNew]", "FileSave", {}, "[FileNew]"},
      {"[FileSave][Bogus]", "FileSave", {}, "[Bogus]"},
      // Empty parentheses carry one empty argument; so do bare ones of nothing.
      {"[CaretRight()]", "CaretRight", {""}, ""},
      {"[CaretRight( )]", "CaretRight", {""}, ""},
      {"[CaretRight(,)]", "CaretRight", {"", ""}, ""},
      {"[CaretRight(2,1)]", "CaretRight", {"2", "1"}, ""},
      {"[CaretRight(\n 2,\r\n 1\t)]", "CaretRight", {"2", "1"}, ""},
      {"[Insert($x.y_Z9)]", "Insert", {"$x.y_Z9"}, ""},
      // Quoted: doubled quotes, backslashes, and anything else as it stands.
      {"[NoteAdd(\"a, \"\"b\"\" and c\")]", "NoteAdd", {"a, \"b\" and c"}, ""},
      {"[Insert(\"C:\\\\notes\\\\a.vel\")]", "Insert", {"C:\\notes\\a.vel"}, ""},
      {"[Insert(\"\\\"\")]", "Insert", {"\""}, ""},
      {"[Insert(\"\\x\")]", "Insert", {"x"}, ""},
      {"[Insert(\"\")]", "Insert", {""}, ""},
      {"[Insert(\"\"\"\")]", "Insert", {"\""}, ""},
      {"[Insert(\"[a](b)\")]", "Insert", {"[a](b)"}, ""},
      {"[Insert(\"line 1\r\nline 2\")]", "Insert", {"line 1\r\nline 2"}, ""},
      {std::string("[Insert(\"a\0b\xe9\")]", 16), "Insert", {std::string("a\0b\xe9", 4)}, ""},
      {"[CaretRight(\"a\",b)]", "CaretRight", {"a", "b"}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TOutcome outcome = Parse(c.Text);
    // After a failed parse the other fields keep their defaults, so comparing them would say
    // nothing; this ends the whole test, not just the case.
    ASSERT_TRUE(outcome.Parsed) << outcome.Error;
    EXPECT_EQ(outcome.Command, c.Command);
    EXPECT_EQ(outcome.Arguments, c.Arguments);
    EXPECT_EQ(outcome.Rest, c.Rest);
  }
}

TEST(CommandLanguage, EveryErrorText) {
  struct TCase {
    std::string Text;
    std::string Error;
  };
  // The name is looked up before the ']' is checked: [File Save] fails because File is unknown,
  // while [FileSave x] finds its command and then misses the bracket. [FileSave()] has too many
  // arguments since empty parentheses count as one, against a maximum of 0.
  const std::vector<TCase> cases = {
      {"", "Missing '['"},
      {" \t\r\n\v\f", "Missing '['"},
      {"FileSave", "Missing '['"},
      {"(FileSave)", "Missing '['"},
      {"[]", "Invalid Command"},
      {"[ ]", "Invalid Command"},
      {"[", "Invalid Command"},
      {"[Bogus]", "Invalid Command"},
      {"[2FileSave]", "Invalid Command"},
      {"[_FileSave]", "Invalid Command"},
      {"[File Save]", "Invalid Command"},
      {"[\xe9]", "Invalid Command"},
      {"[FileSave", "Missing ']'"},
      {"[FileSave x]", "Missing ']'"},
      {"[FileSave-x]", "Missing ']'"},
      {"[FileSave\xe9]", "Missing ']'"},
      {"[Insert(a)", "Missing ']'"},
      {"[Insert(a) x]", "Missing ']'"},
      {"[Insert(a)(b)]", "Missing ']'"},
      {"[Insert(", "Missing ')'"},
      {"[Insert(a", "Missing ')'"},
      {"[Insert(a]", "Missing ')'"},
      {"[Insert(\"a\" ,\"b\")]", "Missing ')'"},
      {"[CaretRight(a ,b)]", "Missing ')'"},
      {"[Insert(a b)]", "Missing ')'"},
      // Whatever follows an argument is a separator, the ')' or white space.
      {"[Insert(a-)]", "Missing ')'"},
      {"[Insert(\"a\"b)]", "Missing ')'"},
      {"[Insert(a\"b\")]", "Missing ')'"},
      {"[Insert(C:\\x)]", "Missing ')'"},
      // Unterminated quoted arguments run to the end of the text.
      {"[Insert(\"abc", "Missing ')'"},
      {"[Insert(\"abc)]", "Missing ')'"},
      {"[Insert(\"a\\\")]", "Missing ')'"},
      {"[Insert(\"a\\", "Missing ')'"},
      {"[Insert]", "Too few arguments"},
      {"[FileSave()]", "Too many arguments"},
      {"[Insert(a,b)]", "Too many arguments"},
      {"[CaretRight(1,2,3)]", "Too many arguments"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TOutcome outcome = Parse(c.Text);
    EXPECT_FALSE(outcome.Parsed);
    EXPECT_EQ(outcome.Error, c.Error);
  }
}

// A count of 3 gives [Many(0,1,2)], so each argument's text is its own index.
std::string ManyArguments(std::size_t count) {
  std::string text = "[Many(";
  for (std::size_t i = 0; i < count; ++i) text += (i > 0 ? "," : "") + std::to_string(i);
  return text + ")]";
}

TEST(CommandLanguage, ArgumentTableLimit) {
  const TOutcome full = Parse(ManyArguments(dde::MaxArguments));
  ASSERT_TRUE(full.Parsed) << full.Error;
  ASSERT_EQ(full.Arguments.size(), dde::MaxArguments);
  EXPECT_EQ(full.Arguments.back(), std::to_string(dde::MaxArguments - 1));

  // One more than the table holds fails, though the command would take it,
  // and so does any number more, however the list then goes on.
  for (const std::string& text : {ManyArguments(dde::MaxArguments + 1), ManyArguments(5000),
                                  "[Many(" + std::string(dde::MaxArguments, ',') + "]"}) {
    // The text of commas alone holds one empty argument more than there are commas, and has no
    // ')'. Expecting the same error there shows that the limit is reported before the missing
    // parenthesis.
    const TOutcome outcome = Parse(text);
    EXPECT_FALSE(outcome.Parsed);
    EXPECT_EQ(outcome.Error, "Too many arguments");
  }
}

TEST(CommandLanguage, ResultHoldsAtMost255Characters) {
  TCommandResult result;
  EXPECT_TRUE(result.Empty());
  result.Set("Error");
  result.Append(": ");
  result.Append("Document read-only");
  EXPECT_EQ(result.Text(), "Error: Document read-only");

  result.Set(std::string(300, 'x'));
  EXPECT_EQ(result.Text(), std::string(255, 'x'));
  result.Append("more");
  EXPECT_EQ(result.Size(), 255u);
  result.Set(std::string(254, 'y'));
  // The cut is made by character: with 254 held, the "a" still fits and only the "b" is lost.
  result.Append("ab");
  EXPECT_EQ(result.Text(), std::string(254, 'y') + "a");
  result.Clear();
  EXPECT_EQ(result.Text(), "");
}

}  // namespace
