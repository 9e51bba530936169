// The program's file sink on its Windows side. Its questions and messages
// are answered end to end (tests/e2e); here the wait cursor.
#include <windows.h>

#include <gtest/gtest.h>

#include "files/win32/MainWindowSink.h"

namespace {

TEST(MainWindowSinkWin32, WaitCursorShowsWhileBusyAndNestedCallsEndTogether) {
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(arrow);
  TUMainWindowSink sink;
  sink.ShowBusy(true);
  EXPECT_EQ(GetCursor(), wait);
  sink.ShowBusy(true);  // a read inside a read: ReadAny trying the formats
  sink.ShowBusy(false);
  EXPECT_EQ(GetCursor(), wait) << "the outer read still runs";
  sink.ShowBusy(false);
  EXPECT_EQ(GetCursor(), arrow);
  sink.ShowBusy(false);  // one end too many changes nothing
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
