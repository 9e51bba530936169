// The resources as built into vel32.exe, read back from the executable.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ProgramResources.h"
#include "app/win32/RCVersion.h"
#include "platform/Palette.h"
#include "platform/Scaling.h"
#include "resources/resource.h"

namespace {

// The executable is opened once for the whole suite, and the tests share its handle to reach
// strings and raw resource bytes. Tests must leave the handle open. What they create from it, such
// as menus, icons and dialogs, they destroy themselves.
class ResourcesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // LOAD_LIBRARY_AS_DATAFILE maps the file without running its entry point or loading its
    // imports, so the program can be examined inside another process. Such a handle serves the
    // resource functions but not GetProcAddress.
    Program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  static void TearDownTestSuite() {
    // Pointers returned by Resource lead into the mapped file and are invalid from here on.
    if (Program) FreeLibrary(Program);
    Program = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so a missing executable shows up as
  // one message with its path instead of a series of failed lookups.
  void SetUp() override { ASSERT_NE(Program, nullptr) << "cannot load " << ProgramPath(); }

  // The bytes of a resource; null when it is missing.
  static const unsigned char* Resource(unsigned id, LPCSTR type, DWORD* size = nullptr) {
    HRSRC found = FindResourceA(Program, MAKEINTRESOURCEA(id), type);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(Program, found);
    // The size is written only once the resource has been found, so callers start their variable
    // at 0.
    if (size) *size = SizeofResource(Program, found);
    // LockResource returns a pointer into the mapping, not a copy. The caller frees nothing and
    // may use the bytes until the suite unloads the program.
    return loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  }

  // A missing string and an empty one both come back as "", because LoadStringA returns 0 for
  // either. The buffer has room for 255 characters and the terminator; longer texts are cut.
  static std::string String(unsigned id) {
    char text[256];
    const int length = LoadStringA(Program, id, text, sizeof text);
    return std::string(text, length > 0 ? length : 0);
  }

  static HMODULE Program;
};

HMODULE ResourcesTest::Program = nullptr;

// One row of the string list. Symbol serves just to name the row in a failure message.
struct TStringEntry {
  unsigned Id;
  const char* Symbol;
  const char* Text;
};

// Each VEL_STRING line of strings.def expands to one initializer here. The # operator turns the
// symbol into text as written, so failures show its name beside the numeric id.
const TStringEntry StringTable[] = {
#define VEL_STRING(id, symbol, text) {id, #symbol, text},
#include "resources/strings.def"
#undef VEL_STRING
};

// Goes from the list to the program: each row's text must be found under the row's id.
TEST_F(ResourcesTest, StringTableHoldsExactlyTheSharedList) {
  for (const TStringEntry& entry : StringTable) {
    SCOPED_TRACE(entry.Symbol);
    // The expected text is cut to what String can return. A text of 300 characters is thus
    // compared by its first 255.
    EXPECT_EQ(String(entry.Id), std::string(entry.Text).substr(0, 255));
  }
}

// A menu as lines: "Popup > Item = id", separators as "Popup > -", a popup
// item as "Popup >", greyed items marked "(grey)".
void Flatten(HMENU menu, const std::string& path, std::vector<std::string>& lines) {
  // GetMenuItemCount returns -1 on failure; the loop then runs zero times and no lines are added.
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    // A new structure for each item matters because GetMenuItemInfoA overwrites cch with the
    // length of the text it found. Reusing it would shrink the buffer size given for the next
    // item.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = sizeof text;
    // TRUE selects the item by position, which also reaches separators and popups that have no
    // useful id. A failed read becomes a line of its own, so the comparison reports it instead of
    // losing an item.
    if (!GetMenuItemInfoA(menu, i, TRUE, &info)) {
      lines.push_back(path + "(unreadable)");
      continue;
    }
    if (info.fType & MFT_SEPARATOR) {
      lines.push_back(path + "-");
      continue;
    }
    // MFS_GRAYED covers two bits, and either of them is enough to mark the item.
    const std::string grey = (info.fState & MFS_GRAYED) ? " (grey)" : "";
    if (info.hSubMenu) {
      lines.push_back(path + text + " >" + grey);
      // The popup's own line comes first and its items follow at once, so the list has the order
      // seen on screen. The path grows with each level: "&Tool > " becomes "&Tool > &Options > "
      // for the items below Options.
      Flatten(info.hSubMenu, path + text + " > ", lines);
      continue;
    }
    lines.push_back(path + text + " = " + std::to_string(info.wID) + grey);
  }
}

// Returns an empty list when the menu is missing, which then differs from any non-empty
// expectation.
std::vector<std::string> MenuLines(HMODULE module, unsigned id) {
  std::vector<std::string> lines;
  HMENU menu = LoadMenuA(module, MAKEINTRESOURCEA(id));
  if (!menu) return lines;
  Flatten(menu, "", lines);
  // A loaded menu that belongs to no window must be destroyed by its user. This also destroys its
  // submenus.
  DestroyMenu(menu);
  return lines;
}

// Comparing whole lists makes order, nesting, separators, ids and the initial grey state part of
// the expectation. The grey marks are those of the template, before a running program enables
// anything. The shortcut after a tab is mere label text; the keys themselves are checked in
// Accelerators.
TEST_F(ResourcesTest, MainMenu) {
  const std::vector<std::string> expected = {
      "&File >",
      "&File > &New\tCtrl+N = 24331",
      "&File > &Open...\tCtrl+O = 24332",
      "&File > -",
      "&File > &Save\tCtrl+S = 24333 (grey)",
      "&File > Save &As... = 24334 (grey)",
      "&File > &Write... = 102 (grey)",
      "&File > &Insert... = 101 (grey)",
      "&File > -",
      "&File > Print Pre&view... = 24340 (grey)",
      "&File > &Print...\tCtrl+P = 24337 (grey)",
      "&File > P&rint Setup... = 24338 (grey)",
      "&File > -",
      "&File > Recent File = 191 (grey)",
      "&File > -",
      "&File > E&xit\bAlt+F4 = 24310",
      "&Edit >",
      "&Edit > &Undo\tCtrl+Z = 24321 (grey)",
      "&Edit > -",
      "&Edit > Cu&t\tCtrl+X = 24322 (grey)",
      "&Edit > &Copy\tCtrl+C = 24323 (grey)",
      "&Edit > &Paste\tCtrl+V = 24324 (grey)",
      "&Edit > C&lear\tDel = 24325 (grey)",
      "&Edit > Cl&ear All\tCtrl+Del = 24326 (grey)",
      "&Edit > -",
      "&Edit > &Select All = 201 (grey)",
      "&Note >",
      "&Note > &Add...\tCtrl+A = 301 (grey)",
      "&Note > Cu&t = 302 (grey)",
      "&Note > &Copy = 303 (grey)",
      "&Note > &Paste = 304 (grey)",
      "&Note > &Delete = 305 (grey)",
      "&Note > -",
      "&Note > D&uplicate = 306 (grey)",
      "&Note > &Rename...\tCtrl+R = 307 (grey)",
      "&Note > R&evert = 308 (grey)",
      "&Search >",
      "&Search > &Find...\tCtrl+F = 24351 (grey)",
      "&Search > &Replace... = 24352 (grey)",
      "&Search > &Next\tF3 = 24353 (grey)",
      "&Search > -",
      "&Search > &Goto...\tCtrl+G = 401 (grey)",
      "&Tool >",
      "&Tool > &Autodial...\tF5 = 501 (grey)",
      "&Tool > &Timestamp\tCtrl+T = 503 (grey)",
      "&Tool > &Fill Text\tF8 = 502 (grey)",
      "&Tool > &Options >",
      "&Tool > &Options > &Editor... = 552",
      "&Tool > &Options > &Page Setup... = 553",
      "&Tool > &Options > &Autodial... = 551",
      "&Tool > &Options > &File... = 555",
      "&Tool > &Options > -",
      "&Tool > &Options > &Colours >",
      "&Tool > &Options > &Colours > &Follow Windows = 561",
      "&Tool > &Options > &Colours > &Light = 562",
      "&Tool > &Options > &Colours > &Dark = 563",
      "&Help >",
      "&Help > &Contents = 24381",
      "&Help > &Using help = 24382",
      "&Help > &Reference = 901",
      "&Help > -",
      "&Help > &About... = 24389",
  };
  EXPECT_EQ(MenuLines(Program, IDM_MAIN), expected);
}

// The items sit at the top level of these menus, so their lines carry no path. Their labels differ
// from the main menu's: "&Rename" here has neither dots nor a shortcut.
TEST_F(ResourcesTest, PopupMenusOfTheEditorAndTheTitleList) {
  const std::vector<std::string> editor = {
      "Cu&t = 24322", "&Undo = 24321", "&Copy = 24323", "&Paste = 24324", "C&lear = 24325",
  };
  const std::vector<std::string> list = {
      "&Add = 301",    "Cu&t = 302",       "&Copy = 303",   "&Paste = 304",
      "&Delete = 305", "D&uplicate = 306", "&Rename = 307",
  };
  EXPECT_EQ(MenuLines(Program, IDM_EDITOR_POPUP), editor);
  EXPECT_EQ(MenuLines(Program, IDM_LIST_POPUP), list);
}

// Every command of the menu has a hint, and every popup the hint numbered one
// below its first item (except the Tool menu and its Options, which have none
// of their own).
TEST_F(ResourcesTest, MenuCommandsAndPopupsHaveHints) {
  HMENU menu = LoadMenuA(Program, MAKEINTRESOURCEA(IDM_MAIN));
  ASSERT_NE(menu, nullptr);
  // A list of menus still to visit replaces recursion, as the order of the checks does not matter.
  // The submenu handles belong to the main menu and are not destroyed one by one.
  std::vector<HMENU> pending = {menu};
  while (!pending.empty()) {
    HMENU current = pending.back();
    pending.pop_back();
    for (int i = 0; i < GetMenuItemCount(current); ++i) {
      // Popups must be sorted out first, because GetMenuItemID returns -1 for them instead of a
      // command number.
      if (HMENU sub = GetSubMenu(current, i)) {
        pending.push_back(sub);
        continue;
      }
      const UINT id = GetMenuItemID(current, i);
      if (id == 0) continue;  // separator
      EXPECT_FALSE(String(id).empty()) << "no hint for command " << id;
    }
  }
  DestroyMenu(menu);
  // GetMenuItemID gives no number for a popup, so these hints are looked up by fixed ids. For
  // example, 24330 comes just before &New at 24331, and 560 just before &Follow Windows at 561.
  const struct {
    unsigned Id;
    const char* Hint;
  } popups[] = {{24330, "File/document operations"},
                {24320, "Edit operations"},
                {300, "Note operations"},
                {24350, "Search/replace operations"},
                {560, "Colours of the windows"},
                {24380, "Access online help"}};
  for (const auto& popup : popups) EXPECT_EQ(String(popup.Id), popup.Hint);
}

// ACCEL has neither equality nor an order, so entries are compared as text, which also reads well
// in failures. Alt+Home becomes "virt alt noinvert 0x24 -> 391". Only the five named flags enter
// the text; other bits of fVirt do not affect the comparison. The longest possible result has 44
// characters and fits the buffer.
std::string Describe(const ACCEL& accel) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%s%s%s%s0x%02X -> %u",
                (accel.fVirt & FVIRTKEY) ? "virt " : "", (accel.fVirt & FCONTROL) ? "ctrl " : "",
                (accel.fVirt & FALT) ? "alt " : "", (accel.fVirt & FSHIFT) ? "shift " : "",
                (accel.fVirt & FNOINVERT) ? "noinvert " : "", accel.key, accel.cmd);
  return text;
}

TEST_F(ResourcesTest, Accelerators) {
  // Entries without FVIRTKEY match characters, and Ctrl with a letter produces a control
  // character. 'N' is 78 and '@' is 64, so Ctrl+N is 14, or 0x0E. The letter must be a capital for
  // this to work.
  auto control = [](char letter) { return static_cast<WORD>(letter - '@'); };
  const BYTE virt = FVIRTKEY;
  const ACCEL table[] = {
      {0, control('N'), 24331},
      {0, control('O'), 24332},
      {0, control('S'), 24333},
      {0, control('P'), 24337},
      {0, control('Z'), 24321},
      {virt | FALT, VK_BACK, 24321},
      {0, control('X'), 24322},
      {virt | FSHIFT, VK_DELETE, 24322},
      {0, control('C'), 24323},
      {virt | FCONTROL, VK_INSERT, 24323},
      {0, control('V'), 24324},
      {virt | FSHIFT, VK_INSERT, 24324},
      {virt | FCONTROL, VK_DELETE, 24326},
      {0, control('F'), 24351},
      {virt, VK_F3, 24353},
      {0, control('G'), 401},
      {0, control('A'), 301},
      {virt, VK_F7, 301},
      {0, control('R'), 307},
      {virt, VK_F6, 307},
      {virt | FALT | FNOINVERT, VK_HOME, 391},
      {virt | FALT | FNOINVERT, VK_END, 392},
      {virt | FALT | FNOINVERT, VK_NEXT, 393},
      {virt | FALT | FNOINVERT, VK_PRIOR, 394},
      {0, control('B'), 395},
      {0, control('T'), 503},
      {virt, VK_F5, 501},
      {virt, VK_F8, 502},
  };
  std::vector<std::string> expected;
  for (const ACCEL& accel : table) expected.push_back(Describe(accel));

  HACCEL loaded = LoadAcceleratorsA(Program, MAKEINTRESOURCEA(IDA_MAIN));
  ASSERT_NE(loaded, nullptr);
  // With a null buffer the function returns the number of entries, which sizes the vector for the
  // second call.
  std::vector<ACCEL> accels(CopyAcceleratorTableA(loaded, nullptr, 0));
  CopyAcceleratorTableA(loaded, accels.data(), static_cast<int>(accels.size()));
  DestroyAcceleratorTable(loaded);
  std::vector<std::string> actual;
  for (const ACCEL& accel : accels) actual.push_back(Describe(accel));

  // Sorting both sides makes the order in the resource irrelevant, while a missing, extra or
  // doubled entry still fails.
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
}

// The icon is checked twice: by parsing its group directory, which lists the images, and by
// loading it through the system at several sizes.
TEST_F(ResourcesTest, IconHasSmallAndLargeImages) {
  DWORD size = 0;
  const unsigned char* group = Resource(IDI_VEL, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, &size);
  ASSERT_NE(group, nullptr);
  ASSERT_GE(size, 6u);
  // The directory starts with a header of 6 bytes whose last two hold the image count, low byte
  // first. Entries of 14 bytes follow.
  const unsigned count = group[4] | (group[5] << 8);
  // Must hold before the entries are read. Eight images need 6 + 8 * 14 = 118 bytes.
  ASSERT_GE(size, 6 + count * 14);
  std::vector<int> widths;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* entry = group + 6 + i * 14;
    // The width is a single byte, so 256 does not fit and is stored as 0.
    widths.push_back(entry[0] == 0 ? 256 : entry[0]);
    // The last two bytes of an entry name the separate resource that holds the image itself.
    const unsigned imageId = entry[12] | (entry[13] << 8);
    EXPECT_NE(Resource(imageId, MAKEINTRESOURCEA(3) /* RT_ICON */), nullptr) << imageId;
  }
  std::sort(widths.begin(), widths.end());
  // The exact list also rules out two images of the same width, such as one in another colour
  // depth.
  EXPECT_EQ(widths, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
  // The system picks the image for each size it shows.
  for (int size : {16, 24, 32, 48, 256}) {
    HICON icon = static_cast<HICON>(
        LoadImageA(Program, MAKEINTRESOURCEA(IDI_VEL), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, size);
    // GetIconInfo makes copies of both bitmaps, which the caller must delete in addition to the
    // icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

// The context-help cursor: a monochrome cursor whose hot spot is the tip
// of its arrow, at the top left.
TEST_F(ResourcesTest, HelpCursorPointsWithItsTopLeftCorner) {
  // Asking for 32 by 32 keeps the bitmap sizes checked below independent of the system's own
  // cursor size.
  HCURSOR cursor = static_cast<HCURSOR>(
      LoadImageA(Program, MAKEINTRESOURCEA(IDC_HELP_CURSOR), IMAGE_CURSOR, 32, 32, 0));
  ASSERT_NE(cursor, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 0u);
  EXPECT_EQ(info.yHotspot, 0u);
  // A monochrome cursor has no colour bitmap. Its mask bitmap holds both halves, one above the
  // other, hence the height of 32 + 32 = 64.
  EXPECT_EQ(info.hbmColor, nullptr) << "monochrome";
  BITMAP mask{};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  EXPECT_EQ(mask.bmHeight, 64) << "the AND mask over the XOR image";
  DeleteObject(info.hbmMask);
  // Reached with a bitmap only when the expectation above has failed; it is released all the same.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DestroyCursor(cursor);
}

// Returning FALSE for each message leaves the work to the default dialog handling, so the controls
// keep the texts of the template.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// A missing window yields "", since the buffer starts zeroed and the call fails. A lost control
// therefore fails against any non-empty expected text.
std::string WindowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

TEST_F(ResourcesTest, DialogsHaveTheirControls) {
  struct TText {
    int Id;  // -1: a label without id, found by its text
    const char* Text;
  };
  // What one dialog must contain. Controls lists ids that must exist, Masked those that must hide
  // what is typed, and Texts the exact captions. An empty list skips its check.
  struct TDialogCase {
    unsigned Id;
    const char* Caption;
    std::vector<int> Controls;
    std::vector<int> Masked;
    std::vector<TText> Texts;
  };
  const TDialogCase cases[] = {
      {IDD_GET_PASSWORD, "Get Password", {103, IDOK, IDCANCEL}, {103}, {}},
      {IDD_SET_PASSWORD,
       "Set Password",
       {103, 105, IDOK, IDCANCEL},
       {103, 105},
       {{-1, "&Password"}, {-1, "&Confirm"}}},
      {IDD_FILE_OPTIONS,
       "File Options",
       {101, 103, 105, 106, 107, 110, 111, 112, 113, IDOK, IDCANCEL, IDHELP},
       {103, 105},
       {{101, "&Encrypted"},
        {112, "Strong (AES-256)"},
        {113, "Compatible with older versions"},
        {110, "&Password:"},
        {111, "&Confirm:"},
        {106, "&Read-Only"},
        {-1, "&Title:"},
        {IDHELP, "Help"}}},
      {IDD_ABOUT,
       "About Vel",
       {22001, 22002, 22003, IDOK},
       {},
       {{22001, "Version"}, {22002, ""}, {22003, ""}, {-1, "Vel Note Manager (32-bit)"}}},
      {IDD_INPUT, "Input Requested", {4090, 4091, IDOK, IDCANCEL}, {}, {}},
      {IDD_AUTODIAL,
       "Autodial",
       {201, 202, 205, IDOK, IDCANCEL, IDHELP},
       {},
       {{-1, "&Number"}, {-1, "&Prefix"}, {205, "&Use Prefix"}, {IDHELP, "Help"}}},
      {IDD_AUTODIAL_SETUP,
       "Autodial Setup",
       {207, 208, 202, 203, 204, 206, IDOK, IDCANCEL, IDHELP},
       {},
       {{-1, "&Port"},
        {-1, "&Baud Rate"},
        {-1, "Pre&fix"},
        {-1, "&Int'l Prefix"},
        {-1, "&Modem Init String"},
        {206, "Pulse &Dial"}}},
      {IDD_EDITOR_SETUP,
       "Editor Setup",
       {102, 103, 104, 105, 229, 107, 110, 111, 112, 235, 106, IDOK, IDCANCEL, IDHELP},
       {},
       {{102, "&Autosave On"},
        {-1, "&Period"},
        {104, "&Make Backups"},
        {-1, "Si&ze (5-95)"},
        {-1, "&Tab Size"},
        {107, "&Vertical Split"},
        {110, "Tool &Bar"},
        {111, "&Status Bar"},
        {112, "Tool T&ips"},
        {235, "Tit&le Font..."},
        {106, "Te&xt Font..."}}},
  };
  for (const TDialogCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    const auto* dialogTemplate =
        reinterpret_cast<LPCDLGTEMPLATEA>(Resource(c.Id, MAKEINTRESOURCEA(5) /* RT_DIALOG */));
    ASSERT_NE(dialogTemplate, nullptr);
    // Created hidden from the program's template; icons named in it are
    // looked up in the test program and may be missing there.
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate, nullptr,
                                             QuietDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), c.Caption);
    for (int id : c.Controls) EXPECT_NE(GetDlgItem(dialog, id), nullptr) << "control " << id;
    for (int id : c.Masked) {
      // A missing control has style 0 and fails here too.
      EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & ES_PASSWORD) << id;
    }
    for (const TText& text : c.Texts) {
      if (text.Id == -1) {
        // Labels with id -1 can occur several times in a dialog, and GetDlgItem would find just
        // the first. The search therefore goes by class and text, with the ampersand included.
        EXPECT_NE(FindWindowExA(dialog, nullptr, "Static", text.Text), nullptr) << text.Text;
      } else {
        EXPECT_EQ(WindowText(GetDlgItem(dialog, text.Id)), text.Text) << text.Id;
      }
    }
    if (c.Id == IDD_ABOUT) {
      const LONG style = GetWindowLongA(GetDlgItem(dialog, IDC_ABOUT_SPECIAL), GWL_STYLE);
      // The types of a static control are values, not separate flags, so the mask is needed before
      // comparing.
      EXPECT_EQ(style & SS_TYPEMASK, SS_RIGHT);
      RECT one{}, two{};
      GetWindowRect(GetDlgItem(dialog, IDC_ABOUT_VERSION), &one);
      GetWindowRect(GetDlgItem(dialog, IDC_ABOUT_COPYRIGHT), &two);
      // Comparing the two heights with each other keeps the check independent of font and screen
      // resolution.
      EXPECT_GE(two.bottom - two.top, 2 * (one.bottom - one.top));  // two lines high
    }
    // Also destroys the controls. Without it each pass would leave a hidden dialog behind.
    DestroyWindow(dialog);
  }
}

TEST_F(ResourcesTest, VersionOfTheProgram) {
  ProjectRCVersion version(ProgramPath());
  ASSERT_TRUE(version.HasBlock());
  EXPECT_EQ(version.Translation(), 0x040904E4u);
  struct Case {
    // A pointer to a member function lets one loop run the different queries.
    bool (ProjectRCVersion::*Query)(const char*&) const;
    const char* Name;
    const char* Expected;  // null: absent
  } const cases[] = {
      {&ProjectRCVersion::ProductName, "ProductName", "Vel"},
      // As Setup and the zip give it: the project's version, whole.
      {&ProjectRCVersion::ProductVersion, "ProductVersion", VEL_PROJECT_VERSION},
      // The publisher of Setup's entry, the company of the settings key.
      {&ProjectRCVersion::CompanyName, "CompanyName", "Fenmoor"},
      {&ProjectRCVersion::LegalCopyright, "LegalCopyright",
       "Copyright \xA9 2026 the Vel developers.\nAll rights reserved."},
      {&ProjectRCVersion::FileDescription, "FileDescription", "Vel Note Manager (32-bit)"},
      {&ProjectRCVersion::FileVersion, "FileVersion", VEL_PROJECT_VERSION ".0"},
      {&ProjectRCVersion::SpecialVersion, "SpecialVersion", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The starting text shows that a query sets its output either way: to the value when found, to
    // null when absent.
    const char* value = "untouched";
    const bool found = (version.*c.Query)(value);
    EXPECT_EQ(found, c.Expected != nullptr);
    if (c.Expected) {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, c.Expected);
    } else {
      EXPECT_EQ(value, nullptr);
    }
  }
}

}  // namespace
