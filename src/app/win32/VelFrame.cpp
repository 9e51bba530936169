/*
 * Runs the program's main window and passes document work out through handlers that its owner
 * sets; one that is not set is skipped. SetupWindow starts the clock and then the timer, whose
 * messages come back through HandleMessage to TimerMessage, where the clock decides whether an
 * autosave is due. The window's moves and sizes are kept in the global MainWindowRect in screen
 * pixels, which FramePlacement and StoredPlacement convert from and to the stored form.
 * EditorConfig must be loaded before the frame is made, since the constructor takes the colours
 * from it.
 */
#include "app/win32/VelFrame.h"

#include "app/win32/AppHelp.h"
#include "config/UserConfig.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Theme.h"
#include "resources/resource.h"
#include "sys/Sys.h"
#include "timer/Timer.h"

namespace {

const char AppName[] = "Vel";

TScreenRect ToScreen(const URect& rect) {
  return TScreenRect{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

URect ToURect(const TScreenRect& rect) {
  return URect{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

// Any value but 1 and 2 follows Windows, so an unset or out-of-range setting still gives a usable
// mode.
TColourMode ColourModeOf(std::int32_t setting) {
  return setting == 1   ? TColourMode::Light
         : setting == 2 ? TColourMode::Dark
                        : TColourMode::FollowWindows;
}

}  // namespace

URect FramePlacement(const URect& stored) {
  const TScreenRect screen = StoredToScreen(ToScreen(stored), Monitors());
  return ToURect(screen.IsEmpty() ? FirstWindowRect(WorkAreaAtMouse()) : screen);
}

// An all-zero rectangle means that no placement is known; it is passed through unconverted so that
// it keeps that meaning.
URect StoredPlacement(const URect& screen) {
  if (screen == URect{}) return screen;
  return ToURect(ScreenToStored(ToScreen(screen), Monitors()));
}

// Registered at the first call and remembered. RegisterWindowMessage gives 0 when it fails, which
// HandleMessage has to allow for.
UINT VelTimerMessage() {
  static const UINT message = RegisterWindowMessageA("VelTimerMessage");
  return message;
}

TVelFrame::TVelFrame(TWindow* parent, const char* title)
    : TDecoratedFrame(parent, title, nullptr, true) {
  // Registered before any window exists, so the number is the same for the
  // whole run.
  VelTimerMessage();
  // The settings are loaded: every window opens in the colours chosen.
  Theme().SetMode(ColourModeOf(EditorConfig.Colours));
}

bool TVelFrame::EvCommand(unsigned id) {
  if (id < CM_COLOURS_WINDOWS || id > CM_COLOURS_DARK) return TDecoratedFrame::EvCommand(id);
  // The setting is the command's distance from CM_COLOURS_WINDOWS, so the command numbers must
  // stay in step with ColourModeOf: the first stores 0 (follow Windows), the next 1 (light), the
  // one after 2 (dark).
  EditorConfig.Colours = static_cast<std::int32_t>(id - CM_COLOURS_WINDOWS);
  Theme().SetMode(ColourModeOf(EditorConfig.Colours));
  FollowColoursEverywhere();
  return true;
}

bool TVelFrame::EvCommandEnable(TCommandEnabler& enabler) {
  const unsigned id = enabler.GetId();
  if (id < CM_COLOURS_WINDOWS || id > CM_COLOURS_DARK)
    return TDecoratedFrame::EvCommandEnable(enabler);
  enabler.Enable(true);
  const bool chosen = EditorConfig.Colours == static_cast<std::int32_t>(id - CM_COLOURS_WINDOWS);
  enabler.SetCheck(chosen ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
  return true;
}

TVelFrame::~TVelFrame() {
  Timer.reset();
  // Cleared only while it still points here, so that another frame that has since taken over the
  // indicators keeps them.
  if (ProgramIndicators == this) ProgramIndicators = nullptr;
}

void TVelFrame::SetDocTitle(const char* title, int index) {
  if (index < 0) return;
  if (title && *title)
    SetCaption(std::string(title) + " - " + AppName);
  else
    SetCaption(AppName);
}

TControlBar* TVelFrame::InsertToolBar(std::unique_ptr<TControlBar> bar) {
  ToolBar = Insert(std::move(bar), Top);
  return ToolBar;
}

TStatusBar* TVelFrame::InsertStatusBar(std::unique_ptr<TStatusBar> bar) {
  StatusBarWindow = Insert(std::move(bar), Bottom);
  return StatusBarWindow;
}

void TVelFrame::SetIndicatorGadgets(TTextGadget* position, TTextGadget* encryption,
                                    TTextGadget* readOnly, TTextGadget* modified) {
  PositionGadget = position;
  EncryptionGadget = encryption;
  ReadOnlyGadget = readOnly;
  ModifiedGadget = modified;
  // From here on the indicator texts come to this frame, so the gadgets are stored first.
  ProgramIndicators = this;
}

// Returning early when nothing changes spares a needless layout. A bar taken out is still reached
// through the frame's own pointer, which is how it can be put back later.
void TVelFrame::ShowBar(TWindow* bar, TLocation location, bool show) {
  if (!bar || IsInserted(*bar) == show) return;
  if (show)
    Insert(*bar, location);
  else
    Remove(*bar);
  Layout();
}

void TVelFrame::ShowToolBar(bool show) {
  ShowBar(ToolBar, Top, show);
}

void TVelFrame::ShowStatusBar(bool show) {
  ShowBar(StatusBarWindow, Bottom, show);
}

void TVelFrame::ShowTooltips(bool show) {
  if (ToolBar) ToolBar->EnableTooltips(show);
}

// Without a gadget the text is dropped: so it is before SetIndicatorGadgets and again after
// CleanupWindow.
void TVelFrame::SetGadgetText(TTextGadget* gadget, const std::string& text) {
  if (gadget) gadget->SetText(text);
}

void TVelFrame::SetPositionText(const std::string& text) {
  SetGadgetText(PositionGadget, text);
}

void TVelFrame::SetEncryptionText(const std::string& text) {
  SetGadgetText(EncryptionGadget, text);
}

void TVelFrame::SetReadOnlyText(const std::string& text) {
  SetGadgetText(ReadOnlyGadget, text);
}

void TVelFrame::SetModifiedText(const std::string& text) {
  SetGadgetText(ModifiedGadget, text);
}

void TVelFrame::SetupWindow() {
  TDecoratedFrame::SetupWindow();
  // Handle is valid only once the base class has set the window up.
  CentreMessageBoxesOver(Handle);
  Schedule.Start(sys::Now(), EditorConfig.SavePeriod);
  Timer = std::make_unique<TMsgTimer>(TimerPeriod, this, VelTimerMessage());
  Timer->Start();
}

void TVelFrame::CleanupWindow() {
  // The gadgets go with the status bar; the view must not write into them.
  if (ProgramIndicators == this) ProgramIndicators = nullptr;
  // A text that still arrives after this finds no gadget and is ignored by SetGadgetText.
  PositionGadget = EncryptionGadget = ReadOnlyGadget = ModifiedGadget = nullptr;
  Timer.reset();
  CentreMessageBoxesOver(nullptr);
  TDecoratedFrame::CleanupWindow();
}

bool TVelFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Had the registration failed, the number would be 0, which is also WM_NULL; without the second
  // test every such message would count as a timer tick.
  if (message == VelTimerMessage() && message != 0) {
    TimerMessage();
    result = 1;
    return true;
  }
  if (Help) {
    switch (message) {
      case WM_COMMAND:
        // A command from a menu, a key or the tool bar (which sends its
        // buttons' as the menu does), not a control's notice. In
        // context-help mode it becomes a request for its help.
        if (lParam == 0 && Help->TakeCommand(LOWORD(wParam))) {
          result = 0;
          return true;
        }
        break;
      case WM_ENTERIDLE:
        // Dialogs send WM_ENTERIDLE as well; only a menu's idle time concerns the help.
        if (wParam == MSGF_MENU) Help->MenuIdle();
        break;
      case WM_INITMENU:
        Help->MenuOpening();
        break;
      case WM_HELP: {
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        // Help asked for a window or control, or for an item without a positive number, goes on to
        // the base class.
        if (info && info->iContextType == HELPINFO_MENUITEM && info->iCtrlId > 0) {
          Help->MenuItemHelp(static_cast<unsigned>(info->iCtrlId));
          result = TRUE;
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return TDecoratedFrame::HandleMessage(message, wParam, lParam, result);
}

bool TVelFrame::EvSettingChange(unsigned /*action*/, const char* section) {
  if (SettingsHandler) SettingsHandler(section);
  return false;  // the default procedure sees it too
}

void TVelFrame::TimerMessage() {
  // The settings are read afresh at each tick, so a change to autosave or its period reaches the
  // clock without restarting the timer.
  const TFrameClock::TDue due =
      Schedule.Tick(sys::Now(), EditorConfig.Autosave, EditorConfig.SavePeriod);
  if (due.Autosave && AutosaveHandler) AutosaveHandler();
}

void TVelFrame::RememberPlacement() {
  // A minimised or maximised window leaves the last normal rectangle in place, so the next run
  // does not open at the size of an icon or of the whole screen.
  if (!Handle || IsIconic(Handle) || IsZoomed(Handle)) return;
  const RECT rect = GetWindowRect();
  MainWindowRect = URect{rect.left, rect.top, rect.right, rect.bottom};
}

// Only the first of several dropped files opens: one document at a time.
bool TVelFrame::EvDropFiles(HDROP drop) {
  std::string path;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    char first[MAX_PATH] = "";
    if (DragQueryFileA(drop, 0, first, sizeof first) > 0) path = first;
  }
  // Frees the drop's memory, even when no name was read. The path has been copied by now, so the
  // handler can take its time over opening the file.
  DragFinish(drop);
  if (!path.empty() && OpenHandler) OpenHandler(path);
  return true;
}

bool TVelFrame::EvMove(int x, int y) {
  // Moves also arrive while the window is minimised or maximised; RememberPlacement sorts those
  // out itself.
  RememberPlacement();
  return TDecoratedFrame::EvMove(x, y);
}

bool TVelFrame::EvSize(unsigned sizeType, int width, int height) {
  if (sizeType == SIZE_RESTORED) RememberPlacement();
  return TDecoratedFrame::EvSize(sizeType, width, height);
}
