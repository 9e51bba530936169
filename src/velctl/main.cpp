// velctl: a running Vel driven from scripts and batch files, through its
// DDE automation service.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "dde/win32/DdeClient.h"
#include "velctl/AnsiConsole.h"

namespace {

const char UsageText[] =
    "usage: velctl [--topic T] [--timeout S] request ITEM\n"
    "       velctl [--topic T] [--timeout S] poke ITEM TEXT\n"
    "       velctl [--topic T] [--timeout S] exec COMMANDS\n"
    "       velctl [--topic T] watch ITEM\n"
    "       velctl --help\n"
    "\n"
    "Talks to the running Vel through its DDE service \"vel32\", on the topic\n"
    "\"Editor\" unless --topic names another (\"System\").\n"
    "\n"
    "  request  prints the item's value.\n"
    "  poke     gives the item a new value.\n"
    "  exec     runs bracketed commands, as [NoteAdd(Shopping)][FileSave], and\n"
    "           prints the result text of the last one that ran: \"OK\", or the\n"
    "           error that stopped them.\n"
    "  watch    prints the item's value each time it changes, until Ctrl+C or\n"
    "           until Vel ends.\n"
    "\n"
    "Options go before the command. The word after the ITEM of poke and after\n"
    "exec is the TEXT or COMMANDS even when it starts with a hyphen (poke\n"
    "Caret -5); after --, every word is taken as it stands.\n"
    "\n"
    "A TEXT or COMMANDS of - is read from standard input; for poke, one line\n"
    "end at its end is dropped. Input that holds a NUL character is refused.\n"
    "Text goes in and out in the ANSI code page. Each value printed ends with\n"
    "a line end.\n"
    "\n"
    "--timeout is how many seconds to wait for each answer (default 60). When\n"
    "Vel does not answer in time, velctl ends the conversation: a command that\n"
    "waits in a dialog then still ends as the dialog is answered, and Vel runs\n"
    "none of the commands after it.\n"
    "\n"
    "Exit status: 0 on success (exec: every command said \"OK\"), 1 when Vel\n"
    "refused (exec: a command failed), 2 when Vel is not running, refuses the\n"
    "connection, does not answer in time or ends the conversation, 64 for a\n"
    "usage error or input that holds a NUL character.\n";

// Scripts branch on these values. ExitOk and ExitNoVel also travel as the WM_QUIT code that ends
// Watch.
constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitNoVel = 2;
constexpr int ExitUsage = 64;

const char Service[] = "vel32";
// The result item velctl names for its own conversation.
const char ResultItem[] = "velctl";

struct TOptions {
  std::string Topic = "Editor";
  DWORD TimeoutMs = 60 * 1000;
  std::vector<std::string> Words;
  bool Help = false;
  // The TEXT of poke or the COMMANDS of exec, standard input read.
  std::string Text;
};

// Messages go to standard error, so a script that captures standard output gets only results. The
// line end is spelled out as CR LF because WriteFile translates nothing.
void Report(const std::string& text) {
  WriteError("velctl: " + text + "\r\n");
}

int UsageError(const std::string& text) {
  Report(text);
  WriteError(UsageText);
  return ExitUsage;
}

// Longer waits would not fit DDEML's millisecond count.
constexpr unsigned long MaxTimeoutSeconds = 4000000;
// DDE names are atoms.
constexpr std::size_t MaxNameLength = 255;

// Takes plain digits only, so signs, blanks and fractions fail. Seven digits reach at most
// 9999999, which keeps strtoul from overflowing before the range check; the largest accepted
// value, 4000000, becomes 4000000000 ms and still fits a DWORD. Zero is refused, and ms is left
// alone on failure.
bool ParseSeconds(const std::string& text, DWORD& ms) {
  if (text.empty() || text.size() > 7) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const unsigned long seconds = std::strtoul(text.c_str(), nullptr, 10);
  if (seconds == 0 || seconds > MaxTimeoutSeconds) return false;
  ms = static_cast<DWORD>(seconds * 1000);
  return true;
}

bool IsName(const std::string& name) {
  return !name.empty() && name.size() <= MaxNameLength;
}

// How many words of a command come before the text it sends, which may
// start with a hyphen: the command and, for poke, the item. None for a
// command that sends no text.
std::size_t WordsBeforeText(const std::string& command) {
  if (command == "exec") return 1;
  if (command == "poke") return 2;
  return 0;
}

// False with a message for a command line velctl cannot follow.
bool ParseOptions(int argc, char** argv, TOptions& options, std::string& error) {
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (optionsEnd || word.size() < 2 || word[0] != '-') {
      options.Words.push_back(word);
      // A text such as "-5" is no option.
      const std::size_t before = WordsBeforeText(options.Words.front());
      if (before != 0 && options.Words.size() == before) optionsEnd = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    auto value = [&](std::string& text) {
      if (equals != std::string::npos) {
        text = word.substr(equals + 1);
        return true;
      }
      if (i + 1 >= argc) return false;
      text = argv[++i];
      return true;
    };
    std::string text;
    if (word == "--") {
      optionsEnd = true;
    } else if (word == "--help" || word == "-h") {
      options.Help = true;
    } else if (name == "--topic") {
      if (!value(options.Topic) || !IsName(options.Topic)) {
        error = "--topic needs a topic name of 1 to 255 characters";
        return false;
      }
    } else if (name == "--timeout") {
      if (!value(text) || !ParseSeconds(text, options.TimeoutMs)) {
        error =
            "--timeout needs a number of seconds from 1 to " + std::to_string(MaxTimeoutSeconds);
        return false;
      }
    } else {
      error = "unknown option " + word;
      return false;
    }
  }
  return true;
}

// The text of a TEXT or COMMANDS argument. A text ends at a NUL character,
// so Vel would get only what comes before one: input that holds one is
// refused whole (false, with the message given).
bool TextArgument(const std::string& word, bool dropLineEnd, std::string& text) {
  if (word != "-") {
    text = word;
    return true;
  }
  text = ReadInput();
  if (text.find('\0') != std::string::npos) {
    Report("the input holds a NUL character, which no text for Vel can hold; nothing was sent");
    return false;
  }
  if (dropLineEnd && !text.empty() && text.back() == '\n') {
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  return true;
}

// The exit status and message for a transaction that failed.
int Failed(TDdeClient& client, const std::string& refusal) {
  switch (client.LastError()) {
    case DMLERR_NOTPROCESSED:
      Report(refusal);
      return ExitRefused;
    case DMLERR_ADVACKTIMEOUT:
    case DMLERR_DATAACKTIMEOUT:
    case DMLERR_EXECACKTIMEOUT:
    case DMLERR_POKEACKTIMEOUT:
    case DMLERR_UNADVACKTIMEOUT:
      // Ended at once: Vel then runs nothing more of what was given up on.
      client.Disconnect();
      Report("Vel did not answer in time");
      return ExitNoVel;
    default:
      Report("the conversation with Vel broke off");
      return ExitNoVel;
  }
}

int Request(TDdeClient& client, const TOptions& options) {
  const std::string& item = options.Words[1];
  std::string value;
  if (!client.Request(item, value, options.TimeoutMs))
    return Failed(client, "Vel has no value for " + item);
  WriteOutput(value + "\r\n");
  return ExitOk;
}

int Poke(TDdeClient& client, const TOptions& options) {
  const std::string& item = options.Words[1];
  if (!client.Poke(item, options.Text, options.TimeoutMs))
    return Failed(client, "Vel refused the value for " + item);
  return ExitOk;
}

int Exec(TDdeClient& client, const TOptions& options) {
  // The outcome of the commands is read from a result item of this
  // conversation, which no other client can see or take.
  const std::string commands = std::string("[Result(") + ResultItem + ")]" + options.Text;
  const bool done = client.Execute(commands, options.TimeoutMs);
  if (!done && client.LastError() != DMLERR_NOTPROCESSED) return Failed(client, std::string());
  std::string result;
  if (!client.Request(ResultItem, result, options.TimeoutMs)) {
    // Commands that all succeeded said "OK"; Vel may have ended since
    // ([Exit]) and taken the result item with it.
    if (done) WriteOutput("OK\r\n");
    if (!done) Report("Vel refused the commands");
    return done ? ExitOk : ExitRefused;
  }
  if (!result.empty()) WriteOutput(result + "\r\n");
  return done ? ExitOk : ExitRefused;
}

// Set by Watch before the handler is installed, because Interrupted posts to this thread.
DWORD MainThread = 0;

// Windows calls this on a thread of its own, where PostQuitMessage would reach the wrong queue.
// Posting WM_QUIT to the main thread ends the loop in Watch with ExitOk. Returning TRUE keeps the
// default handler from killing the process before the link is stopped.
BOOL WINAPI Interrupted(DWORD) {
  PostThreadMessageA(MainThread, WM_QUIT, ExitOk, 0);
  return TRUE;
}

int Watch(TDdeClient& client, const TOptions& options) {
  const std::string& item = options.Words[1];
  // Both callbacks are in place before the link starts, so that no early value or disconnect goes
  // unseen.
  client.OnAdvise = [](const std::string&, const std::string& value) {
    WriteOutput(value + "\r\n");
  };
  client.OnDisconnect = [] { PostQuitMessage(ExitNoVel); };
  if (!client.StartHotLink(item, options.TimeoutMs))
    return Failed(client, "Vel cannot link " + item);
  MainThread = GetCurrentThreadId();
  SetConsoleCtrlHandler(Interrupted, TRUE);
  // Not every DDEML reports the end of a conversation that the server began,
  // and a server that crashed says nothing at all: look now and then.
  const UINT_PTR check = SetTimer(nullptr, 0, 250, nullptr);
  MSG message;
  // DDEML delivers its notifications through window messages, so values arrive only while this
  // loop runs. WM_QUIT makes GetMessageA return 0 and leaves the exit status in wParam.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == check) {
      if (!client.IsConnected()) PostQuitMessage(ExitNoVel);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  KillTimer(nullptr, check);
  const int status = static_cast<int>(message.wParam);
  // With the conversation gone there is no link left to stop. After Ctrl+C the link is still up
  // and is ended with its own limit of 5 seconds, whatever --timeout says, so that the interrupt
  // takes effect soon.
  if (status == ExitNoVel) {
    Report("Vel ended the conversation");
  } else {
    client.StopHotLink(item, 5000);
  }
  return status;
}

int Run(int argc, char** argv) {
  TOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) return UsageError(error);
  if (options.Help) {
    WriteOutput(UsageText);
    return ExitOk;
  }
  if (options.Words.empty()) return UsageError("a command is missing");
  const std::string& command = options.Words[0];
  struct TCommand {
    const char* Name;
    std::size_t Words;  // with the command itself
    int (*Run)(TDdeClient&, const TOptions&);
  };
  static const TCommand commands[] = {
      {"request", 2, Request}, {"poke", 3, Poke}, {"exec", 2, Exec}, {"watch", 2, Watch}};
  const TCommand* chosen = nullptr;
  for (const TCommand& entry : commands)
    if (command == entry.Name) chosen = &entry;
  if (chosen == nullptr) return UsageError("unknown command " + command);
  if (options.Words.size() != chosen->Words)
    return UsageError(command + (options.Words.size() < chosen->Words ? " needs more words"
                                                                      : " has too many words"));
  if (command != "exec" && !IsName(options.Words[1]))
    return UsageError("an item name has 1 to 255 characters");
  // What is sent is read whole, and checked, before Vel is asked anything.
  const std::size_t textAt = WordsBeforeText(command);
  if (textAt != 0 && !TextArgument(options.Words[textAt], command == "poke", options.Text))
    return ExitUsage;
  if (command == "exec" && options.Text.find_first_not_of(" \t\r\n\v\f") == std::string::npos)
    return UsageError("exec has no commands");

  TDdeClient client;
  if (!client.IsReady()) {
    Report("DDE is not available");
    return ExitNoVel;
  }
  if (!client.Connect(Service, options.Topic)) {
    Report("no connection to Vel on the topic \"" + options.Topic + "\"; is Vel running?");
    return ExitNoVel;
  }
  return chosen->Run(client, options);
}

}  // namespace

// An exception that escapes Run is reported and shares status 2 with a missing Vel, so a script
// sees a failure and not a crash.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("unexpected failure");
  }
  return ExitNoVel;
}
