// The program's document manager: the six document formats, opening by
// path with the format chosen by file name, the open dialog's read-only
// choice, the recent-file list and its File-menu entries. One document is
// open at a time. The user-interface hooks of TDocManager stay open; the
// program's window side implements them (files/win32/WinDocManager.h).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/HistoryList.h"
#include "files/FormatTable.h"
#include "files/VelFile.h"
#include "files/VelFileDocument.h"
#include "platform/DocManager.h"

class TUFileSink;

// The recent-file commands: entry 0 (the newest) is 191.
enum TRecentCommand : unsigned { CmRecentFirst = 191, CmRecentLast = 194 };
// Merge another file into the document; write the document to another file.
enum TFileCommand : unsigned { CmFileInsert = 101, CmFileWrite = 102 };

// The File-menu text of recent file `index` (0 for the newest): "&1 " and
// the entry, relative to `currentDir` when the directory and a path
// separator begin the entry (letter case exact); at most 259 characters.
std::string RecentMenuText(int index, const std::string& entry, const std::string& currentDir);

class UDocManager : public TDocManager {
public:
  static constexpr int RecentCapacity = 4;

  // `fileSink` (not owned) is where documents ask for passwords and report
  // read problems; `formats` (not owned) reads and writes their files. The
  // application loads and stores the recent-file list with its settings.
  UDocManager(TUFileSink* fileSink, const TFormatTable& formats);

  // The templates, in the order of TVelFormat.
  TDocTemplate& Template(TVelFormat format);
  // Every format shows its documents with views from this factory.
  void SetViewFactory(const TDocTemplate::TViewFactory& factory);
  // Whether saves keep the file they replace as a backup, asked at every
  // save (the program's setting "Make-Backups"); none without a rule.
  void SetBackupRule(std::function<bool()> makeBackups) { MakeBackups = std::move(makeBackups); }

  TVelFileDocument* GetCurrentVelDoc() const;
  TUHistoryList& RecentFiles() { return Recent; }
  const TUHistoryList& RecentFiles() const { return Recent; }

  // The format a file opened or saved by path gets, whichever way the path
  // came (command line, drop, recent file, automation): the one its
  // extension names (FormatFromExtension), all files for any other.
  TDocTemplate& FormatFor(const std::string& path);

  // Opens a file as the one document: an empty path asks with the open
  // dialog. A file open already is reported and its document returned; a
  // current document that refuses to close is returned unchanged. Null
  // when the file could not be opened (the user has been told why).
  // A document opened gets the read-only state when asked and enters the
  // recent files.
  TDocument* OpenDocument(const std::string& path, bool readOnly = false);
  // Opens recent file `index`; on failure starts a new document.
  void OpenRecent(int index);
  // The recent-file command id (191 to 194).
  void CmRecent(unsigned id);

  // Also applies the open dialog's read-only choice to a document opened from a file.
  TDocument* CreateDocument(TDocTemplate& format, const std::string& path) override;

  // Always in the native format.
  bool NewDocument() override;
  void CmOpen() override;
  void CmSaveAs() override;
  // Writes a copy under a name and format the user chooses; the document
  // keeps its own name, format and modified state.
  void CmWrite();
  // Adds the notes of a file the user chooses to the current document.
  void CmInsert();

  // Saves the current document under `path` in the format its name
  // suggests, encrypted or not; a document without a path is only
  // committed. For automation.
  bool SaveDocumentAs(const std::string& path, bool encrypt);

  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;

  // The autosave of the main frame's timer: the current document writes its
  // autosave copy. False when that write failed (the user has been told).
  virtual bool AutosaveCurrent();

  // The numbered File-menu texts of the recent files, newest first.
  std::vector<std::string> RecentMenuTexts(const std::string& currentDir) const;

protected:
  // Run before the File menu opens while there are recent files: the
  // window side puts them into the menu.
  virtual void UpdateRecentMenu();

  void PrepareDocument(TDocument& document) override;
  // Asks for the new password of an encrypted document being saved
  // without one; false when the user refused. The window side shows the
  // set-password dialog.
  virtual bool AskNewPassword(std::string& password) = 0;
  bool SaveAsDialog(TDocument& document) override;

  // Which formats the dialogs and the by-name choice consider: those listed.
  void ShowOnly(std::initializer_list<TVelFormat> formats);

private:
  TDocTemplateT<TVelFileDocument> Formats[6];
  TUFileSink* FileSink;
  const TFormatTable& FileFormats;
  std::function<bool()> MakeBackups;
  TUHistoryList Recent{RecentCapacity, false, TUHistoryList::TMatch::IgnoreCase};
  // The read-only box of the last open dialog, applied by CreateDocument.
  bool OpenReadOnly = false;
};
