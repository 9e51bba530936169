/*
 * Runs one DDEML service for the process and answers its transactions out of the registry in
 * Served. DDEML calls StdDDECallback, which finds the server through Current; Transaction then
 * tries Handle and passes what Handle does not match to the fallback. Requests and pokes are
 * answered within the callback. An Execute is queued instead, run by RunExecutes from a message
 * posted to RunWindow, and answered when DDEML brings the transaction back. StopServer empties the
 * registry, so topics must be registered again after each start.
 */
#include "dde/win32/DdeServer.h"

#include "dde/win32/DdeData.h"
#include "sys/Sys.h"

// DDEML hands its callback no pointer of ours, so the server is found here. It is set before
// DdeInitializeA and cleared after DdeUninitialize, so that callbacks during either call still
// reach it.
TDdeServer* TDdeServer::Current = nullptr;

namespace {

const char RunClass[] = "VelDdeRun";
constexpr UINT RunMessage = WM_APP;

std::string FormatName(unsigned format) {
  char name[256];
  const int length = GetClipboardFormatNameA(format, name, sizeof name);
  return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

TDdeServer::TDdeServer() : Served(FormatName) {}

TDdeServer::~TDdeServer() {
  StopServer();
}

bool TDdeServer::StartServer(const std::string& service, PFNCALLBACK fallback) {
  if (Current != nullptr) return false;
  // The callback may come during the calls below; it finds this server.
  Current = this;
  DWORD instance = 0;
  if (DdeInitializeA(&instance, StdDDECallback, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR) {
    Current = nullptr;
    return false;
  }
  Instance = instance;
  Fallback = fallback;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RunProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = RunClass;
  // Registered once per process; a second registration fails harmlessly.
  RegisterClassA(&windowClass);
  // A failure here does not stop the start: without the window HandleExecute refuses Executes,
  // while requests, pokes and links work as usual.
  RunWindow = CreateWindowExA(0, RunClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
  Service = DdeCreateStringHandleA(Instance, service.c_str(), CP_WINANSI);
  // Added before the service is registered, so a client that connects as soon as the name is
  // announced already finds the System topic.
  Served.AddSystemTopic();
  if (Service == nullptr || DdeNameService(Instance, Service, nullptr, DNS_REGISTER) == nullptr) {
    // Instance is already set, so StopServer undoes whatever part of the start succeeded.
    StopServer();
    return false;
  }
  return true;
}

// The order matters: the service name goes first so that no new client comes in, then the Executes
// and conversations, and DDEML itself last, because freeing string handles still needs a valid
// Instance. A second call finds Instance 0 and does nothing.
void TDdeServer::StopServer() {
  if (Instance == 0) return;
  if (Service != nullptr) {
    DdeNameService(Instance, Service, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(Instance, Service);
    Service = nullptr;
  }
  if (RunWindow != nullptr) DestroyWindow(RunWindow);
  RunWindow = nullptr;
  // A posted message is lost with its window. Were this left true, HandleExecute would post none
  // after the next start and its Executes would never run.
  RunPosted = false;
  Executes.clear();
  EndConversations(Served.RemoveAllTopics());
  for (const auto& topic : TopicHandles) DdeFreeStringHandle(Instance, topic.second);
  TopicHandles.clear();
  DdeUninitialize(Instance);
  Instance = 0;
  Fallback = nullptr;
  Current = nullptr;
}

void TDdeServer::AddTopic(const std::string& name, TExecuteHandler execute,
                          TRequestHandler defaultRequest, TPokeHandler defaultPoke) {
  Served.AddTopic(name, std::move(execute), std::move(defaultRequest), std::move(defaultPoke));
}

void TDdeServer::AddItem(const std::string& topic, const std::string& item,
                         std::vector<unsigned> formats, TRequestHandler request,
                         TPokeHandler poke) {
  Served.AddItem(topic, item, std::move(formats), std::move(request), std::move(poke));
}

void TDdeServer::AddCommand(const std::string& topic, const std::string& command,
                            TCommandHandler handler, std::size_t minArguments,
                            std::size_t maxArguments) {
  Served.AddCommand(topic, command, std::move(handler), minArguments, maxArguments);
}

void TDdeServer::RemoveTopic(const std::string& name) {
  // The registry drops the topic first, so no transaction can match it any more while its
  // conversations are being ended.
  EndConversations(Served.RemoveTopic(name));
}

void TDdeServer::RemoveItem(const std::string& topic, const std::string& item) {
  Served.RemoveItem(topic, item);
}

// No value is passed along: DDEML calls back with XTYP_ADVREQ for the linked clients, and Handle
// then reads the value from the registry. The item's data must therefore be up to date before this
// call.
void TDdeServer::PostAdvise(const std::string& topic, const std::string& item) {
  if (Instance == 0) return;
  const HSZ topicHandle = DdeCreateStringHandleA(Instance, topic.c_str(), CP_WINANSI);
  const HSZ itemHandle = DdeCreateStringHandleA(Instance, item.c_str(), CP_WINANSI);
  if (topicHandle != nullptr && itemHandle != nullptr)
    DdePostAdvise(Instance, topicHandle, itemHandle);
  if (itemHandle != nullptr) DdeFreeStringHandle(Instance, itemHandle);
  if (topicHandle != nullptr) DdeFreeStringHandle(Instance, topicHandle);
}

HDDEDATA TDdeServer::Transaction(UINT type, UINT format, HCONV conversation, HSZ first, HSZ second,
                                 HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2) {
  HDDEDATA reply = nullptr;
  // Instance is still 0 while DdeInitializeA runs. The fallback is not set by then either, so a
  // callback that early gets null.
  if (Instance != 0 && Handle(type, format, conversation, first, second, data, reply)) return reply;
  return Fallback != nullptr
             ? Fallback(type, format, conversation, first, second, data, data1, data2)
             : nullptr;
}

// The result tells whether the transaction was matched, and `reply` carries the answer. True with
// a null reply is a refusal, which keeps the fallback from being asked.
bool TDdeServer::Handle(UINT type, UINT format, HCONV conversation, HSZ first, HSZ second,
                        HDDEDATA data, HDDEDATA& reply) {
  const auto id = reinterpret_cast<dde::TConversationId>(conversation);
  reply = nullptr;
  switch (type) {
    case XTYP_CONNECT:
      if (!Served.HasTopic(DdeHandleText(Instance, first))) return false;
      reply = reinterpret_cast<HDDEDATA>(TRUE);
      return true;
    case XTYP_WILDCONNECT:
      reply = WildConnect(first, second);
      return reply != nullptr;
    case XTYP_CONNECT_CONFIRM:
      // XTYP_CONNECT comes before the conversation exists, so this is the first point at which its
      // handle can be recorded.
      Served.Connected(id, DdeHandleText(Instance, first));
      return true;
    case XTYP_DISCONNECT:
      Served.Disconnected(id);
      // An Execute still waiting is thus never run, and one that is running finds its entry gone
      // when it returns to RunExecutes.
      ForgetExecute(conversation);
      return true;
    case XTYP_REQUEST:
    case XTYP_ADVREQ: {
      std::string bytes;
      // Advise updates never read a conversation's result item.
      const TDdeReply answer =
          Served.Request(type == XTYP_REQUEST ? id : 0, DdeHandleText(Instance, first),
                         DdeHandleText(Instance, second), format, bytes);
      if (answer == TDdeReply::Unmatched) return false;
      if (answer == TDdeReply::Done) reply = MakeData(second, format, bytes);
      return true;
    }
    case XTYP_ADVSTART:
      // Unlike a refused request or poke, a refused link also goes on to the fallback.
      if (Served.AdviseStart(DdeHandleText(Instance, first), DdeHandleText(Instance, second),
                             format) != TDdeReply::Done)
        return false;
      reply = reinterpret_cast<HDDEDATA>(TRUE);
      return true;
    case XTYP_POKE:
    case XTYP_ADVDATA: {
      const TDdeReply answer =
          Served.Poke(DdeHandleText(Instance, first), DdeHandleText(Instance, second), format,
                      format == CF_TEXT ? DdeSentText(data) : DdeDataBytes(data, format));
      if (answer == TDdeReply::Unmatched) return false;
      if (answer == TDdeReply::Done) {
        // Linked clients learn of a change another program made; this
        // program announces its own changes itself.
        if (!IsSelf(conversation)) DdePostAdvise(Instance, first, second);
        reply = reinterpret_cast<HDDEDATA>(DDE_FACK);
      }
      return true;
    }
    case XTYP_EXECUTE:
      return HandleExecute(conversation, first, data, reply);
    default:
      return false;
  }
}

// A null service or topic stands for any. The reply is an array of service and topic pairs closed
// by a null pair, so three topics give four pairs. With nothing to offer, null sends the
// transaction to the fallback.
HDDEDATA TDdeServer::WildConnect(HSZ topic, HSZ service) {
  if (service != nullptr && DdeCmpStringHandles(service, Service) != 0) return nullptr;
  std::vector<std::string> topics;
  if (topic != nullptr) {
    const std::string name = DdeHandleText(Instance, topic);
    if (Served.HasTopic(name)) topics.push_back(name);
  } else {
    topics = Served.TopicNames();
  }
  if (topics.empty()) return nullptr;
  std::vector<HSZPAIR> pairs;
  for (const std::string& name : topics) pairs.push_back(HSZPAIR{Service, TopicHandle(name)});
  pairs.push_back(HSZPAIR{nullptr, nullptr});
  return DdeCreateDataHandle(Instance, reinterpret_cast<LPBYTE>(pairs.data()),
                             static_cast<DWORD>(pairs.size() * sizeof(HSZPAIR)), 0, nullptr, 0, 0);
}

// DDEML reads the pairs after WildConnect has returned, so their handles cannot be freed there.
// Keeping one for each name, ignoring case, also stops repeated wild connects from piling up
// handles.
HSZ TDdeServer::TopicHandle(const std::string& topic) {
  for (const auto& known : TopicHandles)
    if (sys::EqualIgnoringCase(known.first, topic)) return known.second;
  const HSZ handle = DdeCreateStringHandleA(Instance, topic.c_str(), CP_WINANSI);
  if (handle != nullptr) TopicHandles.emplace_back(topic, handle);
  return handle;
}

HDDEDATA TDdeServer::MakeData(HSZ item, UINT format, const std::string& bytes) const {
  // Text goes out with its closing zero byte. DDEML frees the handle.
  const DWORD size = static_cast<DWORD>(bytes.size() + (format == CF_TEXT ? 1 : 0));
  // c_str() has a zero byte after the last character, which the extra byte of the text format
  // takes in: "abc" goes out as 4 bytes, or as 3 in another format.
  return DdeCreateDataHandle(Instance, reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.c_str())),
                             size, 0, item, format, 0);
}

// True when both ends of the conversation belong to this DDEML instance. A failed query counts as
// another program, so the advise is still posted.
bool TDdeServer::IsSelf(HCONV conversation) const {
  CONVINFO info{};
  info.cb = sizeof info;
  return DdeQueryConvInfo(conversation, QID_SYNC, &info) != 0 && (info.wStatus & ST_ISSELF) != 0;
}

// Called at least twice for an Execute that runs: first to queue it and block the conversation,
// then to answer it. The entry in Executes tells the two apart; a blocked conversation brings no
// further transaction, so it has one entry at most.
bool TDdeServer::HandleExecute(HCONV conversation, HSZ topicHandle, HDDEDATA data,
                               HDDEDATA& reply) {
  if (TExecute* execute = FindExecute(conversation)) {
    // The transaction back after its commands ran: their answer. Before
    // that, DDEML has no business bringing it; it waits again.
    if (execute->State != TExecute::TState::Answered) {
      reply = CBR_BLOCK;
      return true;
    }
    reply = execute->Done ? reinterpret_cast<HDDEDATA>(DDE_FACK) : nullptr;
    ForgetExecute(conversation);
    return true;
  }
  const std::string topic = DdeHandleText(Instance, topicHandle);
  if (!Served.HasTopic(topic)) return false;
  if (data == nullptr) return true;
  // One message serves the whole queue, since RunExecutes goes on until nothing waits: three
  // clients sending before the message loop turns cause a single post.
  if (!RunPosted) {
    RunPosted = RunWindow != nullptr && PostMessageA(RunWindow, RunMessage, 0, 0) != FALSE;
    // Without the message the commands would never run: refused.
    if (!RunPosted) return true;
  }
  // Queued after the post without a race: the window belongs to this thread, so its message cannot
  // be handled before this callback returns.
  Executes.push_back(
      TExecute{conversation, topic, DdeSentText(data), TExecute::TState::Waiting, false});
  reply = CBR_BLOCK;
  return true;
}

TDdeServer::TExecute* TDdeServer::FindExecute(HCONV conversation) {
  for (TExecute& execute : Executes)
    if (execute.Conversation == conversation) return &execute;
  return nullptr;
}

void TDdeServer::ForgetExecute(HCONV conversation) {
  Executes.remove_if([&](const TExecute& execute) { return execute.Conversation == conversation; });
}

void TDdeServer::RunExecutes() {
  // Cleared before any command runs, so that an Execute arriving in a command's modal loop posts a
  // new message. The nested call takes Waiting entries only and leaves the Running one alone.
  RunPosted = false;
  for (;;) {
    // The search starts from the head each time, because the previous command may have changed the
    // list.
    TExecute* next = nullptr;
    for (TExecute& execute : Executes)
      if (execute.State == TExecute::TState::Waiting) {
        next = &execute;
        break;
      }
    if (next == nullptr) return;
    next->State = TExecute::TState::Running;
    const HCONV conversation = next->Conversation;
    const std::string topic = next->Topic;
    const std::string text = std::move(next->Text);
    // A command may run a modal loop, in which Executes come and go (this
    // one too, when its client ends the conversation): looked up again.
    const TDdeReply answer =
        Served.Execute(reinterpret_cast<dde::TConversationId>(conversation), topic, text);
    TExecute* ran = FindExecute(conversation);
    // With the entry gone there is nobody to answer, but other clients may still be waiting. After
    // a stop the list is empty and the loop ends.
    if (ran == nullptr || Instance == 0) continue;
    // State and answer are set before the conversation is enabled, since HandleExecute blocks the
    // transaction again as long as it finds Running.
    ran->State = TExecute::TState::Answered;
    ran->Done = answer == TDdeReply::Done;
    // DDEML brings the transaction back, for HandleExecute to answer.
    if (!DdeEnableCallback(Instance, conversation, EC_ENABLEALL)) ForgetExecute(conversation);
  }
}

LRESULT CALLBACK TDdeServer::RunProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != RunMessage) return DefWindowProcA(window, message, wParam, lParam);
  TDdeServer* server = Running();
  // Only the window of the running server counts; a message for any other is swallowed.
  if (server != nullptr && server->RunWindow == window) server->RunExecutes();
  return 0;
}

// DDEML reports an end to the partner, not to the side that began it, so the pending Execute is
// dropped here and not by XTYP_DISCONNECT.
void TDdeServer::EndConversations(const std::vector<dde::TConversationId>& conversations) {
  for (dde::TConversationId id : conversations) {
    ForgetExecute(reinterpret_cast<HCONV>(id));
    DdeDisconnect(reinterpret_cast<HCONV>(id));
  }
}

extern "C" HDDEDATA CALLBACK StdDDECallback(UINT type, UINT format, HCONV conversation, HSZ first,
                                            HSZ second, HDDEDATA data, ULONG_PTR data1,
                                            ULONG_PTR data2) {
  TDdeServer* server = TDdeServer::Running();
  // Null is also what a refusal answers, so a client sees its transaction as not processed.
  if (server == nullptr) return nullptr;
  // No C++ exception may unwind through DDEML.
  try {
    return server->Transaction(type, format, conversation, first, second, data, data1, data2);
  } catch (...) {
    return nullptr;
  }
}

// The export directive travels in this object file, so whatever links it
// exports the callback by its plain name and needs no option of its own.
#if defined(__GNUC__)
__asm__(".section .drectve\n\t.ascii \" -export:StdDDECallback=StdDDECallback@32\"\n\t.text");
#elif defined(_MSC_VER)
#pragma comment(linker, "/EXPORT:StdDDECallback=_StdDDECallback@32")
#endif
