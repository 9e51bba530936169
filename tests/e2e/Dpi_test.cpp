// The program at the screen resolutions of 100% and 150%: the tool bar takes
// the pictures drawn for that size, and a screenshot of the main window is
// left for a look.
#include "Documents.h"
#include "VelTest.h"

namespace e2e {
namespace {

// Sets the user's screen resolution ("LogPixels", which Wine honours for
// every program started afterwards) and puts the old value back.
class TLogPixels {
public:
  explicit TLogPixels(DWORD dpi) {
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, &Key) != ERROR_SUCCESS) {
      Key = nullptr;
      return;
    }
    DWORD size = sizeof Previous;
    DWORD type = 0;
    Had = RegQueryValueExA(Key, "LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&Previous),
                           &size) == ERROR_SUCCESS &&
          type == REG_DWORD;
    Set = RegSetValueExA(Key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                         sizeof dpi) == ERROR_SUCCESS;
  }
  ~TLogPixels() {
    if (!Key) return;
    if (Had) {
      RegSetValueExA(Key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Previous),
                     sizeof Previous);
    } else {
      RegDeleteValueA(Key, "LogPixels");
    }
    RegCloseKey(Key);
  }
  TLogPixels(const TLogPixels&) = delete;
  TLogPixels& operator=(const TLogPixels&) = delete;
  bool IsSet() const { return Set; }

private:
  HKEY Key = nullptr;
  DWORD Previous = 0;
  bool Had = false;
  bool Set = false;
};

struct TDpiCase {
  const char* Name;
  DWORD Dpi;
  LONG Pictures;  // the tool bar's pictures, in pixels
  const char* Shot;
};

void PrintTo(const TDpiCase& c, std::ostream* out) {
  *out << c.Name;
}

class Resolution : public NoteTest, public ::testing::WithParamInterface<TDpiCase> {};

TEST_P(Resolution, ToolBarUsesThePicturesOfThatSize) {
  const TDpiCase& c = GetParam();
  TLogPixels logPixels(c.Dpi);
  ASSERT_TRUE(logPixels.IsSet());
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;

  const auto [pictures, disabled] = app.ToolBarImageSizes();
  EXPECT_EQ(pictures.cx, c.Pictures);
  EXPECT_EQ(pictures.cy, c.Pictures);
  EXPECT_EQ(disabled.cx, c.Pictures) << "disabled buttons show the same pictures";

  std::string error;
  EXPECT_TRUE(SaveWindowBitmap(app.Frame(), WorkingFolder() + c.Shot, error)) << error;
  EXPECT_TRUE(CloseQuietly(app));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Resolution,
    ::testing::Values(TDpiCase{"At100Percent", 96, 16, "main-window-96dpi.bmp"},
                      TDpiCase{"At150Percent", 144, 24, "main-window-144dpi.bmp"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace e2e
