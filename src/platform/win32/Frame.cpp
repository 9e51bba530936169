/*
 * Runs top-level windows that keep one client window, and in the decorated kind a stack of bars,
 * fitted to their client area. Size, resolution and content changes end in the virtual Layout: the
 * decorated frame places its bars first, then the base gives the client what ClientArea leaves.
 * Clients and bars can be deleted from outside, so stored pointers are checked against the list of
 * children before use. The menu and icons belong to the frame and outlive its window. Hints
 * replace the status text for a while, with the replaced text kept until RestoreHint.
 */
#include "platform/win32/Frame.h"

#include <algorithm>

#include "platform/win32/Dpi.h"
#include "platform/win32/Gadgets.h"
#include "platform/win32/Theme.h"

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* client)
    : TWindow(parent, title), Client(client) {
  // Keeps EvEraseBkgnd, which fills the whole client area, from painting over the client and the
  // bars.
  Attr.Style |= WS_CLIPCHILDREN;
  if (Client) Client->SetParent(this);
}

TFrameWindow::~TFrameWindow() {
  // The window goes while the HandleMessage of this class still applies: on WM_DESTROY it detaches
  // the menu, which is then destroyed once, below. Left to the base destructor, the system would
  // destroy the attached menu with the window.
  Destroy();
  if (Menu) ::DestroyMenu(Menu);
  if (BigIcon) ::DestroyIcon(BigIcon);
  if (SmallIcon) ::DestroyIcon(SmallIcon);
}

bool TFrameWindow::AssignMenu(int resourceId) {
  HMENU menu = ::LoadMenuA(GetModuleInstance(), MAKEINTRESOURCEA(resourceId));
  if (!menu) return false;
  HMENU old = Menu;
  Menu = menu;
  // True only while the window holds Menu. Without a window the menu waits for SetupWindow to
  // attach it.
  MenuAttached = false;
  if (Handle) {
    MenuAttached = ::SetMenu(Handle, Menu) != FALSE;
    ::DrawMenuBar(Handle);
  }
  if (old) ::DestroyMenu(old);  // SetMenu does not destroy the menu it replaces
  return true;
}

bool TFrameWindow::SetAcceleratorTable(int resourceId) {
  HACCEL table = ::LoadAcceleratorsA(GetModuleInstance(), MAKEINTRESOURCEA(resourceId));
  if (!table) return false;
  // Tables loaded from resources are freed by the system, so the frame has nothing to destroy,
  // whichever overload set the table.
  Accelerators = table;
  return true;
}

bool TFrameWindow::SetIcon(int resourceId) {
  // Kept so that the icons can be loaded again at another resolution.
  IconId = resourceId;
  return LoadIcons();
}

// Loads both icons before touching the old ones. When neither loads, the old pair stays in use;
// when one does, the other becomes null. The window gets the new handles before the old are
// destroyed, so it does not hold a dead icon in between.
bool TFrameWindow::LoadIcons() {
  HINSTANCE instance = GetModuleInstance();
  const unsigned dpi = GetDpi();
  auto load = [&](int width, int height) {
    return static_cast<HICON>(::LoadImageA(instance, MAKEINTRESOURCEA(IconId), IMAGE_ICON,
                                           SystemMetricForDpi(width, dpi),
                                           SystemMetricForDpi(height, dpi), 0));
  };
  HICON big = load(SM_CXICON, SM_CYICON);
  HICON small = load(SM_CXSMICON, SM_CYSMICON);
  if (!big && !small) return false;
  if (Handle) {
    ::SendMessageA(Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    ::SendMessageA(Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
  if (BigIcon) ::DestroyIcon(BigIcon);
  if (SmallIcon) ::DestroyIcon(SmallIcon);
  BigIcon = big;
  SmallIcon = small;
  return true;
}

TWindow* TFrameWindow::GetClientWindow() const {
  // A deleted child has taken itself out of the children.
  const auto& children = GetChildren();
  // Client may point to a deleted object, so it is only compared here, never followed. Other
  // methods get the client through this one for the same reason.
  return std::find(children.begin(), children.end(), Client) != children.end() ? Client : nullptr;
}

TWindow* TFrameWindow::SetClientWindow(TWindow* client) {
  TWindow* previous = GetClientWindow();
  if (client == previous) return previous;
  if (previous && previous->GetHandle()) previous->Show(SW_HIDE);
  Client = client;
  if (Client) {
    Client->SetParent(this);
    if (Handle) {
      if (!Client->GetHandle()) Client->Create();
      if (Client->GetHandle()) {
        Client->Show(SW_SHOWNA);
        // Only the active frame passes the focus on; otherwise a change of client in the
        // background would take it from the window in use.
        if (::GetActiveWindow() == Handle) Client->SetFocus();
      }
    }
  }
  Layout();
  return previous;
}

bool TFrameWindow::PreProcessMsg(MSG& message) {
  // The frame's accelerators come before the base's handling, and a message translated here goes
  // no further.
  if (Accelerators && Handle && ::TranslateAcceleratorA(Handle, Accelerators, &message))
    return true;
  return TWindow::PreProcessMsg(message);
}

RECT TFrameWindow::ClientArea() {
  return GetClientRect();
}

void TFrameWindow::Layout() {
  TWindow* client = GetClientWindow();
  if (!Handle || !client || !client->GetHandle()) return;
  RECT area = ClientArea();
  client->Move(area.left, area.top, area.right - area.left, area.bottom - area.top);
}

void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  // A menu assigned before the window existed, or detached from an earlier window, is attached
  // now.
  if (Menu) MenuAttached = ::SetMenu(Handle, Menu) != FALSE;
  // The icons were loaded before the frame knew its monitor.
  if (IconId && GetDpi() != SystemDpi()) LoadIcons();
  // SetIcon before creation had no window to send the icons to.
  if (BigIcon) ::SendMessageA(Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon));
  if (SmallIcon)
    ::SendMessageA(Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon));
  FollowColours();
  Layout();
}

bool TFrameWindow::EvEraseBkgnd(HDC dc) {
  const RECT client = GetClientRect();
  ::FillRect(dc, &client, Theme().Brush(Theme().GetPalette().Face));
  return true;
}

bool TFrameWindow::EvDpiChanged(unsigned dpi, const RECT& suggested) {
  // The base goes first, since LoadIcons asks for the frame's resolution and Layout for its client
  // area.
  TWindow::EvDpiChanged(dpi, suggested);
  if (IconId) LoadIcons();
  Layout();
  return true;
}

bool TFrameWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
    // While the frame is being deactivated the focus is still on its child. EvSetFocus gives it
    // back when the frame gets the focus again.
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle, focus)) SavedFocus = focus;
  }
  // Keep the menu for a later window; the system would destroy it with this one.
  if (message == WM_DESTROY && MenuAttached) {
    ::SetMenu(Handle, nullptr);
    // SetupWindow sets it again when the frame gets another window.
    MenuAttached = false;
  }
  return TWindow::HandleMessage(message, wParam, lParam, result);
}

bool TFrameWindow::EvSize(unsigned sizeType, int /*width*/, int /*height*/) {
  // A minimized window has an empty client area; a layout then would squeeze the client and the
  // bars to nothing.
  if (sizeType != SIZE_MINIMIZED) Layout();
  return false;
}

bool TFrameWindow::EvSetFocus(HWND /*lostFocus*/) {
  // The child may have been destroyed or moved to another parent since it was remembered; then the
  // client gets the focus instead.
  if (SavedFocus && ::IsWindow(SavedFocus) && ::IsChild(Handle, SavedFocus)) {
    ::SetFocus(SavedFocus);
    return true;
  }
  TWindow* client = GetClientWindow();
  if (client && client->GetHandle() && client->IsVisible()) {
    client->SetFocus();
    return true;
  }
  return false;
}

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const char* title, TWindow* client,
                                 bool trackMenuSelection)
    : TFrameWindow(parent, title, client), TrackMenuSelection(trackMenuSelection) {}

TDecoratedFrame::~TDecoratedFrame() {
  // The bars go first, while they can still reach this frame.
  Bars.clear();
  // Bars holds plain pointers to objects that OwnedBars deletes, so it is emptied before them.
  OwnedBars.clear();
  // The base destructor calls Destroy too, but by then the overrides of this class no longer
  // apply.
  Destroy();
}

void TDecoratedFrame::Adopt(std::unique_ptr<TWindow> bar) {
  if (!bar) return;
  bar->SetParent(this);
  OwnedBars.push_back(std::move(bar));
}

void TDecoratedFrame::Insert(TWindow& bar, TLocation location) {
  // A bar already in the layout keeps its place, even if another edge is asked for.
  if (IsInserted(bar)) return;
  bar.SetParent(this);
  Bars.push_back(TBarSlot{&bar, location});
  if (Handle) {
    if (!bar.GetHandle()) bar.Create();
    if (bar.GetHandle()) bar.Show(SW_SHOWNA);
  }
  Layout();
}

bool TDecoratedFrame::Remove(TWindow& bar) {
  auto found = std::find_if(Bars.begin(), Bars.end(),
                            [&bar](const TBarSlot& slot) { return slot.Bar == &bar; });
  if (found == Bars.end()) return false;
  Bars.erase(found);
  if (bar.GetHandle()) bar.Show(SW_HIDE);
  Layout();
  return true;
}

bool TDecoratedFrame::IsInserted(const TWindow& bar) const {
  return std::any_of(Bars.begin(), Bars.end(),
                     [&bar](const TBarSlot& slot) { return slot.Bar == &bar; });
}

namespace {
int HeightOf(const TWindow& window) {
  RECT rect = window.GetWindowRect();
  return rect.bottom - rect.top;
}
}  // namespace

// Compares addresses with the list of children and does not follow them, as a slot may point to a
// deleted bar. Run it before going through Bars in a method that uses the objects.
void TDecoratedFrame::ForgetDeletedBars() {
  const auto& children = GetChildren();
  Bars.erase(std::remove_if(Bars.begin(), Bars.end(),
                            [&children](const TBarSlot& slot) {
                              return std::find(children.begin(), children.end(), slot.Bar) ==
                                     children.end();
                            }),
             Bars.end());
}

// Takes the bars' present heights off the client area, so it has to run after PlaceBars. With a
// client area 600 high, a top bar of 30 and a bottom bar of 20, the client gets 30 to 580. In a
// frame too low for its bars the area ends up empty, not negative.
RECT TDecoratedFrame::ClientArea() {
  ForgetDeletedBars();
  RECT area = GetClientRect();
  for (const TBarSlot& slot : Bars) {
    if (!slot.Bar->GetHandle()) continue;
    if (slot.Location == Top)
      area.top += HeightOf(*slot.Bar);
    else
      area.bottom -= HeightOf(*slot.Bar);
  }
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

void TDecoratedFrame::Layout() {
  if (!Handle) return;
  // Moving a bar can bring a call back here, as TControlBar does when it wraps to another height.
  // The inner call just leaves a mark, and the outer loop makes another pass, three at most, so
  // two bars cannot keep each other going forever.
  if (LayingOut) {
    LayoutAgain = true;
    return;
  }
  LayingOut = true;
  // A bar that wraps to another height asks again; twice more is plenty.
  for (int pass = 0; pass < 3; ++pass) {
    LayoutAgain = false;
    PlaceBars();
    TFrameWindow::Layout();
    if (!LayoutAgain) break;
  }
  LayingOut = false;
}

// Bars at the top stack downwards in the order of insertion and those at the bottom upwards, so
// the first bottom bar lies lowest.
void TDecoratedFrame::PlaceBars() {
  ForgetDeletedBars();
  // Bars owned but taken out of the layout stay hidden (they were created
  // visible with the frame).
  for (const auto& bar : OwnedBars)
    if (bar->GetHandle() && !IsInserted(*bar) && bar->IsVisible()) bar->Show(SW_HIDE);
  RECT client = GetClientRect();
  int width = client.right - client.left;
  int top = client.top;
  int bottom = client.bottom;
  for (const TBarSlot& slot : Bars) {
    if (!slot.Bar->GetHandle()) continue;
    const int height = HeightOf(*slot.Bar);
    if (slot.Location == Top) {
      slot.Bar->Move(0, top, width, height);
      // At its new width a tool bar may wrap to another height.
      top += HeightOf(*slot.Bar);
    } else {
      // Placed by the height it had before the move. If the new width changes that height, the
      // bar's call to Layout brings another pass, which puts it right.
      slot.Bar->Move(0, bottom - height, width, height);
      bottom -= HeightOf(*slot.Bar);
    }
  }
}

bool TDecoratedFrame::IdleAction(long idleCount) {
  bool more = false;
  ForgetDeletedBars();
  // Goes through a copy, because a bar's idle work may insert or remove bars and so invalidate the
  // iterators of Bars.
  std::vector<TBarSlot> bars = Bars;
  for (const TBarSlot& slot : bars)
    if (slot.Bar->GetHandle() && slot.Bar->IdleAction(idleCount)) more = true;
  // The base stands on the left of the ||, so it runs even when a bar has asked for more.
  return TFrameWindow::IdleAction(idleCount) || more;
}

TStatusBar* TDecoratedFrame::GetStatusBar() const {
  const auto& children = GetChildren();
  for (const TBarSlot& slot : Bars) {
    // A const method cannot drop dead slots, so it skips them. The dynamic_cast below would read
    // the deleted object.
    if (std::find(children.begin(), children.end(), slot.Bar) == children.end()) continue;
    if (auto* bar = dynamic_cast<TStatusBar*>(slot.Bar)) return bar;
  }
  return nullptr;
}

std::string TDecoratedFrame::GetCommandText(unsigned id) const {
  if (HintLoader) return HintLoader(id);
  // Texts from the string table are cut to 255 characters; a missing string gives an empty one.
  char text[256];
  int length = ::LoadStringA(GetModuleInstance(), id, text, sizeof text);
  return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

std::string TDecoratedFrame::HintPart(const std::string& text) {
  // "Open a file\nOpen" gives "Open a file" here and "Open" from TooltipPart. Without a newline
  // the whole text is the hint and the tooltip is empty.
  return text.substr(0, text.find('\n'));
}

std::string TDecoratedFrame::TooltipPart(const std::string& text) {
  size_t newline = text.find('\n');
  return newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

void TDecoratedFrame::ShowHint(unsigned id) {
  ShowHintText(HintPart(GetCommandText(id)));
}

void TDecoratedFrame::ShowHintText(const std::string& text) {
  TStatusBar* bar = GetStatusBar();
  if (!bar) return;
  // Only the first hint saves the status text. Passing from one button to the next would otherwise
  // save the first hint as the text to restore.
  if (!HintShown) {
    SavedStatusText = bar->GetText();
    HintShown = true;
  }
  // The hint takes the whole bar, so that it is read to its end.
  bar->SetHintMode(true);
  bar->SetText(text);
  if (bar->GetHandle()) bar->UpdateWindow();
}

void TDecoratedFrame::RestoreHint() {
  if (!HintShown) return;
  // Cleared even when the status bar is gone, so the next hint saves the text afresh.
  HintShown = false;
  if (TStatusBar* bar = GetStatusBar()) {
    bar->SetHintMode(false);
    bar->SetText(SavedStatusText);
  }
}

bool TDecoratedFrame::EvMenuSelect(unsigned item, unsigned flags, HMENU menu) {
  if (!TrackMenuSelection) return false;
  // The system announces a closed menu with all flag bits set and no menu handle.
  if (flags == 0xFFFF && !menu) {  // the menu closed
    RestoreHint();
    return true;
  }
  std::string text;
  // For a popup, item is its position in the menu and not a command id.
  if (flags & MF_POPUP) {
    // A popup's hint belongs to the number just below its first command.
    HMENU popup = ::GetSubMenu(menu, static_cast<int>(item));
    UINT first = popup ? ::GetMenuItemID(popup, 0) : static_cast<UINT>(-1);
    // A popup that begins with command 101 takes its hint from string 100. An id of 0 has no
    // number below it, and -1 means there is no first item or that it opens a popup itself.
    if (first != 0 && first != static_cast<UINT>(-1)) text = HintPart(GetCommandText(first - 1));
  } else if (!(flags & MF_SEPARATOR) && item != 0) {
    text = HintPart(GetCommandText(item));
  }
  // An empty text is shown too, so a separator blanks the bar instead of leaving the last item's
  // hint.
  ShowHintText(text);
  return true;
}

bool TDecoratedFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Also covers a menu loop that ends without the closing WM_MENUSELECT; a second RestoreHint does
  // nothing.
  if (message == WM_EXITMENULOOP && TrackMenuSelection) RestoreHint();
  return TFrameWindow::HandleMessage(message, wParam, lParam, result);
}
