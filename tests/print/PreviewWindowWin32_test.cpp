// The print preview frame over a document's printout on the PDF printer:
// paging as pages become known, one and two pages, zoom and the page field.
// The whole preview over the program's hidden main window is driven end to
// end (tests/e2e/Printing_test.cpp).
#include "print/win32/PreviewWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "ProgramResources.h"
#include "SavedSettings.h"
#include "config/UserConfig.h"
#include "model/VelDocument.h"
#include "platform/win32/Frame.h"
#include "print/win32/VelPrinter.h"
#include "print/win32/VelPrintout.h"
#include "resources/Strings.h"
#include "resources/resource.h"

using namespace printtest;

namespace {

// Answers an enabling question the way a tool-bar button hears it.
class TAnswer : public TCommandEnabler {
public:
  using TCommandEnabler::TCommandEnabler;
};

// EnumChildWindows also visits nested children, so the field is found however deep it sits. TRUE
// goes on to the next window and FALSE ends the search; the caller's handle stays null when no
// window has the id.
BOOL CALLBACK FindPageField(HWND window, LPARAM found) {
  if (GetDlgCtrlID(window) != IDC_PREVIEW_PAGE_TEXT) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Handles what is queued now and returns as soon as the queue is empty, so unlike a GetMessage
// loop it cannot block the test.
void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

class PreviewWindowTest : public SettingsTest {
protected:
  // A failed ASSERT here leaves SetUp at once and the test body does not run, so the tests can
  // rely on the resources, the main window and a working printer.
  void SetUp() override {
    if (NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";
    ASSERT_TRUE(Main.Create());
    Main.Show(SW_SHOWNOACTIVATE);
    ASSERT_FALSE(Printer.HasError());
  }
  // Destroys the preview while the whole fixture still exists. Left to the destructors, Messages
  // would go first, being declared last, although the printout's message sink writes to it.
  void TearDown() override { Preview.reset(); }

  // A preview of `notes` short notes, one per page.
  void Open(int notes) {
    // Must be set before the pages are laid out: with one note per page, Open(3) gives exactly
    // pages 1 to 3, however short the notes are.
    PrinterConfig.OneNotePerPage = true;
    for (int i = 0; i < notes; ++i) {
      auto note = std::make_unique<TVelNote>("Note " + std::to_string(i + 1), "text");
      Document.AddNote(note);
    }
    auto printout = std::make_unique<TVelPrintout>("Print Preview", Document);
    // The sink has to be set before the printout is moved into the preview, since the local
    // pointer is empty afterwards.
    printout->SetMessageSink([this](unsigned id) { Messages.push_back(id); });
    Preview = std::make_unique<PreviewWindow>(&Main, Printer, std::move(printout), "notes.vel");
    ASSERT_TRUE(Preview->HasDevice());
    ASSERT_TRUE(Preview->Create());
    Preview->Show(SW_SHOWNOACTIVATE);
    Settle();
  }

  // The pages shown are drawn, and the buttons asked, as idle time does.
  void Settle() {
    // RDW_UPDATENOW paints before the call returns, so the pages shown are drawn by the time
    // IdleAction runs. That order matters because page n + 1 becomes known only through drawing
    // page n. Further rounds paint whatever the idle step or a queued message has changed.
    for (int i = 0; i < 3; ++i) {
      RedrawWindow(*Preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      Pump();
      Preview->IdleAction(0);
    }
  }

  // Calls the handler directly, without asking first whether the command is enabled. Tests can
  // thus send a greyed command and check that it changes nothing, as with Next on the last page.
  void Command(unsigned id) {
    Preview->EvCommand(id);
    Settle();
  }

  // Each question gets a fresh enabler, so no earlier answer can leak into this one.
  bool Enabled(unsigned id) {
    TAnswer answer(id);
    Preview->EvCommandEnable(answer);
    return answer.IsEnabled();
  }
  bool Down(unsigned id) {
    TAnswer answer(id);
    Preview->EvCommandEnable(answer);
    return answer.GetCheck() == TCommandEnabler::Checked;
  }

  // Gives an empty string when the field is not found, so a missing field fails the comparison
  // instead of crashing the test.
  std::string PageText() {
    HWND field = nullptr;
    EnumChildWindows(*Preview, FindPageField, reinterpret_cast<LPARAM>(&field));
    char text[32] = "";
    if (field) GetWindowTextA(field, text, sizeof text);
    return text;
  }

  // The area that holds the pages, with the zoomed page's scroll bar.
  HWND PageArea() {
    // Looks through the direct children only and stops at the first with the scroll bar style.
    // When none has it, the loop runs out and the result is null.
    HWND client = GetWindow(*Preview, GW_CHILD);
    for (; client; client = GetWindow(client, GW_HWNDNEXT))
      if (GetWindowLongA(client, GWL_STYLE) & WS_VSCROLL) break;
    return client;
  }

  bool ScrollBarShown() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    HWND client = PageArea();
    // A bar has something to scroll only while its page is smaller than its range. With positions
    // 0 to 99, a page of 100 covers everything and Windows hides the bar; a page of 99 leaves one
    // step. No area or no scroll information also counts as not shown.
    return client && GetScrollInfo(client, SB_VERT, &info) && info.nMax > 0 &&
           info.nPage <= static_cast<UINT>(info.nMax);
  }

  ProgramResources Resources;
  TFrameWindow Main{nullptr, "Vel"};
  UPrinter Printer;
  TVelDocument Document;
  std::unique_ptr<PreviewWindow> Preview;
  std::vector<unsigned> Messages;
};

}  // namespace

TEST_F(PreviewWindowTest, PagesForwardOnlyToPagesKnownToExist) {
  Open(3);
  EXPECT_EQ(PageText(), "Page 1");
  EXPECT_FALSE(Enabled(CM_PREVIEW_PREVIOUS));
  EXPECT_TRUE(Enabled(CM_PREVIEW_NEXT)) << "page 2 is known once page 1 was drawn";
  Command(CM_PREVIEW_NEXT);
  EXPECT_EQ(PageText(), "Page 2");
  Command(CM_PREVIEW_NEXT);
  EXPECT_EQ(PageText(), "Page 3");
  EXPECT_FALSE(Enabled(CM_PREVIEW_NEXT)) << "page 3 is the last";
  // Next is greyed here but is sent all the same: the page must stay at 3.
  Command(CM_PREVIEW_NEXT);
  EXPECT_EQ(PageText(), "Page 3");
  EXPECT_EQ(Preview->GetPaging().MaxPage(), 3);
  // A later Print dialog starts from what the preview showed.
  EXPECT_EQ(Printer.GetData().FromPage, 3);
  EXPECT_EQ(Printer.GetData().MaxPage, 3);

  // At the last page, two pages show it on the right.
  Command(CM_PREVIEW_TWO_PAGE);
  // Page 3 has no successor, so the pair moves back by one to 2 and 3. Previous then moves it by a
  // single page, to 1 and 2, not by a whole pair.
  EXPECT_EQ(PageText(), "Pages 2 - 3");
  EXPECT_TRUE(Down(CM_PREVIEW_TWO_PAGE));
  EXPECT_FALSE(Down(CM_PREVIEW_ONE_PAGE));
  Command(CM_PREVIEW_PREVIOUS);
  EXPECT_EQ(PageText(), "Pages 1 - 2");
  Command(CM_PREVIEW_PREVIOUS);
  EXPECT_EQ(PageText(), "Pages 1 - 2") << "never before page 1";
  Command(CM_PREVIEW_ONE_PAGE);
  EXPECT_EQ(PageText(), "Page 1");
  EXPECT_TRUE(Down(CM_PREVIEW_ONE_PAGE));
  // Paging and changing the view must not have made the printout report anything.
  EXPECT_TRUE(Messages.empty());
}

TEST_F(PreviewWindowTest, AOnePageDocumentShowsABlankPageBesideIt) {
  Open(1);
  EXPECT_FALSE(Enabled(CM_PREVIEW_NEXT));
  Command(CM_PREVIEW_TWO_PAGE);
  // The text names only the page that exists, while the Two Page button still shows as down: the
  // right-hand page is blank, with number 0.
  EXPECT_EQ(PageText(), "Page 1");
  EXPECT_EQ(Preview->GetPaging().SecondShown(), 0);
  EXPECT_TRUE(Down(CM_PREVIEW_TWO_PAGE));
}

TEST_F(PreviewWindowTest, ZoomShowsOnePageToTheWidthWithAScrollBar) {
  Open(3);
  Command(CM_PREVIEW_TWO_PAGE);
  ASSERT_EQ(PageText(), "Pages 1 - 2");
  EXPECT_FALSE(ScrollBarShown());
  EXPECT_GT(Preview->GetZoomRange(), 0);

  Command(CM_PREVIEW_ZOOM_IN);
  EXPECT_TRUE(Preview->IsZoomed());
  // Of the pair 1 and 2 the first page is kept. Zooming out later does not bring the pair back, it
  // only makes Two Page available again.
  EXPECT_EQ(PageText(), "Page 1") << "zooming drops to one page";
  EXPECT_TRUE(Down(CM_PREVIEW_ONE_PAGE));
  EXPECT_TRUE(Down(CM_PREVIEW_ZOOM_IN));
  EXPECT_FALSE(Down(CM_PREVIEW_ZOOM_OUT));
  EXPECT_TRUE(ScrollBarShown());
  EXPECT_FALSE(Enabled(CM_PREVIEW_TWO_PAGE)) << "not while zoomed";
  Command(CM_PREVIEW_TWO_PAGE);
  EXPECT_EQ(PageText(), "Page 1");
  Command(CM_PREVIEW_NEXT);
  EXPECT_EQ(PageText(), "Page 2") << "paging goes on while zoomed";

  Command(CM_PREVIEW_ZOOM_OUT);
  EXPECT_FALSE(Preview->IsZoomed());
  EXPECT_FALSE(ScrollBarShown());
  EXPECT_TRUE(Down(CM_PREVIEW_ZOOM_OUT));
  EXPECT_TRUE(Enabled(CM_PREVIEW_TWO_PAGE));
}

TEST_F(PreviewWindowTest, TheZoomedPageScrollsDownToItsFootWhateverTheFramesWidth) {
  MoveWindow(Main, 0, 0, 500, 500, TRUE);
  Open(1);
  MoveWindow(*Preview, 0, 0, 500, 500, TRUE);
  Settle();
  Command(CM_PREVIEW_ZOOM_IN);
  // Made wider, the page grows taller; made narrower, shorter.
  for (const int width : {500, 1100, 700}) {
    SCOPED_TRACE(width);
    MoveWindow(*Preview, 0, 0, width, 500, TRUE);
    Settle();
    HWND area = PageArea();
    ASSERT_NE(area, nullptr);
    // Asks for the lowest position the bar allows. If the scroll range were not worked out again
    // after the resize, the foot would stay out of reach at 1100 or the page would scroll too far
    // at 700.
    SendMessageA(area, WM_VSCROLL, SB_BOTTOM, 0);
    Settle();
    RECT client{}, page{};
    GetClientRect(area, &client);
    HWND pageWindow = GetWindow(area, GW_CHILD);
    ASSERT_NE(pageWindow, nullptr);
    GetWindowRect(pageWindow, &page);
    // GetWindowRect gives screen coordinates. Mapping the rectangle as two points puts it in the
    // area's client coordinates, where it can be compared with the client rectangle.
    MapWindowPoints(nullptr, area, reinterpret_cast<POINT*>(&page), 2);
    // Together the two limits put the foot of the page in the lowest 100 pixels of the area. With
    // a client height of 400, a page bottom from 301 to 400 passes.
    EXPECT_LE(page.bottom, client.bottom) << "the foot of the page is out of reach";
    EXPECT_GT(page.bottom, client.bottom - 100) << "scrolled far beyond the page";
    EXPECT_LT(page.top, 0) << "scrolled down";
  }
}

TEST_F(PreviewWindowTest, APrintAreaTooSmallIsReportedAndShowsABlankPage) {
  // The left and right margins are the large ones, 5760 each, and together they leave no usable
  // width. They are set before Open because the printout is laid out from there on.
  PrinterConfig.Margins = URect{5760, 1440, 5760, 1440};
  Open(2);
  // Exactly one message is expected although Settle draws the page several times: the problem is
  // reported once, not at each repaint.
  EXPECT_EQ(Messages, std::vector<unsigned>{IDS_PRINT_AREA_TOO_SMALL});
  EXPECT_EQ(PageText(), "Page 1");
  EXPECT_FALSE(Enabled(CM_PREVIEW_NEXT));
}

TEST_F(PreviewWindowTest, PrintGoesToTheTargetWithItsEnabling) {
  Open(1);
  EXPECT_FALSE(Enabled(CM_FILE_PRINT)) << "no target: greyed";
  struct TTarget : TCommandTarget {
    int Printed = 0;
    // For Print the count rises and the result is true, as the new count is not zero. Any other
    // command stops at the comparison, uncounted, and returns false.
    bool EvCommand(unsigned id) override { return id == CM_FILE_PRINT && ++Printed; }
    bool EvCommandEnable(TCommandEnabler& enabler) override {
      enabler.Enable(true);
      return true;
    }
  } target;
  Preview->SetPrintTarget(&target);
  // Nothing but the target has changed since the first question, so the button's state must come
  // from the target's own answer.
  EXPECT_TRUE(Enabled(CM_FILE_PRINT));
  Command(CM_FILE_PRINT);
  EXPECT_EQ(target.Printed, 1);
}
