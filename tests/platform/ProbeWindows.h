// The windows the framework's tests drive: a probe window that records what
// reaches its handlers and answers the commands it is told to, a command
// target that records, the fixture that catches what the window procedures
// report, and a decorated frame as the program builds it.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WindowHelpers.h"
#include "platform/win32/Application.h"
#include "platform/win32/Frame.h"
#include "platform/win32/Gadgets.h"

// Global because the reporter is a plain function with no object to write to; inline so that the
// test files including this header share one list. PlatformWin32 empties it before each test.
inline std::vector<std::string> Reports;
inline void RecordReport(const char* message) {
  Reports.push_back(message);
}

inline int Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

// Rectangle of a child in its parent's client coordinates.
inline RECT RectInParent(const TWindow& window) {
  // The parent is asked of the system through the handle, so the window must already have been
  // created.
  return RectIn(window.GetHandle(), ::GetParent(window.GetHandle()));
}

// Records what reaches its handlers; Answer decides which commands it takes.
class TProbe : public TWindow {
public:
  // The log is kept by reference and must outlive the probe; several probes can share one, told
  // apart by the name before each entry.
  TProbe(TWindow* parent, std::string name, std::vector<std::string>& log)
      : TWindow(parent), Name(std::move(name)), Log(log) {}
  // Destroyed here, while the object is still a TProbe. In the base destructor the virtual calls
  // would no longer reach the overrides below, and what happens during destruction would go
  // unrecorded.
  ~TProbe() override { Destroy(); }

  // The command is logged whether or not it is taken. With HandledCommand = 24333, command 24331
  // leaves an entry but returns false.
  bool EvCommand(unsigned id) override {
    Log.push_back(Name + " command " + std::to_string(id));
    return id == HandledCommand;
  }
  bool EvCommandEnable(TCommandEnabler& enabler) override {
    auto found = Enables.find(enabler.GetId());
    // An id without an entry counts as unanswered, which differs from Off: Off answers and
    // disables the command.
    if (found == Enables.end()) return false;
    // Check sets the mark and leaves Enable uncalled; On and Off call Enable with true or false.
    if (found->second == Check)
      enabler.SetCheck(TCommandEnabler::Checked);
    else
      enabler.Enable(found->second == On);
    return true;
  }

  enum TAnswer { Off, On, Check };
  unsigned HandledCommand = 0;
  std::map<unsigned, TAnswer> Enables;
  int Setups = 0;
  int Cleanups = 0;
  // The two Throw switches make a handler fail on purpose, so a test can see what the window
  // procedure does with the exception.
  bool ThrowOnTimer = false;
  bool ThrowInSetup = false;
  bool Consume = false;

protected:
  void SetupWindow() override {
    TWindow::SetupWindow();
    // Counted before the throw, so a setup that fails still shows up in Setups.
    ++Setups;
    if (ThrowInSetup) throw std::runtime_error("setup failed");
  }
  void CleanupWindow() override { ++Cleanups; }
  bool PreProcessMsg(MSG& message) override {
    // Messages other than key presses pass through without an entry. A key press is logged, and
    // Consume decides whether it goes any further.
    if (message.message != WM_KEYDOWN) return false;
    Log.push_back(Name + " preprocess");
    return Consume;
  }
  bool EvSize(unsigned type, int width, int height) override {
    // Record returns true, so handlers that return its result unchanged report the message as
    // handled.
    return Record("size " + std::to_string(type) + " " + std::to_string(width) + "x" +
                  std::to_string(height));
  }
  bool EvMove(int x, int y) override {
    return Record("move " + std::to_string(x) + "," + std::to_string(y));
  }
  bool EvLButtonDown(unsigned keys, POINT point) override {
    return Record("ldown " + std::to_string(keys) + " " + std::to_string(point.x) + "," +
                  std::to_string(point.y));
  }
  bool EvMouseMove(unsigned, POINT point) override {
    return Record("move-mouse " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  bool EvTimer(unsigned id) override {
    if (ThrowOnTimer) throw std::runtime_error("timer handler failed");
    return Record("timer " + std::to_string(id));
  }
  bool EvChar(unsigned key, unsigned) override {
    // Logs the character and still returns false. Record has to stand on the left of &&, as "false
    // && Record(...)" would skip it.
    return Record(std::string("char ") + static_cast<char>(key)) && false;
  }
  bool EvChildNotify(unsigned id, unsigned code, HWND) override {
    return Record("notify " + std::to_string(id) + " " + std::to_string(code));
  }
  bool EvSetFocus(HWND) override { return Record("setfocus") && false; }

private:
  bool Record(const std::string& what) {
    Log.push_back(Name + " " + what);
    return true;
  }
  std::string Name;
  std::vector<std::string>& Log;
};

// Stands in for a command target that is not a window. It logs the commands it is offered but
// takes none, and enables the single id set in EnabledCommand.
class TRecordingTarget : public TCommandTarget {
public:
  explicit TRecordingTarget(std::vector<std::string>& log) : Log(log) {}
  bool EvCommand(unsigned id) override {
    Log.push_back("target command " + std::to_string(id));
    return false;
  }
  bool EvCommandEnable(TCommandEnabler& enabler) override {
    if (enabler.GetId() != EnabledCommand) return false;
    enabler.Enable(true);
    return true;
  }
  unsigned EnabledCommand = 0;

private:
  std::vector<std::string>& Log;
};

class PlatformWin32 : public ::testing::Test {
protected:
  void SetUp() override {
    Reports.clear();
    // The earlier reporter is kept so that TearDown can put it back for tests outside this
    // fixture.
    PreviousReporter = SetExceptionReporter(RecordReport);
  }
  void TearDown() override {
    SetExceptionReporter(PreviousReporter);
    // Empties the message queue so that leftovers do not reach the next test's windows.
    PumpMessages();
  }
  // Belongs to the base class, so it is destroyed after the members of derived fixtures, whose
  // probes hold a reference to it.
  std::vector<std::string> Log;
  TExceptionReporter PreviousReporter = nullptr;
};

// A decorated frame as the program builds it, with command texts from a
// table instead of a string table.
class DecoratedFrame : public PlatformWin32 {
protected:
  void SetUp() override {
    PlatformWin32::SetUp();
    auto frameWindow = std::make_unique<TDecoratedFrame>(nullptr, "frame", nullptr, true);
    // The raw pointer is taken before ownership moves to App in the next line.
    Frame = frameWindow.get();
    App.SetMainWindow(std::move(frameWindow));
    // Position and size are set ahead of Create, further down, so that the window is created with
    // them.
    Frame->Attr.X = 10;
    Frame->Attr.Y = 10;
    Frame->Attr.W = 600;
    Frame->Attr.H = 400;
    // Ids without an entry give an empty string. 24332 is such a case: it has a button but no
    // text.
    Frame->SetHintLoader([this](unsigned id) {
      auto found = Texts.find(id);
      return found == Texts.end() ? std::string() : found->second;
    });
    // The client is owned by the fixture, not by the frame, so tests can detach or replace it
    // freely.
    Client = std::make_unique<TProbe>(Frame, "client", Log);
    Frame->SetClientWindow(Client.get());
    ToolBar = Frame->Insert(std::make_unique<TControlBar>(Frame), TDecoratedFrame::Top);
    for (unsigned id : {24331u, 24332u, 24333u}) ToolBar->AddButton(id);
    ToolBar->AddSeparator();
    ToolBar->AddButton(24351);
    StatusBar = Frame->Insert(std::make_unique<TStatusBar>(Frame), TDecoratedFrame::Bottom);
    // The widths 10, 2 and 1 and this order of insertion are what the status-bar tests rely on.
    Position = &StatusBar->Insert(std::make_unique<TTextGadget>(10, TTextGadget::Right));
    ReadOnly = &StatusBar->Insert(std::make_unique<TTextGadget>(2, TTextGadget::Center));
    Modified = &StatusBar->Insert(std::make_unique<TTextGadget>(1, TTextGadget::Center));
    HMENU bar = ::CreateMenu();
    FilePopup = ::CreatePopupMenu();
    ::AppendMenuA(FilePopup, MF_STRING, 24331, "&New");
    ::AppendMenuA(FilePopup, MF_STRING, 24333, "&Save");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(FilePopup), "&File");
    // Bars, client and menus are prepared first, and the frame is created last. If that fails,
    // SetUp returns here and the test body does not run.
    ASSERT_TRUE(Frame->Create());
    ::SetMenu(Frame->GetHandle(), bar);
    Frame->Show(SW_SHOW);
    PumpMessages();
  }
  void TearDown() override {
    // The client goes first, while the frame it is attached to still exists; App releases the
    // frame later, when the fixture is destroyed.
    Client.reset();
    PlatformWin32::TearDown();
  }

  RECT ClientRect() const { return RectInParent(*Client); }

  // The hint stands before the newline and the tooltip after it. 24330 belongs to the popup menu,
  // one below its first item 24331, and has only a hint. The map is declared before App, so it
  // outlives the frame whose loader reads it.
  std::map<unsigned, std::string> Texts{
      {24330, "File/document operations"},
      {24331, "Creates a new document\nNew Document"},
      {24333, "Saves this document\nSave Document"},
      {24351, "Finds the specified text\nFind Text"},
  };
  TApplication App{"Probe"};
  // Not owned: App owns the frame, and the bars and gadgets were handed over on insertion. These
  // pointers must not be deleted.
  TDecoratedFrame* Frame = nullptr;
  std::unique_ptr<TProbe> Client;
  TControlBar* ToolBar = nullptr;
  TStatusBar* StatusBar = nullptr;
  TTextGadget* Position = nullptr;
  TTextGadget* ReadOnly = nullptr;
  TTextGadget* Modified = nullptr;
  HMENU FilePopup = nullptr;
};
