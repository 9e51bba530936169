// Preview pages: a printout's page drawn on a metafile of the printer and
// played into a bitmap, in a window and out of one.
#include "platform/win32/PreviewPage.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "SavedSettings.h"
#include "config/UserConfig.h"
#include "model/VelDocument.h"
#include "platform/win32/Printer.h"
#include "print/win32/VelPrintout.h"

using namespace printtest;

namespace {

// A 24-bit bitmap to play pages into, with its pixels at hand.
class TBitmap {
public:
  TBitmap(int width, int height) : Width(width), Height(height), Dc(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Bitmap =
        CreateDIBSection(Dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&Bits), nullptr, 0);
    Old = SelectObject(Dc, Bitmap);
    RECT all{0, 0, width, height};
    FillRect(Dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  ~TBitmap() {
    SelectObject(Dc, Old);
    DeleteObject(Bitmap);
    DeleteDC(Dc);
  }
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  operator HDC() const { return Dc; }
  // For a look by a person: a bottom-up 32-bit BMP file.
  void Save(const std::string& path) const {
    GdiFlush();
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = Width;
    info.biHeight = -Height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    const DWORD size = static_cast<DWORD>(Width) * Height * 4;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + size;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(reinterpret_cast<const char*>(Bits), size);
    WriteWholeFile(path, bytes);
  }
  RECT Area() const { return RECT{0, 0, Width, Height}; }
  // Pixels darker than mid grey in rows [top, bottom).
  int DarkPixels(int top, int bottom) const {
    GdiFlush();
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < Width; ++x) {
        const std::uint32_t pixel = Bits[y * Width + x];
        const int grey = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        dark += grey < 3 * 128;
      }
    return dark;
  }

private:
  int Width;
  int Height;
  HDC Dc;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  std::uint32_t* Bits = nullptr;
};

class PreviewPageTest : public SettingsTest {
protected:
  void SetUp() override {
    if (NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
    PrinterDc = Printer.GetData().CreateDC();
    ASSERT_NE(PrinterDc, nullptr);
    Extent = SIZE{GetDeviceCaps(PrinterDc, HORZRES), GetDeviceCaps(PrinterDc, VERTRES)};
    std::string text;
    for (int i = 0; i < 150; ++i) text += "A line of the preview's note text\r\n";
    auto note = std::make_unique<TVelNote>("Preview", text);
    Document.AddNote(note);
    Printout = std::make_unique<TVelPrintout>("Print Preview", Document);
    Printout->SetPrintParams(PrinterDc, Extent);
  }
  void TearDown() override {
    if (NoPrinterExpected()) return;
    Printout.reset();
    if (PrinterDc) DeleteDC(PrinterDc);
  }

  // The bitmap's height for its width, as the page's proportions give.
  int HeightFor(int width) const { return MulDiv(width, Extent.cy, Extent.cx); }

  TPrinter Printer;
  HDC PrinterDc = nullptr;
  SIZE Extent{};
  TVelDocument Document;
  std::unique_ptr<TVelPrintout> Printout;
};

}  // namespace

TEST_F(PreviewPageTest, APageIsDrawnScaledIntoTheTarget) {
  TPreviewPage page(nullptr, *Printout, PrinterDc, Extent, 1);
  const int width = 400;
  const int height = HeightFor(width);
  TBitmap bitmap(width, height);
  page.Paint(bitmap, bitmap.Area());
  bitmap.Save("preview-page.bmp");
  // The one-inch margins stay white; the header above the top margin and
  // the text below it have ink; the whole picture is scaled in.
  const int inch = height * GetDeviceCaps(PrinterDc, LOGPIXELSY) / Extent.cy;
  EXPECT_EQ(bitmap.DarkPixels(0, inch / 3), 0);
  EXPECT_GT(bitmap.DarkPixels(inch / 2, inch), 0);
  EXPECT_GT(bitmap.DarkPixels(inch, height - inch), 100);
  EXPECT_EQ(bitmap.DarkPixels(height - inch / 4, height), 0);
  EXPECT_TRUE(Printout->HasPage(2));
}

TEST_F(PreviewPageTest, UnknownAndBlankPagesStayWhite) {
  const int width = 200;
  const int height = HeightFor(width);
  for (int number : {0, 2}) {
    SCOPED_TRACE(number);
    TPreviewPage page(nullptr, *Printout, PrinterDc, Extent, number);
    TBitmap bitmap(width, height);
    page.Paint(bitmap, bitmap.Area());
    EXPECT_EQ(bitmap.DarkPixels(0, height), 0);
  }
  // Once page 1 has been drawn, page 2 is known and has ink.
  TPreviewPage first(nullptr, *Printout, PrinterDc, Extent, 1);
  TBitmap scratch(width, height);
  first.Paint(scratch, scratch.Area());
  first.SetPageNumber(2);
  TBitmap second(width, height);
  first.Paint(second, second.Area());
  EXPECT_GT(second.DarkPixels(0, height), 0);
  EXPECT_EQ(first.GetPageNumber(), 2);
}

TEST_F(PreviewPageTest, TheWindowPaintsThePage) {
  TWindow frame(nullptr, "Preview");
  frame.Attr.W = 420;
  frame.Attr.H = 600;
  frame.Attr.Style = WS_POPUP | WS_VISIBLE;
  ASSERT_TRUE(frame.Create());
  TPreviewPage page(&frame, *Printout, PrinterDc, Extent, 1);
  page.Attr.X = 0;
  page.Attr.Y = 0;
  page.Attr.W = 400;
  page.Attr.H = HeightFor(400);
  ASSERT_TRUE(page.Create());
  page.UpdateWindow();
  // What the window shows, copied out of it.
  TBitmap shown(400, page.Attr.H);
  HDC window = GetDC(page);
  BitBlt(shown, 0, 0, 400, page.Attr.H, window, 0, 0, SRCCOPY);
  ReleaseDC(page, window);
  EXPECT_GT(shown.DarkPixels(0, page.Attr.H), 100);
  page.SetPageNumber(0);
  page.UpdateWindow();
  TBitmap blank(400, page.Attr.H);
  window = GetDC(page);
  BitBlt(blank, 0, 0, 400, page.Attr.H, window, 0, 0, SRCCOPY);
  ReleaseDC(page, window);
  // The border is the only ink left.
  EXPECT_LT(blank.DarkPixels(2, page.Attr.H - 2), 2 * page.Attr.H);
  page.Destroy();
  frame.Destroy();
}
