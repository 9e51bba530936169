// The server layer in a process of its own (DdeTestServer.cpp), driven by a
// client with its own DDEML code, by the raw DDE protocol and by velctl.
#include "dde/win32/DdeServer.h"

#include <dde.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DdeTestWin32.h"

namespace {

class DdeServerWin32 : public TServedSuite {
protected:
  void SetUp() override {
    TServedSuite::SetUp();
    if (HasFatalFailure()) return;
    Editor = Client.Connect("Editor");
    ASSERT_NE(Editor, nullptr);
    Log();
    TRawClient::Advised().clear();
  }

  // What the server's commands and handlers did since the last look.
  std::string Log() { return Client.RequestText(Editor, "Log"); }

  TRawClient Client;
  HCONV Editor = nullptr;
};

TEST_F(DdeServerWin32, ConnectsToItsOwnTopicsOnly) {
  EXPECT_NE(Client.Connect("System"), nullptr);
  TRawClient other;
  EXPECT_NE(other.Connect("eDITOR"), nullptr);
  EXPECT_EQ(Client.Connect("Nowhere"), nullptr);
  EXPECT_EQ(Client.Connect("Editor", "vel32x"), nullptr);
  // The unknown topic went on to the fallback; the other service never came.
  EXPECT_EQ(Log(), "fallback-connect<Nowhere><>");
}

TEST_F(DdeServerWin32, WildConnectsByTheRawProtocol) {
  const std::vector<std::string> both = {"vel32|Editor", "vel32|System"};
  EXPECT_EQ(TWildConnect::Topics(Service, nullptr), both);
  EXPECT_EQ(TWildConnect::Topics(nullptr, nullptr), both);
  EXPECT_EQ(TWildConnect::Topics(Service, "System"), std::vector<std::string>{"vel32|System"});
  EXPECT_EQ(TWildConnect::Topics(nullptr, "Editor"), std::vector<std::string>{"vel32|Editor"});
  EXPECT_TRUE(TWildConnect::Topics(Service, "Nowhere").empty());
  EXPECT_TRUE(TWildConnect::Topics("vel32x", nullptr).empty());
  // Names are matched ignoring case (an atom keeps the spelling it was made with).
  const std::vector<std::string> upper = TWildConnect::Topics("VEL32", "SYSTEM");
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_EQ(CharUpperA(std::string(upper[0]).data()), std::string("VEL32|SYSTEM"));
  // The server answers a plain connect as before once those have ended.
  EXPECT_NE(Client.Connect("System"), nullptr);
}

TEST_F(DdeServerWin32, SystemItems) {
  const HCONV system = Client.Connect("System");
  ASSERT_NE(system, nullptr);
  ExpectReplies(Client, SystemReplies(system));
  const std::vector<TReplyCase> topicCases = {
      {system, "VERSION", Sent("1.2.0")},
      {Editor, "TopicItemList",
       Sent("PokeOnly\tExported\tWaiting\tLog\tValue\tFormats\tTopicItemList")},
      {Editor, "Formats", Sent("TEXT")},
      {system, "Value", NoData},
  };
  ExpectReplies(Client, topicCases);
  // Only as text.
  EXPECT_EQ(Client.Request(system, "Topics", CF_OEMTEXT), NoData);
  EXPECT_EQ(Client.Request(Editor, "Value", CF_UNICODETEXT), NoData);
  EXPECT_EQ(Log(),
            "fallback-request<System><Value> fallback-request<System><Topics> "
            "fallback-request<Editor><Value>");
  // The program's own file exports the callback by its plain name.
  EXPECT_EQ(Client.RequestText(Editor, "Exported"), "yes");
}

TEST_F(DdeServerWin32, ExecuteEdgeCases) {
  struct TCase {
    std::string Text;
    bool Done;
    std::string Log;
    std::string Result;
  };
  const std::string tooMany = "[Many(" + std::string(dde::MaxArguments, ',') + ")]";
  const std::vector<TCase> cases = {
      {"[FileSave]", true, "FileSave", "OK"},
      {"[FileSave()]", false, "", "Too many arguments"},
      {"[ noteselect ( 2 ) ]", true, "NoteSelect<2>", "OK"},
      {"[NoteAdd(\"a, \"\"b\"\" and c\")]", true, "NoteAdd<a, \"b\" and c>", "OK"},
      {"[Insert(\"C:\\\\notes\\\\a.vel\")]", true, "Insert<C:\\notes\\a.vel>", "OK"},
      {"[Insert(a,b)]", false, "", "Too many arguments"},
      {"[Insert(\"a\" ,\"b\")]", false, "", "Missing ')'"},
      {"[FileSave][Bogus][FileNew]", false, "FileSave", "Invalid Command"},
      {"[FileSave][Fail(why)][FileNew]", false, "FileSave Fail<why>", "Error: why"},
      {"[CaretRight(2,1)] \r\n", true, "CaretRight<2><1>", "OK"},
      {"[Insert]", false, "", "Too few arguments"},
      {"[FileSave", false, "", "Missing ']'"},
      {" \t\r\n", false, "", "Missing '['"},
      {"", false, "", "Missing '['"},
      {tooMany, false, "", "Too many arguments"},
      {"[Insert(\"caf\xe9 \x80\")]", true, "Insert<caf\xe9 \x80>", "OK"},
      // Sent whole, a zero byte and more text after it: none of it runs.
      {std::string("[FileSave]\0[FileNew]", 20), false, "", "Error: Invalid character"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ASSERT_TRUE(Client.Execute(Editor, "[Result(r)]"));
    EXPECT_EQ(Client.Execute(Editor, c.Text), c.Done);
    EXPECT_EQ(Log(), c.Log);
    EXPECT_EQ(Client.Request(Editor, "r"), Sent(c.Result));
  }

  // The result item is read once; a result item of nothing new reads empty.
  ASSERT_TRUE(Client.Execute(Editor, "[Result(r)]"));
  EXPECT_EQ(Client.Request(Editor, "r"), Sent(""));
  EXPECT_EQ(Client.Request(Editor, "r"), NoData);
  // A topic without commands takes no Execute.
  const HCONV system = Client.Connect("System");
  EXPECT_FALSE(Client.Execute(system, "[FileSave]"));
  EXPECT_EQ(Log(), "fallback-request<Editor><r>");
}

TEST_F(DdeServerWin32, PokesAdviseEveryOtherLinkedClient) {
  TRawClient other;
  const HCONV linked = other.Connect("Editor");
  ASSERT_TRUE(other.StartHotLink(linked, "Value"));
  TChildProcess watcher("\"" + VelctlPath() + "\" watch Value");
  // velctl has its link once a poke reaches it; poke until one does.
  ASSERT_TRUE(PumpUntil(
      [&] {
        Client.Poke(Editor, "Value", "first");
        PumpMessages(50);
        return !watcher.Output().empty() || watcher.ExitCode() != STILL_ACTIVE;
      },
      10000))
      << watcher.Errors();
  PumpMessages(200);
  const std::size_t seen = watcher.Output().size();
  TRawClient::Advised().clear();

  EXPECT_FALSE(Client.Poke(Editor, "Value", "refuse"));
  // Text with a zero byte inside, sent whole: refused before any handler.
  EXPECT_FALSE(Client.Poke(Editor, "Value", std::string("cut\0short", 9)));
  EXPECT_TRUE(Client.Poke(Editor, "Value", "second"));
  const std::string advice = TRawClient::Advice(linked, "Value", "second");
  EXPECT_TRUE(PumpUntil([&] { return watcher.Output().size() > seen; }, 5000));
  PumpMessages(200);
  EXPECT_EQ(watcher.Output().substr(seen), "second\r\n");
  EXPECT_TRUE(PumpUntil([&] { return !TRawClient::Advised().empty(); }, 5000));
  PumpMessages(200);
  EXPECT_EQ(TRawClient::Advised(), std::vector<std::string>{advice});
  EXPECT_EQ(Client.RequestText(Editor, "Value"), "second");

  // A poke-only item takes pokes and gives no value.
  EXPECT_TRUE(Client.Poke(Editor, "PokeOnly", "x"));
  EXPECT_EQ(Client.RequestText(Editor, "PokeOnly"), NoData);
  EXPECT_FALSE(Client.Poke(Editor, "Nothing", "x"));
  const std::string log = Log();
  EXPECT_NE(log.find("poke<refuse> poke<second> PokeOnly<x> fallback-poke<Editor><Nothing>"),
            std::string::npos)
      << log;
  watcher.Kill();
}

TEST_F(DdeServerWin32, OutcomesGoToTheConversationThatAsked) {
  // A newer conversation in another program: velctl's hot link.
  TChildProcess watcher("\"" + VelctlPath() + "\" watch Value");
  ASSERT_TRUE(PumpUntil(
      [&] {
        Client.Poke(Editor, "Value", "linked");
        PumpMessages(50);
        return !watcher.Output().empty() || watcher.ExitCode() != STILL_ACTIVE;
      },
      10000));
  EXPECT_FALSE(Client.Execute(Editor, "[Result(r)][Fail(older)]"));
  EXPECT_EQ(Client.RequestText(Editor, "r"), "Error: older");
  watcher.Kill();

  TRawClient second;
  const HCONV newer = second.Connect("Editor");
  ASSERT_NE(newer, nullptr);
  ASSERT_TRUE(Client.Execute(Editor, "[Result(r)]"));
  ASSERT_TRUE(second.Execute(newer, "[Result(r)]"));
  EXPECT_FALSE(Client.Execute(Editor, "[Fail(older)]"));
  EXPECT_EQ(second.RequestText(newer, "r"), "");
  EXPECT_EQ(Client.RequestText(Editor, "r"), "Error: older");

  // After a client leaves, a later Execute of another uses its own record.
  ASSERT_TRUE(Client.Execute(Editor, "[Result(r)]"));
  TRawClient third;
  const HCONV leaving = third.Connect("Editor");
  ASSERT_TRUE(third.Execute(leaving, "[Result(r)]"));
  third.Disconnect(leaving);
  PumpMessages(100);
  EXPECT_TRUE(Client.Execute(Editor, "[FileNew]"));
  EXPECT_EQ(Client.RequestText(Editor, "r"), "OK");
}

TEST_F(DdeServerWin32, OutcomesStayApartWhileACommandWaits) {
  // velctl's commands run a modal loop; meanwhile an older client sends its
  // own and reads their outcome. (Connecting meanwhile would wait under Wine,
  // whose client does not answer sent messages during a transaction.)
  TRawClient other;
  const HCONV older = other.Connect("Editor");
  ASSERT_NE(older, nullptr);
  TChildProcess velctl("\"" + VelctlPath() + "\" exec \"[Wait(1500)][Fail(late)]\"");
  ASSERT_TRUE(PumpUntil([&] { return Client.RequestText(Editor, "Waiting") == "yes"; }, 10000));
  EXPECT_TRUE(other.Execute(older, "[Result(mine)][FileSave]"));
  EXPECT_EQ(other.RequestText(older, "mine"), "OK");
  EXPECT_EQ(Client.RequestText(Editor, "Waiting"), "yes");
  ASSERT_TRUE(velctl.Wait(15000));
  EXPECT_EQ(velctl.ExitCode(), 1u) << velctl.Errors();
  EXPECT_EQ(velctl.Output(), "Error: late\r\n");
  EXPECT_EQ(Log(), "Wait<1500> FileSave Fail<late>");
}

TEST_F(DdeServerWin32, ClientThatLeavesDuringACommandDoesNoHarm) {
  {
    TRawClient leaving;
    const HCONV conversation = leaving.Connect("Editor");
    ASSERT_TRUE(leaving.Execute(conversation, "[Result(r)]"));
    // It gives up waiting while the command's modal loop runs, and goes:
    // the command ends, and what it gave up on is not run.
    EXPECT_FALSE(leaving.Execute(conversation, "[Wait(800)][FileSave]", 200));
  }
  PumpMessages(1200);
  EXPECT_EQ(Log(), "Wait<800>");
  EXPECT_TRUE(Client.Execute(Editor, "[Result(r)][FileNew]"));
  EXPECT_EQ(Client.RequestText(Editor, "r"), "OK");
}

TEST_F(DdeServerWin32, TopicsComeAndGoWhileRunning) {
  ASSERT_TRUE(Client.Execute(Editor, "[AddTopic(Spare)]"));
  const HCONV system = Client.Connect("System");
  EXPECT_EQ(Client.RequestText(system, "Topics"), "Spare\tEditor\tSystem");
  const HCONV spare = Client.Connect("Spare");
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(Client.RequestText(spare, "Here"), "Spare");

  // Removing the topic ends its conversations from the server's side. (Wine
  // leaves the client's end open, so the server must answer it no more.)
  ASSERT_TRUE(Client.Execute(Editor, "[DropTopic(Spare)]"));
  EXPECT_EQ(Client.RequestText(system, "Topics"), "Editor\tSystem");
  EXPECT_EQ(Client.RequestText(spare, "Here"), NoData);
  TRawClient other;
  EXPECT_EQ(other.Connect("Spare"), nullptr);
  EXPECT_TRUE(TRawClient::IsConnected(Editor));
  EXPECT_EQ(
      Log(),
      "AddTopic<Spare> DropTopic<Spare> fallback-request<Spare><Here> fallback-connect<Spare><>");
}

}  // namespace
