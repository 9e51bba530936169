// The common file dialogs: filter lists and their extensions, the open
// dialog's path, type and read-only choice, and the save dialog's default
// extension. The dialogs are driven from a second thread (DialogDriver.h).
#include "platform/win32/FileDialog.h"

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "TestSupport.h"

TEST(FileDialogWin32, FilterListsAndTheirExtensions) {
  // Each bar becomes a null. The explicit length is needed because a plain C string would stop at
  // the first null: 10 + 6 + 10 + 4 characters with their terminators, plus the null that closes
  // the list, make 31.
  EXPECT_EQ(SystemFilterList("Vel Files|*.vel|All Files|*.*|"),
            std::string("Vel Files\0*.vel\0All Files\0*.*\0\0", 31));
  // Without a closing bar the list still ends in two nulls: 5 + 6 + 1 = 12 characters.
  EXPECT_EQ(SystemFilterList("Text|*.txt"), std::string("Text\0*.txt\0\0", 12));

  const std::string filter = "Vel Files|*.vel|Text|*.txt;*.text|All Files|*.*|Odd|notes.*|";
  struct Case {
    int Index;
    std::string Extension;
  };
  // Indexes count from 1. Entry 2 has two patterns and the first one counts, so it gives "txt".
  // Entries 3 and 4 have a wildcard for an extension, which gives none, and so do 5 (past the end)
  // and 0 (before the first).
  const std::vector<Case> cases = {{1, "vel"}, {2, "txt"}, {3, ""}, {4, ""}, {5, ""}, {0, ""}};
  for (const auto& c : cases) EXPECT_EQ(PatternExtension(filter, c.Index), c.Extension) << c.Index;
}

namespace {

std::string FullPath(const std::string& path) {
  char full[MAX_PATH] = {};
  // Resolves against the current directory, so that the test's paths can be compared with the
  // absolute path the dialog gives back. The file itself need not exist.
  GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return full;
}

bool SamePath(std::string a, std::string b) {
  // The invariant locale keeps the result independent of the user's settings. CompareStringA
  // returns 0 for failure, not for equality, hence the explicit CSTR_EQUAL.
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
         CSTR_EQUAL;
}

void SetFileName(HWND dialog, const char* name) {
  // The system's dialog has a combo box for the name, Wine's an edit.
  HWND field = GetDlgItem(dialog, cmb13);
  if (!field) field = GetDlgItem(dialog, edt1);
  SetWindowTextA(field, name);
}

}  // namespace

TEST(FileDialogWin32, OpenReturnsThePathTypeAndReadOnlyChoice) {
  TestDir dir("filedialog-open");
  // OFN_FILEMUSTEXIST refuses a name without a file, so notes.txt has to be on disk before the
  // dialog runs.
  WriteBytes(dir.File("notes.vel"), "x");
  WriteBytes(dir.File("notes.txt"), "x");
  TOpenSaveData data;
  data.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  data.Filter = "Vel Files|*.vel|Text Files|*.txt|";
  data.FilterIndex = 2;
  data.InitialDir = FullPath(dir.Path());
  data.DefaultExt = "txt";
  data.Title = "Open a note file";

  // Taken out here because inside the lambda the same call would give the driver's own thread, not
  // the one that owns the dialog.
  const DWORD thread = GetCurrentThreadId();
  bool readOnlyShown = false;
  int result = 0;
  {
    // The driver has to exist before Execute, which blocks in the dialog's modal loop until a
    // button is pressed. The block ends the driver's life before the variables it writes are
    // checked.
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, "Open a note file");
      if (!dialog) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      readOnlyShown = IsWindowVisible(GetDlgItem(dialog, chx1)) != FALSE;
      // This tick is what data.ReadOnly must report after OK.
      CheckDlgButton(dialog, chx1, BST_CHECKED);
      SetFileName(dialog, "notes.txt");
      PressButton(dialog, IDOK);
    });
    TFileOpenDialog dialog(nullptr, data);
    result = dialog.Execute();
  }
  EXPECT_TRUE(readOnlyShown);
  ASSERT_EQ(result, IDOK);
  // Compared without regard to case, since Windows file names may come back in another case.
  EXPECT_TRUE(SamePath(data.FileName, FullPath(dir.File("notes.txt")))) << data.FileName;
  EXPECT_EQ(data.FilterIndex, 2);
  EXPECT_TRUE(data.ReadOnly);
  EXPECT_EQ(data.Error, 0u);
}

TEST(FileDialogWin32, CancelAndTheHiddenReadOnlyBox) {
  TestDir dir("filedialog-cancel");
  TOpenSaveData data;
  // OFN_HIDEREADONLY is what sets this dialog apart from the one in the test above.
  data.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  data.Filter = "Vel Files|*.vel|";
  data.InitialDir = FullPath(dir.Path());
  data.FileName = "keep.vel";
  data.Title = "Open hidden";
  const DWORD thread = GetCurrentThreadId();
  // readOnlyShown starts as true, so the check for false can pass only if the driver really found
  // the dialog and looked.
  bool found = false, readOnlyShown = true;
  int result = 0;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, "Open hidden");
      if (!dialog) return;
      found = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      HWND readOnly = GetDlgItem(dialog, chx1);
      // A box that is missing and one that exists but is hidden both count as not shown.
      readOnlyShown = readOnly && IsWindowVisible(readOnly);
      PressButton(dialog, IDCANCEL);
    });
    TFileOpenDialog dialog(nullptr, data);
    result = dialog.Execute();
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(readOnlyShown);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(data.Error, 0u);
  // Cancel must leave the name given beforehand as it was.
  EXPECT_EQ(data.FileName, "keep.vel");
}

// Picking another file type changes the extension a bare name gets.
TEST(FileDialogWin32, SaveTakesTheDefaultExtensionOfThePickedType) {
  TestDir dir("filedialog-save");
  TOpenSaveData data;
  data.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  data.Filter = "Vel Files|*.vel|CSV Data|*.csv|Text Files|*.txt|";
  // Runs parallel to the filter's entries: the third extension belongs to the third type.
  data.DefaultExts = {"vel", "csv", "txt"};
  data.FilterIndex = 1;
  data.DefaultExt = "vel";
  data.InitialDir = FullPath(dir.Path());
  data.Title = "Save a note file";
  const DWORD thread = GetCurrentThreadId();
  int result = 0;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, "Save a note file");
      if (!dialog) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      HWND types = GetDlgItem(dialog, cmb1);
      // The combo box counts from 0, so 2 picks the third type, which comes back as FilterIndex 3.
      // CB_SETCURSEL sends no notification of its own; without the messages below the dialog would
      // not learn of the change.
      SendMessageA(types, CB_SETCURSEL, 2, 0);
      // What the list sends when the user picks an entry (Wine listens to the second).
      for (WORD notification : {CBN_SELCHANGE, CBN_SELENDOK})
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, notification),
                     reinterpret_cast<LPARAM>(types));
      // The name carries no extension, so the ".txt" expected at the end can come only from the
      // picked type.
      SetFileName(dialog, "report");
      PressButton(dialog, IDOK);
    });
    TFileSaveDialog dialog(nullptr, data);
    result = dialog.Execute();
  }
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(data.FilterIndex, 3);
  EXPECT_EQ(data.DefaultExt, "txt");
  EXPECT_TRUE(SamePath(data.FileName, FullPath(dir.File("report.txt")))) << data.FileName;
}
