// Runs inside vel32.exe: answers the driver's queries (see Probe.h).
#include "Probe.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

namespace {

HINSTANCE Module;

// The popup of `menu` (at any depth) that holds command `id`, and its position.
HMENU FindPopup(HMENU menu, UINT id, int& position, HMENU& owner) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (!sub) continue;
    const int subCount = GetMenuItemCount(sub);
    for (int j = 0; j < subCount; ++j) {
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
  if (!popup) return;
  // As when the user opens the popup: the program runs its enablers now.
  SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
               MAKELPARAM(position, FALSE));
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
    const LRESULT length = LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, i, 0));
    if (length < static_cast<LRESULT>(sizeof text)) {
      SendMessageA(bar, SB_GETTEXTA, i, reinterpret_cast<LPARAM>(text));
    }
    std::snprintf(block.Texts[i], ProbeTextSize, "%s", text);
    block.TextCount = static_cast<LONG>(i + 1);
  }
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam) {
  static const UINT query = RegisterWindowMessageA(ProbeQueryMessage);
  MSG* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && removal == PM_REMOVE && message->message == query) {
    char name[64];
    std::snprintf(name, sizeof name, ProbeBlockName, GetCurrentProcessId());
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    if (mapping) {
      void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TProbeBlock));
      if (view) {
        TProbeBlock block;
        std::memset(&block, 0, sizeof block);
        if (message->wParam == ProbeMenuState) {
          AnswerMenuState(message->hwnd, static_cast<UINT>(message->lParam), block);
        } else if (message->wParam == ProbeStatusTexts) {
          AnswerStatusTexts(reinterpret_cast<HWND>(message->lParam), block);
        }
        std::memcpy(view, &block, sizeof block);
        UnmapViewOfFile(view);
      }
      CloseHandle(mapping);
    }
    std::snprintf(name, sizeof name, ProbeDoneName, GetCurrentProcessId());
    HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    if (done) {
      SetEvent(done);
      CloseHandle(done);
    }
    // The program itself never sees the query.
    message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace

HHOOK InstallProbe(DWORD threadId) {
  return SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, Module, threadId);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Module = instance;
  return TRUE;
}
