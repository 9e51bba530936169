/*
 * Fills an OPENFILENAMEA from the caller's record, runs the system's open or save dialog and
 * copies path, file type and read-only choice back only when a file was chosen. While the dialog
 * is up, its hook finds this object through the hook window's user data and passes on each change
 * of file type. That step writes the new default extension into the record at once, so DefaultExt
 * can change even when the user then cancels.
 */
#include "platform/win32/FileDialog.h"

#include <cstring>

std::string SystemFilterList(const std::string& filter) {
  std::string list = filter;
  if (!list.empty() && list.back() != '|') list += '|';
  for (char& c : list) {
    if (c == '|') c = '\0';
  }
  list += '\0';  // the list ends with an empty string
  return list;
}

// In "A|*.a|B|*.b;*.c" type 2 skips three bars to reach "*.b;*.c", is cut at the semicolon to
// "*.b" and gives "b".
std::string PatternExtension(const std::string& filter, int filterIndex) {
  if (filterIndex < 1) return std::string();
  // Fields alternate description, pattern; type n's pattern is field 2n-1 (0-based).
  std::size_t start = 0;
  for (int field = 0; field < 2 * filterIndex - 1; ++field) {
    start = filter.find('|', start);
    if (start == std::string::npos) return std::string();
    ++start;
  }
  // Without a further bar, find gives npos; the count is then huge and substr stops at the end of
  // the filter.
  std::string pattern = filter.substr(start, filter.find('|', start) - start);
  pattern = pattern.substr(0, pattern.find(';'));
  if (pattern.compare(0, 2, "*.") != 0) return std::string();
  const std::string extension = pattern.substr(2);
  if (extension.empty() || extension.find_first_of("*?.") != std::string::npos) {
    return std::string();
  }
  return extension;
}

TOpenSaveDialog::TOpenSaveDialog(HWND owner, TOpenSaveData& data, bool save)
    : Data(data), Owner(owner), Save(save) {}

// An entry in DefaultExts wins even when it is empty; the pattern is tried only for types past the
// end of that list.
std::string TOpenSaveDialog::ExtensionFor(int filterIndex) const {
  if (filterIndex >= 1 && static_cast<std::size_t>(filterIndex) <= Data.DefaultExts.size()) {
    return Data.DefaultExts[filterIndex - 1];
  }
  return PatternExtension(Data.Filter, filterIndex);
}

void TOpenSaveDialog::TypeChanged(HWND dialog, int filterIndex) {
  Data.DefaultExt = ExtensionFor(filterIndex);
  SendMessageA(dialog, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(Data.DefaultExt.c_str()));
}

// The hook is a child dialog of the explorer-style dialog; it only listens.
UINT_PTR CALLBACK TOpenSaveDialog::HookProc(HWND hookDialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
    SetWindowLongPtrA(hookDialog, GWLP_USERDATA, static_cast<LONG_PTR>(ofn->lCustData));
    return 0;
  }
  if (message == WM_NOTIFY) {
    const auto* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
    // Still null for a message that comes before WM_INITDIALOG has stored the pointer.
    auto* self = reinterpret_cast<TOpenSaveDialog*>(GetWindowLongPtrA(hookDialog, GWLP_USERDATA));
    if (self && notify->hdr.code == CDN_TYPECHANGE) {
      self->TypeChanged(GetParent(hookDialog), static_cast<int>(notify->lpOFN->nFilterIndex));
    }
  }
  return 0;
}

int TOpenSaveDialog::Execute() {
  const std::string filters = SystemFilterList(Data.Filter);
  // One byte stays out of reach of strncpy, so a longer name is cut but remains terminated.
  std::vector<char> path(32768, '\0');
  std::strncpy(path.data(), Data.FileName.c_str(), path.size() - 1);

  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Owner;
  ofn.lpstrFilter = Data.Filter.empty() ? nullptr : filters.c_str();
  ofn.nFilterIndex = Data.FilterIndex < 1 ? 1 : Data.FilterIndex;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.lpstrInitialDir = Data.InitialDir.empty() ? nullptr : Data.InitialDir.c_str();
  ofn.lpstrTitle = Data.Title.empty() ? nullptr : Data.Title.c_str();
  ofn.lpstrDefExt = Data.DefaultExt.empty() ? nullptr : Data.DefaultExt.c_str();
  // Multiple selection is masked out because only one string is read back from path; the read-only
  // flag comes from Data.ReadOnly alone.
  ofn.Flags = (Data.Flags & ~static_cast<DWORD>(OFN_READONLY | OFN_ENABLETEMPLATE |
                                                OFN_ENABLETEMPLATEHANDLE | OFN_ALLOWMULTISELECT)) |
              OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_NOCHANGEDIR |
              (Data.ReadOnly ? OFN_READONLY : 0);
  ofn.lpfnHook = &TOpenSaveDialog::HookProc;
  ofn.lCustData = reinterpret_cast<LPARAM>(this);

  const BOOL chosen = Save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (!chosen) {
    // The system answers 0 here for a plain cancel.
    Data.Error = CommDlgExtendedError();
    return IDCANCEL;
  }
  Data.Error = 0;
  Data.FileName = path.data();
  Data.FilterIndex = static_cast<int>(ofn.nFilterIndex);
  Data.ReadOnly = (ofn.Flags & OFN_READONLY) != 0;
  return IDOK;
}
