/*
 * Checks the Windows side of fonts: turning a description into a GDI handle, owning and releasing
 * that handle, applying it to a window, and choosing a font in the common dialog. A handle is
 * created on first demand for a device context and kept until the description changes or the
 * object dies. The dialog tests run unattended because a thread hook presses a button as soon as
 * the dialog becomes active. Tests that need a window skip themselves where none can be created.
 */
#include "config/Font.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "config/win32/FontDialog.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The structure
// starts zeroed, so a failed call gives zeros instead of garbage.
LOGFONTA LogFontOf(HFONT handle) {
  LOGFONTA logFont{};
  EXPECT_EQ(GetObjectA(handle, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
  return logFont;
}

// GetObjectType returns 0 for a handle that no longer exists, which is how the tests detect
// deletion.
bool IsFont(HFONT handle) {
  return GetObjectType(handle) == OBJ_FONT;
}

// A memory device context like the screen's, with a chosen mapping mode.
class MemoryDc {
public:
  explicit MemoryDc(int mapMode) : Dc(CreateCompatibleDC(nullptr)) { SetMapMode(Dc, mapMode); }
  ~MemoryDc() { DeleteDC(Dc); }
  HDC Get() const { return Dc; }

private:
  HDC Dc;
};

}  // namespace

TEST(FontWin32Test, HandleHeightFollowsTheMappingMode) {
  const struct {
    int MapMode;
    // 240 twips are 240/1440, or one sixth, of an inch. At 100 units per inch that is 16.67, cut
    // to 16; at 1000 it is 166.67, cut to 166. The minus sign asks GDI for character height rather
    // than cell height. The 0 for MM_TEXT is never compared.
    LONG Height;  // for 240 twips; MM_TEXT depends on the resolution
  } cases[] = {
      {MM_TEXT, 0},
      {MM_LOENGLISH, -16},
      {MM_HIENGLISH, -166},
      {MM_TWIPS, -240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MapMode);
    MemoryDc dc(c.MapMode);
    UFont font("Courier New", 240,
               UFont::Bold | UFont::Italic | UFont::Strikeout | UFont::Underline);
    const LOGFONTA logFont = LogFontOf(font.GetHandle(dc.Get()));
    if (c.MapMode == MM_TEXT) {
      const int pixelsPerInch = GetDeviceCaps(dc.Get(), LOGPIXELSY);
      // At 96 pixels per inch this is 240 * 96 / 1440 = 16.
      EXPECT_EQ(logFont.lfHeight, -MulDiv(240, pixelsPerInch, 1440));
      if (pixelsPerInch == 96) {
        EXPECT_EQ(logFont.lfHeight, -16);
      }
    } else {
      EXPECT_EQ(logFont.lfHeight, c.Height);
    }
    EXPECT_STREQ(logFont.lfFaceName, "Courier New");
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_TRUE(logFont.lfItalic);
    EXPECT_TRUE(logFont.lfStrikeOut);
    EXPECT_TRUE(logFont.lfUnderline);
    EXPECT_EQ(logFont.lfWidth, 0);
  }

  UFont regular("Courier New", 200, 0u);
  MemoryDc dc(MM_TWIPS);
  const LOGFONTA logFont = LogFontOf(regular.GetHandle(dc.Get()));
  EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
  EXPECT_FALSE(logFont.lfItalic);
  EXPECT_FALSE(logFont.lfStrikeOut);
  EXPECT_FALSE(logFont.lfUnderline);
}

TEST(FontWin32Test, HandleIsMadeOnceAndReleasedWithTheDescription) {
  MemoryDc loEnglish(MM_LOENGLISH);
  MemoryDc twips(MM_TWIPS);
  HFONT first;
  {
    UFont font("Courier New", 240, 0u);
    first = font.GetHandle(loEnglish.Get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(font.IsSet());
    // The mapping mode of a later context is ignored: the handle keeps the height of -16 from the
    // first call instead of becoming -240.
    EXPECT_EQ(font.GetHandle(twips.Get()), first);
    EXPECT_EQ(LogFontOf(first).lfHeight, -16);

    // Changing the description deletes the old handle, and the next request builds a new one for
    // the context given then. FromText below has the same effect.
    font.Set("Courier New", 480, "Bold");
    EXPECT_FALSE(IsFont(first));
    HFONT second = font.GetHandle(twips.Get());
    EXPECT_EQ(LogFontOf(second).lfHeight, -480);

    ASSERT_TRUE(font.FromText("Tahoma,200,I"));
    EXPECT_FALSE(IsFont(second));
    // Kept in the outer variable so that it can be tested after the font's destructor has run.
    first = font.GetHandle(twips.Get());
    ASSERT_TRUE(IsFont(first));
  }
  EXPECT_FALSE(IsFont(first));
}

TEST(FontWin32Test, WrappedHandleIsDeletedOnlyWhenOwned) {
  LOGFONTA logFont{};
  logFont.lfHeight = -12;
  std::strcpy(logFont.lfFaceName, "Courier New");
  HFONT borrowed = CreateFontIndirectA(&logFont);
  HFONT owned = CreateFontIndirectA(&logFont);
  {
    UFont notOwner(borrowed, false);
    UFont owner(owned, true);
    EXPECT_TRUE(notOwner.IsSet());
    EXPECT_EQ(notOwner.FaceName(), "");
    // No device context is needed here, because the handle already exists.
    EXPECT_EQ(notOwner.GetHandle(nullptr), borrowed);
    // A copy takes the (empty) description only.
    UFont copy(owner);
    EXPECT_EQ(copy.Handle(), nullptr);
  }
  // The borrowed handle outlives its wrapper, so the test has to delete it itself.
  EXPECT_TRUE(IsFont(borrowed));
  EXPECT_FALSE(IsFont(owned));
  DeleteObject(borrowed);
}

TEST(FontWin32Test, ApplyToSetsTheWindowFontAndReturnsThePrevious) {
  HWND window = CreateWindowExA(0, "STATIC", "text", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) GTEST_SKIP() << "no window station (display)";
  // May be null, which means that the window uses the system font.
  HFONT original = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  UFont first("Courier New", 240, 0u);
  UFont second("Courier New", 300, UFont::Bold);
  // No handle was requested before this call, so ApplyTo has to create one itself.
  EXPECT_EQ(first.ApplyTo(window), original);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), first.Handle());
  EXPECT_NE(first.Handle(), nullptr);
  EXPECT_EQ(second.ApplyTo(window), first.Handle());
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), second.Handle());
  // The window goes first, since the fonts delete their handles at the end of the test and the
  // window still uses one of them.
  DestroyWindow(window);
}

namespace {

// Presses a button of the next dialog this thread activates. A hook on the
// thread itself needs no polling and cannot miss the dialog.
class DialogPresser {
public:
  // The shared state is reset before the hook goes in, since the callback may run from then on.
  explicit DialogPresser(int button) {
    Button = button;
    Pressed = false;
    Hook = SetWindowsHookExA(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
  }
  ~DialogPresser() { UnhookWindowsHookEx(Hook); }
  bool HasPressed() const { return Pressed; }
  // Where the dialog was when it became active.
  const RECT& Place() const { return Seen; }

private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && !Pressed) {
      HWND window = reinterpret_cast<HWND>(wParam);
      char className[16] = {};
      GetClassNameA(window, className, sizeof className);
      // "#32770" is the window class of standard dialogs; activation of other windows is ignored.
      if (std::string(className) == "#32770") {
        GetWindowRect(window, &Seen);
        // Posted rather than sent, so the click is handled by the dialog's message loop after
        // activation has finished.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(Button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, Button)));
        // Stops a second click if the dialog is activated again.
        Pressed = true;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // A hook callback receives no user pointer, so its state must be static. Only one presser may
  // therefore exist at a time.
  static int Button;
  static bool Pressed;
  static RECT Seen;
  HHOOK Hook = nullptr;
};

int DialogPresser::Button = 0;
bool DialogPresser::Pressed = false;
RECT DialogPresser::Seen = {};

// Returning 1 continues the enumeration and 0 ends it, so the first match wins. Faces starting
// with '@' are variants for vertical writing and are passed over.
int CALLBACK TakeTrueType(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD type, LPARAM param) {
  if (!(type & TRUETYPE_FONTTYPE) || logFont->lfFaceName[0] == '@') return 1;
  *reinterpret_cast<std::string*>(param) = logFont->lfFaceName;
  return 0;
}

// A scalable face this machine has, so that the dialog can show any size of it.
std::string SomeTrueTypeFace() {
  std::string face;
  HDC screen = GetDC(nullptr);
  LOGFONTA wanted{};
  // With an empty face name, this character set makes the enumeration cover every family.
  wanted.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(screen, &wanted, TakeTrueType, reinterpret_cast<LPARAM>(&face), 0);
  ReleaseDC(nullptr, screen);
  return face;
}

}  // namespace

TEST(FontWin32Test, ChooseFontDialogReturnsTheChosenFontInTwips) {
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (probe == nullptr) GTEST_SKIP() << "no window station (display)";
  DestroyWindow(probe);

  const std::string face = SomeTrueTypeFace();
  ASSERT_FALSE(face.empty());
  const UFont initial(face, 280, UFont::Bold | UFont::Underline);
  std::unique_ptr<UFont> chosen;
  {
    // The inner scope removes this hook before the second presser below resets the shared state.
    DialogPresser presser(IDOK);
    chosen = ChooseFontDialog(nullptr, nullptr, &initial);
    ASSERT_TRUE(presser.HasPressed());
  }
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->FaceName(), face);
  EXPECT_EQ(chosen->Size(), 280);
  EXPECT_EQ(chosen->Style(), UFont::Bold | UFont::Underline);
  // The result is a description only; its handle is created when first needed.
  EXPECT_EQ(chosen->Handle(), nullptr);

  DialogPresser presser(IDCANCEL);
  EXPECT_EQ(ChooseFontDialog(nullptr, nullptr, &initial), nullptr);
  EXPECT_TRUE(presser.HasPressed());
}

TEST(FontWin32Test, ChooseFontDialogOpensCentredOverItsOwner) {
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150,
                               500, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (owner == nullptr) GTEST_SKIP() << "no window station (display)";
  const UFont initial(SomeTrueTypeFace(), 200, 0u);
  {
    DialogPresser presser(IDCANCEL);
    EXPECT_EQ(ChooseFontDialog(owner, nullptr, &initial), nullptr);
    ASSERT_TRUE(presser.HasPressed());
    const RECT& dialog = presser.Place();
    // The owner spans 200 to 700 across and 150 to 550 down, so its centre is (450, 350). The
    // tolerance of 1 absorbs the halving of odd sums. The position was recorded on activation, so
    // the dialog must already be centred by then.
    EXPECT_NEAR((dialog.left + dialog.right) / 2, 200 + 500 / 2, 1);
    EXPECT_NEAR((dialog.top + dialog.bottom) / 2, 150 + 400 / 2, 1);
  }
  DestroyWindow(owner);
}
