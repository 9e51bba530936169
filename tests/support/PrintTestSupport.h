// Helpers of the printing tests, which run under Wine with CUPS and its PDF
// printer as the system's default (tools/test starts them): the PDFs a job
// leaves are found and read back with poppler's pdftotext, both reached as
// Linux programs through Wine's Z: drive. With VEL_NO_PRINTER set, the tests
// run in a Wine prefix that sees no printer at all.
#pragma once

#include <windows.h>

#include <dlgs.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace printtest {

inline bool NoPrinterExpected() {
  const char* value = std::getenv("VEL_NO_PRINTER");
  return value && *value;
}

inline std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

inline bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD done = 0;
  while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done > 0)
    bytes.append(buffer, done);
  CloseHandle(file);
  return bytes;
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(file);
}

// Runs a shell script on the Linux side and answers what it printed. Wine
// gives no handle to wait on for a Linux process, so the script leaves a
// mark when it is done.
inline std::string RunShell(const std::string& script, DWORD timeoutMs = 60000) {
  static int serial = 0;
  const std::string base =
      "/tmp/vel-print-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  WriteWholeFile(WindowsPath(base + ".sh"),
                 "{\n" + script + "\n} >" + base + ".out 2>&1\ntouch " + base + ".done\n");
  std::string command = "Z:\\bin\\sh " + base + ".sh";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return std::string();
  // For a Linux program Wine leaves the process handle empty and the rest of
  // the record as it finds it: a thread "handle" closed from there could be
  // any handle of ours (it was once this program's standard output).
  if (process.hProcess) {
    CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
  }
  const DWORD start = GetTickCount();
  while (!FileExists(WindowsPath(base + ".done")) && GetTickCount() - start < timeoutMs) Sleep(50);
  const std::string output = ReadWholeFile(WindowsPath(base + ".out"));
  for (const char* suffix : {".sh", ".out", ".done"})
    DeleteFileA(WindowsPath(base + suffix).c_str());
  return output;
}

// Where the PDF printer puts its files: PDF/ in the home folder.
inline const std::string& PdfFolder() {
  static const std::string folder = RunShell("printf %s \"$HOME/PDF\"");
  return folder;
}

// A job name of this run, which names the PDF file. Runs in other Wine
// prefixes beside this one share the PDF folder and may have the same
// process ids, so the start time goes in too.
inline std::string JobName(const std::string& what) {
  static const std::string run =
      std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount() % 1000000);
  return "vel-" + run + "-" + what;
}

// The shell words that find a job's PDF: the printer names it after the
// job's title, and may add to the name. A job whose title reached the
// printer only inside the page description (printed through the Print
// dialog's device context) counts as untitled and gets "-job_N" after it.
inline std::string PdfGlob(const std::string& jobName) {
  const std::string base = "'" + PdfFolder() + "/" + jobName + "'";
  return base + ".pdf " + base + "_*.pdf " + base + "-job_*.pdf";
}

// Until the printer's queue is empty: the PDFs of finished jobs are then written.
// The shell lines that wait until the printer's queue is empty.
inline const char* QueueEmptyWait() {
  return "for i in $(seq 1 600); do [ -z \"$(lpstat -o PDF 2>/dev/null)\" ] && break; "
         "sleep 0.1; done\n";
}

inline void WaitForPrinter() {
  RunShell(QueueEmptyWait(), 90000);
}

// The shell lines that wait for a job's PDF to appear and then for the job to
// end: the PDF printer writes the file while its job is still queued, so a
// file that is there may not be whole yet.
inline std::string PdfWait(const std::string& glob, int tenths) {
  return "for i in $(seq 1 " + std::to_string(tenths) + "); do for f in " + glob +
         "; do [ -s \"$f\" ] && break 2; done; sleep 0.1; done\n" + QueueEmptyWait();
}

// The text of a job's PDF as pdftotext -layout reads it, pages ending in
// form feeds; empty when no PDF came out. The PDF is removed.
inline std::string PdfText(const std::string& jobName) {
  WaitForPrinter();
  return RunShell(PdfWait(PdfGlob(jobName), 50) + "for f in " + PdfGlob(jobName) +
                      "; do [ -s \"$f\" ] && pdftotext -layout \"$f\" - && rm -f \"$f\"; done",
                  90000);
}

// Whether a job left a PDF, once the queue is empty.
inline bool PdfExists(const std::string& jobName) {
  WaitForPrinter();
  Sleep(500);
  return RunShell("for f in " + PdfGlob(jobName) + "; do [ -e \"$f\" ] && echo found; done")
             .find("found") != std::string::npos;
}

inline int PageCount(const std::string& text) {
  int pages = 0;
  for (char c : text) pages += c == '\f';
  return pages;
}

// A folder that exists and takes no new files, whoever asks (the tests run
// as root, whom permissions do not stop): an empty folder in /tmp, outside
// the build folder, made immutable. Removed when the object goes; Path()
// is empty when this machine's file system cannot make one.
class TUnwritableFolder {
public:
  TUnwritableFolder() {
    const std::string folder = RunShell(
        "d=$(mktemp -d /tmp/vel-unwritable-XXXXXX) && "
        "if chattr +i \"$d\"; then printf %s \"$d\"; else rmdir \"$d\"; fi");
    if (!folder.empty() && folder[0] == '/') UnixPath = folder;
  }
  ~TUnwritableFolder() {
    if (!UnixPath.empty()) RunShell("chattr -i '" + UnixPath + "' && rmdir '" + UnixPath + "'");
  }
  TUnwritableFolder(const TUnwritableFolder&) = delete;
  TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;

  std::string Path() const { return UnixPath.empty() ? std::string() : WindowsPath(UnixPath); }

private:
  std::string UnixPath;
};

// Pushes a button of the next dialog this thread shows, from inside its
// modal loop: the system's Print and Page Setup dialogs and message boxes.
class TDialogPresser {
public:
  explicit TDialogPresser(int button) : Timer(SetTimer(nullptr, 0, 100, &TDialogPresser::Tick)) {
    Button() = button;
    Pressed() = 0;
  }
  ~TDialogPresser() { KillTimer(nullptr, Timer); }
  TDialogPresser(const TDialogPresser&) = delete;
  TDialogPresser& operator=(const TDialogPresser&) = delete;
  // How many times the button was pushed.
  int Count() const { return Pressed(); }

private:
  static int& Button() {
    static int button = 0;
    return button;
  }
  static int& Pressed() {
    static int pressed = 0;
    return pressed;
  }
  static BOOL CALLBACK Find(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &TDialogPresser::Find,
                      reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    ++Pressed();
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(Button(), BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, Button())));
  }

  UINT_PTR Timer;
};

inline std::string DialogCaption(HWND window) {
  char text[128] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// A button pressed as a click reaches the dialog: through its command.
inline void PostCommand(HWND dialog, int button) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// The file name field of the common Save dialog: an edit, or the one inside
// the combo box of the newer dialogs. Null for any other dialog.
inline HWND FileNameField(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, cmb13)) {
    HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
    return edit ? edit : combo;
  }
  return GetDlgItem(dialog, edt1);
}

// Plays the user, from inside their modal loops, through the dialogs this
// thread shows one over another while it lives: on each tick the dialog on
// top (the enabled one) goes to the next step, which acts on it and answers
// whether it was the one it waits for. A dialog that no step takes for five
// seconds is cancelled, so that a test fails instead of waiting.
class TDialogSteps {
public:
  using TStep = std::function<bool(HWND dialog)>;

  explicit TDialogSteps(std::vector<TStep> steps)
      : Steps(std::move(steps)), Timer(SetTimer(nullptr, 0, 50, &TDialogSteps::Tick)) {
    Current() = this;
  }
  ~TDialogSteps() {
    KillTimer(nullptr, Timer);
    Current() = nullptr;
  }
  TDialogSteps(const TDialogSteps&) = delete;
  TDialogSteps& operator=(const TDialogSteps&) = delete;

  // How many steps found their dialog.
  std::size_t Taken() const { return Next; }

private:
  static TDialogSteps*& Current() {
    static TDialogSteps* current = nullptr;
    return current;
  }
  static BOOL CALLBACK Visit(HWND window, LPARAM) {
    TDialogSteps* self = Current();
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (!self || std::string(name) != "#32770" || !IsWindowVisible(window) ||
        !IsWindowEnabled(window))
      return TRUE;
    if (self->Next < self->Steps.size() && self->Steps[self->Next](window)) {
      ++self->Next;
      self->Idle = 0;
    } else if (++self->Idle > 100) {
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    return FALSE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &TDialogSteps::Visit, 0);
  }

  std::vector<TStep> Steps;
  std::size_t Next = 0;
  int Idle = 0;  // ticks without a step taken
  UINT_PTR Timer;
};

}  // namespace printtest
