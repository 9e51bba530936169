#include "print/PreviewLayout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A printout of `pages` pages of which the first `rendered` have been drawn:
// page n is known once page n - 1 has been drawn.
struct TFakePrintout {
  explicit TFakePrintout(int pages = 1, int rendered = 0) : Pages(pages), Rendered(rendered) {}
  int Pages;
  int Rendered;
  std::vector<int> Asked;
  bool HasPage(int page) {
    Asked.push_back(page);
    return page >= 1 && page <= Pages && page <= Rendered + 1;
  }
};

TPreviewPaging PagingOver(TFakePrintout& printout) {
  TPreviewPaging paging([&printout](int page) { return printout.HasPage(page); });
  paging.Start(0, 0, 0, 0);  // what the printout's dialog information gives
  return paging;
}

}  // namespace

TEST(PreviewPagingTest, StartsAtPageOneWithNoPageKnown) {
  TFakePrintout printout;
  TPreviewPaging paging = PagingOver(printout);
  EXPECT_EQ(paging.FromPage(), 1);
  EXPECT_EQ(paging.ToPage(), 1);
  EXPECT_EQ(paging.MaxPage(), 0);
  EXPECT_EQ(paging.FirstShown(), 1);
  EXPECT_EQ(paging.SecondShown(), 0);
  EXPECT_FALSE(paging.CanGoBack());
  EXPECT_EQ(paging.PageText(), "Page 1");
}

TEST(PreviewPagingTest, NextBecomesUsableOnlyOncePagesAreKnownToExist) {
  TFakePrintout printout{3, 0};
  TPreviewPaging paging = PagingOver(printout);
  // The first check only confirms page 1; page 2 is known once 1 is drawn.
  EXPECT_FALSE(paging.CanGoForward());
  EXPECT_EQ(paging.MaxPage(), 1);
  printout.Rendered = 1;
  EXPECT_TRUE(paging.CanGoForward());
  EXPECT_EQ(paging.MaxPage(), 2);
  EXPECT_TRUE(paging.CanGoForward()) << "known pages are not asked for again";
  EXPECT_EQ(printout.Asked, (std::vector<int>{1, 2}));

  paging.Next();
  EXPECT_EQ(paging.FromPage(), 2);
  EXPECT_EQ(paging.PageText(), "Page 2");
  printout.Rendered = 2;
  EXPECT_TRUE(paging.CanGoForward());
  paging.Next();
  printout.Rendered = 3;
  EXPECT_FALSE(paging.CanGoForward()) << "page 4 does not exist";
  EXPECT_EQ(paging.MaxPage(), 3);
  paging.Next();
  EXPECT_EQ(paging.FromPage(), 3) << "never beyond the highest known page";

  paging.Previous();
  paging.Previous();
  EXPECT_EQ(paging.FromPage(), 1);
  paging.Previous();
  EXPECT_EQ(paging.FromPage(), 1) << "never below page 1";
  EXPECT_FALSE(paging.CanGoBack());
}

TEST(PreviewPagingTest, TwoPagesShowTheNextPageOrTheLastTwoOrABlankOne) {
  struct TCase {
    const char* Name;
    int Pages;
    int At;  // the page shown before Two Page, reached by Next
    int First;
    int Second;
    const char* Text;
  };
  const TCase cases[] = {
      {"first of several", 3, 1, 1, 2, "Pages 1 - 2"},
      {"last of three", 3, 3, 2, 3, "Pages 2 - 3"},
      {"the only page", 1, 1, 1, 0, "Page 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakePrintout printout{c.Pages, 1};
    TPreviewPaging paging = PagingOver(printout);
    paging.CanGoForward();  // confirms page 1
    for (int page = 1; page < c.At; ++page) {
      ASSERT_TRUE(paging.CanGoForward());
      paging.Next();
      printout.Rendered = page + 1;
    }
    paging.CanGoForward();
    paging.TwoPage(false);
    EXPECT_TRUE(paging.TwoPages());
    EXPECT_EQ(paging.FirstShown(), c.First);
    EXPECT_EQ(paging.SecondShown(), c.Second);
    EXPECT_EQ(paging.PageText(), c.Text);

    paging.OnePage();
    EXPECT_FALSE(paging.TwoPages());
    EXPECT_EQ(paging.FirstShown(), c.First);
    EXPECT_EQ(paging.ToPage(), c.First);
    EXPECT_EQ(paging.SecondShown(), 0);
  }
}

TEST(PreviewPagingTest, TwoPagesPageTogetherAndNotWhileZoomed) {
  TFakePrintout printout{4, 1};
  TPreviewPaging paging = PagingOver(printout);
  paging.TwoPage(true);
  EXPECT_FALSE(paging.TwoPages()) << "zoomed";

  paging.TwoPage(false);
  printout.Rendered = 2;
  ASSERT_TRUE(paging.CanGoForward());
  paging.Next();
  EXPECT_EQ(paging.FirstShown(), 2);
  EXPECT_EQ(paging.SecondShown(), 3);
  EXPECT_EQ(paging.PageText(), "Pages 2 - 3");
  paging.TwoPage(false);
  EXPECT_EQ(paging.FirstShown(), 2) << "already two pages";
  paging.Previous();
  EXPECT_EQ(paging.PageText(), "Pages 1 - 2");
}

TEST(PreviewLayoutTest, PagesFitTheHeightOrTheWidthFromTheTopLeft) {
  struct TCase {
    const char* Name;
    bool Zoomed;
    int ScrollY;
    URect Expected;
  };
  // An A4 page at 300 dots per inch in a client area of 800 x 600.
  const TCase cases[] = {
      // 590 high, 2479 * 96 / 3508 = 67 % of it wide.
      {"fitted", false, 0, {5, 5, 5 + 590 * 67 / 100, 595}},
      // 790 wide, 3508 * 100 / 2479 = 141 % of it high.
      {"zoomed", true, 0, {5, 5, 795, 5 + 790 * 141 / 100}},
      {"zoomed and scrolled", true, 160, {5, -155, 795, -155 + 790 * 141 / 100}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PreviewFirstPage(800, 600, 2479, 3508, c.Zoomed, c.ScrollY), c.Expected);
  }
  EXPECT_EQ(PreviewSecondPage(URect{5, 5, 400, 595}), (URect{402, 5, 797, 595}));
  // A window too small for the margins still gives a page, of no size.
  const URect tiny = PreviewFirstPage(4, 4, 2479, 3508, false, 0);
  EXPECT_EQ(tiny.Right, tiny.Left);
  EXPECT_EQ(tiny.Bottom, tiny.Top);
}

TEST(PreviewLayoutTest, TheZoomRangeIsThePagesHeightAtTheFramesWidth) {
  // 3508 / 2479 * (1002 / 96) * 96 / 16 = 88.6
  EXPECT_EQ(PreviewZoomRange(2479, 3508, 1002, 96, 96), 89);
  // Letter at twice the resolution across: half the inches, half the range.
  EXPECT_EQ(PreviewZoomRange(2550, 3300, 1002, 192, 96), 41);
  EXPECT_EQ(PreviewZoomRange(0, 3508, 1002, 96, 96), 0);
  EXPECT_TRUE(PreviewIsLandscape(3508, 2479));
  EXPECT_FALSE(PreviewIsLandscape(2479, 3508));
  EXPECT_FALSE(PreviewIsLandscape(3000, 3000));
}
