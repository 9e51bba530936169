#include "dde/win32/DdeServer.h"

#include "dde/win32/DdeData.h"
#include "sys/Sys.h"

TDdeServer* TDdeServer::Current = nullptr;

namespace {

const char ReleaseClass[] = "VelDdeRelease";
constexpr UINT ReleaseMessage = WM_APP;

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
  windowClass.lpfnWndProc = ReleaseProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = ReleaseClass;
  // Registered once per process; a second registration fails harmlessly.
  RegisterClassA(&windowClass);
  ReleaseWindow = CreateWindowExA(0, ReleaseClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
  Service = DdeCreateStringHandleA(Instance, service.c_str(), CP_WINANSI);
  Served.AddSystemTopic();
  if (Service == nullptr || DdeNameService(Instance, Service, nullptr, DNS_REGISTER) == nullptr) {
    StopServer();
    return false;
  }
  return true;
}

void TDdeServer::StopServer() {
  if (Instance == 0) return;
  if (Service != nullptr) {
    DdeNameService(Instance, Service, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(Instance, Service);
    Service = nullptr;
  }
  if (ReleaseWindow != nullptr) DestroyWindow(ReleaseWindow);
  ReleaseWindow = nullptr;
  ReleasePosted = false;
  Held.clear();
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
  EndConversations(Served.RemoveTopic(name));
}

void TDdeServer::RemoveItem(const std::string& topic, const std::string& item) {
  Served.RemoveItem(topic, item);
}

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
  if (Instance != 0 && Handle(type, format, conversation, first, second, data, reply)) return reply;
  return Fallback != nullptr
             ? Fallback(type, format, conversation, first, second, data, data1, data2)
             : nullptr;
}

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
      Served.Connected(id, DdeHandleText(Instance, first));
      return true;
    case XTYP_DISCONNECT:
      Served.Disconnected(id);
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
    case XTYP_EXECUTE: {
      const std::string topic = DdeHandleText(Instance, first);
      if (data == nullptr) return Served.HasTopic(topic);
      // A command may run a modal loop, in which the client may give up and
      // leave. The conversation's own transactions, its end among them, wait
      // until this one is answered, so that DDEML never drops the
      // conversation under the Execute it is answering.
      DdeEnableCallback(Instance, conversation, EC_DISABLE);
      const TDdeReply answer = Served.Execute(id, topic, DdeSentText(data));
      ReleaseLater(conversation);
      if (answer == TDdeReply::Unmatched) return false;
      if (answer == TDdeReply::Done) reply = reinterpret_cast<HDDEDATA>(DDE_FACK);
      return true;
    }
    default:
      return false;
  }
}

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
  return DdeCreateDataHandle(Instance, reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.c_str())),
                             size, 0, item, format, 0);
}

bool TDdeServer::IsSelf(HCONV conversation) const {
  CONVINFO info{};
  info.cb = sizeof info;
  return DdeQueryConvInfo(conversation, QID_SYNC, &info) != 0 && (info.wStatus & ST_ISSELF) != 0;
}

void TDdeServer::ReleaseLater(HCONV conversation) {
  Held.push_back(conversation);
  if (ReleasePosted) return;
  // A posted message, not a timer: it comes as soon as the message loop
  // runs again, so that a client's next transaction waits no longer.
  ReleasePosted =
      ReleaseWindow != nullptr && PostMessageA(ReleaseWindow, ReleaseMessage, 0, 0) != FALSE;
  if (ReleasePosted) return;
  // Without the message, at once: late is better than never.
  for (HCONV held : Held) DdeEnableCallback(Instance, held, EC_ENABLEALL);
  Held.clear();
}

void TDdeServer::ReleaseHeld() {
  ReleasePosted = false;
  // Releasing runs what waited, which may hold conversations anew.
  std::vector<HCONV> held;
  held.swap(Held);
  for (HCONV conversation : held) DdeEnableCallback(Instance, conversation, EC_ENABLEALL);
}

LRESULT CALLBACK TDdeServer::ReleaseProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message != ReleaseMessage) return DefWindowProcA(window, message, wParam, lParam);
  TDdeServer* server = Running();
  if (server != nullptr && server->ReleaseWindow == window) server->ReleaseHeld();
  return 0;
}

void TDdeServer::EndConversations(const std::vector<dde::TConversationId>& conversations) {
  for (dde::TConversationId id : conversations) DdeDisconnect(reinterpret_cast<HCONV>(id));
}

extern "C" HDDEDATA CALLBACK StdDDECallback(UINT type, UINT format, HCONV conversation, HSZ first,
                                            HSZ second, HDDEDATA data, ULONG_PTR data1,
                                            ULONG_PTR data2) {
  TDdeServer* server = TDdeServer::Running();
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
