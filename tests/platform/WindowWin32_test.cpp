// Windows on the framework: creation and destruction with their parents and
// objects, message dispatch to typed handlers, subclassed and owner-drawn
// controls, and the exception boundary of the window procedure.
#include "platform/win32/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeWindows.h"

namespace {

// Creating the parent also creates the child windows registered on it, except those that opted
// out, and destroying it clears every handle and lookup that pointed at them.
TEST_F(PlatformWin32, CreatesChildrenWithParentAndLetsGoOnDestroy) {
  TProbe top(nullptr, "top", Log);
  TProbe child(&top, "child", Log);
  child.Attr.Id = 42;
  TProbe later(&top, "later", Log);
  // This child stays registered with the parent but is passed over by top.Create(), so its handle
  // is still null afterwards.
  later.SetCreateWithParent(false);

  ASSERT_TRUE(top.Create());
  ASSERT_NE(child.GetHandle(), nullptr);
  EXPECT_EQ(later.GetHandle(), nullptr);
  EXPECT_EQ(::GetParent(child.GetHandle()), top.GetHandle());
  EXPECT_EQ(::GetDlgCtrlID(child.GetHandle()), 42);
  EXPECT_EQ(TWindow::FromHandle(top.GetHandle()), &top);
  EXPECT_EQ(TWindow::FromHandle(child.GetHandle()), &child);
  EXPECT_EQ(top.ChildWithId(42), &child);
  EXPECT_EQ(top.Setups, 1);
  EXPECT_EQ(child.Setups, 1);

  // Both handles are copied first because Destroy() resets the ones inside the objects, and
  // IsWindow needs the old values to show that the real windows are gone.
  HWND topHandle = top.GetHandle();
  HWND childHandle = child.GetHandle();
  top.Destroy();
  EXPECT_FALSE(::IsWindow(topHandle));
  EXPECT_FALSE(::IsWindow(childHandle));
  EXPECT_EQ(top.GetHandle(), nullptr);
  EXPECT_EQ(child.GetHandle(), nullptr);
  EXPECT_EQ(top.Cleanups, 1);
  EXPECT_EQ(child.Cleanups, 1);
  EXPECT_EQ(TWindow::FromHandle(topHandle), nullptr);

  // The object can make its window again.
  ASSERT_TRUE(top.Create());
  // The child object stayed registered with its parent through Destroy(), so the second Create()
  // gives it a window too.
  EXPECT_NE(child.GetHandle(), nullptr);
}

// The child is held by a unique_ptr so that it can be deleted while its parent still has a window.
// Deleting it has to destroy the window and take the child off the parent's list, or the parent
// would keep a dangling pointer.
TEST_F(PlatformWin32, DeletingTheObjectDestroysItsWindowAndLeavesTheParent) {
  TProbe top(nullptr, "top", Log);
  auto child = std::make_unique<TProbe>(&top, "child", Log);
  ASSERT_TRUE(top.Create());
  HWND childHandle = child->GetHandle();
  child.reset();
  EXPECT_FALSE(::IsWindow(childHandle));
  EXPECT_TRUE(top.GetChildren().empty());
}

TEST_F(PlatformWin32, DispatchesMessagesToTypedHandlers) {
  TProbe window(nullptr, "w", Log);
  ASSERT_TRUE(window.Create());
  struct TCase {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    const char* Expected;
  };
  // Mouse and move coordinates are signed 16-bit halves of LParam, so 65535 has to arrive as -1.
  // In the WM_COMMAND row the non-zero LParam marks a notification from a control, with the id 101
  // in the low word of WParam and the code in the high word.
  const TCase cases[] = {
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), "w size 0 120x80"},
      {WM_MOVE, 0, MAKELPARAM(-5, 7), "w move -5,7"},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4), "w ldown 1 3,4"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(65535, 2), "w move-mouse -1,2"},
      {WM_TIMER, 17, 0, "w timer 17"},
      {WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE), 1, "w notify 101 1"},
  };
  for (const TCase& c : cases) {
    // Creation and earlier cases may have logged lines, so the log is emptied to tie exactly one
    // entry to this message.
    Log.clear();
    window.SendMessage(c.Message, c.WParam, c.LParam);
    // A fatal check, since Log[0] below must not be read from an empty log.
    ASSERT_EQ(Log.size(), 1u) << c.Expected;
    EXPECT_EQ(Log[0], c.Expected);
  }
  // Unhandled messages reach the default procedure.
  window.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("caption"));
  EXPECT_EQ(window.GetCaption(), "caption");
}

// There are two ways to subclass a system control: attaching an object to a window that already
// exists, and naming the system class so that Create() makes the window itself. In both, the
// object sees the message and the control still acts on it.
TEST_F(PlatformWin32, SubclassedControlsSeeMessagesAndKeepTheirBehaviour) {
  TProbe top(nullptr, "top", Log);
  ASSERT_TRUE(top.Create());
  // For a child window the menu argument carries the control id, and Attach() must copy that 7
  // into Attr.Id.
  HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20,
                                top.GetHandle(), reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  TProbe attached(&top, "edit", Log);
  ASSERT_TRUE(attached.Attach(edit));
  EXPECT_EQ(TWindow::FromHandle(edit), &attached);
  EXPECT_EQ(attached.Attr.Id, 7);
  attached.SendMessage(WM_CHAR, 'a', 1);
  EXPECT_EQ(attached.GetCaption(), "a");  // the edit control's own handling ran
  EXPECT_NE(std::find(Log.begin(), Log.end(), "edit char a"), Log.end());

  // A system class given to Create is created and subclassed.
  class TEditProbe : public TProbe {
  public:
    using TProbe::TProbe;

  protected:
    const char* GetClassName() const override { return "EDIT"; }
  } created(&top, "created", Log);
  // Room for a character: an edit without horizontal scrolling refuses what
  // does not fit.
  created.Attr.X = created.Attr.Y = 0;
  created.Attr.W = 100;
  created.Attr.H = 20;
  ASSERT_TRUE(created.Create());
  EXPECT_EQ(TWindow::FromHandle(created.GetHandle()), &created);
  created.SendMessage(WM_CHAR, 'z', 1);
  EXPECT_EQ(created.GetCaption(), "z");

  // Detaching ends only the link between object and window; the edit control itself lives on.
  attached.Detach();
  EXPECT_EQ(TWindow::FromHandle(edit), nullptr);
  EXPECT_TRUE(::IsWindow(edit));
}

// Windows sends owner-draw messages to the parent of a control, so the parent has to pass them on
// to the child object that can answer them.
TEST_F(PlatformWin32, OwnerDrawMessagesReachTheControlTheyConcern) {
  class TOwnerDrawList : public TProbe {
  public:
    TOwnerDrawList(TWindow* parent, std::vector<std::string>& log) : TProbe(parent, "list", log) {
      Attr.Style |= LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
      // A MEASUREITEMSTRUCT carries the control id but no window handle, so the id has to be set
      // before the list box is created.
      Attr.Id = 101;
      Attr.W = 100;
      Attr.H = 100;
    }
    int Drawn = 0;

  protected:
    const char* GetClassName() const override { return "LISTBOX"; }
    // Sent while the list box is being created, before it is subclassed.
    bool EvMeasureItem(MEASUREITEMSTRUCT& item) override {
      // An unusual height, so that LB_GETITEMHEIGHT answering 31 shows this handler was asked and
      // not a default used.
      item.itemHeight = 31;
      return true;
    }
    bool EvDrawItem(DRAWITEMSTRUCT&) override {
      ++Drawn;
      return true;
    }
  };
  TProbe top(nullptr, "top", Log);
  TOwnerDrawList list(&top, Log);
  ASSERT_TRUE(top.Create());
  EXPECT_EQ(list.SendMessage(LB_GETITEMHEIGHT, 0), 31);

  // The draw request is built by hand, so the test depends neither on list items nor on a real
  // repaint.
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = 101;
  item.hwndItem = list.GetHandle();
  EXPECT_EQ(top.SendMessage(WM_DRAWITEM, 101, reinterpret_cast<LPARAM>(&item)), TRUE);
  EXPECT_EQ(list.Drawn, 1);
}

// A C++ exception must not unwind through the system's message dispatch. One thrown in a handler
// therefore ends up as a text in Reports, and SendMessage returns normally.
TEST_F(PlatformWin32, ExceptionsStopAtTheWindowProcedure) {
  TProbe window(nullptr, "w", Log);
  ASSERT_TRUE(window.Create());
  window.ThrowOnTimer = true;
  window.SendMessage(WM_TIMER, 1, 0);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], "timer handler failed");
  // The window carries on.
  window.ThrowOnTimer = false;
  Log.clear();
  window.SendMessage(WM_TIMER, 2, 0);
  EXPECT_EQ(Log, std::vector<std::string>{"w timer 2"});

  // A failing set-up makes creation fail and leaves no window.
  TProbe failing(nullptr, "f", Log);
  failing.ThrowInSetup = true;
  EXPECT_FALSE(failing.Create());
  EXPECT_EQ(failing.GetHandle(), nullptr);
  // Reports is not emptied between the two parts, so the set-up failure is the second entry.
  ASSERT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[1], "setup failed");
}

}  // namespace
