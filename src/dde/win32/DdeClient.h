// One client conversation over DDEML: requests, pokes, Executes and hot
// links, as velctl and other small clients need them.
#pragma once

#include <windows.h>

#include <ddeml.h>

#include <functional>
#include <string>

class TDdeClient {
public:
  // Starts a client-only DDEML instance on this thread; see IsReady.
  TDdeClient();
  // Ends the conversation and the instance.
  ~TDdeClient();
  TDdeClient(const TDdeClient&) = delete;
  TDdeClient& operator=(const TDdeClient&) = delete;

  bool IsReady() const { return Instance != 0; }
  // False when no server of that service has the topic, or it refuses.
  bool Connect(const std::string& service, const std::string& topic);
  void Disconnect();
  // False once the server has ended the conversation or its window is gone
  // (a server that ended without a word). Asks DDEML each time: not every
  // DDEML tells the client of an end the server began.
  bool IsConnected() const;

  // Each waits at most `timeoutMs` for the server's answer. On failure
  // LastError() tells why: DMLERR_NOTPROCESSED when the server refused,
  // a time-out code when it did not answer in time. A transaction that
  // timed out is over: DDEML drops its answer should one come, and the
  // conversation goes on. Ending it is how the server learns that the
  // client gave up.
  bool Request(const std::string& item, std::string& text, DWORD timeoutMs);
  bool Poke(const std::string& item, const std::string& text, DWORD timeoutMs);
  bool Execute(const std::string& commands, DWORD timeoutMs);
  // A hot link: OnAdvise receives each new value as the message loop runs.
  bool StartHotLink(const std::string& item, DWORD timeoutMs);
  bool StopHotLink(const std::string& item, DWORD timeoutMs);

  UINT LastError() const { return Error; }

  std::function<void(const std::string& item, const std::string& text)> OnAdvise;
  // The server ended the conversation.
  std::function<void()> OnDisconnect;

private:
  static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conversation, HSZ first,
                                    HSZ second, HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);
  static TDdeClient* Owner(HCONV conversation);
  // A transaction on an item; null data for those that send none.
  HDDEDATA Transact(UINT type, const std::string& item, UINT format, const std::string* data,
                    DWORD timeoutMs);

  DWORD Instance = 0;
  HCONV Conversation = nullptr;
  UINT Error = DMLERR_NO_ERROR;
};
