// The layout's device on a real printer context: metrics, tabbed extents
// and the visible region, as the layout relies on them.
#include "print/win32/GdiPrintDevice.h"

#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "config/Font.h"
#include "platform/win32/Printer.h"

using namespace printtest;

namespace {

// Gives each test a fresh device context from the printer, with the device under test attached to
// it.
class GdiPrintDeviceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping leaves SetUp at once, but TearDown still runs, which is why it has to cope with a
    // null context.
    if (NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
    Dc = Printer.GetData().CreateDC();
    ASSERT_NE(Dc, nullptr);
    Device.SetDC(Dc);
  }
  void TearDown() override {
    // The device is taken off the context before that context is deleted, so it never holds a dead
    // handle.
    Device.SetDC(nullptr);
    if (Dc) DeleteDC(Dc);
  }

  TPrinter Printer;
  HDC Dc = nullptr;
  TGdiPrintDevice Device;
  // Sizes are in twentieths of a point, so 200 is ten points.
  UFont Font{"Arial", 200, 0u};
};

}  // namespace

TEST_F(GdiPrintDeviceTest, MeasuresTheFontOnThePrintersResolution) {
  const TFontMetrics metrics = Device.MeasureFont(Font);
  // Ten points at the printer's resolution, plus the leading.
  const int tenPoints = GetDeviceCaps(Dc, LOGPIXELSY) * 10 / 72;
  EXPECT_GE(metrics.LineHeight, tenPoints);
  EXPECT_LT(metrics.LineHeight, tenPoints * 2);
  EXPECT_GT(metrics.Widths['W'], metrics.Widths['i']);
  EXPECT_GT(metrics.Widths['i'], 0);
  // Measuring leaves the context's own font selected.
  HGDIOBJ own = GetCurrentObject(Dc, OBJ_FONT);
  Device.MeasureFont(Font);
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_FONT), own);
}

TEST_F(GdiPrintDeviceTest, ExtentsFollowTheSelectedFontAndTheTabStops) {
  const TFontMetrics metrics = Device.MeasureFont(Font);
  HGDIOBJ own = GetCurrentObject(Dc, OBJ_FONT);
  Device.SelectFont(Font);
  EXPECT_NE(GetCurrentObject(Dc, OBJ_FONT), own);
  const std::string text = "Wi";
  // The text is measured as a whole but the widths one character at a time, so two pixels are
  // allowed for rounding.
  EXPECT_NEAR(Device.TextExtent(text.data(), text.size()),
              metrics.Widths['W'] + metrics.Widths['i'], 2);
  const std::string tabbed = "i\tW";
  EXPECT_EQ(Device.TabbedExtent(tabbed.data(), 1, 300), metrics.Widths['i']);
  // The tab moves from the end of the i to the stop at 300, and the W is added from there; the
  // width of the i drops out.
  EXPECT_NEAR(Device.TabbedExtent(tabbed.data(), tabbed.size(), 300), 300 + metrics.Widths['W'], 2);
  EXPECT_EQ(Device.TabbedExtent(tabbed.data(), 0, 300), 0);
  Device.DeselectFont();
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_FONT), own);
}

TEST_F(GdiPrintDeviceTest, OnlyTheClippedRegionIsVisible) {
  IntersectClipRect(Dc, 0, 0, 1000, 500);
  EXPECT_TRUE(Device.IsVisible(URect{100, 100, 200, 150}));
  // This rectangle sticks out to the right and below, but the overlap from (900, 450) to (1000,
  // 500) is enough to make it visible.
  EXPECT_TRUE(Device.IsVisible(URect{900, 450, 1200, 600}));
  EXPECT_FALSE(Device.IsVisible(URect{100, 600, 200, 650}));
  // A null region removes the clipping again.
  SelectClipRgn(Dc, nullptr);
}
