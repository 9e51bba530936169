// The decorated frame: the client fills what its bars leave, menu selection
// shows the command's hint, and a command text splits into hint and tooltip.
#include "platform/win32/Frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProbeWindows.h"

namespace {

TEST_F(DecoratedFrame, ClientFillsWhatTheBarsLeave) {
  RECT frame = Frame->GetClientRect();
  int toolHeight = Height(ToolBar->GetWindowRect());
  int statusHeight = Height(StatusBar->GetWindowRect());
  ASSERT_GT(toolHeight, 10);
  ASSERT_GT(statusHeight, 10);
  EXPECT_EQ(RectInParent(*ToolBar).top, 0);
  EXPECT_EQ(RectInParent(*StatusBar).bottom, frame.bottom);
  EXPECT_EQ(ClientRect().top, toolHeight);
  EXPECT_EQ(ClientRect().bottom, frame.bottom - statusHeight);
  EXPECT_EQ(ClientRect().right, frame.right);

  // Hidden tool bar: the client reaches up to the menu bar.
  ASSERT_TRUE(Frame->Remove(*ToolBar));
  EXPECT_FALSE(ToolBar->IsVisible());
  EXPECT_EQ(ClientRect().top, 0);
  ASSERT_TRUE(Frame->Remove(*StatusBar));
  EXPECT_EQ(ClientRect().bottom, frame.bottom);
  EXPECT_FALSE(Frame->Remove(*StatusBar));

  Frame->Insert(*ToolBar, TDecoratedFrame::Top);
  Frame->Insert(*StatusBar, TDecoratedFrame::Bottom);
  EXPECT_TRUE(ToolBar->IsVisible());
  EXPECT_EQ(ClientRect().top, toolHeight);
  EXPECT_EQ(ClientRect().bottom, frame.bottom - statusHeight);

  // A resize lays out again.
  Frame->Move(10, 10, 500, 300);
  frame = Frame->GetClientRect();
  EXPECT_EQ(ClientRect().bottom, frame.bottom - statusHeight);
  EXPECT_EQ(RectInParent(*StatusBar).right, frame.right);

  // A client deleted without being cleared is forgotten, not touched.
  auto doomed = std::make_unique<TProbe>(Frame, "doomed", Log);
  Frame->SetClientWindow(doomed.get());
  doomed.reset();
  EXPECT_EQ(Frame->GetClientWindow(), nullptr);
  Frame->Move(10, 10, 520, 320);
  Frame->SetClientWindow(Client.get());
  EXPECT_EQ(ClientRect().top, toolHeight);

  // Clearing the client leaves the old one alive but hidden.
  EXPECT_EQ(Frame->SetClientWindow(nullptr), Client.get());
  EXPECT_FALSE(Client->IsVisible());
}

TEST_F(DecoratedFrame, MenuSelectionShowsHintsAndRestoresTheText) {
  StatusBar->SetText("Ready");
  HMENU bar = ::GetMenu(Frame->GetHandle());
  struct TCase {
    WPARAM WParam;
    HMENU Menu;
    const char* Expected;
  };
  const TCase cases[] = {
      {MAKEWPARAM(24333, MF_STRING), FilePopup, "Saves this document"},
      {MAKEWPARAM(0, MF_POPUP), bar, "File/document operations"},  // first item 24331 - 1
      {MAKEWPARAM(24331, MF_STRING | MF_HILITE), FilePopup, "Creates a new document"},
      {MAKEWPARAM(777, MF_STRING), FilePopup, ""},  // no text for the command
  };
  for (const TCase& c : cases) {
    Frame->SendMessage(WM_MENUSELECT, c.WParam, reinterpret_cast<LPARAM>(c.Menu));
    EXPECT_EQ(StatusBar->GetText(), c.Expected);
  }
  Frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(StatusBar->GetText(), "Ready");
}

// Moved to a monitor at 150% (WM_DPICHANGED, which Wine never sends by
// itself): the frame takes the suggested rectangle, its bars the sizes of
// the new resolution, and back at 100% they are as they were.
TEST_F(DecoratedFrame, WmDpiChangedTakesTheSuggestedRectangleAndTheSizesOfTheResolution) {
  const unsigned dpi = Frame->GetDpi();
  const RECT before = Frame->GetWindowRect();
  const int pictures = ToolBar->GetImageSize();
  const int statusHeight = Height(StatusBar->GetWindowRect());
  RECT suggested{before.left, before.top, before.left + 900, before.top + 600};
  Frame->SendMessage(WM_DPICHANGED, MAKEWPARAM(dpi * 3 / 2, dpi * 3 / 2),
                     reinterpret_cast<LPARAM>(&suggested));
  const RECT after = Frame->GetWindowRect();
  EXPECT_EQ(after.right - after.left, 900);
  EXPECT_EQ(after.bottom - after.top, 600);
  EXPECT_EQ(Frame->GetDpi(), dpi * 3 / 2);
  EXPECT_EQ(Client->GetDpi(), dpi * 3 / 2) << "children show at their frame's resolution";
  EXPECT_EQ(ToolBar->GetImageSize(), pictures * 3 / 2);
  EXPECT_NEAR(Height(StatusBar->GetWindowRect()), statusHeight * 1.5, 3);
  EXPECT_EQ(ClientRect().top, RectInParent(*ToolBar).bottom) << "laid out for the new bars";
  EXPECT_EQ(ClientRect().bottom, RectInParent(*StatusBar).top);

  Frame->SendMessage(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&before));
  EXPECT_EQ(Frame->GetWindowRect().right, before.right);
  EXPECT_EQ(ToolBar->GetImageSize(), pictures);
  EXPECT_EQ(Height(StatusBar->GetWindowRect()), statusHeight);
}

TEST_F(DecoratedFrame, SplitsCommandTexts) {
  EXPECT_EQ(TDecoratedFrame::HintPart("Saves this document\nSave Document"), "Saves this document");
  EXPECT_EQ(TDecoratedFrame::TooltipPart("Saves this document\nSave Document"), "Save Document");
  EXPECT_EQ(TDecoratedFrame::HintPart("Open this recent file"), "Open this recent file");
  EXPECT_EQ(TDecoratedFrame::TooltipPart("Open this recent file"), "");
}

}  // namespace
