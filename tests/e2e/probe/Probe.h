// The in-process probe: a message hook that the driver installs on the
// program's user-interface thread, because Wine keeps menus and the status
// bar's texts out of reach of other processes. The driver posts a query
// message to a window of the program; the hook answers it from inside the
// program into a shared block named after the program's process id.
#pragma once

#include <windows.h>

// Registered message of a query; wParam is the query, lParam its argument.
constexpr const char* ProbeQueryMessage = "VelE2EProbeQuery";
// Shared block and done event, formatted with the program's process id.
constexpr const char* ProbeBlockName = "VelE2EProbeBlock-%lu";
constexpr const char* ProbeDoneName = "VelE2EProbeDone-%lu";

enum TProbeQuery : WPARAM {
  // The state of menu command lParam in the window's menu, after the window
  // has seen WM_INITMENUPOPUP for the popup that holds it.
  ProbeMenuState = 1,
  // The texts of the status bar lParam (a window handle), by SB_GETTEXT.
  ProbeStatusTexts = 2,
  // The titles of the title list lParam (a window handle): its items carry
  // pointers to the notes' title strings, readable only inside the program.
  ProbeListTitles = 3,
  // A key pressed in the window that has the keyboard focus, with the
  // modifiers held: lParam is the virtual key in the low word and the
  // ProbeShift/Control/Alt bits in the high word. The key goes through the
  // program's message loop (accelerators, the view's key filter) as typed.
  ProbeKey = 4,
  // Sent by the probe itself after a key: lets go of the modifiers again.
  ProbeReleaseKeys = 5,
  // Files dropped on the window lParam as the shell drops them: the driver
  // writes the paths into Texts and their number into TextCount first.
  ProbeDropFiles = 6,
  // The size of the pictures of the common tool bar lParam (a window
  // handle), and of its pictures for disabled buttons: image lists live in
  // the program's memory.
  ProbeToolBarImages = 7,
  // The font of the window lParam (a window handle), by WM_GETFONT: its face
  // name and height in Texts[0], "<system font>" without one. Font handles
  // mean nothing in another process.
  ProbeWindowFont = 8,
  // The commands of the window's menu, popups and their submenus in order,
  // separators and submenus left out; menus live in the program's memory.
  // The ids as decimal numbers separated by spaces, over as many Texts as
  // they need.
  ProbeMenuCommands = 9,
  // The commands of the buttons of the common tool bar lParam (a window
  // handle), left to right, separators left out; as ProbeMenuCommands.
  ProbeToolBarCommands = 10,
  // WM_DPICHANGED to the window lParam (a window handle), as the system
  // sends it when the window moves to a monitor of another resolution: the
  // driver writes the resolution into Number and the suggested rectangle
  // into Rect first. Wine never sends it by itself.
  ProbeDpiChanged = 11,
  // The colours the control lParam (a window handle) gets from the window
  // it reports to, by the WM_CTLCOLOR* message of its kind: its text and
  // background colours and its brush's colour in Colours[0..2].
  ProbeControlColours = 12,
  // The status bar lParam (a window handle): the width of its message text
  // in its font (SB_GETTEXT, WM_GETFONT) in Number and where it is shown
  // (SB_GETRECT of part 0) in Rect.
  ProbeMessageFit = 13,
  // The common tool bar lParam (a window handle): its client rectangle in
  // Rect and each button's place (TB_GETITEMRECT) in Texts, as
  // "id:left,top,right,bottom " entries.
  ProbeToolBarPlaces = 14,
};

enum : WORD { ProbeShift = 1, ProbeControl = 2, ProbeAlt = 4 };

constexpr int ProbeMaxTexts = 16;
constexpr int ProbeTextSize = 128;
constexpr int ProbeMaxTitles = 64;

struct TProbeBlock {
  LONG Found;  // 0 when the query found nothing to answer
  UINT MenuState;
  LONG TextCount;
  char Texts[ProbeMaxTexts][ProbeTextSize];
  LONG TitleCount;  // all items of the list, even beyond ProbeMaxTitles
  char Titles[ProbeMaxTitles][ProbeTextSize];
  SIZE ImageSize;          // of the tool bar's pictures
  SIZE DisabledImageSize;  // of its pictures for disabled buttons
  LONG Number;
  RECT Rect;
  COLORREF Colours[3];
};

// Exported by the DLL as "InstallProbe": installs the hook on a thread of
// another process; null on failure.
extern "C" __declspec(dllexport) HHOOK InstallProbe(DWORD threadId);
