// For the automation tests under Windows: child processes with their output
// captured, the test server (DdeTestServer.cpp) in a process of its own, a
// client with DDEML code of its own, and wild connects by the raw protocol.
#pragma once

#include <windows.h>

#include <dde.h>
#include <ddeml.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WindowHelpers.h"

// Pumps messages until `done()` holds or `ms` have passed; answers done().
template <typename TCondition>
bool PumpUntil(TCondition done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return false;
    PumpMessages(10);
  }
  return true;
}

// A program of the build, by its path relative to the tests' folder.
inline std::string BuiltProgram(const std::string& relative) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string self(path, length);
  return self.substr(0, self.find_last_of("\\/") + 1) + relative;
}

inline std::string VelctlPath() {
  return BuiltProgram("..\\src\\velctl.exe");
}

// A console program run with its standard input given and its standard
// output and error collected, without a console window.
class TChildProcess {
public:
  TChildProcess(const std::string& commandLine, const std::string& input = std::string()) {
    // The desktop comes up for this process first: brought up by a child,
    // the desktop's own process may be handed the child's error pipe and
    // hold it open, and the output would then never end.
    GetDesktopWindow();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) return;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) {
      CloseHandle(inRead);
      CloseHandle(inWrite);
      return;
    }
    if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) {
      for (HANDLE handle : {inRead, inWrite, outRead, outWrite}) CloseHandle(handle);
      return;
    }
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    std::string line = commandLine;
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &process)) {
      Process = process.hProcess;
      CloseHandle(process.hThread);
    }
    CloseHandle(inRead);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    Readers[0] = std::thread(&TChildProcess::Collect, this, outRead, &Out);
    Readers[1] = std::thread(&TChildProcess::Collect, this, errRead, &Err);
    DWORD written;
    if (!input.empty())
      WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(inWrite);
  }
  ~TChildProcess() {
    Kill();
    for (std::thread& reader : Readers)
      if (reader.joinable()) reader.join();
    if (Process != nullptr) CloseHandle(Process);
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Started() const { return Process != nullptr; }
  // Waits for the end, dispatching this thread's messages, and for the rest
  // of the output, which the readers may still be taking from the pipes;
  // false on time-out.
  bool Wait(DWORD ms) {
    if (Process == nullptr) return false;
    if (!PumpUntil([this] { return WaitForSingleObject(Process, 0) == WAIT_OBJECT_0; }, ms))
      return false;
    for (std::thread& reader : Readers)
      if (reader.joinable()) reader.join();
    return true;
  }
  // STILL_ACTIVE while it runs.
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (Process != nullptr) GetExitCodeProcess(Process, &code);
    return code;
  }
  void Kill() {
    if (Process != nullptr && WaitForSingleObject(Process, 0) == WAIT_TIMEOUT) {
      TerminateProcess(Process, 255);
      WaitForSingleObject(Process, 5000);
    }
  }
  std::string Output() const {
    std::lock_guard<std::mutex> lock(Guard);
    return Out;
  }
  std::string Errors() const {
    std::lock_guard<std::mutex> lock(Guard);
    return Err;
  }

private:
  void Collect(HANDLE pipe, std::string* into) {
    char chunk[1024];
    DWORD read;
    while (ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) && read > 0) {
      std::lock_guard<std::mutex> lock(Guard);
      into->append(chunk, read);
    }
    CloseHandle(pipe);
  }

  HANDLE Process = nullptr;
  std::thread Readers[2];
  mutable std::mutex Guard;
  std::string Out;
  std::string Err;
};

// velctl (the build's, or the one at `velctl`) with the given arguments, run
// to its end (at most 20 s).
struct TVelctlRun {
  DWORD Exit;
  std::string Output;
  std::string Errors;
};
inline TVelctlRun RunVelctlAt(const std::string& velctl, const std::string& arguments,
                              const std::string& input = std::string()) {
  TChildProcess run("\"" + velctl + "\" " + arguments, input);
  if (!run.Wait(20000)) return {STILL_ACTIVE, run.Output(), "velctl did not end"};
  return {run.ExitCode(), run.Output(), run.Errors()};
}
inline TVelctlRun RunVelctl(const std::string& arguments,
                            const std::string& input = std::string()) {
  return RunVelctlAt(VelctlPath(), arguments, input);
}

// A velctl watch has its link once a poke reaches it: pokes until the
// watcher prints, then lets the late advise messages in. False when it ends
// or prints nothing within 10 s.
template <typename TPoke>
bool PokeUntilLinked(TChildProcess& watcher, TPoke poke) {
  const bool linked = PumpUntil(
      [&] {
        poke();
        PumpMessages(50);
        return !watcher.Output().empty() || watcher.ExitCode() != STILL_ACTIVE;
      },
      10000);
  PumpMessages(200);
  return linked && watcher.ExitCode() == STILL_ACTIVE;
}

// The test server, started and serving "vel32" while the object lives.
class TTestServer {
public:
  TTestServer() : Server("\"" + BuiltProgram("vel_dde_server.exe") + "\"") {
    DWORD instance = 0;
    if (!Server.Started() ||
        DdeInitializeA(&instance, NoCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
      return;
    const HSZ service = DdeCreateStringHandleA(instance, "vel32", CP_WINANSI);
    const HSZ topic = DdeCreateStringHandleA(instance, "System", CP_WINANSI);
    Ready = PumpUntil(
        [&] {
          if (Server.ExitCode() != STILL_ACTIVE) return true;
          const HCONV conversation = DdeConnect(instance, service, topic, nullptr);
          if (conversation == nullptr) return false;
          DdeDisconnect(conversation);
          return true;
        },
        20000);
    Ready = Ready && Server.ExitCode() == STILL_ACTIVE;
    DdeFreeStringHandle(instance, topic);
    DdeFreeStringHandle(instance, service);
    DdeUninitialize(instance);
  }
  // Asks the server to quit; kills it when it does not.
  ~TTestServer() {
    if (Ready) RunVelctl("exec [Quit]");
    if (!Server.Wait(5000)) Server.Kill();
  }

  bool Serving() const { return Ready; }
  TChildProcess& Process() { return Server; }

private:
  static HDDEDATA CALLBACK NoCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
  }

  TChildProcess Server;
  bool Ready = false;
};

// A suite whose cases share one test server, started before the first case
// and ended after the last.
class TServedSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Server = new TTestServer; }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(Server->Serving()) << "the test server did not start"; }

  static inline TTestServer* Server = nullptr;
};

// The service of the program and of the test server.
inline constexpr char Service[] = "vel32";
// What a request that got no data gives.
inline constexpr char NoData[] = "(no data)";

// A text as the server sends it: with its closing zero byte.
inline std::string Sent(const std::string& text) {
  return text + '\0';
}

// A DDEML client written for the tests, apart from the layer's own client.
class TRawClient {
public:
  // Wine lets one client instance hold only one conversation per topic;
  // more clients are more objects.
  TRawClient() {
    DdeInitializeA(&Instance, Callback, APPCMD_CLIENTONLY, 0);
    Current() = Instance;
  }
  ~TRawClient() {
    for (HCONV conversation : Conversations) DdeDisconnect(conversation);
    DdeUninitialize(Instance);
    if (Current() == Instance) Current() = 0;
  }
  TRawClient(const TRawClient&) = delete;
  TRawClient& operator=(const TRawClient&) = delete;

  HCONV Connect(const std::string& topic, const std::string& service = Service) {
    const HSZ serviceHandle = Handle(service);
    const HSZ topicHandle = Handle(topic);
    const HCONV conversation = DdeConnect(Instance, serviceHandle, topicHandle, nullptr);
    DdeFreeStringHandle(Instance, topicHandle);
    DdeFreeStringHandle(Instance, serviceHandle);
    if (conversation != nullptr) Conversations.push_back(conversation);
    return conversation;
  }
  void Disconnect(HCONV conversation) {
    DdeDisconnect(conversation);
    Conversations.erase(std::remove(Conversations.begin(), Conversations.end(), conversation),
                        Conversations.end());
  }
  // Every byte of the reply, or NoData.
  std::string Request(HCONV conversation, const std::string& item, UINT format = CF_TEXT) {
    const HSZ itemHandle = Handle(item);
    const HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, itemHandle, format,
                                               XTYP_REQUEST, 5000, nullptr);
    DdeFreeStringHandle(Instance, itemHandle);
    std::string bytes = NoData;
    if (data != nullptr) {
      bytes.resize(DdeGetData(data, nullptr, 0, 0));
      DdeGetData(data, reinterpret_cast<LPBYTE>(&bytes[0]), static_cast<DWORD>(bytes.size()), 0);
      DdeFreeDataHandle(data);
    }
    // Wine's server side acknowledges the acknowledgement of the data; the
    // stray answer must arrive before the next request is sent.
    PumpMessages(100);
    return bytes;
  }
  // The text of the reply, or NoData.
  std::string RequestText(HCONV conversation, const std::string& item) {
    std::string bytes = Request(conversation, item);
    if (bytes != NoData && !bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return bytes;
  }
  bool Execute(HCONV conversation, const std::string& text, DWORD timeoutMs = 10000) {
    return Transact(conversation, XTYP_EXECUTE, nullptr, 0, text, timeoutMs);
  }
  bool Poke(HCONV conversation, const std::string& item, const std::string& text) {
    const HSZ itemHandle = Handle(item);
    const bool done = Transact(conversation, XTYP_POKE, itemHandle, CF_TEXT, text);
    DdeFreeStringHandle(Instance, itemHandle);
    return done;
  }
  bool StartHotLink(HCONV conversation, const std::string& item) {
    const HSZ itemHandle = Handle(item);
    const bool done = DdeClientTransaction(nullptr, 0, conversation, itemHandle, CF_TEXT,
                                           XTYP_ADVSTART, 5000, nullptr) != nullptr;
    DdeFreeStringHandle(Instance, itemHandle);
    return done;
  }
  // Whether DDEML still counts the conversation as connected.
  static bool IsConnected(HCONV conversation) {
    CONVINFO info{};
    info.cb = sizeof info;
    return DdeQueryConvInfo(conversation, QID_SYNC, &info) != 0 &&
           (info.wStatus & ST_CONNECTED) != 0;
  }

  // Hot-link values received, as "conversation:item=value", in order.
  static std::vector<std::string>& Advised() {
    static std::vector<std::string> advised;
    return advised;
  }
  static std::string Advice(HCONV conversation, const std::string& item, const std::string& text) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(conversation)) + ":" + item + "=" + text;
  }

private:
  HSZ Handle(const std::string& text) {
    return DdeCreateStringHandleA(Instance, text.c_str(), CP_WINANSI);
  }
  // The server's acknowledgement: Wine's client answers a refused poke as
  // done, but passes the acknowledgement's flags on, as Windows does.
  bool Transact(HCONV conversation, UINT type, HSZ item, UINT format, const std::string& text,
                DWORD timeoutMs = 10000) {
    DWORD result = 0;
    return DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(text.c_str())),
                                static_cast<DWORD>(text.size() + 1), conversation, item, format,
                                type, timeoutMs, &result) != nullptr &&
           (LOWORD(result) & DDE_FACK) != 0;
  }
  static HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV conversation, HSZ, HSZ item,
                                    HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    if (type != XTYP_ADVDATA) return nullptr;
    char name[256] = "";
    DdeQueryStringA(Current(), item, name, sizeof name, CP_WINANSI);
    std::string text(DdeGetData(data, nullptr, 0, 0), '\0');
    if (!text.empty())
      DdeGetData(data, reinterpret_cast<LPBYTE>(&text[0]), static_cast<DWORD>(text.size()), 0);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    Advised().push_back(Advice(conversation, name, text));
    return reinterpret_cast<HDDEDATA>(DDE_FACK);
  }
  static DWORD& Current() {
    static DWORD instance = 0;
    return instance;
  }

  DWORD Instance = 0;
  std::vector<HCONV> Conversations;
};

// The topics that answer a wild connect, by the raw protocol: a broadcast
// WM_DDE_INITIATE and the WM_DDE_ACK replies, each conversation then ended.
class TWildConnect {
public:
  static std::vector<std::string> Topics(const char* service, const char* topic) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VelWildConnectTest";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowA("VelWildConnectTest", "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                      nullptr, windowClass.hInstance, nullptr);
    Found().clear();
    Servers().clear();
    const ATOM serviceAtom = service != nullptr ? GlobalAddAtomA(service) : 0;
    const ATOM topicAtom = topic != nullptr ? GlobalAddAtomA(topic) : 0;
    SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(serviceAtom, topicAtom));
    if (serviceAtom != 0) GlobalDeleteAtom(serviceAtom);
    if (topicAtom != 0) GlobalDeleteAtom(topicAtom);
    for (HWND server : Servers())
      PostMessageA(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
    PumpMessages(200);
    DestroyWindow(window);
    std::vector<std::string> found = Found();
    std::sort(found.begin(), found.end());
    return found;
  }

private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DDE_ACK) return DefWindowProcA(window, message, wParam, lParam);
    // The reply to an initiate carries the service and topic atoms unpacked.
    const ATOM serviceAtom = LOWORD(lParam);
    const ATOM topicAtom = HIWORD(lParam);
    char service[256] = "";
    char topic[256] = "";
    GlobalGetAtomNameA(serviceAtom, service, sizeof service);
    GlobalGetAtomNameA(topicAtom, topic, sizeof topic);
    Found().push_back(std::string(service) + "|" + topic);
    Servers().push_back(reinterpret_cast<HWND>(wParam));
    GlobalDeleteAtom(serviceAtom);
    GlobalDeleteAtom(topicAtom);
    return 0;
  }
  static std::vector<std::string>& Found() {
    static std::vector<std::string> found;
    return found;
  }
  static std::vector<HWND>& Servers() {
    static std::vector<HWND> servers;
    return servers;
  }
};

// A request and every byte of its reply (NoData for none).
struct TReplyCase {
  HCONV Conversation;
  std::string Item;
  std::string Bytes;
};
// Expects each request to get its reply from `client`.
inline void ExpectReplies(TRawClient& client, const std::vector<TReplyCase>& cases) {
  for (const TReplyCase& c : cases) {
    SCOPED_TRACE(c.Item);
    EXPECT_EQ(client.Request(c.Conversation, c.Item), c.Bytes);
  }
}
// The System topic's items as every server of the program's service has
// them, "Version" included.
inline std::vector<TReplyCase> SystemReplies(HCONV system) {
  const std::string items = "Version\tProtocols\tSysItems\tTopics\tFormats\tTopicItemList";
  return {
      {system, "Topics", Sent("Editor\tSystem")},       {system, "SysItems", Sent(items)},
      {system, "TopicItemList", Sent(items)},           {system, "Formats", Sent("TEXT")},
      {system, "Protocols", Sent("Execute Control 1")}, {system, "Version", Sent("1.2.0")},
  };
}
