// The application's run: initialisation, the message loop until the main
// window closes, termination, the status of a run whose main window cannot
// be made, and commands posted while a question is open.
#include "platform/win32/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProbeWindows.h"

namespace {

// Records the steps of Run; the main window's Exit ends the loop.
class TStepApp : public TApplication {
public:
  explicit TStepApp(std::vector<std::string>& log) : TApplication("Steps"), Log(log) {}
  bool FailCreation = false;

protected:
  bool InitApplication() override {
    Log.push_back("application");
    return true;
  }
  void InitMainWindow() override {
    Log.push_back("main window");
    auto frame = std::make_unique<TFrameWindow>(nullptr, "steps");
    if (FailCreation) frame->Attr.Style = WS_CHILD;  // a child without a parent cannot exist
    SetMainWindow(std::move(frame));
  }
  bool InitInstance() override {
    if (!TApplication::InitInstance()) return false;
    Log.push_back(GetMainWindow()->IsVisible() ? "shown" : "hidden");
    return true;
  }
  // The first idle moment chooses Exit, as the user would.
  bool IdleAction(long idleCount) override {
    if (Log.back() != "idle") {
      Log.push_back("idle");
      GetMainWindow()->PostMessage(WM_COMMAND, CmExit);
    }
    return TApplication::IdleAction(idleCount);
  }
  int TermInstance(int status) override {
    Log.push_back("term " + std::to_string(status));
    return TApplication::TermInstance(status);
  }

private:
  std::vector<std::string>& Log;
};

TEST_F(PlatformWin32, RunInitialisesLoopsUntilTheMainWindowClosesAndTerminates) {
  TStepApp app(Log);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(Log,
            (std::vector<std::string>{"application", "main window", "shown", "idle", "term 0"}));
  EXPECT_EQ(app.GetMainWindow()->GetHandle(), nullptr);
}

TEST_F(PlatformWin32, RunEndsWithStatusOneWhenTheMainWindowCannotBeCreated) {
  TStepApp app(Log);
  app.FailCreation = true;
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"application", "main window", "term 1"}));
}

// Posted commands and the questions a command asks: the first command
// posts the second, then asks; the second posts Exit.
constexpr unsigned AskingCommand = 24901;
constexpr unsigned PostedCommand = 24902;

class TAskingFrame : public TFrameWindow {
public:
  TAskingFrame(std::vector<std::string>& log, std::function<void()> ask)
      : TFrameWindow(nullptr, "asking"), Log(log), Ask(std::move(ask)) {}

  bool EvCommand(unsigned id) override {
    TApplication* app = TApplication::Current();
    if (id == AskingCommand) {
      app->PostCommand(PostedCommand);
      Asking = true;
      Ask();
      Asking = false;
      Log.push_back("answered");
      return true;
    }
    if (id == PostedCommand) {
      Log.push_back(Asking ? "posted, inside the question" : "posted");
      app->PostCommand(CmExit);
      return true;
    }
    return TFrameWindow::EvCommand(id);
  }

private:
  std::vector<std::string>& Log;
  std::function<void()> Ask;
  bool Asking = false;
};

class TAskingApp : public TApplication {
public:
  TAskingApp(std::vector<std::string>& log, std::function<void()> ask)
      : TApplication("Asking"), Log(log), Ask(std::move(ask)) {}

protected:
  void InitMainWindow() override { SetMainWindow(std::make_unique<TAskingFrame>(Log, Ask)); }
  bool InitInstance() override {
    if (!TApplication::InitInstance()) return false;
    PostCommand(AskingCommand);
    return true;
  }

private:
  std::vector<std::string>& Log;
  std::function<void()> Ask;
};

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Presses OK in the thread's message box once the box has been open a while.
void CALLBACK PressOk(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, timer);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

void CALLBACK EndModalLoop(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  TApplication::Current()->EndModal(IDOK);
}

TEST_F(PlatformWin32, APostedCommandWaitsUntilTheQuestionOpenIsAnswered) {
  struct TCase {
    const char* Name;
    std::function<void()> Ask;
  };
  const TCase cases[] = {
      {"a message box",
       [] {
         SetTimer(nullptr, 0, 300, PressOk);
         MessageBoxA(TApplication::Current()->GetMainWindow()->GetHandle(), "Save changes?",
                     "Asking", MB_OK);
       }},
      {"the framework's modal loop",
       [] {
         SetTimer(nullptr, 0, 300, EndModalLoop);
         TApplication::Current()->BeginModal();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> log;
    TAskingApp app(log, c.Ask);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"answered", "posted"}));
  }
}

}  // namespace
