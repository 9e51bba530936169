#include "VelDriver.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "probe/Probe.h"

namespace e2e {

// ResetSettings deletes both keys, while ReadSetting and WriteSetting work on the first one alone.
const char* const SettingsKey = "Software\\Fenmoor\\Vel\\1.0";
const char* const LegacySettingsKey = "Software\\Kestrow\\Vel\\1.0";

namespace {

// The ids that the program gives its list and its editor; they must agree with the program, or
// List() and Editor() find nothing.
constexpr int ListId = 101;
constexpr int EditorId = 102;
// The static that holds a message box's text.
constexpr int MessageTextId = 0xFFFF;

// Handed to the callback through its LPARAM: the process to look for goes in, the windows found
// come out.
struct TTopLevelSearch {
  DWORD ProcessId;
  std::vector<HWND> Found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<TTopLevelSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Windows of other processes and hidden ones are left out. The callback returns TRUE in either
  // case, since FALSE would end the enumeration.
  if (owner == search.ProcessId && IsWindowVisible(window)) search.Found.push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD processId) {
  TTopLevelSearch search{processId, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

struct TChildSearch {
  int Id;
  HWND Found;
};

BOOL CALLBACK FindViewControl(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<TChildSearch*>(context);
  // The list and the editor are siblings in the view.
  const int sibling = search.Id == ListId ? EditorId : ListId;
  // The id alone could belong to a control elsewhere in the main window. A match counts if its
  // parent also holds the other control of the pair, and the first such match ends the search.
  if (GetDlgCtrlID(window) == search.Id && GetDlgItem(GetParent(window), sibling)) {
    search.Found = window;
    return FALSE;
  }
  return TRUE;
}

// Children one level down, which EnumChildWindows cannot give as it also visits their descendants.
std::vector<HWND> DirectChildren(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::string Quote(const std::string& argument) {
  return "\"" + argument + "\"";
}

// The probe DLL lives beside this program; without it the menus and the
// status bar cannot be read and those checks fail.
HHOOK InstallProbeOn(DWORD threadId) {
  // Loaded at the first call and kept until this process ends, because the hook runs code of this
  // DLL. A failed load is remembered too and not tried again.
  static HMODULE probe = [] {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    // Keeps the folder with its backslash: C:\t\e2e.exe leaves C:\t\. The full path makes the load
    // independent of the working folder.
    folder.erase(folder.find_last_of('\\') + 1);
    return LoadLibraryA((folder + "vel_e2e_probe.dll").c_str());
  }();
  using TInstall = HHOOK (*)(DWORD);
  auto install = probe ? reinterpret_cast<TInstall>(
                             reinterpret_cast<void*>(GetProcAddress(probe, "InstallProbe")))
                       : nullptr;
  // A null hook is not fatal: WaitMainWindow still returns its window, and Probe answers false
  // from then on.
  return install ? install(threadId) : nullptr;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD timeout) {
  // The elapsed time is an unsigned difference, which stays right when the tick count wraps: from
  // 0xFFFFFFF0 to 0x10 it gives 32 ms.
  const DWORD start = GetTickCount();
  for (;;) {
    // Tested before the time is looked at, so the condition gets at least one try with a timeout
    // of 0, and one more after the last wait.
    if (condition()) return true;
    if (GetTickCount() - start > timeout) return false;
    // This thread owns a window when it has put something on the clipboard,
    // and the program's clipboard calls wait for that window's answers.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

std::string VelExePath() {
  const char* value = std::getenv("VEL32_EXE");
  // An unset and an empty variable are the same to Start, which reports both.
  if (!value || !*value) return "";
  std::string path = value;
  if (path[0] == '/') {
    // Wine maps the Unix root to drive Z:.
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    path = "Z:" + path;
  }
  return path;
}

std::string WorkingFolder() {
  char folder[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  std::string result(folder, length);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

std::string WindowText(HWND window, DWORD timeout) {
  // Stays empty when the window is gone or does not answer in time, so callers cannot tell that
  // from an empty text. At most 1023 characters come back, which also bounds EditorText and what
  // SetItemText can confirm.
  char text[1024] = "";
  // WM_GETTEXT, not GetWindowText: the window belongs to another process.
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, timeout, nullptr);
  text[sizeof text - 1] = '\0';
  return text;
}

std::string ClassName(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

RECT RectInParent(HWND window) {
  RECT rect = {0, 0, 0, 0};
  GetWindowRect(window, &rect);
  // A RECT is laid out as two points, so both corners are converted in one call.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string ToString(const RECT& rect) {
  std::ostringstream text;
  text << rect.left << ' ' << rect.top << ' ' << rect.right << ' ' << rect.bottom;
  return text.str();
}

TVelProcess::~TVelProcess() {
  // The hook comes off first, while the thread it was set on may still be there. The rest is
  // skipped for an object whose Start did not succeed, as it has no handles.
  if (ProbeHook) UnhookWindowsHookEx(ProbeHook);
  if (Info.hProcess) {
    if (Running()) {
      TerminateProcess(Info.hProcess, 1);
      // Termination is not complete when TerminateProcess returns; the wait lets the program let
      // go of its files before the next test uses them.
      WaitForSingleObject(Info.hProcess, StepTimeout);
    }
    CloseHandle(Info.hProcess);
    CloseHandle(Info.hThread);
  }
}

bool TVelProcess::Start(const std::vector<std::string>& arguments, std::string& error,
                        const std::string& folder) {
  const std::string exe = VelExePath();
  if (exe.empty()) {
    error = "VEL32_EXE is not set";
    return false;
  }
  // The program's own path comes first, as programs expect of their command line, and each
  // argument is quoted so that blanks in it do not split it.
  std::string commandLine = Quote(exe);
  for (const std::string& argument : arguments) commandLine += " " + Quote(argument);
  // CreateProcess wants a command line it may write to, hence a copy with a NUL of its own.
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Returns as soon as the process exists, which is before it has a window; WaitMainWindow has to
  // follow. An empty folder starts the program in the current one.
  if (!CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &Info)) {
    error = "cannot start " + exe + ": error " + std::to_string(GetLastError());
    return false;
  }
  return true;
}

HWND TVelProcess::WaitMainWindow(DWORD timeout) {
  WaitUntil(
      [this] {
        for (HWND window : TopLevelWindows(Info.dwProcessId)) {
          // The main window is told by its menu and by not being of the dialog class, so a message
          // box shown during the start is not taken for it.
          if (ClassName(window) != "#32770" && GetMenu(window)) {
            MainWindow = window;
            return true;
          }
        }
        // A program that has ended will show no window, so the wait stops early and the result is
        // null if none was found before.
        return !Running();
      },
      timeout);
  // Hooked once, on the thread that owns the window. Later calls keep the hook that is there.
  if (MainWindow && !ProbeHook) {
    ProbeHook = InstallProbeOn(GetWindowThreadProcessId(MainWindow, nullptr));
  }
  return MainWindow;
}

HWND TVelProcess::FindChildById(int id) const {
  if (!MainWindow) return nullptr;
  TChildSearch search{id, nullptr};
  // Searched for on each call, so no handle is kept that the program may have destroyed in the
  // meantime.
  EnumChildWindows(MainWindow, FindViewControl, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND TVelProcess::List() const {
  return FindChildById(ListId);
}
HWND TVelProcess::Editor() const {
  return FindChildById(EditorId);
}

HWND TVelProcess::View() const {
  // Climbs from the list to the ancestor that is a direct child of the main window. Without a list
  // the result is null.
  HWND window = List();
  while (window && GetParent(window) != MainWindow) window = GetParent(window);
  return window;
}

HWND TVelProcess::ToolBar() const {
  if (!MainWindow) return nullptr;
  const HWND view = View();
  for (HWND child : DirectChildren(MainWindow)) {
    if (child == view) continue;
    // The tool bar may be a direct child or sit inside a container; the direct child is returned
    // in both cases. ToolBarControl goes on to the control itself.
    if (ClassName(child) == TOOLBARCLASSNAMEA ||
        FindWindowExA(child, nullptr, TOOLBARCLASSNAMEA, nullptr)) {
      return child;
    }
  }
  return nullptr;
}

HWND TVelProcess::StatusBar() const {
  if (!MainWindow) return nullptr;
  const HWND view = View();
  const HWND toolBar = ToolBar();
  for (HWND child : DirectChildren(MainWindow)) {
    // Found by elimination as the first direct child that is neither view nor tool bar, so another
    // child added to the main window could be taken for it.
    if (child != view && child != toolBar) return child;
  }
  return nullptr;
}

bool TVelProcess::WaitShown(const std::string& caption, int count, DWORD timeout) {
  return WaitUntil(
      [&] {
        // The conditions have to hold together in one poll. List() comes before ItemCount(), which
        // sends its message to that window.
        return MainWindow && WindowText(MainWindow) == caption && List() && ItemCount() == count;
      },
      timeout);
}

std::vector<TBox> TVelProcess::Boxes() const {
  std::vector<TBox> boxes;
  for (HWND window : TopLevelWindows(Info.dwProcessId)) {
    if (ClassName(window) != "#32770") continue;
    TBox box;
    box.Window = window;
    // Short reads: the callers poll, and a dialog that has just ended may
    // never answer, which must not use up a step's time while the next box
    // is already there.
    box.Caption = WindowText(window, TextReadTimeout);
    // A message box has its text in a control with a fixed id. Other dialogs lack it, and their
    // first static with some text in it is taken instead.
    if (HWND text = GetDlgItem(window, MessageTextId)) {
      box.Text = WindowText(text, TextReadTimeout);
    } else {
      for (HWND child : DirectChildren(window)) {
        if (ClassName(child) == "Static" && !WindowText(child, TextReadTimeout).empty()) {
          box.Text = WindowText(child, TextReadTimeout);
          break;
        }
      }
    }
    boxes.push_back(box);
  }
  return boxes;
}

TBox TVelProcess::WaitBox(const std::string& caption, DWORD timeout) {
  TBox found;
  WaitUntil(
      [&] {
        for (const TBox& box : Boxes()) {
          // The caption must match exactly. The text is not looked at, so with two boxes of one
          // caption the first in the enumeration is taken.
          if (box.Caption == caption) {
            found = box;
            return true;
          }
        }
        // Gives up early when the program has ended. As after a timeout, the box returned is then
        // one that was never filled in, and callers test its Window.
        return !Running();
      },
      timeout);
  return found;
}

bool TVelProcess::Press(const TBox& box, int buttonId) {
  HWND button = GetDlgItem(box.Window, buttonId);
  // A disabled button is refused, as it would be for the user; the box then stays open.
  if (!button || !IsWindowEnabled(button)) return false;
  // Posted and not sent, because the answer may lead the program into another box, and a sent
  // message would not return until that one was closed.
  PostMessageA(box.Window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  // The box is gone once the program has taken the answer.
  return WaitUntil([&] { return !IsWindow(box.Window) || !IsWindowVisible(box.Window); });
}

int TVelProcess::ItemCount() const {
  return static_cast<int>(SendMessageA(List(), LB_GETCOUNT, 0, 0));
}

int TVelProcess::Selection() const {
  // The list answers -1 when nothing is selected.
  return static_cast<int>(SendMessageA(List(), LB_GETCURSEL, 0, 0));
}

bool TVelProcess::ClickItem(int index) {
  HWND list = List();
  if (!list || index < 0 || index >= ItemCount()) return false;
  RECT client;
  GetClientRect(list, &client);
  const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, index, 0));
  int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  if (height <= 0) return false;
  // The row must be wholly in view. With rows of 16 and a client height of 100, index 5 ends at 96
  // and can be clicked, while index 6 ends at 112 and is scrolled to first.
  if (index < top || (index - top + 1) * height > client.bottom) {
    // Scrolled into view first, as the user would with the scroll bar.
    SendMessageA(list, LB_SETTOPINDEX, index, 0);
    // Asked again, since near the end of the list the row does not have to become the top one.
    top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  }
  // The middle of the row: index 5 with top 0 and a height of 16 gives y = 80 + 8 = 88.
  const LPARAM point = MAKELPARAM(client.left + 8, (index - top) * height + height / 2);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(list, WM_LBUTTONUP, 0, point);
  return true;
}

void TVelProcess::ListKey(UINT virtualKey) {
  HWND list = List();
  // The parameter of a key message holds the repeat count, here 1, in its low bits and the scan
  // code from bit 16. The release also sets the top two bits, for a key that was down and is going
  // up.
  const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  PostMessageA(list, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
  PostMessageA(list, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
}

void TVelProcess::Type(const std::string& text) {
  HWND editor = Editor();
  for (char c : text) {
    // The cast keeps characters above 127 from turning into negative numbers. Posting returns
    // before the program has handled the text, so callers wait until it shows.
    PostMessageA(editor, WM_CHAR, static_cast<unsigned char>(c), 1);
  }
}

std::string TVelProcess::EditorText() const {
  return WindowText(Editor());
}

std::pair<int, int> TVelProcess::EditorSelection() const {
  // Start and end come packed in the two halves of the return value, so no pointer has to cross
  // into the program. This serves positions up to 65535.
  const DWORD selection = static_cast<DWORD>(SendMessageA(Editor(), EM_GETSEL, 0, 0));
  return {LOWORD(selection), HIWORD(selection)};
}

void TVelProcess::Command(UINT commandId) {
  // Posted, so the call returns even when the command opens a dialog that the test has yet to
  // answer.
  PostMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
}

bool TVelProcess::Key(UINT virtualKey, WORD modifiers) {
  TProbeBlock block;
  // The key goes in the low word and the modifiers in the high one; the result is false without a
  // probe.
  return Probe(ProbeKey, MAKELPARAM(virtualKey, modifiers), block);
}

bool TVelProcess::DropFiles(const std::vector<std::string>& paths) {
  auto request = std::make_unique<TProbeBlock>();
  // Zeroed so that the count of texts starts at 0 and unused entries are empty.
  std::memset(request.get(), 0, sizeof *request);
  for (const std::string& path : paths) {
    // Checked before anything is sent. The comparison is >= because the closing NUL needs a place
    // as well.
    if (request->TextCount == ProbeMaxTexts || path.size() >= ProbeTextSize) return false;
    std::memcpy(request->Texts[request->TextCount++], path.c_str(), path.size() + 1);
  }
  TProbeBlock block;
  return Probe(ProbeDropFiles, reinterpret_cast<LPARAM>(MainWindow), block, request.get());
}

HWND TVelProcess::FocusWindow() const {
  GUITHREADINFO info = {};
  // The call fails unless the structure tells its size. It is used because GetFocus knows just the
  // focus of the calling thread's own queue.
  info.cbSize = sizeof info;
  if (!MainWindow || !GetGUIThreadInfo(GetWindowThreadProcessId(MainWindow, nullptr), &info)) {
    return nullptr;
  }
  return info.hwndFocus;
}

std::string TVelProcess::DescribeFocus() const {
  HWND focus = FocusWindow();
  if (!focus) return "no focus";
  return "focus on " + ClassName(focus) + " " + std::to_string(GetDlgCtrlID(focus)) +
         (focus == MainWindow ? " (the main window)" : "");
}

std::vector<std::string> TVelProcess::Titles() {
  TProbeBlock block;
  std::vector<std::string> titles;
  if (Probe(ProbeListTitles, reinterpret_cast<LPARAM>(List()), block)) {
    // Bounded by the array as well as by the count, which may be larger than what fits. An empty
    // result can also mean that the probe did not answer.
    for (LONG i = 0; i < block.TitleCount && i < ProbeMaxTitles; ++i) {
      titles.push_back(block.Titles[i]);
    }
  }
  return titles;
}

bool TVelProcess::DoubleClickItem(int index) {
  HWND list = List();
  if (!list || index < 0 || index >= ItemCount()) return false;
  // Unlike ClickItem this does not scroll, so the row has to be in view already.
  const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, index, 0));
  const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  if (height <= 0 || index < top) return false;
  const LPARAM point = MAKELPARAM(8, (index - top) * height + height / 2);
  // The four messages of a real double click: the second press arrives as the double click
  // message, and each press has its release.
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(list, WM_LBUTTONUP, 0, point);
  PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
  PostMessageA(list, WM_LBUTTONUP, 0, point);
  return true;
}

void TVelProcess::SetEditorSelection(int start, int end) {
  SendMessageA(Editor(), EM_SETSEL, start, end);
}

bool TVelProcess::EditorReadOnly() const {
  return (GetWindowLongA(Editor(), GWL_STYLE) & ES_READONLY) != 0;
}

std::string TVelProcess::ItemText(const TBox& box, int id) {
  HWND item = GetDlgItem(box.Window, id);
  // A text no control is likely to hold, so that a failed comparison names the missing id.
  return item ? WindowText(item) : "<no control " + std::to_string(id) + ">";
}

bool TVelProcess::SetItemText(const TBox& box, int id, const std::string& text) {
  HWND item = GetDlgItem(box.Window, id);
  if (!item) return false;
  DWORD_PTR result = 0;
  // Success means that the text was also read back the same, so a control that shortens or alters
  // it gives false. The timeout keeps a hung program from holding up the test.
  return SendMessageTimeoutA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, StepTimeout, &result) &&
         WindowText(item) == text;
}

bool TVelProcess::ItemEnabled(const TBox& box, int id) {
  HWND item = GetDlgItem(box.Window, id);
  return item && IsWindowEnabled(item);
}

bool TVelProcess::ItemChecked(const TBox& box, int id) {
  HWND item = GetDlgItem(box.Window, id);
  return item && SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TVelProcess::Click(const TBox& box, int id) {
  HWND item = GetDlgItem(box.Window, id);
  if (!item || !IsWindowEnabled(item)) return false;
  DWORD_PTR result = 0;
  // Sent, so the click has been handled on return. That suits controls that leave the box as it
  // is; a button that opens a further dialog would use up the timeout, and Press or Command, which
  // post, serve for such cases.
  return SendMessageTimeoutA(item, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, StepTimeout, &result) != 0;
}

bool TVelProcess::Answer(const TBox& box, int id, const std::string& text, int buttonId) {
  // The button is not pressed when the text was not taken.
  return SetItemText(box, id, text) && Press(box, buttonId);
}

// One query runs like this: create the shared block and the event, copy the request in, post the
// query to the main window, wait for the event, copy the answer out. The names carry the process
// id, so both sides find the same objects and other running copies stay apart.
bool TVelProcess::Probe(WPARAM query, LPARAM argument, TProbeBlock& block,
                        const TProbeBlock* request) {
  if (!ProbeHook || !MainWindow) return false;
  char name[64];
  std::snprintf(name, sizeof name, ProbeBlockName, Info.dwProcessId);
  // Backed by the paging file and not by a file of its own. Both objects must exist before the
  // query is posted, as the answer needs them.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(TProbeBlock), name);
  std::snprintf(name, sizeof name, ProbeDoneName, Info.dwProcessId);
  HANDLE done = CreateEventA(nullptr, FALSE, FALSE, name);
  bool answered = false;
  if (mapping && done && request) {
    if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TProbeBlock))) {
      std::memcpy(view, request, sizeof *request);
      UnmapViewOfFile(view);
    }
  }
  if (mapping && done) {
    // A registered message has the same number in each process that registers the same text, so it
    // cannot collide with the program's own messages.
    PostMessageA(MainWindow, RegisterWindowMessageA(ProbeQueryMessage), query, argument);
    // Waiting answers this thread's messages: the program may be asking
    // this process's clipboard window something while it answers.
    if (WaitUntil([done] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; })) {
      if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(TProbeBlock))) {
        std::memcpy(&block, view, sizeof block);
        UnmapViewOfFile(view);
        answered = true;
      }
    }
  }
  if (done) CloseHandle(done);
  if (mapping) CloseHandle(mapping);
  // An answer alone is not enough: Found has to be set in the block as well, and without it the
  // caller gets false.
  return answered && block.Found;
}

std::string TVelProcess::WindowFont(HWND window) {
  TProbeBlock block;
  if (!Probe(ProbeWindowFont, reinterpret_cast<LPARAM>(window), block)) return "";
  return block.Texts[0];
}

std::vector<std::string> TVelProcess::StatusTexts() {
  TProbeBlock block;
  std::vector<std::string> texts;
  if (Probe(ProbeStatusTexts, reinterpret_cast<LPARAM>(StatusBar()), block)) {
    for (LONG i = 0; i < block.TextCount; ++i) texts.push_back(block.Texts[i]);
  }
  return texts;
}

int TVelProcess::MenuState(UINT commandId) {
  TProbeBlock block;
  // -1 stands for no answer, which keeps it apart from 0, an item that is enabled and not checked.
  if (!Probe(ProbeMenuState, commandId, block)) return -1;
  return static_cast<int>(block.MenuState & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
}

HWND TVelProcess::ToolBarControl() const {
  HWND bar = ToolBar();
  if (!bar) return nullptr;
  return ClassName(bar) == TOOLBARCLASSNAMEA
             ? bar
             : FindWindowExA(bar, nullptr, TOOLBARCLASSNAMEA, nullptr);
}

namespace {

// The ids come as decimal numbers parted by blanks, over several texts. Each text is read by
// itself, so "101 102" gives two ids and none may be split between two texts.
std::vector<UINT> CommandsIn(const TProbeBlock& block) {
  std::vector<UINT> commands;
  for (LONG i = 0; i < block.TextCount && i < ProbeMaxTexts; ++i) {
    std::istringstream numbers(block.Texts[i]);
    UINT id = 0;
    while (numbers >> id) commands.push_back(id);
  }
  return commands;
}

}  // namespace

std::vector<UINT> TVelProcess::MenuCommands() {
  TProbeBlock block;
  if (!Probe(ProbeMenuCommands, 0, block)) return {};
  return CommandsIn(block);
}

std::vector<UINT> TVelProcess::ToolBarCommands() {
  HWND control = ToolBarControl();
  TProbeBlock block;
  // An empty result stands for a missing tool bar or a failed query as well as for a bar without
  // commands.
  if (!control || !Probe(ProbeToolBarCommands, reinterpret_cast<LPARAM>(control), block)) return {};
  return CommandsIn(block);
}

int TVelProcess::ToolButtonEnabled(UINT commandId) const {
  HWND control = ToolBarControl();
  if (!control) return -1;
  // Asked first, so that a button that is not there gives -1 and is not mistaken for a disabled
  // one. Both messages carry plain numbers and need no probe.
  if (SendMessageA(control, TB_COMMANDTOINDEX, commandId, 0) < 0) return -1;
  return SendMessageA(control, TB_ISBUTTONENABLED, commandId, 0) ? 1 : 0;
}

std::pair<SIZE, SIZE> TVelProcess::ToolBarImageSizes() {
  HWND bar = ToolBar();
  HWND control = bar && ClassName(bar) != TOOLBARCLASSNAMEA
                     ? FindWindowExA(bar, nullptr, TOOLBARCLASSNAMEA, nullptr)
                     : bar;
  TProbeBlock block;
  if (!control || !Probe(ProbeToolBarImages, reinterpret_cast<LPARAM>(control), block)) {
    // Zero sizes tell the caller that nothing could be read.
    return {SIZE{0, 0}, SIZE{0, 0}};
  }
  return {block.ImageSize, block.DisabledImageSize};
}

void TVelProcess::Close() {
  // Posted, because the program may ask about unsaved changes before it closes and the test has to
  // answer that.
  PostMessageA(MainWindow, WM_CLOSE, 0, 0);
}

bool TVelProcess::WaitExit(DWORD& exitCode, DWORD timeout) {
  // On a timeout exitCode is left as it was, so it counts only when the result is true.
  if (WaitForSingleObject(Info.hProcess, timeout) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(Info.hProcess, &exitCode);
  return true;
}

bool TVelProcess::Running() const {
  // The process handle is signalled once the process has ended, so a wait of no length that times
  // out means it still runs. Without a handle nothing runs.
  return Info.hProcess && WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT;
}

std::string TVelProcess::DescribeBoxes() const {
  std::string description;
  for (const TBox& box : Boxes()) {
    description += "[" + box.Caption + ": " + box.Text + "] ";
  }
  return description.empty() ? "no box open" : description;
}

void ResetSettings() {
  // The results are ignored, because a key that is not there is already in the state wanted.
  RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
  RegDeleteTreeA(HKEY_CURRENT_USER, LegacySettingsKey);
}

bool ReadSetting(const char* name, std::string& value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  char data[1024];
  // One byte is held back for the NUL added below, since a string in the registry need not be
  // stored with one. A longer value makes the read fail, and the caller's value then stays
  // untouched.
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  const bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                   &size) == ERROR_SUCCESS &&
                  type == REG_SZ;
  RegCloseKey(key);
  if (!ok) return false;
  data[size] = '\0';
  value = data;
  return true;
}

bool ReadSetting(const char* name, DWORD& value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = sizeof value;
  DWORD type = 0;
  // A value of another type counts as a failure, so the number may be used only when the result is
  // true.
  const bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                   &size) == ERROR_SUCCESS &&
                  type == REG_DWORD;
  RegCloseKey(key);
  return ok;
}

void WriteSetting(const char* name, const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

void WriteSetting(const char* name, DWORD value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// Copies what the screen shows at the window's place, so the window has to be visible and
// uncovered. The result is false with a reason in error, also when the file was written but shows
// one colour; that file is left in place.
bool SaveWindowBitmap(HWND window, const std::string& path, std::string& error) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) {
    error = "no window";
    return false;
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) {
    error = "empty window rectangle";
    return false;
  }
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files are
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Rows of a bitmap are padded to a multiple of 4 bytes: a width of 101 takes 303 bytes and gets
  // 304.
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  header.biSizeImage = stride * height;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  // The header can stand in for a whole BITMAPINFO because 24-bit pixels have no colour table
  // after it.
  HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  bool ok = false;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY | CAPTUREBLT);
    // GDI may still hold the copy back in its batch; the bits must not be read before it is
    // flushed.
    GdiFlush();
    SelectObject(memory, old);
  }
  if (ok) {
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    // The pixels follow the two headers directly, at 14 + 40 = 54.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(static_cast<const char*>(bits), header.biSizeImage);
    if (!WriteFileBytes(path, bytes)) {
      error = "cannot write " + path;
      ok = false;
    } else {
      // A capture of one colour means the screen showed nothing of the window.
      std::set<std::string> colours;
      const char* pixels = static_cast<const char*>(bits);
      // A sample of every fifth pixel in every seventh row is enough, and the loops stop at the
      // second colour found.
      for (int y = 0; y < height && colours.size() < 2; y += 7) {
        for (int x = 0; x < width && colours.size() < 2; x += 5) {
          colours.insert(std::string(pixels + y * stride + x * 3, 3));
        }
      }
      if (colours.size() < 2) {
        error = "the capture is of one colour";
        ok = false;
      }
    }
  } else {
    error = "BitBlt from the screen failed";
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

TPixels CaptureClient(HWND window) {
  TPixels pixels;
  RECT client;
  // A window that is gone or has no client area gives pixels without content, as does a failed
  // copy below.
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return pixels;
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  // With the rows from the top, pixel x, y is found at y * Width + x. Pixels of 32 bits need no
  // padding, so the whole block can be copied in one piece.
  info.bmiHeader.biHeight = -client.bottom;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY)) {
      GdiFlush();
      const DWORD* first = static_cast<const DWORD*>(bits);
      pixels.Width = client.right;
      pixels.Height = client.bottom;
      pixels.Colours.assign(first, first + client.right * client.bottom);
      // The top byte carries no colour and may hold anything; cleared, equal colours compare
      // equal.
      for (DWORD& colour : pixels.Colours) colour &= 0xFFFFFF;
    }
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

void RepaintWhole(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The paint runs in the program's thread; a message sent after it comes
  // back once that thread has handled what was queued before.
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, StepTimeout, &result);
}

namespace {

// The window this process opens the clipboard for: without one, the
// clipboard has no owner and refuses data.
HWND ClipboardWindow() {
  // Made at the first use and kept for the whole run. It belongs to the thread that made it, which
  // has to go on handling messages, as WaitUntil does.
  static HWND window = CreateWindowExA(0, "STATIC", "vel e2e clipboard", 0, 0, 0, 0, 0,
                                       HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
  return window;
}

// Opens the clipboard, waiting a little while someone else has it open.
bool OpenTheClipboard() {
  return WaitUntil([] { return OpenClipboard(ClipboardWindow()) != FALSE; }, 3000);
}

}  // namespace

bool PutClipboardText(const std::string& text) {
  if (!OpenTheClipboard()) return false;
  bool ok = false;
  // Emptying also makes this process's window the owner, and that has to come before any data is
  // set.
  if (EmptyClipboard()) {
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
      std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      // Once this succeeds the block belongs to the system and must not be freed here; after a
      // failure it is still ours.
      ok = SetClipboardData(CF_TEXT, block) != nullptr;
      if (!ok) GlobalFree(block);
    }
  }
  CloseClipboard();
  return ok;
}

bool EmptyClipboardNow() {
  if (!OpenTheClipboard()) return false;
  const bool ok = EmptyClipboard() != FALSE;
  CloseClipboard();
  return ok;
}

bool TakeClipboardText(std::string& text) {
  text.clear();
  if (!OpenTheClipboard()) return false;
  bool found = false;
  // The handle stays the clipboard's property, so it is unlocked but not freed. An empty text on
  // the clipboard gives true, no text at all gives false.
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
      // Up to the NUL, within the block.
      const SIZE_T size = GlobalSize(block);
      text.assign(bytes, strnlen(bytes, size));
      GlobalUnlock(block);
      found = true;
    }
  }
  CloseClipboard();
  return found;
}

// While the object holds the clipboard open, other programs cannot open it. Open tells whether
// that worked, as the constructor may give up after its wait.
TClipboardHold::TClipboardHold() : Open(OpenTheClipboard()) {}

TClipboardHold::~TClipboardHold() {
  Release();
}

void TClipboardHold::Release() {
  if (Open) CloseClipboard();
  // Cleared so that the destructor does not close the clipboard again after an early Release.
  Open = false;
}

std::string ReadFileBytes(const std::string& path) {
  // Binary, so that line ends arrive as they are in the file. A file that is missing reads as
  // empty.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write shows up here too, since the stream keeps its error state; the flush
  // brings out what was still buffered.
  return static_cast<bool>(out.flush());
}

}  // namespace e2e
