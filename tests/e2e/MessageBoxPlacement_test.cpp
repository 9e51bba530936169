// The program's message boxes open centred over the main window, wherever
// that is on the screen (the system puts them in the screen's middle), and
// where the user then moves one, it stays.
#include <functional>

#include "Documents.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

POINT CentreOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class MessageBoxPlacement : public NoteTest {};

TEST_F(MessageBoxPlacement, BoxesOpenCentredOverTheMainWindow) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  // Away from the screen's middle.
  SetWindowPos(app.Frame(), nullptr, 10, 10, 640, 420, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return CentreOf(app.Frame()).x == 330; }));
  const POINT frame = CentreOf(app.Frame());

  struct TCase {
    const char* What;
    std::function<void()> Ask;
    const char* Caption;
    int Answer;
  };
  const TCase cases[] = {
      {"a question", [&] { app.Command(CM_NOTE_DELETE); }, "Delete Note", IDNO},
      {"a message",
       [&] {
         app.Command(CM_GOTO);
         const TBox input = WaitInput(app, "Goto Note");
         ASSERT_TRUE(input.Window) << app.DescribeBoxes();
         ASSERT_TRUE(app.Answer(input, IDC_INPUT_EDIT, "no such title", IDOK));
       },
       "Vel", IDOK},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Ask();
    if (HasFatalFailure()) return;
    const TBox box = app.WaitBox(c.Caption);
    ASSERT_TRUE(box.Window) << app.DescribeBoxes();
    const POINT centre = CentreOf(box.Window);
    EXPECT_NEAR(centre.x, frame.x, 1);
    EXPECT_NEAR(centre.y, frame.y, 1);
    // Moved by the user, it stays where it was put.
    SetWindowPos(box.Window, nullptr, 700, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(box.Window, WM_NCACTIVATE, TRUE, 0);
    RECT moved{};
    GetWindowRect(box.Window, &moved);
    EXPECT_EQ(moved.left, 700);
    EXPECT_TRUE(app.Press(box, c.Answer));
  }
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
