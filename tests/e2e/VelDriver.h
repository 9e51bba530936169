// Drives the real vel32.exe from outside, as a user would: starts it with a
// document, finds its windows, clicks, types, reads what it shows, answers
// its message boxes and closes it. Also the settings key it reads and
// writes, and a screenshot of its window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct TProbeBlock;

namespace e2e {

// How long the program may take for any one step under Wine.
constexpr DWORD StepTimeout = 15000;
// How long one read of a window's text may take while a caller polls.
constexpr DWORD TextReadTimeout = 1000;

// Polls `condition` every few milliseconds until it holds or `timeout` runs out.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeout = StepTimeout);

// vel32.exe as a path this process can start: from VEL32_EXE, a Unix path
// under Wine becomes its Z: form. Empty when the variable is not set.
std::string VelExePath();
// The working folder with a trailing backslash.
std::string WorkingFolder();

std::string WindowText(HWND window, DWORD timeout = StepTimeout);
std::string ClassName(HWND window);
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window);
bool operator==(const RECT& a, const RECT& b);
std::string ToString(const RECT& rect);

// A message box or dialog of the program, and what it says.
struct TBox {
  HWND Window = nullptr;
  std::string Caption;
  std::string Text;  // the message text, or the dialog's first static
};

// The running program.
class TVelProcess {
public:
  TVelProcess() = default;
  // Ends a program that is still running, so that a failed test leaves nothing behind.
  ~TVelProcess();
  TVelProcess(const TVelProcess&) = delete;
  TVelProcess& operator=(const TVelProcess&) = delete;

  // Starts vel32.exe with the arguments (each quoted), in `folder` when one
  // is given, else in this program's working folder. False with `error`.
  bool Start(const std::vector<std::string>& arguments, std::string& error,
             const std::string& folder = "");
  DWORD ProcessId() const { return Info.dwProcessId; }
  HANDLE Process() const { return Info.hProcess; }

  // The main window: the process's visible top-level window with a menu.
  HWND WaitMainWindow(DWORD timeout = StepTimeout);
  HWND Frame() const { return MainWindow; }
  // The view's controls, found below the main window by control id.
  HWND List() const;
  HWND Editor() const;
  // The client (view) window, the tool bar and the status bar: direct
  // children of the main window; null when there is none.
  HWND View() const;
  HWND ToolBar() const;
  HWND StatusBar() const;

  // Waits until the main window shows `caption` and its list holds `count` items.
  bool WaitShown(const std::string& caption, int count, DWORD timeout = StepTimeout);

  // Visible dialogs and message boxes of the program (class #32770).
  std::vector<TBox> Boxes() const;
  // Waits for a box whose caption is `caption`; an empty result on timeout.
  TBox WaitBox(const std::string& caption, DWORD timeout = StepTimeout);
  // Presses the box's button with that id, as a click on it would.
  bool Press(const TBox& box, int buttonId);

  // The list: count, selection, and a click on item `index`.
  int ItemCount() const;
  int Selection() const;
  bool ClickItem(int index);
  // A key pressed in the list (VK_DOWN, VK_END...).
  void ListKey(UINT virtualKey);
  // Characters typed into the editor.
  void Type(const std::string& text);
  std::string EditorText() const;
  // The editor's selection: start and end.
  std::pair<int, int> EditorSelection() const;

  // A command as the menu sends it.
  void Command(UINT commandId);
  // A key pressed with modifiers held (ProbeShift, ProbeControl, ProbeAlt of
  // probe/Probe.h) in the program's focus window, through its message loop.
  bool Key(UINT virtualKey, WORD modifiers = 0);
  // Drops files on the main window as the shell does.
  bool DropFiles(const std::vector<std::string>& paths);
  // The program's window with the keyboard focus, and its class and id for
  // failure messages.
  HWND FocusWindow() const;
  std::string DescribeFocus() const;
  // The titles the list shows, top to bottom; empty when unreadable.
  std::vector<std::string> Titles();
  // A double-click on item `index`.
  bool DoubleClickItem(int index);
  void SetEditorSelection(int start, int end);
  bool EditorReadOnly() const;

  // A dialog's controls.
  static std::string ItemText(const TBox& box, int id);
  static bool SetItemText(const TBox& box, int id, const std::string& text);
  static bool ItemEnabled(const TBox& box, int id);
  static bool ItemChecked(const TBox& box, int id);
  // Clicks a button or check box of the dialog, as the mouse would.
  static bool Click(const TBox& box, int id);
  // Fills the edit `id` of the dialog with `text` and presses `buttonId`.
  bool Answer(const TBox& box, int id, const std::string& text, int buttonId);

  // The status bar's gadget texts, left to right, read inside the program;
  // empty when the bar cannot be read.
  std::vector<std::string> StatusTexts();
  // Menu command state (MF_GRAYED ...) as the program's enablers set it
  // when the popup opens; -1 when the command is not in the menu.
  int MenuState(UINT commandId);
  bool MenuEnabled(UINT commandId) { return MenuState(commandId) == MF_ENABLED; }
  // Tool-bar button state by command; -1 when there is no such button.
  int ToolButtonEnabled(UINT commandId) const;
  // The size of the tool bar's pictures and of those of its disabled
  // buttons, read inside the program; zero when there is no tool bar.
  std::pair<SIZE, SIZE> ToolBarImageSizes();

  // The font a window of the program shows its text in: face and height,
  // "<system font>" without one of its own; empty when unreadable.
  std::string WindowFont(HWND window);

  // The commands of the main window's menu and of the tool bar's buttons,
  // in order, read inside the program; empty when unreadable.
  std::vector<UINT> MenuCommands();
  std::vector<UINT> ToolBarCommands();
  // The tool bar's own control (the bar may be a window around it); null
  // without one.
  HWND ToolBarControl() const;

  // WM_DPICHANGED to the main window, as when it moves to a monitor of
  // that resolution, with the rectangle the system would suggest.
  bool SendDpiChanged(unsigned dpi, const RECT& suggested);
  // What the control gets from WM_CTLCOLOR* of its kind, read inside the
  // program: text and background colours and the brush's colour.
  struct TControlColours {
    COLORREF Text = 0;
    COLORREF Background = 0;
    COLORREF Brush = 0;
  };
  bool ControlColours(HWND control, TControlColours& colours);
  // The status bar's message: its text, how wide it is in the bar's font
  // and the width it is shown in; false when the bar cannot be read.
  struct TMessageFit {
    std::string Text;
    int Needed = 0;
    int Shown = 0;
  };
  bool MessageFit(TMessageFit& fit);
  // The tool bar control's client rectangle and each button's place in it.
  struct TButtonPlace {
    UINT Command = 0;
    RECT Place = {0, 0, 0, 0};
  };
  std::vector<TButtonPlace> ToolBarPlaces(RECT& client);

  // Sends WM_CLOSE to the main window.
  void Close();
  // Waits for the program to end; false on timeout.
  bool WaitExit(DWORD& exitCode, DWORD timeout = StepTimeout);
  bool Running() const;

  // The texts of every box still open, for failure messages.
  std::string DescribeBoxes() const;

private:
  HWND FindChildById(int id) const;
  // `request`, when given, is what the probe reads before it answers.
  bool Probe(WPARAM query, LPARAM argument, ::TProbeBlock& block,
             const ::TProbeBlock* request = nullptr);

  PROCESS_INFORMATION Info = {};
  HWND MainWindow = nullptr;
  HHOOK ProbeHook = nullptr;
};

// The program's settings key, HKCU\Software\Fenmoor\Vel\1.0, and the key of
// the earlier release it falls back to.
extern const char* const SettingsKey;
extern const char* const LegacySettingsKey;
// Deletes both keys with everything in them.
void ResetSettings();
bool ReadSetting(const char* name, std::string& value);
bool ReadSetting(const char* name, DWORD& value);
void WriteSetting(const char* name, const std::string& value);
void WriteSetting(const char* name, DWORD value);

// Writes what the screen shows of the window into a 24-bit BMP file.
bool SaveWindowBitmap(HWND window, const std::string& path, std::string& error);
// What the screen shows of the window's client area, as 0x00RRGGBB pixels,
// top row first; empty when it cannot be read.
struct TPixels {
  int Width = 0;
  int Height = 0;
  std::vector<DWORD> Colours;
};
TPixels CaptureClient(HWND window);
// Makes the window paint all of its client area afresh now, as when
// another window has covered it.
void RepaintWhole(HWND window);

// What a stretch of the screen shows: its commonest colour (the
// background) and, of the colours there, the one that stands out most from
// it (the text, where there is any), with their contrast (WCAG 2).
struct TShownColours {
  COLORREF Background = 0;
  COLORREF Text = 0;
  double Contrast = 1.0;
};
// Rows top to bottom (bottom exclusive) of the captured pixels; all of
// them when bottom is 0.
TShownColours ShownColours(const TPixels& pixels, int top = 0, int bottom = 0);
double ContrastOf(COLORREF first, COLORREF second);
// Whether white text reads better on the colour than black.
bool IsDark(COLORREF colour);
std::string ColourText(COLORREF colour);

// The clipboard, from this process: what the program put there, and text
// for it to paste. This process opens it for a hidden window of its own.
bool PutClipboardText(const std::string& text);
bool EmptyClipboardNow();
// False when the clipboard holds no text (or cannot be opened).
bool TakeClipboardText(std::string& text);
// Keeps the clipboard open, so that the program cannot open it.
class TClipboardHold {
public:
  TClipboardHold();
  ~TClipboardHold();
  TClipboardHold(const TClipboardHold&) = delete;
  TClipboardHold& operator=(const TClipboardHold&) = delete;
  bool Held() const { return Open; }
  void Release();

private:
  bool Open = false;
};

// Whole files.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace e2e
