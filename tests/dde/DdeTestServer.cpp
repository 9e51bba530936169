// A server of the automation layer with a small test vocabulary, for the
// tests that talk to it from other processes. Its commands are stand-ins
// with the argument counts of the program's own; each logs its call and its
// arguments, which the item "Log" hands out (and forgets).
//
//   vel_dde_server [SERVICE]     default "vel32"; runs until [Quit]
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dde/win32/DdeServer.h"

namespace {

// Serves a "System" and an "Editor" topic over DDE. main starts the server, lets Register fill in
// items and commands, then pumps messages until it gets a quit message. A command's handler logs
// the call, sets "OK" and hands over to the action of its table row. Accepted and refused pokes,
// and some of what reaches the fallback, go into the same log. The wait command pumps messages
// itself, so other handlers can run before it returns.
TDdeServer Server;
std::vector<std::string> Log;
std::string Value = "initial";
bool Waiting = false;

using TArguments = std::vector<std::string>;

bool Text(const std::string& text, std::string& data) {
  data = text;
  return true;
}

bool RequestLog(const TDdeTarget&, std::string& data) {
  // Entries are joined by one space, as in "FileSave poke<x>". An empty log still counts as
  // success and gives an empty text.
  for (const std::string& entry : Log) data += (data.empty() ? "" : " ") + entry;
  Log.clear();
  return true;
}

// True only when the executable exports the very function linked here under its undecorated name,
// and not under the stdcall form with its byte count.
bool ExportedByPlainName() {
  const HMODULE self = GetModuleHandleA(nullptr);
  return reinterpret_cast<void*>(GetProcAddress(self, "StdDDECallback")) ==
             reinterpret_cast<void*>(&StdDDECallback) &&
         GetProcAddress(self, "StdDDECallback@32") == nullptr;
}

void Record(const std::string& name, const TArguments& arguments) {
  std::string entry = name;
  for (const std::string& argument : arguments) entry += "<" + argument + ">";
  Log.push_back(entry);
}

// Runs a modal loop for the given number of milliseconds, as a save prompt
// would, so that other transactions come in meanwhile.
void RunModalLoop(DWORD ms) {
  Waiting = true;
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps round to zero.
  while (GetTickCount() - start < ms) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // This loop has taken the quit message off the queue, so it is posted again; otherwise
        // main's loop would never see it.
        PostQuitMessage(static_cast<int>(message.wParam));
        Waiting = false;
        return;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Sleeps until input arrives, but at most 10 ms, so that the elapsed time is checked without
    // spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  Waiting = false;
}

// What each command does beyond logging; false fails it with "Error".
using TAction = bool (*)(const TArguments& arguments, TCommandResult& result);

bool Succeed(const TArguments&, TCommandResult&) {
  return true;
}
bool Fail(const TArguments& arguments, TCommandResult& result) {
  // Takes the place of the "OK" set before the action ran; the argument "why" makes it "Error:
  // why".
  result.Set("Error");
  if (!arguments.empty()) {
    result.Append(": ");
    result.Append(arguments[0]);
  }
  return false;
}
bool Wait(const TArguments& arguments, TCommandResult&) {
  // The row's minimum of one argument is what lets this read the first unchecked. A text that is
  // no number gives 0 and no wait.
  RunModalLoop(static_cast<DWORD>(std::strtoul(arguments[0].c_str(), nullptr, 10)));
  return true;
}
bool Quit(const TArguments&, TCommandResult&) {
  // Only posts the message, so the command still returns normally and main's loop ends afterwards.
  PostQuitMessage(0);
  return true;
}
// Registers, or removes, a topic of the given name with one item "Here".
bool AddTopic(const TArguments& arguments, TCommandResult&) {
  Server.AddItem(arguments[0], "Here", {CF_TEXT}, [](const TDdeTarget& target, std::string& data) {
    return Text(target.Topic, data);
  });
  return true;
}
bool DropTopic(const TArguments& arguments, TCommandResult&) {
  Server.RemoveTopic(arguments[0]);
  return true;
}

struct TCommandRow {
  const char* Name;
  std::size_t Min;
  std::size_t Max;
  TAction Action;
};
const TCommandRow Commands[] = {
    {"FileSave", 0, 0, Succeed},  {"FileNew", 0, 0, Succeed},     {"Insert", 1, 1, Succeed},
    {"NoteAdd", 1, 1, Succeed},   {"NoteSelect", 1, 1, Succeed},  {"CaretRight", 0, 2, Succeed},
    {"Many", 0, 1000, Succeed},   {"Fail", 0, 1, Fail},           {"Wait", 1, 1, Wait},
    {"AddTopic", 1, 1, AddTopic}, {"DropTopic", 1, 1, DropTopic}, {"Quit", 0, 0, Quit},
};

// A null handler marks a direction the item lacks: "PokeOnly" has no value to request, "Log" takes
// no poke.
struct TItemRow {
  const char* Name;
  TRequestHandler Request;
  TPokeHandler Poke;
};

void Register() {
  Server.AddItem("System", "Version", {CF_TEXT},
                 [](const TDdeTarget&, std::string& data) { return Text("1.2.0", data); });
  const TItemRow items[] = {
      {"Value", [](const TDdeTarget&, std::string& data) { return Text(Value, data); },
       [](const TDdeTarget&, const std::string& data) {
         // Logged before the decision, so a refused poke shows as "poke<refuse>" while Value keeps
         // its old text.
         Log.push_back("poke<" + data + ">");
         if (data == "refuse") return false;
         Value = data;
         return true;
       }},
      {"Log", RequestLog, nullptr},
      {"Waiting",
       [](const TDdeTarget&, std::string& data) { return Text(Waiting ? "yes" : "no", data); },
       nullptr},
      {"Exported",
       [](const TDdeTarget&, std::string& data) {
         return Text(ExportedByPlainName() ? "yes" : "no", data);
       },
       nullptr},
      {"PokeOnly", nullptr,
       [](const TDdeTarget&, const std::string& data) {
         Log.push_back("PokeOnly<" + data + ">");
         return true;
       }},
  };
  for (const TItemRow& item : items)
    Server.AddItem("Editor", item.Name, {CF_TEXT}, item.Request, item.Poke);
  for (const TCommandRow& command : Commands) {
    // The handler keeps this pointer after the loop ends, which holds because the command table
    // has static storage.
    const TCommandRow* row = &command;
    Server.AddCommand(
        "Editor", command.Name,
        [row](const std::string&, TCommandResult& result, const TArguments& arguments) {
          // Recorded before the action runs, so failing commands show too, and a wait is in the
          // log while it lasts.
          Record(row->Name, arguments);
          result.Set("OK");
          return row->Action(arguments, result);
        },
        command.Min, command.Max);
  }
}

const char* TypeName(UINT type) {
  switch (type) {
    case XTYP_CONNECT:
      return "connect";
    case XTYP_REQUEST:
      return "request";
    case XTYP_POKE:
      return "poke";
    case XTYP_ADVSTART:
      return "advstart";
    case XTYP_EXECUTE:
      return "execute";
    default:
      return nullptr;
  }
}

// Logs what the server leaves to its fallback, but DDEML's notifications.
HDDEDATA CALLBACK Fallback(UINT type, UINT, HCONV, HSZ topic, HSZ item, HDDEDATA, ULONG_PTR,
                           ULONG_PTR) {
  const char* name = TypeName(type);
  if (name == nullptr) return nullptr;
  char topicText[256] = "";
  char itemText[256] = "";
  DdeQueryStringA(Server.InstanceId(), topic, topicText, sizeof topicText, CP_WINANSI);
  // On a connect this handle carries the service name, not an item, so the second pair of brackets
  // stays empty: "fallback-connect<Nowhere><>".
  if (type != XTYP_CONNECT)
    DdeQueryStringA(Server.InstanceId(), item, itemText, sizeof itemText, CP_WINANSI);
  Log.push_back(std::string("fallback-") + name + "<" + topicText + "><" + itemText + ">");
  // Null refuses a connect or an advise start, gives a request no data, and leaves a poke or
  // execute unprocessed.
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (!Server.StartServer(argc > 1 ? argv[1] : "vel32", Fallback)) return 3;
  Register();
  MSG message;
  // Zero stands for the quit message and -1 for an error; both end the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  Server.RemoveTopic("Editor");
  Server.StopServer();
  return 0;
}
