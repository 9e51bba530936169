// How the program's resources look: the tool-bar pictures in every size and
// for light and dark bars, and the dialogs' font, read from vel32.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ProgramResources.h"
#include "platform/Palette.h"
#include "platform/Scaling.h"

namespace {

class ResourceLooks : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  static void TearDownTestSuite() {
    if (Program) FreeLibrary(Program);
    Program = nullptr;
  }
  void SetUp() override { ASSERT_NE(Program, nullptr) << "cannot load " << ProgramPath(); }

  static const unsigned char* Resource(LPCSTR name, LPCSTR type, DWORD* size = nullptr) {
    HRSRC found = FindResourceA(Program, name, type);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(Program, found);
    if (size) *size = SizeofResource(Program, found);
    return loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  }

  static HMODULE Program;
};

HMODULE ResourceLooks::Program = nullptr;

// Every picture of the tool bars in every size drawn, for light bars and for
// dark ones: flat, in 32 bits with transparency, and readable on its bar
// (a good share of it stands out from the bar's face by 3:1 or more).
TEST_F(ResourceLooks, ToolBarPicturesForEverySizeAndForLightAndDarkBars) {
  const unsigned buttons[] = {24331, 24332, 24333, 24322, 24323, 24324, 24321, 24351,
                              24353, 24352, 401,   301,   503,   24337, 24340, 24381,
                              24500, 24501, 24502, 24503, 24505, 24506, 24507};
  const struct {
    const char* Suffix;
    TColour Face;
  } variants[] = {{"", {240, 240, 240}}, {"_DARK", DarkPalette().Face}};
  for (unsigned id : buttons) {
    for (int size : DrawnPictureSizes) {
      for (const auto& variant : variants) {
        const std::string name =
            "BUTTON_" + std::to_string(id) + "_" + std::to_string(size) + variant.Suffix;
        SCOPED_TRACE(name);
        // The 16-pixel light picture has the command's number.
        const bool numbered = size == 16 && !*variant.Suffix;
        HRSRC found = FindResourceA(Program, numbered ? MAKEINTRESOURCEA(id) : name.c_str(),
                                    MAKEINTRESOURCEA(2) /* RT_BITMAP */);
        ASSERT_NE(found, nullptr);
        const auto* bits =
            static_cast<const unsigned char*>(LockResource(LoadResource(Program, found)));
        ASSERT_NE(bits, nullptr);
        BITMAPINFOHEADER header;
        std::memcpy(&header, bits, sizeof header);
        EXPECT_EQ(header.biWidth, size);
        EXPECT_EQ(std::abs(header.biHeight), size);
        ASSERT_EQ(header.biBitCount, 32);
        const unsigned char* pixels = bits + header.biSize;
        int transparent = 0, opaque = 0, standingOut = 0;
        for (int i = 0; i < size * size; ++i) {
          const unsigned char* pixel = pixels + i * 4;  // blue, green, red, alpha
          if (pixel[3] == 0) ++transparent;
          if (pixel[3] < 128) continue;
          ++opaque;
          if (ContrastRatio({pixel[2], pixel[1], pixel[0]}, variant.Face) >= 3.0) ++standingOut;
        }
        EXPECT_GT(transparent, 0) << "no transparent background";
        EXPECT_GT(opaque, size) << "hardly a picture";
        EXPECT_GE(standingOut * 4, opaque) << standingOut << " of " << opaque << " stand out";
      }
    }
  }
}

BOOL CALLBACK AddDialogId(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::vector<unsigned>*>(found)->push_back(
        static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
  return TRUE;
}

// Each dialog names the shell's font the documented way, so that even
// where the program does not put the system's message font in (a common
// dialog's template), it shows in the system's dialog font.
TEST_F(ResourceLooks, DialogsAskForTheShellFont) {
  std::vector<unsigned> dialogs;
  EnumResourceNamesA(Program, MAKEINTRESOURCEA(5) /* RT_DIALOG */, AddDialogId,
                     reinterpret_cast<LONG_PTR>(&dialogs));
  ASSERT_GE(dialogs.size(), 10u);
  for (unsigned id : dialogs) {
    SCOPED_TRACE(id);
    DWORD size = 0;
    const auto* words =
        reinterpret_cast<const WORD*>(Resource(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5), &size));
    ASSERT_NE(words, nullptr);
    ASSERT_GT(size, 26u);
    ASSERT_EQ(words[1], 0xFFFF) << "not an extended template (DIALOGEX)";
    const DWORD style = words[6] | (static_cast<DWORD>(words[7]) << 16);
    EXPECT_EQ(style & DS_SHELLFONT, static_cast<DWORD>(DS_SHELLFONT));
    // Past the menu, the class and the title: the font.
    size_t at = 13;
    for (int field = 0; field < 3; ++field) {
      if (field < 2 && words[at] == 0xFFFF) {
        at += 2;
        continue;
      }
      while (words[at] != 0) ++at;
      ++at;
    }
    EXPECT_EQ(words[at], 8) << "points";
    std::wstring face;
    for (size_t i = at + 3; words[i] != 0; ++i) face += static_cast<wchar_t>(words[i]);
    EXPECT_EQ(face, L"MS Shell Dlg 2");
  }
}

}  // namespace
