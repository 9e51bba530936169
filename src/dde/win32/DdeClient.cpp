/*
 * Runs one conversation at a time through synchronous DDEML transactions. Connect must succeed
 * first; requests, pokes, Executes and link calls then all pass through Transact, which leaves the
 * reason for a failure in Error. Traffic the server starts arrives in Callback, which finds its
 * client in the shared list by conversation handle and calls OnAdvise or OnDisconnect.
 */
#include "dde/win32/DdeClient.h"

#include <algorithm>
#include <vector>

#include "dde/win32/DdeData.h"

namespace {

// The callback has no context of its own; it finds its client by the
// conversation.
std::vector<TDdeClient*>& Clients() {
  static std::vector<TDdeClient*> clients;
  return clients;
}

}  // namespace

// A client whose instance did not start is never listed and keeps Instance at 0, so Connect fails
// and the destructor has nothing to undo.
TDdeClient::TDdeClient() {
  DWORD instance = 0;
  if (DdeInitializeA(&instance, Callback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR) {
    Instance = instance;
    Clients().push_back(this);
  }
}

// The order matters: the conversation ends while the instance still exists, and the client leaves
// the list before DDEML shuts down, so a late callback cannot reach it.
TDdeClient::~TDdeClient() {
  if (Instance == 0) return;
  Disconnect();
  Clients().erase(std::remove(Clients().begin(), Clients().end(), this), Clients().end());
  DdeUninitialize(Instance);
}

bool TDdeClient::Connect(const std::string& service, const std::string& topic) {
  Disconnect();
  if (Instance == 0) return false;
  const HSZ serviceHandle = DdeCreateStringHandleA(Instance, service.c_str(), CP_WINANSI);
  const HSZ topicHandle = DdeCreateStringHandleA(Instance, topic.c_str(), CP_WINANSI);
  if (serviceHandle != nullptr && topicHandle != nullptr)
    Conversation = DdeConnect(Instance, serviceHandle, topicHandle, nullptr);
  // Read before the string handles are freed, so that the error belongs to the attempt to connect.
  Error = Conversation != nullptr ? DMLERR_NO_ERROR : DdeGetLastError(Instance);
  if (topicHandle != nullptr) DdeFreeStringHandle(Instance, topicHandle);
  if (serviceHandle != nullptr) DdeFreeStringHandle(Instance, serviceHandle);
  return Conversation != nullptr;
}

void TDdeClient::Disconnect() {
  // Also the case after the server ended the conversation, as Callback has cleared the handle; it
  // is not ended twice.
  if (Conversation == nullptr) return;
  DdeDisconnect(Conversation);
  Conversation = nullptr;
}

bool TDdeClient::IsConnected() const {
  if (Conversation == nullptr) return false;
  CONVINFO info{};
  info.cb = sizeof info;
  return DdeQueryConvInfo(Conversation, QID_SYNC, &info) != 0 &&
         (info.wStatus & ST_CONNECTED) != 0 && IsWindow(info.hwndPartner);
}

bool TDdeClient::Request(const std::string& item, std::string& text, DWORD timeoutMs) {
  text.clear();
  const HDDEDATA data = Transact(XTYP_REQUEST, item, CF_TEXT, nullptr, timeoutMs);
  if (data == nullptr) return false;
  // A request's reply is a data handle that the client owns: copy the bytes first, then free it.
  text = DdeDataBytes(data, CF_TEXT);
  DdeFreeDataHandle(data);
  return true;
}

bool TDdeClient::Poke(const std::string& item, const std::string& text, DWORD timeoutMs) {
  // For types other than a request, the return value only signals success. It is no data handle
  // and must not be freed.
  return Transact(XTYP_POKE, item, CF_TEXT, &text, timeoutMs) != nullptr;
}

bool TDdeClient::Execute(const std::string& commands, DWORD timeoutMs) {
  // An Execute names no item and no format; the empty name becomes a null string handle in
  // Transact.
  return Transact(XTYP_EXECUTE, std::string(), 0, &commands, timeoutMs) != nullptr;
}

bool TDdeClient::StartHotLink(const std::string& item, DWORD timeoutMs) {
  return Transact(XTYP_ADVSTART, item, CF_TEXT, nullptr, timeoutMs) != nullptr;
}

bool TDdeClient::StopHotLink(const std::string& item, DWORD timeoutMs) {
  return Transact(XTYP_ADVSTOP, item, CF_TEXT, nullptr, timeoutMs) != nullptr;
}

// Waits for the answer, and meanwhile DDEML may run Callback, even to report the conversation's
// end. The longest wait is one millisecond below TIMEOUT_ASYNC, about 49.7 days.
HDDEDATA TDdeClient::Transact(UINT type, const std::string& item, UINT format,
                              const std::string* data, DWORD timeoutMs) {
  if (Conversation == nullptr) {
    Error = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  // A wait of "forever" would read as the asynchronous marker.
  if (timeoutMs == TIMEOUT_ASYNC) --timeoutMs;
  HSZ itemHandle = nullptr;
  if (!item.empty()) {
    itemHandle = DdeCreateStringHandleA(Instance, item.c_str(), CP_WINANSI);
    if (itemHandle == nullptr) {
      Error = DMLERR_INVALIDPARAMETER;
      return nullptr;
    }
  }
  // Text goes with its closing zero byte.
  LPBYTE bytes =
      data != nullptr ? reinterpret_cast<LPBYTE>(const_cast<char*>(data->c_str())) : nullptr;
  // "Save" goes out as 5 bytes; c_str() guarantees that the fifth is zero.
  const DWORD size = data != nullptr ? static_cast<DWORD>(data->size() + 1) : 0;
  DWORD result = 0;
  HDDEDATA reply =
      DdeClientTransaction(bytes, size, Conversation, itemHandle, format, type, timeoutMs, &result);
  Error = reply != nullptr ? DMLERR_NO_ERROR : DdeGetLastError(Instance);
  // Whether the server took a poke or a command is in its acknowledgement.
  if (reply != nullptr && type != XTYP_REQUEST && (LOWORD(result) & DDE_FACK) == 0) {
    reply = nullptr;
    Error = DMLERR_NOTPROCESSED;
  }
  if (itemHandle != nullptr) DdeFreeStringHandle(Instance, itemHandle);
  return reply;
}

TDdeClient* TDdeClient::Owner(HCONV conversation) {
  for (TDdeClient* client : Clients())
    if (client->Conversation == conversation) return client;
  return nullptr;
}

HDDEDATA CALLBACK TDdeClient::Callback(UINT type, UINT format, HCONV conversation, HSZ, HSZ second,
                                       HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  TDdeClient* client = Owner(conversation);
  if (client == nullptr) return nullptr;
  try {
    switch (type) {
      case XTYP_ADVDATA:
        if (client->OnAdvise)
          client->OnAdvise(DdeHandleText(client->Instance, second), DdeDataBytes(data, format));
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
      case XTYP_DISCONNECT:
        // Cleared first, so that the handler already finds the client disconnected.
        client->Conversation = nullptr;
        if (client->OnDisconnect) client->OnDisconnect();
        return nullptr;
      default:
        return nullptr;
    }
  } catch (...) {
    // Nothing may unwind through DDEML.
    return nullptr;
  }
}
