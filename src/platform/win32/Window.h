// TWindow: the owning window object every window and control of the program
// derives from. It creates its window (or takes over a control that a dialog
// created), reaches itself from the window handle without a global map for
// its own classes, unpacks messages into typed handlers, routes commands
// along the focus chain and destroys its window when it goes.
#pragma once

#include <windows.h>

// Needs windows.h first; a separate block keeps clang-format from sorting it up.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/Command.h"
#include "platform/Scaling.h"

// The module that holds the program's resources (string table, bitmaps,
// menus). The executable unless set otherwise.
HINSTANCE GetModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// Called with a short description when a handler throws; the exception stops
// at the window procedure. The default shows a stop-icon message box.
using TExceptionReporter = void (*)(const char* message);
// Answers the previous reporter.
TExceptionReporter SetExceptionReporter(TExceptionReporter reporter);
// Reports the exception being handled; call only inside a catch block.
void ReportCurrentException();

struct TWindowAttr {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = CW_USEDEFAULT;
  int Y = CW_USEDEFAULT;
  int W = CW_USEDEFAULT;
  int H = CW_USEDEFAULT;
  // Control identifier of a child window.
  int Id = 0;
};

// Begins painting in the constructor and ends it in the destructor.
class TPaintDC {
public:
  explicit TPaintDC(HWND window) : Window(window) { Dc = BeginPaint(window, &Info); }
  ~TPaintDC() { EndPaint(Window, &Info); }
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  operator HDC() const { return Dc; }
  const RECT& PaintRect() const { return Info.rcPaint; }
  bool Erase() const { return Info.fErase != FALSE; }

private:
  HWND Window;
  PAINTSTRUCT Info;
  HDC Dc;
};

class TWindow : public TCommandTarget {
public:
  // A child window (WS_CHILD | WS_VISIBLE) when parent is given, otherwise
  // an overlapped top-level window. The parent does not own the object.
  explicit TWindow(TWindow* parent, const char* title = nullptr);
  // Destroys the window if it still exists. Handlers run during that
  // destruction see only the TWindow part; a derived class whose handlers
  // must see it calls Destroy in its own destructor.
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // Creates the window from Attr and the title. A window class of our own
  // (GetClassName not yet registered, or registered by us) is registered on
  // demand; a class of the system or of another library (EDIT, LISTBOX, a
  // common control) is created and then subclassed. Children marked to be
  // created with their parent are created in SetupWindow. False on failure.
  bool Create();
  // Takes over a window created elsewhere (a dialog's control): subclasses it
  // so that its messages reach the typed handlers, then runs SetupWindow.
  bool Attach(HWND control);
  // Gives a subclassed window its previous procedure back and lets it go.
  void Detach();
  // DestroyWindow; the object stays and can create its window again.
  void Destroy();

  HWND GetHandle() const { return Handle; }
  operator HWND() const { return Handle; }
  // The object for a window handle; null when the window is none of ours.
  static TWindow* FromHandle(HWND window);

  TWindow* GetParent() const { return Parent; }
  // Before creation, or to move a created window under another parent.
  void SetParent(TWindow* parent);
  const std::vector<TWindow*>& GetChildren() const { return Children; }
  TWindow* ChildWithId(int id) const;
  bool CreateWithParent() const { return AutoCreate; }
  void SetCreateWithParent(bool autoCreate) { AutoCreate = autoCreate; }

  std::string GetCaption() const;
  void SetCaption(const std::string& caption);

  // Thin wrappers; each works on the window and answers the API's result.
  bool Show(int showCommand) { return ::ShowWindow(Handle, showCommand) != FALSE; }
  bool IsVisible() const { return Handle && ::IsWindowVisible(Handle); }
  bool Move(int x, int y, int width, int height, bool repaint = true) {
    return ::MoveWindow(Handle, x, y, width, height, repaint) != FALSE;
  }
  RECT GetClientRect() const;
  RECT GetWindowRect() const;
  bool Invalidate(bool erase = true) { return ::InvalidateRect(Handle, nullptr, erase) != FALSE; }
  bool UpdateWindow() { return ::UpdateWindow(Handle) != FALSE; }
  HWND SetFocus() { return ::SetFocus(Handle); }
  bool EnableWindow(bool enable) { return ::EnableWindow(Handle, enable) != FALSE; }
  bool IsEnabled() const { return ::IsWindowEnabled(Handle) != FALSE; }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(Handle, message, wParam, lParam);
  }
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageA(Handle, message, wParam, lParam) != FALSE;
  }
  bool SetTimer(UINT_PTR id, UINT milliseconds) {
    return ::SetTimer(Handle, id, milliseconds, nullptr) != 0;
  }
  bool KillTimer(UINT_PTR id) { return ::KillTimer(Handle, id) != FALSE; }
  void SetWindowFont(HFONT font, bool redraw = true) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  }

  // Sends WM_CLOSE, which asks CanClose before the window goes.
  void CloseWindow() { SendMessage(WM_CLOSE); }
  // True when the window and all its children may close.
  virtual bool CanClose();

  // Runs the command along the chain: the focus window and its parents, the
  // top-level window's client, the top-level window, and the application when
  // the top-level window is the main window. The focus chain is used when the
  // focus lies inside this window's top-level window; otherwise the chain
  // starts at this window. True when a target carried the command out.
  bool RouteCommand(unsigned id);
  // Asks the same chain; true when a target answered.
  bool RouteCommandEnable(TCommandEnabler& enabler);
  // The window that fills a frame; none for a plain window.
  virtual TWindow* GetClientWindow() const { return nullptr; }

  // Sees a message before it is translated and dispatched; true when the
  // window consumed it. The application asks the target window and its
  // parents, innermost first.
  virtual bool PreProcessMsg(MSG& message);
  // Idle-time work (enabling tool-bar buttons); true when more is wanted.
  virtual bool IdleAction(long idleCount);

  // The resolution the window is shown at, in dots per inch: a top-level
  // window's own, which WM_DPICHANGED changes; a child's is its top-level
  // window's. Lengths of 96-dot pixels at this resolution.
  unsigned GetDpi() const;
  int Scaled(int pixelsAt96) const { return ScaleToDpi(pixelsAt96, GetDpi()); }
  // A top-level window: brings itself and its children to the program's
  // colours (platform/win32/Theme.h) when they changed since it last did.
  void FollowColours();

  TWindowAttr Attr;

protected:
  // The window class this object's window uses, and how to register it.
  virtual const char* GetClassName() const { return "VelWindow"; }
  virtual void GetWindowClass(WNDCLASSA& windowClass) const;

  // Runs once the window exists (inside WM_CREATE for our classes): creates
  // the children marked to be created with their parent. Overrides call the
  // base first. Throwing here makes Create fail.
  virtual void SetupWindow();
  // Runs when the window is being destroyed, before its children go.
  virtual void CleanupWindow() {}

  // The one message handler. Answers true with result set when the message
  // was handled; otherwise the window's default or previous procedure runs.
  // Overrides handle their own messages and pass the rest to the base.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The procedure that runs for messages nobody handled.
  virtual LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);
  // For subclasses of TWindow that have their own window procedure (dialogs):
  // binds the object to a window handle, which it then owns (FromHandle finds
  // it), and runs one message through HandleMessage with exceptions caught
  // and reported; on WM_NCDESTROY it lets the handle go afterwards. True
  // when the message was handled.
  void BindHandle(HWND window);
  bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Typed handlers: each answers whether it handled the message; an
  // unhandled message goes to the default procedure.
  virtual bool EvClose();
  virtual bool EvDestroy() { return false; }
  // WM_COMMAND from a control: its identifier, notification code and handle.
  // An unhandled BN_CLICKED runs as a command through RouteCommand.
  virtual bool EvChildNotify(unsigned /*id*/, unsigned /*code*/, HWND /*control*/) { return false; }
  virtual bool EvNotify(unsigned /*id*/, NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
  virtual bool EvSize(unsigned /*sizeType*/, int /*width*/, int /*height*/) { return false; }
  virtual bool EvMove(int /*x*/, int /*y*/) { return false; }
  // Use TPaintDC inside.
  virtual bool EvPaint() { return false; }
  virtual bool EvEraseBkgnd(HDC /*dc*/) { return false; }
  virtual bool EvSetFocus(HWND /*lostFocus*/) { return false; }
  virtual bool EvKillFocus(HWND /*gainingFocus*/) { return false; }
  virtual bool EvLButtonDown(unsigned /*modKeys*/, POINT /*point*/) { return false; }
  virtual bool EvLButtonUp(unsigned /*modKeys*/, POINT /*point*/) { return false; }
  virtual bool EvLButtonDblClk(unsigned /*modKeys*/, POINT /*point*/) { return false; }
  virtual bool EvRButtonDown(unsigned /*modKeys*/, POINT /*point*/) { return false; }
  virtual bool EvRButtonUp(unsigned /*modKeys*/, POINT /*point*/) { return false; }
  virtual bool EvMouseMove(unsigned /*modKeys*/, POINT /*point*/) { return false; }
  virtual bool EvSetCursor(HWND /*window*/, unsigned /*hitTest*/, unsigned /*mouseMessage*/) {
    return false;
  }
  virtual bool EvKeyDown(unsigned /*key*/, unsigned /*flags*/) { return false; }
  virtual bool EvChar(unsigned /*key*/, unsigned /*flags*/) { return false; }
  virtual bool EvTimer(unsigned /*timerId*/) { return false; }
  virtual bool EvDropFiles(HDROP /*drop*/) { return false; }
  // Sent to the parent and passed on to the child control they concern.
  virtual bool EvDrawItem(DRAWITEMSTRUCT& /*item*/) { return false; }
  virtual bool EvMeasureItem(MEASUREITEMSTRUCT& /*item*/) { return false; }
  // Asks the command chain about every command item of the opening popup,
  // then lets the default procedure see the message.
  virtual bool EvInitMenuPopup(HMENU popup, unsigned index, bool systemMenu);
  virtual bool EvMenuSelect(unsigned /*item*/, unsigned /*flags*/, HMENU /*menu*/) { return false; }
  // WM_DPICHANGED, to a top-level window moved to a monitor of another
  // resolution (or told so): the base takes the resolution, tells the
  // children (DpiChanged) and moves to the rectangle the system suggests.
  virtual bool EvDpiChanged(unsigned dpi, const RECT& suggested);
  // WM_SETTINGCHANGE: the action (SPI_*) and the section it names, if any.
  // A change of Windows' colours has been followed (FollowColours) first.
  virtual bool EvSettingChange(unsigned /*action*/, const char* /*section*/) { return false; }
  // WM_CTLCOLOR*: the colours of a control about to paint. Asked of the
  // control's own object first, then of the window it reports to; brush is
  // the background to answer.
  virtual bool EvCtlColor(HDC /*dc*/, HWND /*control*/, UINT /*message*/, HBRUSH& /*brush*/) {
    return false;
  }

  // A top-level window takes the resolution and tells its children.
  void TakeDpi(unsigned dpi);

  // Run in every window of ours below a top-level window whose resolution
  // or colours changed, parents before children. They do nothing here.
  virtual void DpiChanged(unsigned /*dpi*/) {}
  virtual void ColoursChanged() {}

  HWND Handle = nullptr;
  TWindow* Parent;
  std::string Title;

private:
  friend LRESULT CALLBACK VelWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK VelSubclassProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The messages of resolution and colour (platform/win32/WindowDisplay.cpp).
  bool HandleDisplayMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void NotifyDpiChanged(unsigned dpi);
  void NotifyColoursChanged();
  void CreateChildren();
  void ReleaseHandle();
  std::vector<TWindow*> CommandChain();

  std::vector<TWindow*> Children;
  WNDPROC PreviousProc = nullptr;
  bool AutoCreate = true;
  bool SetupDone = false;
  // A top-level window's resolution (0 until asked) and the colours it shows.
  mutable unsigned Dpi = 0;
  unsigned ColoursShown = 0;
};
