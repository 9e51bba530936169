// The application's run: initialisation, the message loop until the main
// window closes, termination, and the status of a run whose main window
// cannot be made.
#include "platform/win32/Application.h"

#include <gtest/gtest.h>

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

}  // namespace
