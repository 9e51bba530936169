// The bars and their gadgets: status-bar texts in their order and readable
// from outside, tool-bar buttons that follow their enablers and run their
// commands, and tooltips.
#include "platform/win32/Gadgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ProbeWindows.h"

namespace {

TEST_F(DecoratedFrame, StatusGadgetsKeepTheirTextsAndOrder) {
  Position->SetText("3/12");
  ReadOnly->SetText("RO");
  Modified->SetText("#");
  StatusBar->SetText("Ready");
  EXPECT_EQ(Position->GetText(), "3/12");
  EXPECT_EQ(ReadOnly->GetText(), "RO");
  EXPECT_EQ(Modified->GetText(), "#");
  EXPECT_EQ(StatusBar->GetText(), "Ready");

  const RECT& message = StatusBar->GetMessageGadget().GetBounds();
  // Strictly less, so neighbours may neither overlap nor share an edge. The chain runs from left
  // to right: message, position, read-only, modified.
  EXPECT_LT(message.right, Position->GetBounds().left);
  EXPECT_LT(Position->GetBounds().right, ReadOnly->GetBounds().left);
  EXPECT_LT(ReadOnly->GetBounds().right, Modified->GetBounds().left);
  auto width = [](const TTextGadget& gadget) {
    return gadget.GetBounds().right - gadget.GetBounds().left;
  };
  EXPECT_GT(width(*Position), width(*ReadOnly));
  EXPECT_GT(width(*ReadOnly), width(*Modified));
  EXPECT_LE(Modified->GetBounds().right, StatusBar->GetClientRect().right);
  EXPECT_GT(width(StatusBar->GetMessageGadget()), width(*Position));

  // Readable from outside through the common status bar's queries.
  EXPECT_EQ(StatusBar->SendMessage(SB_GETPARTS), 6);
  struct TQuery {
    WPARAM Index;
    const char* Expected;
  };
  // Part 0 is the message and parts 3 to 5 are the three gadgets set above. Index 6 is one past
  // the last of the six parts, so its length must come back as 0.
  for (const TQuery& query :
       {TQuery{0, "Ready"}, TQuery{3, "3/12"}, TQuery{4, "RO"}, TQuery{5, "#"}, TQuery{6, ""}}) {
    // Filled beforehand so that a query which writes nothing leaves a text that matches none of
    // the expected ones.
    char text[64] = "unchanged";
    LRESULT length = StatusBar->SendMessage(SB_GETTEXTLENGTHA, query.Index);
    StatusBar->SendMessage(SB_GETTEXTA, query.Index, reinterpret_cast<LPARAM>(text));
    // The length is in the low word only; the high word of the result carries the part's drawing
    // type.
    EXPECT_EQ(LOWORD(length), strlen(query.Expected)) << query.Index;
    // For the index out of range only the length is checked, and what happens to the buffer is
    // left open.
    if (query.Index < 6) {
      EXPECT_STREQ(text, query.Expected);
    }
  }

  // The low bit of GetKeyState is the toggle state. Comparing with the real keys lets the test
  // pass whether or not Caps Lock and Num Lock are on.
  StatusBar->UpdateModeIndicators();
  EXPECT_EQ(StatusBar->GetModeIndicator(TStatusBar::CapsLock),
            (::GetKeyState(VK_CAPITAL) & 1) != 0);
  EXPECT_EQ(StatusBar->GetModeIndicator(TStatusBar::NumLock), (::GetKeyState(VK_NUMLOCK) & 1) != 0);
}

TEST_F(DecoratedFrame, ToolBarButtonsFollowEnablersAndRunCommands) {
  for (unsigned id : {24331u, 24332u, 24333u, 24351u}) EXPECT_FALSE(ToolBar->IsButtonEnabled(id));
  Client->Enables[24333] = TProbe::On;
  Client->Enables[24351] = TProbe::On;
  // The idle action is what carries the enablers' answers to the buttons, so it has to run after
  // each change to Enables and before the buttons are looked at.
  Frame->IdleAction(0);
  EXPECT_TRUE(ToolBar->IsButtonEnabled(24333));
  EXPECT_TRUE(ToolBar->IsButtonEnabled(24351));
  EXPECT_FALSE(ToolBar->IsButtonEnabled(24331)) << "nobody answers for it";
  Client->Enables[24351] = TProbe::Off;
  Frame->IdleAction(0);
  EXPECT_FALSE(ToolBar->IsButtonEnabled(24351));

  HWND control = ToolBar->GetToolBarHandle();
  // TB_GETRECT takes the command id, not the position, and answers in the control's client
  // coordinates, which mouse messages use too. A button from 10 to 34 across gives 22.
  auto centreOf = [control](unsigned id) {
    RECT button{};
    ::SendMessageA(control, TB_GETRECT, id, reinterpret_cast<LPARAM>(&button));
    return MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  };

  // Pointing at a button shows its hint at once, before any click.
  Client->Enables[24351] = TProbe::On;
  Frame->IdleAction(0);
  // This is the text that must be back once the mouse has left the control.
  StatusBar->SetText("Ready");
  ::SendMessageA(control, WM_MOUSEMOVE, 0, centreOf(24333));
  EXPECT_EQ(StatusBar->GetText(), "Saves this document");
  ::SendMessageA(control, WM_MOUSEMOVE, 0, centreOf(24351));
  EXPECT_EQ(StatusBar->GetText(), "Finds the specified text");
  // The next hint proves something only while this button is still disabled, hence the assertion
  // first.
  ASSERT_FALSE(ToolBar->IsButtonEnabled(24331));
  ::SendMessageA(control, WM_MOUSEMOVE, 0, centreOf(24331));
  EXPECT_EQ(StatusBar->GetText(), "Creates a new document") << "disabled buttons show hints too";
  ::SendMessageA(control, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(StatusBar->GetText(), "Ready");

  // A click reaches the command chain.
  Client->HandledCommand = 24333;
  // Emptied so that the last entry can only come from the click below.
  Log.clear();
  ::SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, centreOf(24333));
  ::SendMessageA(control, WM_LBUTTONUP, 0, centreOf(24333));
  PumpMessages();
  // Stops here when nothing was logged, since back() on an empty log is undefined.
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.back(), "client command 24333");
}

TEST_F(DecoratedFrame, TooltipsShowTheTextAfterTheNewlineWhenSwitchedOn) {
  HWND tips =
      reinterpret_cast<HWND>(::SendMessageA(ToolBar->GetToolBarHandle(), TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tips, nullptr);
  // Builds the request a tooltip control sends when it needs its text and hands it straight to the
  // tool bar, so no real hovering or delay is involved. The structure starts zeroed: if the
  // handler supplies no text, the pointer stays null and the answer reads as an empty string.
  auto ask = [&](unsigned id) {
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = tips;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_GETDISPINFOA;
    ToolBar->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
    return std::string(info.lpszText ? info.lpszText : "");
  };
  EXPECT_TRUE(ToolBar->TooltipsEnabled());
  EXPECT_EQ(ask(24333), "Save Document");
  EXPECT_EQ(ask(24351), "Find Text");
  ToolBar->EnableTooltips(false);
  EXPECT_EQ(ask(24333), "");
  ToolBar->EnableTooltips(true);
  EXPECT_EQ(ask(24331), "New Document");
}

// A bar too narrow for its buttons wraps them into more rows and grows to
// hold them; none is cut off, and the client starts below the bar.
TEST_F(DecoratedFrame, ToolBarButtonsWrapRatherThanBeCutOff) {
  // Fourteen buttons and a separator: more than 220 pixels at 100%.
  for (unsigned id = 100; id < 110; ++id) ToolBar->AddButton(id);
  // Measured after the ten extra buttons are in, while they still fit in one row; both later
  // heights are compared with it.
  const int oneRow = Height(ToolBar->GetWindowRect());
  EXPECT_EQ(ToolBar->GetRows(), 1);
  // The width is scaled for the resolution, so that the bar stays too narrow for its buttons on a
  // screen with larger ones.
  Frame->Move(10, 10, Frame->Scaled(200), 300);
  PumpMessages();
  EXPECT_GE(ToolBar->GetRows(), 2);
  EXPECT_GT(Height(ToolBar->GetWindowRect()), oneRow);
  HWND control = ToolBar->GetToolBarHandle();
  RECT shown{};
  ::GetClientRect(control, &shown);
  const RECT bar = ToolBar->GetClientRect();
  // Client rectangles start at 0, so each bottom is a height. The control must be at least one
  // pixel lower in height than the bar around it.
  EXPECT_LE(shown.bottom + 1, bar.bottom) << "the control lies whole in the bar";
  for (unsigned id : {24331u, 24332u, 24333u, 24351u, 100u, 109u}) {
    RECT button{};
    // An unknown id makes the query fail and leaves the rectangle zeroed, which would satisfy both
    // limits below; the assertion rules that out.
    ASSERT_TRUE(::SendMessageA(control, TB_GETRECT, id, reinterpret_cast<LPARAM>(&button)));
    EXPECT_LE(button.right, shown.right) << id;
    EXPECT_LE(button.bottom, shown.bottom) << id;
  }
  EXPECT_EQ(ClientRect().top, RectInParent(*ToolBar).bottom);

  // Widening must undo the wrapping: one row again, and exactly the height from before.
  Frame->Move(10, 10, 600, 400);
  PumpMessages();
  EXPECT_EQ(ToolBar->GetRows(), 1);
  EXPECT_EQ(Height(ToolBar->GetWindowRect()), oneRow);
}

// A hint takes the whole bar while it shows, the gadgets coming back after.
TEST_F(DecoratedFrame, AHintTakesTheWholeStatusBar) {
  StatusBar->SetText("Ready");
  // Taken before the hint shows, as the edge part 0 has to return to at the end.
  const RECT gadget = StatusBar->MessageBounds();
  Frame->ShowHint(24351);
  EXPECT_TRUE(StatusBar->InHintMode());
  // A hint puts the bar into the common control's simple mode, where a single text replaces the
  // parts.
  EXPECT_EQ(StatusBar->SendMessage(SB_ISSIMPLE), TRUE);
  RECT shown{};
  StatusBar->SendMessage(SB_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_GT(shown.right, Modified->GetBounds().left) << "over the gadgets";
  // Allows up to four pixels between the text's right edge and the end of the bar.
  EXPECT_GE(shown.right, StatusBar->GetClientRect().right - 4);
  Frame->RestoreHint();
  EXPECT_FALSE(StatusBar->InHintMode());
  EXPECT_EQ(StatusBar->GetText(), "Ready");
  // The same query as during the hint now has to give the narrower message part.
  StatusBar->SendMessage(SB_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(shown.right, gadget.right);
}

}  // namespace
