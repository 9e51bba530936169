// The automation server on DDEML: one service, the registry's topics, and
// the callback that turns every transaction into a registry call.
#pragma once

#include <windows.h>

#include <ddeml.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "dde/DdeRegistry.h"

class TDdeServer {
public:
  TDdeServer();
  // Stops the server if it still runs.
  ~TDdeServer();
  TDdeServer(const TDdeServer&) = delete;
  TDdeServer& operator=(const TDdeServer&) = delete;

  // Starts DDEML, the System topic and the service. False, with nothing
  // shown, when DDEML refuses or another server of this process runs; the
  // program then goes on without automation. `fallback` receives what the
  // server does not handle itself. Register the vocabulary after this.
  bool StartServer(const std::string& service, PFNCALLBACK fallback = nullptr);
  // Ends every conversation and DDEML. Never call it from a handler.
  void StopServer();
  bool IsRunning() const { return Instance != 0; }
  DWORD InstanceId() const { return Instance; }

  void AddTopic(const std::string& name, TExecuteHandler execute = TExecuteHandler(),
                TRequestHandler defaultRequest = TRequestHandler(),
                TPokeHandler defaultPoke = TPokeHandler());
  void AddItem(const std::string& topic, const std::string& item, std::vector<unsigned> formats,
               TRequestHandler request, TPokeHandler poke = TPokeHandler());
  void AddCommand(const std::string& topic, const std::string& command, TCommandHandler handler,
                  std::size_t minArguments, std::size_t maxArguments);
  // Ends the topic's conversations from this side.
  void RemoveTopic(const std::string& name);
  void RemoveItem(const std::string& topic, const std::string& item);
  // Sends the item's new value to every client linked to it.
  void PostAdvise(const std::string& topic, const std::string& item);

  // Where the vocabulary is registered; removing a topic goes through
  // RemoveTopic, which ends its conversations.
  TDdeRegistry& Registry() { return Served; }
  const TDdeRegistry& Registry() const { return Served; }

  // The callback's work: the running server's answer to one transaction.
  HDDEDATA Transaction(UINT type, UINT format, HCONV conversation, HSZ first, HSZ second,
                       HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);
  // The server whose service is registered, or null.
  static TDdeServer* Running() { return Current; }

private:
  // False for what the registry does not know, which goes to the fallback.
  bool Handle(UINT type, UINT format, HCONV conversation, HSZ first, HSZ second, HDDEDATA data,
              HDDEDATA& reply);
  HDDEDATA WildConnect(HSZ topic, HSZ service);
  HSZ TopicHandle(const std::string& topic);
  HDDEDATA MakeData(HSZ item, UINT format, const std::string& bytes) const;
  bool IsSelf(HCONV conversation) const;
  void EndConversations(const std::vector<dde::TConversationId>& conversations);

  // An Execute is answered in two steps, both DDEML's own: its callback
  // blocks the conversation (CBR_BLOCK) and has the commands run from a
  // posted message, outside every DDEML callback; once they have run, the
  // conversation is enabled again and DDEML brings the same transaction
  // back for its answer. Meanwhile the client may end the conversation
  // (the end cannot be blocked): the commands after the one running are
  // not run, and DDEML has nothing under its feet.
  struct TExecute {
    HCONV Conversation;
    std::string Topic;
    std::string Text;
    enum class TState { Waiting, Running, Answered } State;
    bool Done;  // the answer: every command succeeded
  };
  bool HandleExecute(HCONV conversation, HSZ topic, HDDEDATA data, HDDEDATA& reply);
  TExecute* FindExecute(HCONV conversation);
  void ForgetExecute(HCONV conversation);
  void RunExecutes();
  static LRESULT CALLBACK RunProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  static TDdeServer* Current;

  TDdeRegistry Served;
  DWORD Instance = 0;
  HSZ Service = nullptr;
  PFNCALLBACK Fallback = nullptr;
  // String handles of topic names, for wild-connect replies; kept until the stop.
  std::vector<std::pair<std::string, HSZ>> TopicHandles;
  // Executes to run or to answer, in the order they came.
  std::list<TExecute> Executes;
  // A message-only window of this thread; its message runs them.
  HWND RunWindow = nullptr;
  bool RunPosted = false;
};

// The DDEML callback of the server. The executable exports it under exactly
// this name, without the @32 of a __stdcall name (DdeServer.cpp).
extern "C" HDDEDATA CALLBACK StdDDECallback(UINT type, UINT format, HCONV conversation, HSZ first,
                                            HSZ second, HDDEDATA data, ULONG_PTR data1,
                                            ULONG_PTR data2);
