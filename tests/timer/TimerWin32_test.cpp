#include "timer/win32/SystemTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProgramResources.h"
#include "TestSupport.h"
#include "platform/win32/Window.h"

namespace {

// Runs this thread's message loop until `message` is taken from the queue for
// `window`, or until `timeoutMs` have passed. Everything else is dispatched,
// so the system timer's expiries reach TimerMgrCallback.
bool WaitForPosted(HWND window, UINT message, DWORD timeoutMs, MSG& received) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == window && msg.message == message) {
        received = msg;
        return true;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return false;
}

// Dispatches messages for `durationMs` and counts the expiries of system timer `id`.
int CountTimerExpiries(UINT_PTR id, DWORD durationMs) {
  int expiries = 0;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < durationMs) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == id) ++expiries;
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return expiries;
}

TEST(TimerWin32Test, MessageTimerPostsToItsWindowWithTheTickOfTheFiring) {
  const UINT message = RegisterWindowMessageA("VelTimerMessage");
  ASSERT_NE(message, 0u);
  TWindow window(nullptr, "Vel timer test");
  ASSERT_TRUE(window.Create());
  ASSERT_EQ(TimerManager::Program().TimerCount(), 0u) << "another test left a timer alive";

  const DWORD before = GetTickCount();
  auto timer = std::make_unique<TMsgTimer>(2, &window, message);
  const UINT_PTR systemTimer = TimerManager::Program().SystemTimerId();
  ASSERT_NE(systemTimer, 0u);
  timer->Start();

  MSG received{};
  ASSERT_TRUE(WaitForPosted(window.GetHandle(), message, 5000, received));
  const DWORD after = GetTickCount();
  const DWORD firedAt = static_cast<DWORD>(received.lParam);
  EXPECT_EQ(received.wParam, 0u);
  // Not before its 200 ms period had passed, and not after the message came.
  EXPECT_GE(firedAt - before, 200u);
  EXPECT_LE(firedAt - before, after - before);
  EXPECT_TRUE(timer->IsRunning());

  // A periodic timer goes on firing, on a schedule counted from its start
  // (so less than a period after a late first firing is right).
  ASSERT_TRUE(WaitForPosted(window.GetHandle(), message, 5000, received));
  EXPECT_GT(static_cast<DWORD>(received.lParam) - before, firedAt - before);
  EXPECT_GE(static_cast<DWORD>(received.lParam) - before, 400u);

  // The last timer gone, the system timer is gone too.
  timer.reset();
  EXPECT_EQ(TimerManager::Program().SystemTimerId(), 0u);
  EXPECT_EQ(CountTimerExpiries(systemTimer, 400), 0);
  EXPECT_FALSE(KillTimer(nullptr, systemTimer));
}

TEST(TimerWin32Test, OneShotTimerPostsOnce) {
  const UINT message = RegisterWindowMessageA("VelTimerMessage");
  TWindow window(nullptr, "Vel timer test");
  ASSERT_TRUE(window.Create());
  TOneShotTimer timer(1, &window, message);
  timer.Start();
  MSG received{};
  ASSERT_TRUE(WaitForPosted(window.GetHandle(), message, 5000, received));
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_FALSE(WaitForPosted(window.GetHandle(), message, 400, received));
}

TEST(TimerWin32Test, PostingToAWindowThatIsGoneFailsQuietly) {
  TSystemTimers system;
  TWindow destroyed(nullptr, "Vel timer test");
  ASSERT_TRUE(destroyed.Create());
  destroyed.Destroy();
  TWindow neverCreated(nullptr, "Vel timer test");
  EXPECT_FALSE(system.PostTimerMessage(nullptr, WM_USER, 1));
  EXPECT_FALSE(system.PostTimerMessage(&neverCreated, WM_USER, 1));
  EXPECT_FALSE(system.PostTimerMessage(&destroyed, WM_USER, 1));
}

TEST(TimerWin32Test, SystemTimerAndTickCountAreTheSystemsOwn) {
  TSystemTimers system;
  const DWORD before = GetTickCount();
  const std::uint32_t tick = system.TickCount();
  EXPECT_LE(tick - before, GetTickCount() - before);

  const std::uint32_t id = system.CreateSystemTimer();
  ASSERT_NE(id, 0u);
  // Its expiries come without a window; dispatching them ticks the program's
  // manager, which has no timers here and must take that calmly.
  EXPECT_GT(CountTimerExpiries(id, 600), 0);
  system.KillSystemTimer(id);
  EXPECT_EQ(CountTimerExpiries(id, 300), 0);
}

// The names that a PE file exports, read from the file itself: the test
// program cannot load another executable as an image.
std::vector<std::string> ExportedNames(const std::string& image) {
  std::vector<std::string> names;
  auto at = [&image](std::size_t offset, std::size_t size) -> const char* {
    return offset <= image.size() && size <= image.size() - offset ? image.data() + offset
                                                                   : nullptr;
  };
  IMAGE_DOS_HEADER dos;
  if (!at(0, sizeof dos)) return names;
  std::memcpy(&dos, image.data(), sizeof dos);
  IMAGE_NT_HEADERS32 nt;
  const char* ntAt = at(dos.e_lfanew, sizeof nt);
  if (!ntAt) return names;
  std::memcpy(&nt, ntAt, sizeof nt);
  if (nt.Signature != IMAGE_NT_SIGNATURE) return names;
  const std::size_t sections = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                               nt.FileHeader.SizeOfOptionalHeader;
  auto fileOffset = [&](DWORD rva, std::size_t& offset) {
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section;
      const char* sectionAt = at(sections + i * sizeof section, sizeof section);
      if (!sectionAt) return false;
      std::memcpy(&section, sectionAt, sizeof section);
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
        offset = rva - section.VirtualAddress + section.PointerToRawData;
        return true;
      }
    }
    return false;
  };
  const IMAGE_DATA_DIRECTORY& exports =
      nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::size_t directoryAt = 0;
  if (exports.VirtualAddress == 0 || !fileOffset(exports.VirtualAddress, directoryAt)) return names;
  IMAGE_EXPORT_DIRECTORY directory;
  if (!at(directoryAt, sizeof directory)) return names;
  std::memcpy(&directory, image.data() + directoryAt, sizeof directory);
  std::size_t namesAt = 0;
  if (!fileOffset(directory.AddressOfNames, namesAt)) return names;
  for (DWORD i = 0; i < directory.NumberOfNames; ++i) {
    DWORD nameRva;
    std::size_t nameAt = 0;
    if (!at(namesAt + i * 4, 4)) break;
    std::memcpy(&nameRva, image.data() + namesAt + i * 4, 4);
    if (!fileOffset(nameRva, nameAt)) break;
    names.emplace_back(image.c_str() + nameAt);
  }
  return names;
}

TEST(TimerWin32Test, ProgramExportsTheCallbackByItsPlainName) {
  const std::string image = ReadBytes(ProgramPath());
  ASSERT_FALSE(image.empty()) << ProgramPath();
  const std::vector<std::string> names = ExportedNames(image);
  EXPECT_NE(std::find(names.begin(), names.end(), "TimerMgrCallback"), names.end())
      << "exports: " << ::testing::PrintToString(names);
  EXPECT_EQ(std::find(names.begin(), names.end(), "TimerMgrCallback@16"), names.end());
}

}  // namespace
