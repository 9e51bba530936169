// For the automation tests under Windows: child processes with their output
// captured, and the test server (DdeTestServer.cpp) in a process of its own.
#pragma once

#include <windows.h>

#include <ddeml.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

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

// velctl with the given arguments, run to its end (at most 20 s).
struct TVelctlRun {
  DWORD Exit;
  std::string Output;
  std::string Errors;
};
inline TVelctlRun RunVelctl(const std::string& arguments,
                            const std::string& input = std::string()) {
  TChildProcess velctl("\"" + VelctlPath() + "\" " + arguments, input);
  if (!velctl.Wait(20000)) return {STILL_ACTIVE, velctl.Output(), "velctl did not end"};
  return {velctl.ExitCode(), velctl.Output(), velctl.Errors()};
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
