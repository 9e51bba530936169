/*
 * Ties window handles to TWindow objects and turns window messages into virtual handler calls. A
 * window of our own class reaches its object through GWLP_USERDATA, one of another class through a
 * map and a replaced window procedure; both ways end in ReceiveMessage, which calls HandleMessage
 * and then the default processing if nothing handled the message. Exceptions from handlers are
 * reported there and do not pass through Windows. Commands travel along a chain from the focus up
 * to the top-level window and then to the application. The handle is bound before setup runs and
 * let go at WM_NCDESTROY, so an object can outlive its window.
 */
#include "platform/win32/Window.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/win32/Application.h"

namespace {

HINSTANCE ModuleInstance = nullptr;

void ShowExceptionBox(const char* message) {
  TApplication* app = TApplication::Current();
  const char* caption = app ? app->GetName().c_str() : "Error";
  ::MessageBoxA(nullptr, message, caption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

// Not null: SetExceptionReporter puts the message box back when it is given null.
TExceptionReporter Reporter = ShowExceptionBox;

// Windows of other classes that we subclassed; our own windows keep their
// object in GWLP_USERDATA instead.
std::unordered_map<HWND, TWindow*>& SubclassedWindows() {
  static std::unordered_map<HWND, TWindow*> windows;
  return windows;
}

// The object whose window CreateWindowEx is making right now, for messages
// that reach the parent before the new window is bound (WM_MEASUREITEM of an
// owner-drawn list box).
TWindow* CreatingWindow = nullptr;

// Passes an enabler's answers on to one item of a popup. Items are addressed by position, because
// a search by command would also go into submenus. A check state other than Checked clears the
// mark.
class TMenuItemEnabler : public TCommandEnabler {
public:
  TMenuItemEnabler(HMENU menu, unsigned position, unsigned id)
      : TCommandEnabler(id), Menu(menu), Position(position) {}
  void Enable(bool enable) override {
    ::EnableMenuItem(Menu, Position, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
    TCommandEnabler::Enable(enable);
  }
  void SetCheck(int check) override {
    ::CheckMenuItem(Menu, Position, MF_BYPOSITION | (check == Checked ? MF_CHECKED : MF_UNCHECKED));
    TCommandEnabler::SetCheck(check);
  }

private:
  HMENU Menu;
  unsigned Position;
};

// The coordinates are signed: with the mouse captured, a point left of the window arrives as
// 0xFFFB and means -5, not 65531.
POINT PointFrom(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

HINSTANCE GetModuleInstance() {
  // Without a set instance this is the module of the program's executable, even when the code runs
  // in a DLL.
  return ModuleInstance ? ModuleInstance : ::GetModuleHandleA(nullptr);
}

void SetModuleInstance(HINSTANCE instance) {
  ModuleInstance = instance;
}

TExceptionReporter SetExceptionReporter(TExceptionReporter reporter) {
  TExceptionReporter previous = Reporter;
  Reporter = reporter ? reporter : ShowExceptionBox;
  return previous;
}

// To be called from inside a catch block: the bare throw raises the current exception again to
// find its type, and ends the program if there is none.
void ReportCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    Reporter(error.what());
  } catch (...) {
    Reporter("Unknown exception");
  }
}

// WM_NCCREATE carries the object that Create passed in, and binds it before CreateWindowEx
// returns, so the handlers of WM_CREATE can already use Handle. A message that comes earlier finds
// no object and gets the default processing.
LRESULT CALLBACK VelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindow* object;
  if (message == WM_NCCREATE) {
    object = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (object) {
      object->Handle = window;
      ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
  } else {
    object = reinterpret_cast<TWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  }
  if (!object) return ::DefWindowProcA(window, message, wParam, lParam);
  return object->ReceiveMessage(message, wParam, lParam);
}

LRESULT CALLBACK VelSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& windows = SubclassedWindows();
  auto found = windows.find(window);
  if (found == windows.end()) return ::DefWindowProcA(window, message, wParam, lParam);
  return found->second->ReceiveMessage(message, wParam, lParam);
}

// The parent lists its children but does not own them: its destructor merely clears their Parent.
TWindow::TWindow(TWindow* parent, const char* title) : Parent(parent), Title(title ? title : "") {
  if (parent) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    parent->Children.push_back(this);
  } else {
    Attr.Style = WS_OVERLAPPEDWINDOW;
  }
}

// By now the derived parts are gone, so messages sent by Destroy reach this class's handlers
// alone. A derived class that needs its own handlers or members during destruction has to call
// Destroy in its own destructor, as TStatusBar does.
TWindow::~TWindow() {
  Destroy();
  if (Handle) Detach();
  if (Parent) {
    auto& siblings = Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // Keeps children that live longer from reaching into this object's list when they are destroyed.
  for (TWindow* child : Children) child->Parent = nullptr;
}

TWindow* TWindow::FromHandle(HWND window) {
  if (!window) return nullptr;
  auto& windows = SubclassedWindows();
  auto found = windows.find(window);
  if (found != windows.end()) return found->second;
  // GWLP_USERDATA is trusted to hold a TWindow only under our own procedure; other classes may
  // keep something else there.
  if (::GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(VelWindowProc))
    return reinterpret_cast<TWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  return nullptr;
}

// Create overwrites the procedure, the name and the instance afterwards, so an override decides on
// style, cursor, background and the like. A system colour stands for a brush when 1 is added to
// its index.
void TWindow::GetWindowClass(WNDCLASSA& windowClass) const {
  windowClass.style = CS_DBLCLKS;
  windowClass.hInstance = GetModuleInstance();
  windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
}

// Does nothing if the window exists, and fails if there is a parent whose window does not. Failure
// leaves the object usable for another attempt.
bool TWindow::Create() {
  if (Handle) return true;
  HWND parentHandle = Parent ? Parent->Handle : nullptr;
  if (Parent && !parentHandle) return false;

  HINSTANCE instance = GetModuleInstance();
  const char* className = GetClassName();
  WNDCLASSA info{};
  bool ownClass;
  // A class already known is either one registered here before or a foreign one such as a system
  // control. Since a name is registered once, GetWindowClass is asked only for the first window of
  // that name.
  if (::GetClassInfoA(instance, className, &info)) {
    ownClass = info.lpfnWndProc == VelWindowProc;
  } else {
    WNDCLASSA windowClass{};
    GetWindowClass(windowClass);
    windowClass.lpfnWndProc = VelWindowProc;
    windowClass.lpszClassName = className;
    windowClass.hInstance = instance;
    if (!::RegisterClassA(&windowClass)) return false;
    ownClass = true;
  }

  // For a child window the menu argument of CreateWindowEx carries the control's number instead.
  HMENU idOrMenu =
      (Attr.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(Attr.Id)) : nullptr;
  // Creation nests: a window's setup creates its children inside this very call. The outer value
  // is put back so that the parent's creation goes on with its own object.
  TWindow* outer = CreatingWindow;
  CreatingWindow = this;
  HWND window =
      ::CreateWindowExA(Attr.ExStyle, className, Title.c_str(), Attr.Style, Attr.X, Attr.Y, Attr.W,
                        Attr.H, parentHandle, idOrMenu, instance, ownClass ? this : nullptr);
  CreatingWindow = outer;
  // The object was bound during WM_NCCREATE; comparing the handles makes sure it is still bound
  // now that creation is over.
  if (ownClass) return window && Handle == window;
  if (!window) return false;
  // A foreign class knows nothing of the object, so it is bound only after its WM_CREATE has
  // passed; Attach therefore runs the setup itself.
  if (!Attach(window)) {
    ::DestroyWindow(window);
    return false;
  }
  return true;
}

// Takes over an existing window of another class. The handle and the map entry must be in place
// before the procedure is replaced, because VelSubclassProc finds the object through the map. If
// the setup throws, the exception is reported and the control gets its own procedure back; the
// control itself is not destroyed.
bool TWindow::Attach(HWND control) {
  if (Handle || !control) return false;
  Handle = control;
  SubclassedWindows()[control] = this;
  Attr.Id = ::GetDlgCtrlID(control);
  PreviousProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(VelSubclassProc)));
  try {
    SetupDone = true;
    SetupWindow();
  } catch (...) {
    ReportCurrentException();
    Detach();
    return false;
  }
  return true;
}

void TWindow::Detach() {
  ReleaseHandle();
}

// Makes the window known to FromHandle without replacing its procedure, so PreviousProc stays as
// it is.
void TWindow::BindHandle(HWND window) {
  Handle = window;
  SubclassedWindows()[window] = this;
}

// Undoes whichever binding was made and can be called twice. Afterwards the object is ready for
// another Create or Attach, since SetupDone is cleared too.
void TWindow::ReleaseHandle() {
  if (!Handle) return;
  if (PreviousProc) {
    // If someone else subclassed the window after us, putting the older procedure back would cut
    // theirs out, so it is left alone.
    if (::GetWindowLongPtrA(Handle, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(VelSubclassProc))
      ::SetWindowLongPtrA(Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviousProc));
    PreviousProc = nullptr;
  }
  auto& windows = SubclassedWindows();
  auto found = windows.find(Handle);
  // The entry is removed only if it is still this object's own.
  if (found != windows.end() && found->second == this) {
    windows.erase(found);
  } else if (::GetWindowLongPtrA(Handle, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    ::SetWindowLongPtrA(Handle, GWLP_USERDATA, 0);
  }
  Handle = nullptr;
  SetupDone = false;
}

void TWindow::Destroy() {
  // Handle is not cleared here: DestroyWindow sends WM_NCDESTROY before it returns, and that
  // releases it.
  if (Handle) ::DestroyWindow(Handle);
}

// Moves the object between the children lists, and the window with it when both windows exist. A
// null parent changes the lists alone.
void TWindow::SetParent(TWindow* parent) {
  if (parent == Parent) return;
  if (Parent) {
    auto& siblings = Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  Parent = parent;
  if (Parent) Parent->Children.push_back(this);
  if (Handle && Parent && Parent->Handle) ::SetParent(Handle, Parent->Handle);
}

// Looks at direct children only and answers the first match.
TWindow* TWindow::ChildWithId(int id) const {
  for (TWindow* child : Children)
    if (child->Attr.Id == id) return child;
  return nullptr;
}

std::string TWindow::GetCaption() const {
  if (!Handle) return Title;
  int length = ::GetWindowTextLengthA(Handle);
  // One more character for the terminating zero: for a caption of 4, the buffer holds 5 and is cut
  // back to the 4 copied. The announced length can be larger than the text, so the copied count
  // decides.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = ::GetWindowTextA(Handle, &text[0], length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

void TWindow::SetCaption(const std::string& caption) {
  // Kept also without a window, so that Create can use it.
  Title = caption;
  if (Handle) ::SetWindowTextA(Handle, caption.c_str());
}

RECT TWindow::GetClientRect() const {
  RECT rect{0, 0, 0, 0};
  if (Handle) ::GetClientRect(Handle, &rect);
  return rect;
}

RECT TWindow::GetWindowRect() const {
  RECT rect{0, 0, 0, 0};
  if (Handle) ::GetWindowRect(Handle, &rect);
  return rect;
}

// The first refusal ends the round, so later children are not asked. Children without a window
// have no say.
bool TWindow::CanClose() {
  for (TWindow* child : Children)
    if (child->Handle && !child->CanClose()) return false;
  return true;
}

bool TWindow::PreProcessMsg(MSG& /*message*/) {
  return false;
}

bool TWindow::IdleAction(long /*idleCount*/) {
  return false;
}

// An override has to call this, or the children get no windows.
void TWindow::SetupWindow() {
  CreateChildren();
}

void TWindow::CreateChildren() {
  // A child may add or remove siblings while it is created.
  std::vector<TWindow*> children = Children;
  for (TWindow* child : children) {
    // The copy may still hold a child that has been deleted meanwhile. Its pointer is compared
    // with the current list before it is followed.
    if (std::find(Children.begin(), Children.end(), child) == Children.end()) continue;
    // The exception makes the parent's setup fail as well: in WM_CREATE, ReceiveMessage answers -1
    // and creation is called off; in Attach, the control is let go.
    if (child->AutoCreate && !child->Handle && !child->Create())
      throw std::runtime_error("A child window could not be created.");
  }
}

// The windows a command is offered to, innermost first: from the focus up to just below the
// top-level window, then the top-level window's client window, that window itself, and this one.
// With the focus in an edit inside a view, the edit comes first, then the view. Windows without an
// object are skipped, and each object appears once. If the focus lies under another top-level
// window, the walk starts here instead.
std::vector<TWindow*> TWindow::CommandChain() {
  std::vector<TWindow*> chain;
  auto add = [&chain](TWindow* window) {
    if (window && std::find(chain.begin(), chain.end(), window) == chain.end())
      chain.push_back(window);
  };
  if (!Handle) {
    add(this);
    return chain;
  }
  HWND top = ::GetAncestor(Handle, GA_ROOT);
  HWND focus = ::GetFocus();
  HWND start = (focus && (focus == top || ::IsChild(top, focus))) ? focus : Handle;
  for (HWND window = start; window && window != top; window = ::GetParent(window))
    add(FromHandle(window));
  if (TWindow* topWindow = FromHandle(top)) {
    add(topWindow->GetClientWindow());
    add(topWindow);
  }
  add(this);
  return chain;
}

// Stops at the first taker and touches no further window of the chain, as handling a command may
// have destroyed some. The application comes last, and only if the main window is in the chain, so
// a separate window's commands do not reach it.
bool TWindow::RouteCommand(unsigned id) {
  std::vector<TWindow*> chain = CommandChain();
  for (TWindow* target : chain)
    if (target->EvCommand(id)) return true;
  TApplication* app = TApplication::Current();
  if (app && !chain.empty() && app->GetMainWindow() &&
      std::find(chain.begin(), chain.end(), app->GetMainWindow()) != chain.end())
    return app->EvCommand(id);
  return false;
}

// Follows the same path as RouteCommand, so that the state of a menu item is decided where the
// command itself would arrive.
bool TWindow::RouteCommandEnable(TCommandEnabler& enabler) {
  std::vector<TWindow*> chain = CommandChain();
  for (TWindow* target : chain) {
    target->EvCommandEnable(enabler);
    if (enabler.Handled) return true;
  }
  TApplication* app = TApplication::Current();
  if (app && app->GetMainWindow() &&
      std::find(chain.begin(), chain.end(), app->GetMainWindow()) != chain.end()) {
    app->EvCommandEnable(enabler);
  }
  return enabler.Handled;
}

// True even when closing is refused; otherwise the default processing would destroy the window.
// The main window asks the application, other windows ask themselves and their children.
bool TWindow::EvClose() {
  TApplication* app = TApplication::Current();
  bool mayClose = (app && app->GetMainWindow() == this) ? app->CanClose() : CanClose();
  if (mayClose) Destroy();
  return true;
}

bool TWindow::EvInitMenuPopup(HMENU popup, unsigned /*index*/, bool systemMenu) {
  if (systemMenu) return false;
  // An enabler may rebuild part of the popup (the recent files), so the
  // count is taken afresh for every item.
  for (int position = 0; position < ::GetMenuItemCount(popup); ++position) {
    UINT id = ::GetMenuItemID(popup, position);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separator or submenu
    TMenuItemEnabler enabler(popup, static_cast<unsigned>(position), id);
    RouteCommandEnable(enabler);
  }
  return false;  // the default or previous procedure still sees the popup
}

// Runs the handlers for a caller that does the default processing itself; result counts only when
// the answer is true.
bool TWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  bool handled = false;
  try {
    handled = HandleMessage(message, wParam, lParam, result);
  } catch (...) {
    ReportCurrentException();
    handled = false;
  }
  if (message == WM_NCDESTROY) ReleaseHandle();
  return handled;
}

LRESULT TWindow::ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied before any handler runs, because afterwards the object, and its members with it, may be
  // gone.
  HWND window = Handle;
  WNDPROC previous = PreviousProc;
  LRESULT result = 0;
  bool handled = false;
  try {
    handled = HandleMessage(message, wParam, lParam, result);
  } catch (...) {
    ReportCurrentException();
    // Answering -1 makes CreateWindowEx destroy the window and return null, so a half set up
    // window does not remain.
    if (message == WM_CREATE) return -1;
    handled = false;
  }
  // A handler may have deleted this object (and with it, its window).
  if (FromHandle(window) != this) {
    // From here on no member may be touched. If the window outlived its object, the message still
    // goes to the procedure noted above.
    if (handled) return result;
    if (!::IsWindow(window)) return 0;
    return previous ? ::CallWindowProcA(previous, window, message, wParam, lParam)
                    : ::DefWindowProcA(window, message, wParam, lParam);
  }
  if (!handled) {
    try {
      result = DefaultProcessing(message, wParam, lParam);
    } catch (...) {
      ReportCurrentException();
    }
  }
  // WM_NCDESTROY is the last message a window gets. The release comes after the default
  // processing, which still needs Handle and PreviousProc.
  if (message == WM_NCDESTROY) ReleaseHandle();
  return result;
}

LRESULT TWindow::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
  if (PreviousProc) return ::CallWindowProcA(PreviousProc, Handle, message, wParam, lParam);
  return ::DefWindowProcA(Handle, message, wParam, lParam);
}

bool TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      // The flag is set before the setup runs, so a setup already begun is not started a second
      // time.
      if (!SetupDone) {
        SetupDone = true;
        SetupWindow();
      }
      return false;
    case WM_CLOSE:
      return EvClose();
    case WM_DESTROY: {
      CleanupWindow();
      bool handled = EvDestroy();
      TApplication* app = TApplication::Current();
      // The end of the main window ends the program's message loop.
      if (app && app->GetMainWindow() == this) ::PostQuitMessage(0);
      return handled;
    }
    case WM_QUERYENDSESSION: {
      TApplication* app = TApplication::Current();
      // Windows other than the main one leave the question to the default processing, which agrees
      // to the end of the session.
      if (!app || app->GetMainWindow() != this) return false;
      result = app->CanClose() ? TRUE : FALSE;
      return true;
    }
    case WM_COMMAND: {
      unsigned id = LOWORD(wParam);
      unsigned code = HIWORD(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      bool handled;
      // A control's message goes to EvChildNotify first, and only an unhandled click goes on as a
      // command. An edit field's EN_CHANGE thus stops here, while a button numbered 101 acts like
      // a menu item 101. Menus and accelerators send no control handle and are routed at once.
      if (control) {
        handled = EvChildNotify(id, code, control);
        if (!handled && code == BN_CLICKED) handled = RouteCommand(id);
      } else {
        handled = RouteCommand(id);
      }
      if (handled) result = 0;
      return handled;
    }
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      return header && EvNotify(static_cast<unsigned>(header->idFrom), *header, result);
    }
    case WM_SIZE:
      return EvSize(static_cast<unsigned>(wParam), LOWORD(lParam), HIWORD(lParam));
    case WM_MOVE:
      // Positions are signed, unlike sizes: a window left of the primary screen has a negative x.
      return EvMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    case WM_PAINT:
      return EvPaint();
    case WM_ERASEBKGND:
      if (!EvEraseBkgnd(reinterpret_cast<HDC>(wParam))) return false;
      result = 1;
      return true;
    case WM_SETFOCUS:
      return EvSetFocus(reinterpret_cast<HWND>(wParam));
    case WM_KILLFOCUS:
      return EvKillFocus(reinterpret_cast<HWND>(wParam));
    case WM_LBUTTONDOWN:
      return EvLButtonDown(static_cast<unsigned>(wParam), PointFrom(lParam));
    case WM_LBUTTONUP:
      return EvLButtonUp(static_cast<unsigned>(wParam), PointFrom(lParam));
    case WM_LBUTTONDBLCLK:
      return EvLButtonDblClk(static_cast<unsigned>(wParam), PointFrom(lParam));
    case WM_RBUTTONDOWN:
      return EvRButtonDown(static_cast<unsigned>(wParam), PointFrom(lParam));
    case WM_RBUTTONUP:
      return EvRButtonUp(static_cast<unsigned>(wParam), PointFrom(lParam));
    case WM_MOUSEMOVE:
      return EvMouseMove(static_cast<unsigned>(wParam), PointFrom(lParam));
    case WM_SETCURSOR:
      if (!EvSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam)))
        return false;
      // TRUE tells Windows that the cursor is set; otherwise the default processing would go on to
      // choose one.
      result = TRUE;
      return true;
    case WM_KEYDOWN:
      return EvKeyDown(static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
    case WM_CHAR:
      return EvChar(static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
    case WM_TIMER:
      return EvTimer(static_cast<unsigned>(wParam));
    case WM_DROPFILES:
      return EvDropFiles(reinterpret_cast<HDROP>(wParam));
    case WM_DRAWITEM: {
      DRAWITEMSTRUCT* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // Windows asks the owner to draw, and the owner passes the request to the control's object.
      // For a menu, hwndItem is a menu handle and not a window, so the item stays with this
      // object.
      TWindow* target = item->CtlType == ODT_MENU ? this : FromHandle(item->hwndItem);
      if (!target || !target->EvDrawItem(*item)) return false;
      result = TRUE;
      return true;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      TWindow* target = this;
      if (item->CtlType != ODT_MENU) {
        // Unlike the drawing request, this one has just the control's number, so the window is
        // looked up by it. During creation that finds no object yet, and CreatingWindow steps in
        // if parent and number match.
        target = FromHandle(::GetDlgItem(Handle, static_cast<int>(item->CtlID)));
        if (!target && CreatingWindow && CreatingWindow->Parent == this &&
            CreatingWindow->Attr.Id == static_cast<int>(item->CtlID))
          target = CreatingWindow;
      }
      if (!target || !target->EvMeasureItem(*item)) return false;
      result = TRUE;
      return true;
    }
    case WM_INITMENUPOPUP:
      if (!EvInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam) != 0))
        return false;
      result = 0;
      return true;
    case WM_MENUSELECT:
      if (!EvMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)))
        return false;
      result = 0;
      return true;
    default:
      return HandleDisplayMessage(message, wParam, lParam, result);
  }
}
