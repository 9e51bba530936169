// Runs inside vel32.exe: answers the driver's queries (see Probe.h).
#include "Probe.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// This DLL's own handle, set by DllMain and needed by InstallProbe to tell Windows which module
// holds the hook procedure.
HINSTANCE Module;

// The popup of `menu` (at any depth) that holds command `id`, and its position.
HMENU FindPopup(HMENU menu, UINT id, int& position, HMENU& owner) {
  // An invalid menu gives -1 here, so the loop does not run and the search ends with null.
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (!sub) continue;
    const int subCount = GetMenuItemCount(sub);
    for (int j = 0; j < subCount; ++j) {
      // Only commands inside a popup count; one placed directly on the outermost menu is not
      // found. `position` is the index of the popup in its owner, not of the command: a command in
      // the second popup of the menu bar gives 1.
      if (!GetSubMenu(sub, j) && GetMenuItemID(sub, j) == id) {
        position = i;
        owner = menu;
        return sub;
      }
    }
    HMENU deeper = FindPopup(sub, id, position, owner);
    if (deeper) return deeper;
  }
  return nullptr;
}

void AnswerMenuState(HWND window, UINT id, TProbeBlock& block) {
  HMENU menu = GetMenu(window);
  int position = 0;
  HMENU owner = nullptr;
  HMENU popup = menu ? FindPopup(menu, id, position, owner) : nullptr;
  // Returning early leaves Found at 0, because the hook clears the block before each answer. The
  // other answers report failure in the same way.
  if (!popup) return;
  // As when the user opens the popup: the program runs its enablers now.
  SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
               MAKELPARAM(position, FALSE));
  // SendMessage returns only after the program has handled the popup, so this reads the updated
  // state. The value -1 means that the popup no longer holds the command.
  block.MenuState = GetMenuState(popup, id, MF_BYCOMMAND);
  block.Found = block.MenuState != static_cast<UINT>(-1);
}

void AnswerStatusTexts(HWND bar, TProbeBlock& block) {
  if (!IsWindow(bar)) return;
  const LRESULT parts = SendMessageA(bar, SB_GETPARTS, 0, 0);
  if (parts <= 0) return;
  block.Found = 1;
  for (LRESULT i = 0; i < parts && i < ProbeMaxTexts; ++i) {
    char text[1024] = "";
    // The low word is the length; the high word holds the drawing style and must be cut off before
    // the comparison.
    const LRESULT length = LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, i, 0));
    // SB_GETTEXTA takes no buffer size, so the length is checked first. A text of 1024 characters
    // or more is reported as empty instead of overrunning the buffer.
    if (length < static_cast<LRESULT>(sizeof text)) {
      SendMessageA(bar, SB_GETTEXTA, i, reinterpret_cast<LPARAM>(text));
    }
    std::snprintf(block.Texts[i], ProbeTextSize, "%s", text);
    block.TextCount = static_cast<LONG>(i + 1);
  }
}

void AnswerListTitles(HWND list, TProbeBlock& block) {
  if (!IsWindow(list)) return;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (count < 0) return;
  block.Found = 1;
  // The full count is reported even when the list has more than ProbeMaxTitles items, so a reader
  // must limit its own loop over Titles.
  block.TitleCount = static_cast<LONG>(count);
  for (LRESULT i = 0; i < count && i < ProbeMaxTitles; ++i) {
    // The program builds with the same compiler, so its strings are ours.
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, i, 0);
    // The item data is a pointer that means something only in this process, which is why the
    // titles are copied out here.
    const auto* title = reinterpret_cast<const std::string*>(data);
    std::snprintf(block.Titles[i], ProbeTextSize, "%s",
                  data != LB_ERR && title ? title->c_str() : "<no title>");
  }
}

// The keyboard state before a key was pressed, given back afterwards.
BYTE KeysBefore[256];

// These keys share their virtual codes with the numeric keypad; the extended bit in the key
// message marks the separate ones.
bool IsExtendedKey(UINT key) {
  switch (key) {
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
      return true;
    default:
      return false;
  }
}

// Turns the query message itself into the key-down, so that it meets the
// program's message loop with the modifiers held in the thread's key state
// (which is what accelerators and the key filter look at).
void PressKey(MSG& message, LPARAM argument, TProbeBlock& block) {
  const UINT key = LOWORD(argument);
  const WORD modifiers = HIWORD(argument);
  // The thread may have no focus window; the key then goes to the window the query was posted to.
  HWND target = GetFocus();
  if (!target) target = message.hwnd;
  // Saved for the ProbeReleaseKeys query posted below, which puts this state back.
  GetKeyboardState(KeysBefore);
  BYTE keys[256];
  std::memcpy(keys, KeysBefore, sizeof keys);
  // The high bit of a key's byte means that it is down. Modifiers set both the general and the
  // left-hand code, since a program may ask for either.
  const auto hold = [&keys](UINT code) { keys[code] = 0x80; };
  if (modifiers & ProbeShift) hold(VK_SHIFT), hold(VK_LSHIFT);
  if (modifiers & ProbeControl) hold(VK_CONTROL), hold(VK_LCONTROL);
  if (modifiers & ProbeAlt) hold(VK_MENU), hold(VK_LMENU);
  hold(key);
  SetKeyboardState(keys);
  const bool alt = (modifiers & ProbeAlt) != 0;
  // Bit 0 is a repeat count of 1 and the scan code starts at bit 16. Home, with scan code 0x47,
  // gives 0x00470001, and the extended bit 24 makes it 0x01470001. Bit 29 says that Alt is held.
  LPARAM keyData = 1 | (static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16);
  if (IsExtendedKey(key)) keyData |= 1 << 24;
  if (alt) keyData |= 1 << 29;
  message.hwnd = target;
  message.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  message.wParam = key;
  message.lParam = keyData;
  message.time = GetTickCount();
  // The two top bits mark a key that was down and is now released.
  PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, key,
               keyData | static_cast<LPARAM>(0xC0000000u));
  // Posted last, so the modifiers stay held until the key-down and key-up have been taken from the
  // queue.
  PostMessageA(target, RegisterWindowMessageA(ProbeQueryMessage), ProbeReleaseKeys, 0);
  block.Found = 1;
}

// Builds the shell's drop block in this process, where the program can
// read and free it, and posts it as the shell does.
void DropFiles(HWND window, const TProbeBlock& request, TProbeBlock& block) {
  std::string names;
  // Each name ends with a null and one more null ends the list: "a" and "b" become a, null, b,
  // null, null.
  for (LONG i = 0; i < request.TextCount && i < ProbeMaxTexts; ++i) {
    names += request.Texts[i];
    names += '\0';
  }
  names += '\0';
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
  if (!memory) return;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // The names start right after the header. The zeroed memory leaves fWide false, which marks them
  // as ANSI names.
  drop->pFiles = sizeof(DROPFILES);
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(memory);
  // Once posted, the block belongs to the receiver, which frees it with DragFinish. It is freed
  // here only when the post fails.
  if (!PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0)) {
    GlobalFree(memory);
    return;
  }
  block.Found = 1;
}

void AnswerToolBarImages(HWND toolBar, TProbeBlock& block) {
  if (!IsWindow(toolBar)) return;
  // A missing image list leaves the size at 0 by 0, while Found is still set for a valid window.
  auto size = [toolBar](UINT message, SIZE& size) {
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageA(toolBar, message, 0, 0));
    int width = 0, height = 0;
    if (images && ImageList_GetIconSize(images, &width, &height)) size = SIZE{width, height};
  };
  size(TB_GETIMAGELIST, block.ImageSize);
  size(TB_GETDISABLEDIMAGELIST, block.DisabledImageSize);
  block.Found = 1;
}

void AnswerWindowFont(HWND window, TProbeBlock& block) {
  if (!IsWindow(window)) return;
  // A null handle is no failure: it means that the control draws with the system font, which gets
  // a text of its own.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  LOGFONTA description{};
  if (font && GetObjectA(font, sizeof description, &description))
    std::snprintf(block.Texts[0], ProbeTextSize, "%s %ld", description.lfFaceName,
                  description.lfHeight);
  else
    std::snprintf(block.Texts[0], ProbeTextSize, "<system font>");
  block.TextCount = 1;
  block.Found = 1;
}

// Appends a command id to the block's texts, starting a new text when the
// current one is full.
void AddCommand(UINT id, TProbeBlock& block) {
  char number[16];
  std::snprintf(number, sizeof number, "%u ", id);
  // The sum must stay below ProbeTextSize to leave room for the ending null. With ProbeTextSize -
  // 4 characters present, the four of "101 " no longer fit and a new text starts. When all the
  // texts are used, further ids are dropped.
  if (block.TextCount == 0 ||
      std::strlen(block.Texts[block.TextCount - 1]) + std::strlen(number) >= ProbeTextSize) {
    if (block.TextCount == ProbeMaxTexts) return;
    ++block.TextCount;
  }
  // A new text is already an empty string, because the block was cleared, so appending works from
  // the first id on.
  std::strcat(block.Texts[block.TextCount - 1], number);
}

void AddMenuCommands(HMENU menu, TProbeBlock& block) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      AddMenuCommands(sub, block);
      continue;
    }
    const UINT id = GetMenuItemID(menu, i);
    // Separators have id 0, and -1 is what GetMenuItemID gives for an item without a command.
    if (id != 0 && id != static_cast<UINT>(-1)) AddCommand(id, block);
  }
}

void AnswerMenuCommands(HWND window, TProbeBlock& block) {
  HMENU menu = GetMenu(window);
  if (!menu) return;
  AddMenuCommands(menu, block);
  block.Found = 1;
}

void AnswerToolBarCommands(HWND toolBar, TProbeBlock& block) {
  if (!IsWindow(toolBar)) return;
  const LRESULT count = SendMessageA(toolBar, TB_BUTTONCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    TBBUTTON button{};
    if (!SendMessageA(toolBar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) continue;
    if (!(button.fsStyle & BTNS_SEP)) AddCommand(static_cast<UINT>(button.idCommand), block);
  }
  block.Found = 1;
}

// Appends a text to the block's texts, starting a new one when the current
// one is full.
void AddEntry(const char* entry, TProbeBlock& block) {
  // An entry is never split over two texts, so each text can be parsed alone.
  if (block.TextCount == 0 ||
      std::strlen(block.Texts[block.TextCount - 1]) + std::strlen(entry) >= ProbeTextSize) {
    if (block.TextCount == ProbeMaxTexts) return;
    ++block.TextCount;
  }
  std::strcat(block.Texts[block.TextCount - 1], entry);
}

void SendDpiChanged(HWND window, const TProbeBlock& request, TProbeBlock& block) {
  if (!IsWindow(window)) return;
  // The program receives a pointer to this copy, which stays valid because SendMessage waits for
  // the handler to finish.
  RECT suggested = request.Rect;
  // WM_DPICHANGED carries the value in both words of wParam: 144 is sent as 0x00900090.
  const WPARAM dpi = static_cast<WORD>(request.Number);
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  block.Found = 1;
}

void AnswerControlColours(HWND control, TProbeBlock& block) {
  if (!IsWindow(control)) return;
  char name[32] = "";
  GetClassNameA(control, name, sizeof name);
  const bool edit = lstrcmpiA(name, "Edit") == 0;
  const bool readOnly = (GetWindowLongA(control, GWL_STYLE) & ES_READONLY) != 0;
  // Picks the message that the control itself would send when painting. A disabled or read-only
  // edit asks its parent as a static control does, so only an editable one uses WM_CTLCOLOREDIT.
  UINT message = WM_CTLCOLORSTATIC;
  if (edit && IsWindowEnabled(control) && !readOnly) message = WM_CTLCOLOREDIT;
  if (lstrcmpiA(name, "ListBox") == 0) message = WM_CTLCOLORLISTBOX;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Unusual starting colours show whether the parent set its own: a text colour still at RGB(1, 2,
  // 3) was left alone.
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  const LRESULT brush = SendMessageA(GetParent(control), message, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(control));
  LOGBRUSH described{};
  // Without a brush the description stays zero and Found becomes 0, so the third colour then says
  // nothing.
  if (brush) GetObjectA(reinterpret_cast<HBRUSH>(brush), sizeof described, &described);
  block.Colours[0] = GetTextColor(dc);
  block.Colours[1] = GetBkColor(dc);
  block.Colours[2] = described.lbColor;
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  block.Found = brush != 0;
}

void AnswerMessageFit(HWND bar, TProbeBlock& block) {
  if (!IsWindow(bar)) return;
  char text[1024] = "";
  const LRESULT length = LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0));
  if (length < static_cast<LRESULT>(sizeof text))
    SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  HDC dc = GetDC(bar);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(bar, WM_GETFONT, 0, 0));
  // The text must be measured in the font the bar draws with, or its width could not be compared
  // with the rectangle of the first part.
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
  // The bar's font goes back out of the device context before the context is released.
  SelectObject(dc, old);
  ReleaseDC(bar, dc);
  block.Number = extent.cx;
  block.Found = SendMessageA(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&block.Rect)) != 0;
  std::snprintf(block.Texts[0], ProbeTextSize, "%s", text);
  block.TextCount = 1;
}

void AnswerToolBarPlaces(HWND toolBar, TProbeBlock& block) {
  if (!IsWindow(toolBar)) return;
  GetClientRect(toolBar, &block.Rect);
  const LRESULT count = SendMessageA(toolBar, TB_BUTTONCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    TBBUTTON button{};
    RECT place{};
    // Separators have no command to report, and TB_GETITEMRECT fails for hidden buttons, so
    // neither gets an entry.
    if (!SendMessageA(toolBar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) ||
        (button.fsStyle & BTNS_SEP) ||
        !SendMessageA(toolBar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&place)))
      continue;
    char entry[64];
    // A button with id 101 at the left edge could read "101:0,0,24,22 "; the space at the end
    // separates it from the next entry.
    std::snprintf(entry, sizeof entry, "%d:%ld,%ld,%ld,%ld ", button.idCommand, place.left,
                  place.top, place.right, place.bottom);
    AddEntry(entry, block);
  }
  block.Found = 1;
}

// Runs on the hooked thread whenever it takes a message from its queue. A query picks an answer by
// wParam, gets its input and leaves its result in the shared block, then signals the driver's
// event. As this is the program's own thread, the messages the answers send go straight to its
// window procedures.
LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam) {
  // Registering the same string gives the same number in every process, so the driver and this DLL
  // agree on the query.
  static const UINT query = RegisterWindowMessageA(ProbeQueryMessage);
  MSG* message = reinterpret_cast<MSG*>(lParam);
  // A peek that leaves the message in the queue also calls the hook; without the PM_REMOVE test
  // one query would be handled twice. The release query touches neither block nor event.
  if (code == HC_ACTION && removal == PM_REMOVE && message->message == query &&
      message->wParam == ProbeReleaseKeys) {
    SetKeyboardState(KeysBefore);
    message->message = WM_NULL;
  } else if (code == HC_ACTION && removal == PM_REMOVE && message->message == query) {
    bool keyPressed = false;
    char name[64];
    // The process id in the name keeps programs that run at the same time from sharing a block.
    std::snprintf(name, sizeof name, ProbeBlockName, GetCurrentProcessId());
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    if (mapping) {
      void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TProbeBlock));
      if (view) {
        TProbeBlock request;
        // Input and answer share the same memory, so the request is copied out before the answer
        // overwrites it.
        std::memcpy(&request, view, sizeof request);
        TProbeBlock block;
        // A clear block means that an unknown query, or an answer that gives up, is read as not
        // found.
        std::memset(&block, 0, sizeof block);
        if (message->wParam == ProbeMenuState) {
          AnswerMenuState(message->hwnd, static_cast<UINT>(message->lParam), block);
        } else if (message->wParam == ProbeStatusTexts) {
          AnswerStatusTexts(reinterpret_cast<HWND>(message->lParam), block);
        } else if (message->wParam == ProbeListTitles) {
          AnswerListTitles(reinterpret_cast<HWND>(message->lParam), block);
        } else if (message->wParam == ProbeDropFiles) {
          DropFiles(reinterpret_cast<HWND>(message->lParam), request, block);
        } else if (message->wParam == ProbeToolBarImages) {
          AnswerToolBarImages(reinterpret_cast<HWND>(message->lParam), block);
        } else if (message->wParam == ProbeWindowFont) {
          AnswerWindowFont(reinterpret_cast<HWND>(message->lParam), block);
        } else if (message->wParam == ProbeMenuCommands) {
          AnswerMenuCommands(message->hwnd, block);
        } else if (message->wParam == ProbeToolBarCommands) {
          AnswerToolBarCommands(reinterpret_cast<HWND>(message->lParam), block);
        } else if (message->wParam == ProbeDpiChanged) {
          SendDpiChanged(reinterpret_cast<HWND>(message->lParam), request, block);
        } else if (message->wParam == ProbeControlColours) {
          AnswerControlColours(reinterpret_cast<HWND>(message->lParam), block);
        } else if (message->wParam == ProbeMessageFit) {
          AnswerMessageFit(reinterpret_cast<HWND>(message->lParam), block);
        } else if (message->wParam == ProbeToolBarPlaces) {
          AnswerToolBarPlaces(reinterpret_cast<HWND>(message->lParam), block);
        } else if (message->wParam == ProbeKey) {
          PressKey(*message, message->lParam, block);
          // PressKey has rewritten the message, so this flag is what keeps the new key-down from
          // being blanked below.
          keyPressed = true;
        }
        std::memcpy(view, &block, sizeof block);
        UnmapViewOfFile(view);
      }
      CloseHandle(mapping);
    }
    std::snprintf(name, sizeof name, ProbeDoneName, GetCurrentProcessId());
    // Signalled after the answer is copied, so the driver can read it as soon as it wakes. This
    // happens even when the block could not be opened, so the driver is not left waiting.
    HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    if (done) {
      SetEvent(done);
      CloseHandle(done);
    }
    // The program itself never sees the query (only the key made of it).
    if (!keyPressed) message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace

// Hooking a thread of another process makes Windows load this DLL there. The result is null on
// failure; otherwise the caller keeps the handle to unhook later.
HHOOK InstallProbe(DWORD threadId) {
  return SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, Module, threadId);
}

// Runs in each process that loads the DLL, and each has its own copy of Module.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Module = instance;
  return TRUE;
}
