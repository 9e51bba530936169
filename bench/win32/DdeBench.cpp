// vel_dde_bench [--runs N] FOLDER
//
// Automation under Wine: vel32.exe (VEL32_EXE) driven by a client in this
// process through the DDE service, each figure beside a yardstick in the
// same run:
//   round trips  [CaretRight] Executes per second, beside [Result(x)]
//                Executes (the built-in command: the protocol alone), and
//                "NoteCount" requests per second beside "Status" requests;
//   NoteAdd      1000 notes added by one Execute of 1000 NoteAdd commands,
//                beside 1000 Executes of one NoteAdd each.
// Documents are made in FOLDER.
#include <windows.h>

#include <dde.h>
#include <ddeml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "VelDriver.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"

namespace {

constexpr int RoundTrips = 200;
constexpr int AddedNotes = 1000;
constexpr DWORD TransactionTimeout = 60000;

// A DDEML client of its own: one conversation on "Editor".
class TClient {
public:
  TClient() { DdeInitializeA(&Instance, Callback, APPCMD_CLIENTONLY, 0); }
  ~TClient() {
    if (Conversation) DdeDisconnect(Conversation);
    if (Instance) DdeUninitialize(Instance);
  }
  TClient(const TClient&) = delete;
  TClient& operator=(const TClient&) = delete;

  bool Connect() {
    const HSZ service = DdeCreateStringHandleA(Instance, "vel32", CP_WINANSI);
    const HSZ topic = DdeCreateStringHandleA(Instance, "Editor", CP_WINANSI);
    Conversation = DdeConnect(Instance, service, topic, nullptr);
    DdeFreeStringHandle(Instance, topic);
    DdeFreeStringHandle(Instance, service);
    return Conversation != nullptr;
  }

  // True when the server took every command.
  bool Execute(const std::string& commands) {
    DWORD result = 0;
    return DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(commands.c_str())),
                                static_cast<DWORD>(commands.size() + 1), Conversation, nullptr, 0,
                                XTYP_EXECUTE, TransactionTimeout, &result) != nullptr &&
           (LOWORD(result) & DDE_FACK) != 0;
  }

  // The item's text; false without an answer.
  bool Request(const std::string& item, std::string& text) {
    const HSZ name = DdeCreateStringHandleA(Instance, item.c_str(), CP_WINANSI);
    const HDDEDATA data = DdeClientTransaction(nullptr, 0, Conversation, name, CF_TEXT,
                                               XTYP_REQUEST, TransactionTimeout, nullptr);
    DdeFreeStringHandle(Instance, name);
    if (!data) return false;
    text.assign(DdeGetData(data, nullptr, 0, 0), '\0');
    DdeGetData(data, reinterpret_cast<LPBYTE>(&text[0]), static_cast<DWORD>(text.size()), 0);
    DdeFreeDataHandle(data);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    // Wine's server side answers the client's acknowledgement of the data
    // with one of its own, which the next request would take for a refusal:
    // it is let in first. (Windows sends none; the wait then ends unused.)
    AwaitAcknowledgement(50);
    return true;
  }

  bool Poke(const std::string& item, const std::string& text) {
    const HSZ name = DdeCreateStringHandleA(Instance, item.c_str(), CP_WINANSI);
    DWORD result = 0;
    const bool done =
        DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(text.c_str())),
                             static_cast<DWORD>(text.size() + 1), Conversation, name, CF_TEXT,
                             XTYP_POKE, TransactionTimeout, &result) != nullptr &&
        (LOWORD(result) & DDE_FACK) != 0;
    DdeFreeStringHandle(Instance, name);
    return done;
  }

private:
  static HDDEDATA CALLBACK Callback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
  }
  // Dispatches this thread's messages until a DDE acknowledgement has been
  // among them, or `ms` have passed.
  static void AwaitAcknowledgement(DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
      MSG message;
      bool acknowledged = false;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        acknowledged = acknowledged || message.message == WM_DDE_ACK;
        DispatchMessageA(&message);
      }
      const DWORD waited = GetTickCount() - start;
      if (acknowledged || waited >= ms) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - waited, QS_POSTMESSAGE);
    }
  }

  DWORD Instance = 0;
  HCONV Conversation = nullptr;
};

// The document: one note with a text long enough for every caret step.
bool WriteDocument(const std::string& path) {
  TNoteArray notes;
  std::string text;
  while (text.size() < 4 * RoundTrips) text += "caret steps over this line\r\n";
  auto note = std::make_unique<TVelNote>("Caret", text);
  notes.Add(note);
  TVelFile file(&notes);
  return WriteNotes(file, path) == StatusOk;
}

bool StartOn(e2e::TVelProcess& app, TClient& client, const std::string& path, int notes,
             std::string& error) {
  if (!app.Start({path}, error)) return false;
  const std::string name = path.substr(path.find_last_of('\\') + 1);
  if (!app.WaitMainWindow() || !app.WaitShown(name + " - Vel", notes, 60000)) {
    error = "the document did not show; " + app.DescribeBoxes();
    return false;
  }
  if (!client.Connect()) {
    error = "no conversation with vel32.exe";
    return false;
  }
  return true;
}

// Ends the program without saving its changes.
bool Discard(e2e::TVelProcess& app, TClient& client) {
  if (!client.Execute("[FileAbandon][Exit]")) return false;
  DWORD status = 0;
  return app.WaitExit(status) && status == 0;
}

// The seconds `count` calls of `trip` take, or -1 when one failed.
double Time(int count, const std::function<bool()>& trip) {
  const double start = BenchNow();
  for (int i = 0; i < count; ++i)
    if (!trip()) return -1;
  return BenchNow() - start;
}

void PrintRate(const char* what, const TBenchCase& c) {
  const TSpread s = SpreadOf(c.Seconds);
  std::printf("  %s: %.0f per second (%.0f-%.0f, %zu runs of %d)\n", what, RoundTrips / s.Median,
              RoundTrips / s.High, RoundTrips / s.Low, c.Seconds.size(), RoundTrips);
}

bool RunRoundTrips(const std::string& folder, int runs) {
  const std::string document = folder + "caret.vel";
  if (!WriteDocument(document)) {
    std::fprintf(stderr, "vel_dde_bench: cannot write %s\n", document.c_str());
    return false;
  }
  e2e::TVelProcess app;
  TClient client;
  std::string error;
  if (!StartOn(app, client, document, 1, error)) {
    std::fprintf(stderr, "vel_dde_bench: %s\n", error.c_str());
    return false;
  }
  std::string text;
  const auto fail = [&](const char* what) {
    error = what;
    return -1.0;
  };
  TBenchCase caret{"[CaretRight]", [&](std::string&) {
                     if (!client.Poke("Caret", "0")) return fail("the caret poke was refused");
                     const double seconds =
                         Time(RoundTrips, [&] { return client.Execute("[CaretRight]"); });
                     if (seconds < 0) return fail("a [CaretRight] failed");
                     if (!client.Request("Caret", text) || text != std::to_string(RoundTrips))
                       return fail("the caret did not end where it should");
                     return seconds;
                   }};
  TBenchCase result{"[Result(x)]", [&](std::string&) {
                      const double seconds =
                          Time(RoundTrips, [&] { return client.Execute("[Result(x)]"); });
                      return seconds < 0 ? fail("a [Result(x)] failed") : seconds;
                    }};
  TBenchCase count{"NoteCount", [&](std::string&) {
                     return Time(RoundTrips,
                                 [&] { return client.Request("NoteCount", text) && text == "1"; });
                   }};
  TBenchCase status{
      "Status", [&](std::string&) {
        return Time(RoundTrips, [&] { return client.Request("Status", text) && text == "Ready"; });
      }};
  const bool done = RunSideBySide({&caret, &result, &count, &status}, runs, error);
  if (!Discard(app, client)) std::fprintf(stderr, "vel_dde_bench: vel32.exe did not end\n");
  if (!done) {
    std::fprintf(stderr, "vel_dde_bench: round trips: %s\n", error.c_str());
    return false;
  }
  PrintRate("[CaretRight] Executes", caret);
  PrintRate("[Result(x)] Executes (yardstick)", result);
  PrintRate("\"NoteCount\" requests", count);
  PrintRate("\"Status\" requests (yardstick)", status);
  PrintRatio("[CaretRight] against [Result(x)]", caret, result, 0);
  PrintRatio("\"NoteCount\" against \"Status\"", count, status, 0);
  std::fflush(stdout);
  return true;
}

std::string NoteAdd(int i) {
  char command[32];
  std::snprintf(command, sizeof command, "[NoteAdd(Added%04d)]", i);
  return command;
}

// Starts the program on an empty document, adds the notes as `add` does and
// answers the seconds that took, until the list shows them all.
double MeasureAdd(const std::string& document, const std::function<bool(TClient&)>& add,
                  std::string& error) {
  e2e::TVelProcess app;
  TClient client;
  if (!StartOn(app, client, document, 0, error)) return -1;
  const double start = BenchNow();
  if (!add(client)) {
    error = "a NoteAdd failed; " + app.DescribeBoxes();
    return -1;
  }
  const double seconds = BenchNow() - start;
  if (app.ItemCount() != AddedNotes) {
    error = "the list holds " + std::to_string(app.ItemCount()) + " notes";
    return -1;
  }
  if (!Discard(app, client)) {
    error = "vel32.exe did not end; " + app.DescribeBoxes();
    return -1;
  }
  return seconds;
}

bool RunNoteAdd(const std::string& folder, int runs) {
  const std::string document = folder + "empty.vel";
  TNoteArray none;
  TVelFile file(&none);
  if (WriteNotes(file, document) != StatusOk) {
    std::fprintf(stderr, "vel_dde_bench: cannot write %s\n", document.c_str());
    return false;
  }
  std::string all;
  for (int i = 0; i < AddedNotes; ++i) all += NoteAdd(i);
  TBenchCase one{"one Execute", [&](std::string& error) {
                   return MeasureAdd(
                       document, [&](TClient& client) { return client.Execute(all); }, error);
                 }};
  TBenchCase many{"1000 Executes", [&](std::string& error) {
                    return MeasureAdd(
                        document,
                        [&](TClient& client) {
                          for (int i = 0; i < AddedNotes; ++i)
                            if (!client.Execute(NoteAdd(i))) return false;
                          return true;
                        },
                        error);
                  }};
  std::string error;
  if (!RunSideBySide({&one, &many}, runs, error)) {
    std::fprintf(stderr, "vel_dde_bench: NoteAdd: %s\n", error.c_str());
    return false;
  }
  PrintRatio("1000 NoteAdd", one, many, 0);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      folder = argument;
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: vel_dde_bench [--runs N] FOLDER\n");
    return 64;
  }
  if (folder.back() != '\\') folder += '\\';
  CreateDirectoryA(folder.c_str(), nullptr);
  std::printf("Medians under Wine (slowest-fastest, runs)\n");
  const bool roundTrips = RunRoundTrips(folder, runs);
  const bool noteAdd = RunNoteAdd(folder, runs);
  return roundTrips && noteAdd ? 0 : 1;
}
