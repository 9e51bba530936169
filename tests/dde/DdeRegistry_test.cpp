#include "dde/DdeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using dde::FormatText;

// Neither value is 0, which the tests pass for a request outside any recorded conversation.
constexpr dde::TConversationId First = 0x101;
constexpr dde::TConversationId Second = 0x202;
// The fixture's own items do not offer this format, and the naming function given to Registry
// returns an empty name for it. It therefore serves both as a format that does not match and as
// one that the Formats lists leave out.
constexpr unsigned FormatUnicode = 13;

// A registry set up as the program sets up its own: the System topic, its
// "Version", and an "Editor" topic with a test vocabulary that logs calls.
class DdeRegistryTest : public ::testing::Test {
protected:
  DdeRegistryTest() {
    Registry.AddSystemTopic();
    Registry.AddItem("System", "Version", {FormatText}, [](const TDdeTarget&, std::string& data) {
      data = "1.2.0";
      return true;
    });
    Registry.AddItem("Editor", "Value", {FormatText}, Reply(Value),
                     [this](const TDdeTarget& target, const std::string& data) {
                       // Logged before the refusal, so a refused poke still shows in Log although
                       // Value keeps its old text.
                       Log.push_back("poke " + target.Topic + "/" + target.Item + " " + data);
                       if (data == "refuse") return false;
                       Value = data;
                       return true;
                     });
    Registry.AddItem("Editor", "PokeOnly", {FormatText}, nullptr,
                     [](const TDdeTarget&, const std::string&) { return true; });
    for (const char* name : {"FileSave", "FileNew", "Insert", "CaretRight"})
      Registry.AddCommand("Editor", name, Logged(), name[0] == 'I' ? 1 : 0,
                          name[0] == 'C'   ? 2
                          : name[0] == 'I' ? 1
                                           : 0);
    // Fails with "Error", or with "Error: " and its argument as the reason.
    Registry.AddCommand(
        "Editor", "Fail",
        [this](const std::string&, TCommandResult& result, const std::vector<std::string>& args) {
          Log.push_back("Fail");
          result.Set("Error");
          if (!args.empty()) {
            result.Append(": ");
            result.Append(args[0]);
          }
          // Returning false makes Execute answer Refused and skip the commands that follow; the
          // text set above still reaches the result item.
          return false;
        },
        0, 1);
    // Execute refuses a conversation that is not recorded, so the tests could run no command
    // without this.
    Registry.Connected(First, "Editor");
  }

  // Answers whatever `text` holds at the time of the request; it must outlive the item.
  static TRequestHandler Reply(const std::string& text) {
    return [&text](const TDdeTarget&, std::string& data) {
      data = text;
      return true;
    };
  }
  // The entry holds the topic and the arguments but not the command's name: [Insert(x)] logs
  // "Editor:<x>", while FileSave and FileNew both log "Editor:".
  TCommandHandler Logged() {
    return [this](const std::string& topic, TCommandResult& result,
                  const std::vector<std::string>& args) {
      std::string entry = topic + ":";
      for (const std::string& arg : args) entry += "<" + arg + ">";
      Log.push_back(entry);
      result.Set("OK");
      return true;
    };
  }

  // The reply to a request, or "(unmatched)" / "(refused)".
  std::string Request(const std::string& topic, const std::string& item,
                      dde::TConversationId conversation = First, unsigned format = FormatText) {
    // Filled in beforehand so that a Done reply that never touched the data shows as "stale" and
    // cannot pass for an empty answer.
    std::string data = "stale";
    switch (Registry.Request(conversation, topic, item, format, data)) {
      case TDdeReply::Unmatched:
        return "(unmatched)";
      case TDdeReply::Refused:
        return "(refused)";
      case TDdeReply::Done:
        return data;
    }
    return "(bad reply)";
  }
  TDdeReply Execute(const std::string& text, dde::TConversationId conversation = First) {
    return Registry.Execute(conversation, "Editor", text);
  }

  // Value and Log stand before Registry so that they outlive it: members are destroyed in reverse
  // order, and the registered handlers refer to both.
  std::string Value = "initial";
  std::vector<std::string> Log;
  // Consulted for formats the registry has no name for itself: format 2 is listed as BITMAP, not
  // as Private2, while 0xC123 becomes Private49443.
  TDdeRegistry Registry{[](unsigned format) {
    return format == FormatUnicode ? std::string() : "Private" + std::to_string(format);
  }};
};

TEST_F(DdeRegistryTest, ListsAreNewestFirst) {
  // Editor was never passed to AddTopic; its first AddItem created it. That came after System, so
  // it is listed first.
  EXPECT_EQ(Registry.TopicNames(), (std::vector<std::string>{"Editor", "System"}));
  EXPECT_EQ(Request("System", "Topics"), "Editor\tSystem");
  EXPECT_EQ(Request("System", "SysItems"),
            "Version\tProtocols\tSysItems\tTopics\tFormats\tTopicItemList");
  EXPECT_EQ(Request("System", "TopicItemList"), Request("System", "SysItems"));
  // The fixture registers neither Formats nor TopicItemList on Editor. They come with the topic,
  // ahead of its first own item, and so stand at the old end of the list.
  EXPECT_EQ(Request("Editor", "TopicItemList"), "PokeOnly\tValue\tFormats\tTopicItemList");
  EXPECT_EQ(Request("System", "Formats"), "TEXT");
  EXPECT_EQ(Request("Editor", "Formats"), "TEXT");
  EXPECT_EQ(Request("System", "Protocols"), "Execute Control 1");
  EXPECT_EQ(Request("System", "Version"), "1.2.0");

  // Registering a name again updates the entry where it stands.
  Registry.AddItem("editor", "VALUE", {FormatText}, Reply(Value));
  Registry.AddTopic("EDITOR");
  // The first spelling stays as well, so "editor", "EDITOR" and "VALUE" leave no trace in either
  // list.
  EXPECT_EQ(Request("System", "Topics"), "Editor\tSystem");
  EXPECT_EQ(Request("Editor", "TopicItemList"), "PokeOnly\tValue\tFormats\tTopicItemList");
}

TEST_F(DdeRegistryTest, NamesAreMatchedIgnoringCase) {
  EXPECT_TRUE(Registry.HasTopic("eDiToR"));
  EXPECT_EQ(Request("SYSTEM", "version"), "1.2.0");
  EXPECT_EQ(Request("editor", "vAlUe"), "initial");
  EXPECT_EQ(Execute("[fILEsAVE][insert(x)][RESULT(r)]"), TDdeReply::Done);
  // Three commands but two entries, since the built-in Result does not go through a logging
  // handler.
  EXPECT_EQ(Log, (std::vector<std::string>{"Editor:", "Editor:<x>"}));
}

TEST_F(DdeRegistryTest, FormatsNameEachFormatOnce) {
  Registry.AddItem("Other", "Picture", {2, FormatText, 12, 0xC123, FormatUnicode}, Reply(Value));
  // Being newer than Picture, this item's formats come first: 0xC123, then 2. Picture then adds
  // only TEXT and WAVE, as its 2 and 0xC123 are already named and FormatUnicode has no name.
  Registry.AddItem("Other", "Again", {0xC123, 2}, Reply(Value));
  // Every topic's formats on System, in list order; unnamed ones left out.
  EXPECT_EQ(Request("System", "Formats"), "Private49443\tBITMAP\tTEXT\tWAVE");
  EXPECT_EQ(Request("Other", "Formats"), "Private49443\tBITMAP\tTEXT\tWAVE");
  EXPECT_EQ(Request("Editor", "Formats"), "TEXT");

  // At most 128 names, however many formats there are.
  std::vector<unsigned> formats;
  for (unsigned format = 0xC000; format < 0xC000 + 200; ++format) formats.push_back(format);
  Registry.AddItem("Other", "Lots", formats, Reply(Value));
  const std::string reply = Request("System", "Formats");
  // 127 tabs separate 128 names. Lots is the newest item and has 200 formats, so it fills the list
  // by itself.
  EXPECT_EQ(std::count(reply.begin(), reply.end(), '\t'), 127);
}

TEST_F(DdeRegistryTest, RequestsAndPokes) {
  EXPECT_EQ(Request("Nowhere", "Value"), "(unmatched)");
  EXPECT_EQ(Request("Editor", "Nothing"), "(unmatched)");
  EXPECT_EQ(Request("Editor", "Value", First, FormatUnicode), "(unmatched)");
  EXPECT_EQ(Request("Editor", "PokeOnly"), "(refused)");
  EXPECT_EQ(Request("Editor", "Value", 0), "initial");

  EXPECT_EQ(Registry.Poke("Editor", "Value", FormatText, "new"), TDdeReply::Done);
  EXPECT_EQ(Request("Editor", "Value"), "new");
  EXPECT_EQ(Registry.Poke("Editor", "Value", FormatText, "refuse"), TDdeReply::Refused);
  EXPECT_EQ(Request("Editor", "Value"), "new");
  // A text ends at its first zero byte: one inside would cut it short.
  EXPECT_EQ(Registry.Poke("Editor", "Value", FormatText, std::string("cut\0short", 9)),
            TDdeReply::Refused);
  EXPECT_EQ(Request("Editor", "Value"), "new");
  EXPECT_EQ(Log, (std::vector<std::string>{"poke Editor/Value new", "poke Editor/Value refuse"}));
  EXPECT_EQ(Registry.Poke("Editor", "Value", FormatUnicode, "x"), TDdeReply::Unmatched);
  EXPECT_EQ(Registry.Poke("Editor", "Nothing", FormatText, "x"), TDdeReply::Unmatched);
  EXPECT_EQ(Registry.Poke("System", "Topics", FormatText, "x"), TDdeReply::Refused);

  EXPECT_EQ(Registry.AdviseStart("Editor", "Value", FormatText), TDdeReply::Done);
  EXPECT_EQ(Registry.AdviseStart("Editor", "Value", FormatUnicode), TDdeReply::Unmatched);
  EXPECT_EQ(Registry.AdviseStart("Editor", "Nothing", FormatText), TDdeReply::Unmatched);
}

TEST_F(DdeRegistryTest, TopicDefaultsServeItemsWithoutHandlers) {
  // Editor exists already, so this gives it default handlers and leaves its items in place. The
  // null is the execute handler, and commands go on as before.
  Registry.AddTopic(
      "Editor", nullptr,
      [](const TDdeTarget& target, std::string& data) {
        data = "default for " + target.Item;
        return true;
      },
      [this](const TDdeTarget& target, const std::string& data) {
        Log.push_back("default poke " + target.Item + " " + data);
        return true;
      });
  Registry.AddItem("Editor", "Plain", {FormatText}, nullptr, nullptr);
  EXPECT_EQ(Request("Editor", "Plain"), "default for Plain");
  // Without a default this same request is refused, as RequestsAndPokes shows. An item's own
  // handler comes before the default, so Value below still answers for itself.
  EXPECT_EQ(Request("Editor", "PokeOnly"), "default for PokeOnly");
  EXPECT_EQ(Request("Editor", "Value"), "initial");
  EXPECT_EQ(Registry.Poke("Editor", "Plain", FormatText, "x"), TDdeReply::Done);
  EXPECT_EQ(Log, (std::vector<std::string>{"default poke Plain x"}));
}

TEST_F(DdeRegistryTest, ExecuteRunsCommandsUntilTheFirstFailure) {
  struct TCase {
    std::string Text;
    TDdeReply Reply;
    std::vector<std::string> Log;
    std::string Result;  // what the result item r then holds
  };
  const std::vector<TCase> cases = {
      {"[FileSave]", TDdeReply::Done, {"Editor:"}, "OK"},
      {"[FileSave()]", TDdeReply::Refused, {}, "Too many arguments"},
      {"[ insert ( 2 ) ]", TDdeReply::Done, {"Editor:<2>"}, "OK"},
      {"[Insert(\"a, \"\"b\"\" and c\")]", TDdeReply::Done, {"Editor:<a, \"b\" and c>"}, "OK"},
      {"[Insert(a,b)]", TDdeReply::Refused, {}, "Too many arguments"},
      {"[Insert(\"a\" ,\"b\")]", TDdeReply::Refused, {}, "Missing ')'"},
      {"[FileSave][Bogus][FileNew]", TDdeReply::Refused, {"Editor:"}, "Invalid Command"},
      {"[FileSave] [Fail(why)] [FileNew]", TDdeReply::Refused, {"Editor:", "Fail"}, "Error: why"},
      {"[Fail]", TDdeReply::Refused, {"Fail"}, "Error"},
      {"[FileSave][FileNew] \r\n\t", TDdeReply::Done, {"Editor:", "Editor:"}, "OK"},
      {"[FileSave] x", TDdeReply::Refused, {"Editor:"}, "Missing '['"},
      {" \t ", TDdeReply::Refused, {}, "Missing '['"},
      {"", TDdeReply::Refused, {}, "Missing '['"},
      // Nothing of a text with a zero byte inside runs, before it or after.
      {std::string("[FileSave]\0[FileNew]", 20),
       TDdeReply::Refused,
       {},
       "Error: Invalid character"},
      {std::string("[Insert(\"a\0b\")]", 15), TDdeReply::Refused, {}, "Error: Invalid character"},
      {"[Insert(" + std::string(400, 'x') + ")]",
       TDdeReply::Done,
       {"Editor:<" + std::string(400, 'x') + ">"},
       "OK"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Log.clear();
    ASSERT_EQ(Execute("[Result(r)]"), TDdeReply::Done);
    EXPECT_EQ(Execute(c.Text), c.Reply);
    EXPECT_EQ(Log, c.Log);
    EXPECT_EQ(Request("Editor", "r"), c.Result);
  }
}

TEST_F(DdeRegistryTest, ResultItemHoldsTheLatestOutcomeAndIsReadOnce) {
  // Without a result item the outcome goes nowhere.
  EXPECT_EQ(Execute("[FileSave]"), TDdeReply::Done);
  EXPECT_EQ(Request("Editor", "r"), "(unmatched)");

  EXPECT_EQ(Execute("[Result(r)]"), TDdeReply::Done);
  EXPECT_EQ(Request("Editor", "r", First, FormatUnicode), "(unmatched)");
  // The request in the wrong format did not use the item up; this one does, under another case of
  // its name. It is empty because no command has run since Result made it.
  EXPECT_EQ(Request("Editor", "R"), "");
  EXPECT_EQ(Request("Editor", "r"), "(unmatched)");

  // A later Result replaces the earlier item.
  EXPECT_EQ(Execute("[Result(r)][Fail(x)]"), TDdeReply::Refused);
  EXPECT_EQ(Execute("[Result(s)][FileSave]"), TDdeReply::Done);
  // The item r held "Error: x" and was never read; naming s dropped it together with its text.
  EXPECT_EQ(Request("Editor", "r"), "(unmatched)");
  EXPECT_EQ(Request("Editor", "s"), "OK");

  // A handler's overlong text is cut to the result buffer.
  Registry.AddCommand(
      "Editor", "Long",
      [](const std::string&, TCommandResult& result, const std::vector<std::string>&) {
        result.Set(std::string(200, 'a'));
        result.Append(std::string(200, 'b'));
        return true;
      },
      0, 0);
  EXPECT_EQ(Execute("[Result(r)][Long]"), TDdeReply::Done);
  // The second part is cut to 55 characters: 200 + 55 = 255.
  EXPECT_EQ(Request("Editor", "r"), std::string(200, 'a') + std::string(55, 'b'));
}

TEST_F(DdeRegistryTest, ResultItemNamingAnItemShadowsItForThatConversationOnly) {
  Registry.Connected(Second, "Editor");
  EXPECT_EQ(Execute("[Result(Value)][FileSave]"), TDdeReply::Done);
  EXPECT_EQ(Request("Editor", "Value", Second), "initial");
  EXPECT_EQ(Request("Editor", "Value", 0), "initial");
  // The conversation's own result item is found before the topic's item of that name. Reading it
  // removes it, so the next request gets the real Value again.
  EXPECT_EQ(Request("Editor", "Value"), "OK");
  EXPECT_EQ(Request("Editor", "Value"), "initial");
  EXPECT_EQ(Registry.ItemNames("Editor"),
            (std::vector<std::string>{"PokeOnly", "Value", "Formats", "TopicItemList"}));
}

TEST_F(DdeRegistryTest, OutcomesGoToTheConversationThatAsked) {
  Registry.Connected(Second, "Editor");
  ASSERT_EQ(Execute("[Result(r)]", First), TDdeReply::Done);
  ASSERT_EQ(Execute("[Result(r)]", Second), TDdeReply::Done);
  // The older conversation's command must not land in the newer one's item.
  EXPECT_EQ(Execute("[Fail(first)]", First), TDdeReply::Refused);
  // Still empty, because Second has run nothing since its own Result.
  EXPECT_EQ(Request("Editor", "r", Second), "");
  EXPECT_EQ(Request("Editor", "r", First), "Error: first");

  // After a client leaves, the other goes on with its own record.
  ASSERT_EQ(Execute("[Result(r)]", First), TDdeReply::Done);
  Registry.Disconnected(Second);
  EXPECT_EQ(Registry.ConversationCount(), 1u);
  EXPECT_EQ(Execute("[FileSave]", First), TDdeReply::Done);
  EXPECT_EQ(Request("Editor", "r", First), "OK");
  // A conversation that is not (or no longer) recorded cannot execute.
  EXPECT_EQ(Execute("[FileSave]", Second), TDdeReply::Refused);
  // A handle DDEML hands out again starts afresh.
  ASSERT_EQ(Execute("[Result(r)]", First), TDdeReply::Done);
  Registry.Connected(First, "Editor");
  EXPECT_EQ(Request("Editor", "r", First), "(unmatched)");
  // Recording a known number again replaces its record, pending result item included, instead of
  // adding a second one.
  EXPECT_EQ(Registry.ConversationCount(), 1u);
}

TEST_F(DdeRegistryTest, ExecuteOnTopicsWithoutCommands) {
  Registry.Connected(Second, "System");
  // A topic that exists but has no way to execute refuses; a topic that does not exist is
  // Unmatched.
  EXPECT_EQ(Registry.Execute(Second, "System", "[FileSave]"), TDdeReply::Refused);
  EXPECT_EQ(Registry.Execute(Second, "Nowhere", "[FileSave]"), TDdeReply::Unmatched);
  EXPECT_TRUE(Log.empty());

  // A topic's own execute handler takes the text as it comes.
  Registry.AddTopic("System", [this](const std::string& topic, const std::string& text) {
    Log.push_back(topic + " executes " + text);
    return text == "yes";
  });
  EXPECT_EQ(Registry.Execute(Second, "System", "yes"), TDdeReply::Done);
  EXPECT_EQ(Registry.Execute(Second, "System", "[no]"), TDdeReply::Refused);
  EXPECT_EQ(Log, (std::vector<std::string>{"System executes yes", "System executes [no]"}));
}

TEST_F(DdeRegistryTest, BuiltInResultComesWithTheFirstCommand) {
  Registry.AddCommand("Fresh", "Only", Logged(), 0, 0);
  Registry.Connected(Second, "Fresh");
  // Empty parentheses pass one empty argument, which is the most the built-in Result takes, so two
  // are refused.
  EXPECT_EQ(Registry.Execute(Second, "Fresh", "[Result()]"), TDdeReply::Done);
  EXPECT_EQ(Registry.Execute(Second, "Fresh", "[Result(a,b)]"), TDdeReply::Refused);
  EXPECT_EQ(Registry.Execute(Second, "Fresh", "[Result(x)][Only]"), TDdeReply::Done);
  EXPECT_EQ(Request("Fresh", "x", Second), "OK");

  // A topic whose first command is its own Result keeps that one.
  Registry.AddCommand("Own", "Result", Logged(), 0, 2);
  Registry.Connected(Second, "Own");
  // Both forms tell the two apart: this Result accepts no argument as well as two, and it logs,
  // which the built-in one does not.
  EXPECT_EQ(Registry.Execute(Second, "Own", "[Result][Result(a,b)]"), TDdeReply::Done);
  EXPECT_EQ(Log, (std::vector<std::string>{"Fresh:", "Own:", "Own:<a><b>"}));
}

TEST_F(DdeRegistryTest, RemovingTopicsEndsTheirConversations) {
  Registry.Connected(Second, "System");
  Registry.RemoveItem("Editor", "value");
  EXPECT_EQ(Request("Editor", "Value"), "(unmatched)");
  // Returns the conversations that ended with the topic, so that the caller can close its side of
  // them. Second is not among them because it is on System.
  EXPECT_EQ(Registry.RemoveTopic("editor"), std::vector<dde::TConversationId>{First});
  EXPECT_FALSE(Registry.HasTopic("Editor"));
  EXPECT_EQ(Request("System", "Topics"), "System");
  EXPECT_EQ(Registry.RemoveTopic("Editor"), std::vector<dde::TConversationId>{});
  // First was reported when Editor went and is not reported again.
  EXPECT_EQ(Registry.RemoveAllTopics(), std::vector<dde::TConversationId>{Second});
  EXPECT_TRUE(Registry.TopicNames().empty());
  EXPECT_EQ(Registry.ConversationCount(), 0u);
}

TEST_F(DdeRegistryTest, HandlersMayChangeTheRegistryWhileTheyRun) {
  // As a modal loop inside a command may: the topic, the command itself or
  // the conversation can be gone when the handler returns.
  Registry.AddCommand(
      "Editor", "Replace",
      [this](const std::string&, TCommandResult& result, const std::vector<std::string>&) {
        // Replaces the entry whose handler is running at this moment. The handler goes on to use
        // its captured this, so the registry has to keep the called function alive until it
        // returns, whatever becomes of the entry.
        Registry.AddCommand("Editor", "Replace", Logged(), 0, 0);
        Registry.RemoveItem("Editor", "Value");
        result.Set("replaced");
        return true;
      },
      0, 0);
  Registry.AddCommand(
      "Editor", "Leave",
      [this](const std::string&, TCommandResult&, const std::vector<std::string>&) {
        Registry.Disconnected(First);
        return true;
      },
      0, 0);
  Registry.AddCommand(
      "Editor", "Drop",
      [this](const std::string&, TCommandResult&, const std::vector<std::string>&) {
        Registry.RemoveTopic("Editor");
        return true;
      },
      0, 0);

  // Each command is looked up only when its turn comes: the first Replace runs the handler above,
  // the second already finds the logging one, whose "OK" takes the place of "replaced".
  EXPECT_EQ(Execute("[Result(r)][Replace][Replace]"), TDdeReply::Done);
  EXPECT_EQ(Request("Editor", "r"), "OK");
  // Leave itself succeeds, but its conversation is gone when it returns, so the sequence ends as
  // Refused and FileSave does not run.
  EXPECT_EQ(Execute("[Leave][FileSave]"), TDdeReply::Refused);
  // Leave dropped the record; without this the next Execute would be refused before Drop could
  // run.
  Registry.Connected(First, "Editor");
  EXPECT_EQ(Execute("[Drop][FileSave]"), TDdeReply::Refused);
  // The one entry is from the second Replace; neither FileSave left one.
  EXPECT_EQ(Log, (std::vector<std::string>{"Editor:"}));
  // Creates Editor anew after Drop removed it. The handler then removes the topic, and with it its
  // own item, before it sets the data, which must still reach the caller.
  Registry.AddItem("Editor", "Vanish", {FormatText}, [this](const TDdeTarget&, std::string& data) {
    Registry.RemoveTopic("Editor");
    data = "still here";
    return true;
  });
  EXPECT_EQ(Request("Editor", "Vanish", 0), "still here");
  EXPECT_FALSE(Registry.HasTopic("Editor"));
}

}  // namespace
