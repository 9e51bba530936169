/*
 * Shows the document manager's questions and error reports as Windows dialogs and message boxes,
 * and writes the recent files into the File menu. A file request is translated into dialog data,
 * and the user's choice is copied back only after OK. The dialogs and boxes take their owner from
 * MainWindow, which is null until SetMainWindow has been called; until then they get a null owner
 * and the menu update does nothing.
 */
#include "files/win32/WinDocManager.h"

#include <commdlg.h>

#include "files/win32/PasswordDlg.h"
#include "platform/win32/FileDialog.h"
#include "platform/win32/Frame.h"
#include "resources/Strings.h"
#include "resources/win32/Message.h"

// The base is constructed before the member Sink, so during its constructor it may keep this
// pointer but must not call through it.
UWinDocManager::UWinDocManager(const TFormatTable& formats) : UDocManager(&Sink, formats) {}

void UWinDocManager::SetMainWindow(TDecoratedFrame* frame) {
  MainWindow = frame;
  Sink.SetMainWindow(frame);
}

HWND UWinDocManager::Owner() const {
  return MainWindow ? MainWindow->GetHandle() : nullptr;
}

// On cancel or an empty file name the request is left exactly as it came in.
bool UWinDocManager::RunFileDialog(TFileDialogRequest& request, bool save) {
  if (request.Formats.empty()) return false;
  TOpenSaveData data;
  // Opening shows the read-only box; saving asks before it overwrites.
  data.Flags = save ? OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT
                    : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  data.Filter = FilterList(request.Formats);
  // A selection outside the list falls back to the first format: with three formats, both -1 and 5
  // become 0.
  const std::size_t selected =
      request.Selected >= 0 && static_cast<std::size_t>(request.Selected) < request.Formats.size()
          ? static_cast<std::size_t>(request.Selected)
          : 0;
  // The dialog counts filters from 1 and the request from 0, so format 2 goes in as 3 and is
  // turned back into 2 after the dialog.
  data.FilterIndex = static_cast<int>(selected) + 1;
  data.InitialDir = request.Directory;
  // One extension per format, in the order of request.Formats, so that a position means the same
  // format in both lists.
  for (const TDocTemplate* format : request.Formats)
    data.DefaultExts.push_back(format->DefaultExt());
  data.DefaultExt = request.Formats[selected]->DefaultExt();
  if (save) data.FileName = request.Path;

  int result;
  if (save) {
    TFileSaveDialog dialog(Owner(), data);
    result = dialog.Execute();
  } else {
    TFileOpenDialog dialog(Owner(), data);
    result = dialog.Execute();
  }
  if (result != IDOK || data.FileName.empty()) return false;
  request.Path = data.FileName;
  request.Selected = data.FilterIndex - 1;
  // The read-only box is hidden when saving, so its value counts only for opening.
  request.ReadOnly = !save && data.ReadOnly;
  return true;
}

void UWinDocManager::ShowError(TDocError error, const std::string& path) {
  unsigned id = IDS_UNABLE_TO_OPEN;
  switch (error) {
    case TDocError::AlreadyLoaded:
      id = IDS_ALREADY_LOADED;
      break;
    case TDocError::UnableToOpen:
      id = IDS_UNABLE_TO_OPEN;
      break;
    case TDocError::UnableToClose:
      id = IDS_UNABLE_TO_CLOSE;
      break;
    case TDocError::NotChanged:
      id = IDS_NOT_CHANGED;
      break;
  }
  VelMessageBox(Owner(), id, TMessageKind::UserError, path);
}

TSaveAnswer UWinDocManager::AskSaveChanges(TDocument&) {
  switch (VelConfirm(Owner(), IDS_SAVE_CHANGES, MB_YESNOCANCEL)) {
    case IDYES:
      return TSaveAnswer::Yes;
    case IDNO:
      return TSaveAnswer::No;
    default:
      // Also when no box could be shown: keeping the document loses nothing.
      return TSaveAnswer::Cancel;
  }
}

bool UWinDocManager::AskNewPassword(std::string& password) {
  return SetNewPassword(MainWindow, password);
}

void UWinDocManager::UpdateRecentMenu() {
  char directory[MAX_PATH] = "";
  // The call returns 0 on failure and the size it needs when the buffer is too short; both cases
  // give an empty directory.
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, directory);
  const std::string currentDir = length > 0 && length < MAX_PATH ? directory : "";
  if (MainWindow) UpdateRecentItems(MainWindow->GetMenu(), RecentMenuTexts(currentDir));
}

void UpdateRecentItems(HMENU menuBar, const std::vector<std::string>& texts) {
  HMENU fileMenu = menuBar ? GetSubMenu(menuBar, 0) : nullptr;
  if (!fileMenu || texts.empty()) return;
  int position = GetMenuItemCount(fileMenu);
  // A submenu has no command id and reports -1, so it cannot be mistaken for the first recent
  // item.
  for (int i = 0; i < GetMenuItemCount(fileMenu); ++i)
    if (GetMenuItemID(fileMenu, i) == CmRecentFirst) {
      position = i;
      break;
    }
  // Each id is deleted until none is left, so repeated updates cannot pile up duplicates.
  for (unsigned id = CmRecentFirst; id <= CmRecentLast; ++id)
    while (DeleteMenu(fileMenu, id, MF_BYCOMMAND)) {
    }
  // The deletions may have shortened the menu. With ten items, no 191 but 192 and 193 present,
  // position starts at 10 and is brought back to 8, the new end.
  if (position > GetMenuItemCount(fileMenu)) position = GetMenuItemCount(fileMenu);
  // The last offset is 194 - 191 = 3, so at most four texts are shown and the rest are ignored.
  for (std::size_t j = 0; j < texts.size() && j <= CmRecentLast - CmRecentFirst; ++j)
    InsertMenuA(fileMenu, static_cast<UINT>(position + static_cast<int>(j)),
                MF_BYPOSITION | MF_STRING, CmRecentFirst + j, texts[j].c_str());
}
