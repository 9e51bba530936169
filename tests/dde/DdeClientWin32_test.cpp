// The layer's own client against the test server in another process.
#include "dde/win32/DdeClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DdeTestWin32.h"

namespace {

using DdeClientWin32 = TServedSuite;

TEST_F(DdeClientWin32, RequestsPokesAndExecutes) {
  TDdeClient client;
  ASSERT_TRUE(client.IsReady());
  std::string text = "stale";
  EXPECT_FALSE(client.Request("Value", text, 5000));
  EXPECT_EQ(client.LastError(), static_cast<UINT>(DMLERR_NO_CONV_ESTABLISHED));
  EXPECT_FALSE(client.Connect(Service, "Nowhere"));
  // An unknown service leaves no trace in the server's log, unlike the unknown topic above, which
  // shows there as fallback-connect.
  EXPECT_FALSE(client.Connect("vel32x", "Editor"));
  EXPECT_FALSE(client.IsConnected());
  ASSERT_TRUE(client.Connect(Service, "Editor"));
  EXPECT_TRUE(client.IsConnected());

  EXPECT_TRUE(client.Poke("Value", "from the client", 5000));
  EXPECT_TRUE(client.Request("Value", text, 5000));
  EXPECT_EQ(text, "from the client");
  // Wine answers the acknowledgement of the data; let that pass first.
  PumpMessages(100);
  EXPECT_FALSE(client.Request("Nothing", text, 5000));
  EXPECT_EQ(client.LastError(), static_cast<UINT>(DMLERR_NOTPROCESSED));
  // A failed request empties the text rather than leaving the value of the request before.
  EXPECT_EQ(text, "");
  PumpMessages(100);

  EXPECT_FALSE(client.Poke("Value", "refuse", 5000));
  EXPECT_EQ(client.LastError(), static_cast<UINT>(DMLERR_NOTPROCESSED));
  EXPECT_TRUE(client.Execute("[Result(r)][Insert(\"say \"\"hi\"\"\")]", 5000));
  EXPECT_FALSE(client.Execute("[Fail(why)][FileSave]", 5000));
  EXPECT_EQ(client.LastError(), static_cast<UINT>(DMLERR_NOTPROCESSED));
  EXPECT_TRUE(client.Request("Log", text, 5000));
  // A refused poke is logged all the same. Missing are the Result command and the FileSave behind
  // Fail, which never ran because the failure ended the sequence.
  EXPECT_EQ(text,
            "fallback-connect<Nowhere><> poke<from the client> fallback-request<Editor><Nothing> "
            "poke<refuse> Insert<say \"hi\"> Fail<why>");
  PumpMessages(100);

  // An answer that comes too late is a time-out; the conversation goes on.
  EXPECT_FALSE(client.Execute("[Wait(1500)]", 200));
  EXPECT_EQ(client.LastError(), static_cast<UINT>(DMLERR_EXECACKTIMEOUT));
  // Pumps for longer than the command waits, 2000 against 1500, so that its late answer is out of
  // the way before the next Execute.
  PumpMessages(2000);
  EXPECT_TRUE(client.Execute("[FileSave]", 5000));
  client.Disconnect();
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(DdeClientWin32, HotLinkDeliversEachNewValue) {
  TDdeClient watcher;
  TDdeClient poker;
  ASSERT_TRUE(watcher.Connect(Service, "Editor"));
  ASSERT_TRUE(poker.Connect(Service, "Editor"));
  std::vector<std::string> advised;
  // Set before the link starts, so that no value can arrive unheard.
  watcher.OnAdvise = [&](const std::string& item, const std::string& text) {
    advised.push_back(item + "=" + text);
  };
  EXPECT_FALSE(watcher.StartHotLink("Nothing", 5000));
  ASSERT_TRUE(watcher.StartHotLink("Value", 5000));

  ASSERT_TRUE(poker.Poke("Value", "one", 5000));
  // The first value must be in before the second is poked; otherwise the order and count checked
  // below would depend on timing.
  EXPECT_TRUE(PumpUntil([&] { return !advised.empty(); }, 5000));
  ASSERT_TRUE(poker.Poke("Value", "two", 5000));
  EXPECT_TRUE(PumpUntil([&] { return advised.size() >= 2; }, 5000));
  EXPECT_EQ(advised, (std::vector<std::string>{"Value=one", "Value=two"}));

  EXPECT_TRUE(watcher.StopHotLink("Value", 5000));
  ASSERT_TRUE(poker.Poke("Value", "three", 5000));
  // Gives a stray advice time to arrive, so that the unchanged count means something.
  PumpMessages(300);
  EXPECT_EQ(advised.size(), 2u);
}

// Starts a server of its own instead of using the fixture's, because [Quit] ends the process.
TEST(DdeClientEndWin32, LearnsWhenTheServerEnds) {
  TTestServer server;
  ASSERT_TRUE(server.Serving());
  TDdeClient client;
  ASSERT_TRUE(client.Connect(Service, "Editor"));
  TDdeClient other;
  ASSERT_TRUE(other.Connect(Service, "Editor"));
  // Quit comes from the other client, so the first one has to learn of the end without a
  // transaction of its own, merely by pumping messages.
  EXPECT_TRUE(other.Execute("[Quit]", 5000));
  EXPECT_TRUE(PumpUntil([&] { return !client.IsConnected(); }, 10000));
  EXPECT_TRUE(server.Process().Wait(5000));
  std::string text;
  EXPECT_FALSE(client.Request("Value", text, 1000));
}

}  // namespace
