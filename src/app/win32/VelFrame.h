// TVelFrame: the main window. A decorated frame with the tool bar at the top,
// the status bar at the bottom and the open document's view as its client.
// It shows the document's name in its caption, remembers its normal-state
// rectangle in the settings, drives autosave from its 15-second timer,
// carries the view's status indicators into the status bar, keeps the
// program's colours (the Colours commands and their setting) and centres
// the program's message boxes over itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/FrameClock.h"
#include "config/Rect.h"
#include "platform/win32/Frame.h"
#include "platform/win32/Gadgets.h"
#include "view/Indicators.h"

class TAppHelp;
class TMsgTimer;

// The registered message the frame's timer posts to it ("VelTimerMessage").
UINT VelTimerMessage();

// Where the main window opens: the stored rectangle (pixels at 96 dots per
// inch) scaled for the monitor it comes back on, or, when there is none or
// it lies on no monitor, two thirds of the work area of the monitor the
// mouse is on, in its middle. In screen pixels.
URect FramePlacement(const URect& stored);
// The main window's screen rectangle as it is stored.
URect StoredPlacement(const URect& screen);

class TVelFrame : public TDecoratedFrame, public TIndicators {
public:
  // The period of the frame's timer, in tenths of a second.
  static constexpr int TimerPeriod = 150;

  TVelFrame(TWindow* parent, const char* title);
  ~TVelFrame() override;

  // The caption: "<title> - Vel", or "Vel" for an empty or missing title.
  // A negative index leaves the caption as it is.
  void SetDocTitle(const char* title, int index = 0);

  // The bars; the frame owns them. Each is inserted at its edge.
  TControlBar* InsertToolBar(std::unique_ptr<TControlBar> bar);
  TStatusBar* InsertStatusBar(std::unique_ptr<TStatusBar> bar);
  TControlBar* GetToolBar() const { return ToolBar; }
  // The status bar owns the gadgets; the frame writes the indicators into them.
  void SetIndicatorGadgets(TTextGadget* position, TTextGadget* encryption, TTextGadget* readOnly,
                           TTextGadget* modified);

  // Puts a bar into the layout and shows it, or takes it out and hides it,
  // then lays the frame out again; nothing when it already is as asked.
  void ShowToolBar(bool show);
  void ShowStatusBar(bool show);
  void ShowTooltips(bool show);
  bool ToolBarShown() const { return ToolBar && IsInserted(*ToolBar); }
  bool StatusBarShown() const { return StatusBarWindow && IsInserted(*StatusBarWindow); }

  // What a due autosave runs (the document manager's autosave of the current
  // document); none until set.
  void SetAutosaveHandler(std::function<void()> handler) { AutosaveHandler = std::move(handler); }
  const TFrameClock& Clock() const { return Schedule; }
  // What opens a file dropped from the shell (the document manager's open
  // by path); none until set.
  void SetOpenHandler(std::function<void(const std::string&)> handler) {
    OpenHandler = std::move(handler);
  }
  // What hears a change of the system's settings, with the section named
  // (none when the change names none); none until set.
  void SetSettingsHandler(std::function<void(const char* section)> handler) {
    SettingsHandler = std::move(handler);
  }

  // The help keys see the commands that reach the frame (menus, keys, the
  // tool bar) and the idle time of its menus; none until set.
  void SetHelp(TAppHelp* help) { Help = help; }

  // The Colours commands: follow Windows, light, dark. They set the
  // setting and bring every window of the program to the colours.
  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;

  // The view's indicators.
  void SetPositionText(const std::string& text) override;
  void SetEncryptionText(const std::string& text) override;
  void SetReadOnlyText(const std::string& text) override;
  void SetModifiedText(const std::string& text) override;

protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool EvSettingChange(unsigned action, const char* section) override;
  bool EvMove(int x, int y) override;
  bool EvSize(unsigned sizeType, int width, int height) override;
  bool EvDropFiles(HDROP drop) override;

private:
  void ShowBar(TWindow* bar, TLocation location, bool show);
  void RememberPlacement();
  void TimerMessage();
  void SetGadgetText(TTextGadget* gadget, const std::string& text);

  std::unique_ptr<TMsgTimer> Timer;
  TFrameClock Schedule;
  std::function<void()> AutosaveHandler;
  std::function<void(const std::string&)> OpenHandler;
  std::function<void(const char*)> SettingsHandler;
  TAppHelp* Help = nullptr;
  TControlBar* ToolBar = nullptr;
  TStatusBar* StatusBarWindow = nullptr;
  TTextGadget* PositionGadget = nullptr;
  TTextGadget* EncryptionGadget = nullptr;
  TTextGadget* ReadOnlyGadget = nullptr;
  TTextGadget* ModifiedGadget = nullptr;
};
