// The print preview of the real program: in the main window's place, its
// pages as the screen shows them, paging by keys with the page field, zoom,
// Print from its tool bar, and the main window back where the preview was.
#include <algorithm>

#include "Documents.h"
#include "PrintJobs.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

class PrintPreview : public VelTest {
protected:
  void SetUp() override {
    VelTest::SetUp();
    if (HasFatalFailure()) return;
    if (printtest::NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
    // Three short notes, a page each.
    WriteSetting("OneNotePerPage", 1);
  }

  void Open(TVelProcess& app) {
    Name = printtest::JobName("preview") + ".vel";
    Path = File(Name);
    ASSERT_TRUE(WriteFileBytes(Path, NativeImage(ThreeNotes())));
    ASSERT_TRUE(Start(app, {Path}));
    ASSERT_TRUE(app.WaitShown(Name + " - Vel", 3)) << app.DescribeBoxes();
  }

  // Opens the preview and waits until it shows its first page.
  HWND Preview(TVelProcess& app) {
    app.Command(CM_FILE_PREVIEW);
    HWND preview = nullptr;
    WaitUntil([&] { return (preview = FindProcessWindow(app.ProcessId(), "VelPreviewFrame")); });
    if (preview) WaitUntil([&] { return PageText(preview) == "Page 1"; }, 5000);
    return preview;
  }

  static std::string PageText(HWND preview) {
    HWND field = FindDescendant(preview, IDC_PREVIEW_PAGE_TEXT);
    return field ? WindowText(field, TextReadTimeout) : "<no page field>";
  }

  // Presses a key in the preview and waits for the page field to say `text`.
  static std::string KeyShows(TVelProcess& app, HWND preview, UINT key, const std::string& text) {
    app.Key(key);
    return WaitFor(text, [&] { return PageText(preview); });
  }

  static bool Ended(TVelProcess& app, HWND preview) {
    return WaitUntil([&] { return !IsWindow(preview) && IsWindowVisible(app.Frame()); });
  }

  std::string Name;
  std::string Path;
};

RECT ScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The pages' window within the preview, the one with the scroll bar.
HWND PagesWindow(HWND preview) {
  for (HWND child = GetWindow(preview, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (ClassName(child) == "VelPreviewClient") return child;
  return nullptr;
}

// The pages' window has no border: its client area is narrower than the
// window only by a scroll bar. (Scroll-bar information is not read across
// processes everywhere.)
bool ScrollBarShown(HWND preview) {
  HWND pages = PagesWindow(preview);
  RECT client{}, window{};
  return pages && GetClientRect(pages, &client) && GetWindowRect(pages, &window) &&
         client.right < window.right - window.left;
}

TEST_F(PrintPreview, ShowsThePagesInTheMainWindowsPlaceAndPagesByKeys) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  const RECT mainRect = ScreenRect(app.Frame());
  HWND preview = Preview(app);
  ASSERT_TRUE(preview) << app.DescribeBoxes();
  EXPECT_EQ(PageText(preview), "Page 1");
  EXPECT_FALSE(IsWindowVisible(app.Frame())) << "the main window is hidden meanwhile";
  EXPECT_EQ(WindowText(preview), Name + " - Vel");
  EXPECT_TRUE(ScreenRect(preview) == mainRect) << ToString(ScreenRect(preview));

  // What the screen shows: a white page with text on the grey around it.
  ASSERT_TRUE(WaitUntil(
      [&] {
        RepaintWhole(preview);
        const TPixels pixels = CaptureClient(preview);
        const auto count = [&](auto test) {
          return std::count_if(pixels.Colours.begin(), pixels.Colours.end(), test);
        };
        const auto white = count([](DWORD c) { return c == 0xFFFFFF; });
        const auto dark = count([](DWORD c) {
          return ((c >> 16) & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100;
        });
        return white > static_cast<long>(pixels.Colours.size()) / 5 && dark > 20;
      },
      5000))
      << "no page with text on the screen";
  std::string error;
  EXPECT_TRUE(SaveWindowBitmap(preview, WorkingFolder() + "print-preview.bmp", error)) << error;

  EXPECT_EQ(KeyShows(app, preview, 'N', "Page 2"), "Page 2");
  EXPECT_EQ(KeyShows(app, preview, VK_RIGHT, "Page 3"), "Page 3");
  app.Key(VK_RIGHT);
  EXPECT_EQ(KeyShows(app, preview, '2', "Pages 2 - 3"), "Pages 2 - 3")
      << "the last page on the right";
  EXPECT_EQ(KeyShows(app, preview, 'P', "Pages 1 - 2"), "Pages 1 - 2");
  app.Key(VK_LEFT);
  EXPECT_EQ(KeyShows(app, preview, '1', "Page 1"), "Page 1");

  EXPECT_FALSE(ScrollBarShown(preview));
  app.Key(VK_ADD);
  EXPECT_TRUE(WaitUntil([&] { return ScrollBarShown(preview); }, 5000)) << "zoomed to the width";
  app.Key(VK_SUBTRACT);
  EXPECT_TRUE(WaitUntil([&] { return !ScrollBarShown(preview); }, 5000));

  app.Key(VK_ESCAPE);
  ASSERT_TRUE(Ended(app, preview)) << app.DescribeBoxes();
  EXPECT_TRUE(ScreenRect(app.Frame()) == mainRect) << ToString(ScreenRect(app.Frame()));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(PrintPreview, EndingPutsTheMainWindowWhereThePreviewWasAndAsLarge) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  HWND preview = Preview(app);
  ASSERT_TRUE(preview);
  SetWindowPos(preview, nullptr, 120, 90, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return ScreenRect(preview) == RECT{120, 90, 720, 590}; }));
  app.Key(VK_ESCAPE);
  ASSERT_TRUE(Ended(app, preview)) << app.DescribeBoxes();
  EXPECT_TRUE(ScreenRect(app.Frame()) == (RECT{120, 90, 720, 590}))
      << ToString(ScreenRect(app.Frame()));
  EXPECT_FALSE(IsZoomed(app.Frame()));

  preview = Preview(app);
  ASSERT_TRUE(preview);
  ShowWindow(preview, SW_MAXIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsZoomed(preview) != FALSE; }));

  PostMessageA(preview, WM_CLOSE, 0, 0);  // the close box ends it too
  ASSERT_TRUE(Ended(app, preview)) << app.DescribeBoxes();
  EXPECT_TRUE(IsZoomed(app.Frame())) << "maximised as the preview was";
  ShowWindow(app.Frame(), SW_RESTORE);
  EXPECT_TRUE(WaitUntil([&] {
    return ScreenRect(app.Frame()) == RECT{120, 90, 720, 590};
  })) << ToString(ScreenRect(app.Frame()));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(PrintPreview, PrintsFromItsToolBarAndKeepsTheRangeOfThePrintDialog) {
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  HWND preview = Preview(app);
  ASSERT_TRUE(preview);
  PostMessageA(preview, WM_COMMAND, MAKEWPARAM(CM_FILE_PRINT, 0), 0);
  TBox box = app.WaitBox("Print");
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  ASSERT_TRUE(TVelProcess::Click(box, IDC_PRINT_CURRENT_NOTE));
  ASSERT_TRUE(app.Press(box, IDOK));
  const std::vector<TPdfPage> pages = PdfPages(Name);
  ASSERT_EQ(pages.size(), 1u) << "the current note only";
  EXPECT_TRUE(pages[0].Has("Birthdays"));
  EXPECT_TRUE(IsWindowVisible(preview)) << "the preview stays";

  // The range chosen stays in force: the next preview shows that note alone.
  app.Key(VK_ESCAPE);
  ASSERT_TRUE(Ended(app, preview));
  preview = Preview(app);
  ASSERT_TRUE(preview);
  app.Key('N');
  EXPECT_EQ(WaitFor("Page 2", [&] { return PageText(preview); }), "Page 1");
  app.Key(VK_ESCAPE);
  ASSERT_TRUE(Ended(app, preview));
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
