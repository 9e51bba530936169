// The view's split between the title list and the editor: its proportion
// and orientation come from the settings, the user drags the bar, and the
// new proportion is kept for the next start.
#include "Documents.h"
#include "VelTest.h"

namespace e2e {
namespace {

constexpr int BarThickness = 5;

struct TSplitCase {
  DWORD ListSize;
  DWORD Stacked;
  DWORD Shown;  // 0 for a value outside the limits of 5 to 95 per cent
};

void PrintTo(const TSplitCase& c, std::ostream* out) {
  *out << c.ListSize << "% " << (c.Stacked ? "stacked" : "side by side");
}

class SplitView : public ThreeNoteTest {
protected:
  // Where the view's panes are, in the view's client coordinates.
  struct TPanes {
    RECT Client;
    RECT List;
    RECT Editor;
  };
  static TPanes Panes(TVelProcess& app) {
    TPanes panes;
    GetClientRect(app.View(), &panes.Client);
    panes.List = RectInParent(app.List());
    panes.Editor = RectInParent(app.Editor());
    return panes;
  }

  // Expects the list and the editor where the split arithmetic puts them.
  static void ExpectPanes(const TPanes& panes, DWORD percent, bool stacked) {
    const RECT& client = panes.Client;
    const int extent = (stacked ? client.bottom : client.right) - BarThickness;
    const int first = extent * static_cast<int>(percent) / 100;
    if (stacked) {
      EXPECT_EQ(ToString(panes.List), ToString({0, 0, client.right, first}));
      EXPECT_EQ(ToString(panes.Editor),
                ToString({0, first + BarThickness, client.right, client.bottom}));
    } else {
      EXPECT_EQ(ToString(panes.List), ToString({0, 0, first, client.bottom}));
      EXPECT_EQ(ToString(panes.Editor),
                ToString({first + BarThickness, 0, client.right, client.bottom}));
    }
  }
  static void ExpectPanes(TVelProcess& app, DWORD percent, bool stacked) {
    ExpectPanes(Panes(app), percent, stacked);
  }
};

class SplitSettings : public SplitView, public ::testing::WithParamInterface<TSplitCase> {};

TEST_P(SplitSettings, PlaceTheListAndTheEditor) {
  const TSplitCase& c = GetParam();
  WriteSetting("List-Size", c.ListSize);
  WriteSetting("Split-Vertical", c.Stacked);
  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  const TPanes panes = Panes(app);
  ASSERT_TRUE(CloseQuietly(app));
  DWORD stored = 0;
  EXPECT_TRUE(ReadSetting("List-Size", stored));
  if (c.Shown) {
    EXPECT_EQ(stored, c.Shown);
  } else {
    // Out of the limits: brought within them, or the default taken instead.
    EXPECT_TRUE(stored == 5 || stored == 95 || stored == 40) << stored;
  }
  SCOPED_TRACE("split at " + std::to_string(stored) + "%");
  ExpectPanes(panes, stored, c.Stacked != 0);
}

INSTANTIATE_TEST_SUITE_P(Split, SplitSettings,
                         ::testing::Values(TSplitCase{40, 1, 40}, TSplitCase{25, 1, 25},
                                           TSplitCase{60, 0, 60}, TSplitCase{3, 1, 0},
                                           TSplitCase{99, 0, 0}),
                         [](const auto& info) {
                           return std::to_string(info.param.ListSize) +
                                  (info.param.Stacked ? "Stacked" : "SideBySide");
                         });

TEST_F(SplitView, DraggingTheBarIsKeptForTheNextStart) {
  DWORD expected = 0;
  {
    TVelProcess app;
    Open(app);
    if (HasFatalFailure()) return;
    HWND view = app.View();
    RECT client;
    GetClientRect(view, &client);
    const int available = client.bottom - BarThickness;
    const int barTop = RectInParent(app.List()).bottom;
    const int x = client.right / 2;
    // Grab the bar in its middle and let go at about 70 per cent.
    const int grab = barTop + BarThickness / 2;
    const int drop = available * 70 / 100;
    PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, grab));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, (grab + drop) / 2));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, drop));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, drop));
    // The bar's leading edge follows the pointer less half the bar, and
    // ends two pixels up from where it was drawn.
    expected = static_cast<DWORD>((drop - BarThickness / 2 - 2) * 100 / available);
    const int first = available * static_cast<int>(expected) / 100;
    EXPECT_TRUE(WaitUntil([&] { return RectInParent(app.List()).bottom == first; }))
        << "list ends at " << RectInParent(app.List()).bottom << ", expected " << first;
    ExpectPanes(app, expected, true);
    ASSERT_TRUE(CloseQuietly(app));
  }
  DWORD stored = 0;
  EXPECT_TRUE(ReadSetting("List-Size", stored));
  EXPECT_EQ(stored, expected);

  TVelProcess app;
  Open(app);
  if (HasFatalFailure()) return;
  ExpectPanes(app, expected, true);
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
