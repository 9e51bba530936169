// The common open and save dialogs. The caller fills a TOpenSaveData, runs
// the dialog and reads the chosen path, file type and read-only choice back
// from the same record.
#pragma once

#include <windows.h>

#include <commdlg.h>  // the OFN_ flags callers give

#include <string>
#include <vector>

struct TOpenSaveData {
  // OFN_ flags, for example OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY or
  // OFN_OVERWRITEPROMPT. The dialog always adds OFN_EXPLORER, its own hook and
  // OFN_NOCHANGEDIR (the program's working folder stays where it was).
  DWORD Flags = 0;
  // "description|pattern|description|pattern|..."; a trailing "|" is optional.
  std::string Filter;
  // 1-based file type selected when the dialog opens and chosen when it closes.
  int FilterIndex = 1;
  std::string InitialDir;
  // The dialog's caption; empty: the system's ("Open", "Save As").
  std::string Title;
  // Added to a typed name without extension; no dot. Follows the file type the
  // user picks: from DefaultExts when it names one for that type, else from the
  // type's pattern ("*.vel" gives "vel", "*.*" none).
  std::string DefaultExt;
  std::vector<std::string> DefaultExts;
  // In: the name shown at first; out: the chosen path.
  std::string FileName;
  // In: the read-only box ticked; out: whether the user left it ticked.
  bool ReadOnly = false;
  // Out: CommDlgExtendedError() when the dialog failed, 0 when it ran.
  DWORD Error = 0;
};

// "a|b|c|d|" as the system wants it: "a\0b\0c\0d\0\0" (returned with its nulls).
std::string SystemFilterList(const std::string& filter);
// The extension of the first pattern of file type filterIndex (1-based), no dot;
// empty for "*.*", a pattern without a plain extension or an unknown type.
std::string PatternExtension(const std::string& filter, int filterIndex);

class TOpenSaveDialog {
public:
  TOpenSaveDialog(const TOpenSaveDialog&) = delete;
  TOpenSaveDialog& operator=(const TOpenSaveDialog&) = delete;

  // Modal. IDOK when a file was chosen (Data filled in), IDCANCEL when the user
  // cancelled or the dialog failed (Data.Error then tells which).
  int Execute();

  TOpenSaveData& Data;

protected:
  TOpenSaveDialog(HWND owner, TOpenSaveData& data, bool save);

private:
  static UINT_PTR CALLBACK HookProc(HWND hookDialog, UINT message, WPARAM wParam, LPARAM lParam);
  void TypeChanged(HWND dialog, int filterIndex);
  std::string ExtensionFor(int filterIndex) const;

  HWND Owner;
  bool Save;
};

class TFileOpenDialog : public TOpenSaveDialog {
public:
  TFileOpenDialog(HWND owner, TOpenSaveData& data) : TOpenSaveDialog(owner, data, false) {}
};

class TFileSaveDialog : public TOpenSaveDialog {
public:
  TFileSaveDialog(HWND owner, TOpenSaveData& data) : TOpenSaveDialog(owner, data, true) {}
};
