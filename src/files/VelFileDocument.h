// A note document with its file: the read that opens it, the save through a
// temporary file with an optional backup, the autosave copy, and the check
// that nobody else has written the file since this program read or wrote
// it. The document manager makes every document as one of these.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "files/FileSink.h"
#include "files/FormatTable.h"
#include "files/Sealed.h"
#include "files/VelFile.h"
#include "model/VelDocument.h"
#include "sys/SysFiles.h"

class TVelFileDocument : public TVelDocument {
public:
  // What the document knows of its file as this program last read or wrote
  // it, to tell whether someone else has written it since.
  struct TFileStamp {
    bool Exists = false;
    std::uint64_t Size = 0;
    std::uint64_t WriteStamp = 0;
    bool operator==(const TFileStamp& other) const {
      return Exists == other.Exists && Size == other.Size && WriteStamp == other.WriteStamp;
    }
  };
  static TFileStamp StampOf(const std::string& path);

  explicit TVelFileDocument(TDocTemplate* format = nullptr);
  ~TVelFileDocument() override;

  bool Reset() override;

  // Sets the path when one is given and reads the document's file, when it
  // has one, replacing its properties; the document is then unmodified.
  // A failed read fails (the reader has told the user why); but when a
  // damaged native or card file gave some notes, the user may take them as
  // a new, unnamed, modified document, and the open succeeds.
  bool Open(const std::string& path) override;
  // Reads the file in the document's format (detecting it for the formats
  // that do not fix one) into the notes held already, and takes the file's
  // properties. False when the read failed.
  bool ReadDocument(const std::string& path);
  // Writes the notes in the document's format; a save (not an autosave)
  // stamps the save time and counts the save when it succeeds.
  bool WriteDocument(const std::string& path, bool autosave);
  // The save: through a temporary file in the document's directory that
  // then takes the document file's place, so a failed write never damages
  // the file. Without changes and without force nothing is written. A
  // document without a path has no file: only the views store their edits.
  // When the file has changed since this program last read or wrote it,
  // the user decides first: replace it, save under another name, or not.
  bool Commit(bool force) override;

  // The periodic safety copy of a modified document, in its own format, in
  // the temporary directory (AutosaveName). Changes neither the save time,
  // the save count, the modified state nor the path, and takes the text
  // being typed without taking it from the editor. Nothing to do, or an
  // encrypted document still without password: success without a copy.
  bool Autosave();
  // The temporary directory, a separator and the file title with the
  // extension .asv; documents with the same file title share it.
  std::string AutosaveName() const;
  // TMP, else TEMP, else "."; looked up once. Tests may set it.
  static const std::string& TempDirectory();
  static void SetTempDirectory(const std::string& directory);

  // Leaving a name also leaves its autosave copy behind: it is deleted.
  void SetDocPath(const std::string& path) override;

  // The readers and writers of the formats the document may have; the
  // native one alone unless the document manager gives the program's table.
  // Not owned.
  void SetFileFormats(const TFormatTable& formats) { FileFormats = &formats; }

  // Whether a save keeps the file it replaces as a backup (notes.bak); asked
  // at every save, since the user may change the setting meanwhile. Without
  // a rule there is no backup.
  void SetBackupRule(std::function<bool()> makeBackups) { MakeBackups = std::move(makeBackups); }

  // Asks the user for a new password (entered twice); false when refused.
  using TNewPasswordSource = std::function<bool(std::string& password)>;
  // Used when an encrypted document without a password is saved; without
  // a source such a save fails and nothing is written.
  void SetNewPasswordSource(TNewPasswordSource source) { NewPassword = std::move(source); }

  // Saves the document under a name the user chooses (Save As); false when
  // cancelled or failed. Used when the user would rather not replace a file
  // that changed elsewhere; without it that answer saves nothing.
  using TSaveAsHandler = std::function<bool()>;
  void SetSaveAsHandler(TSaveAsHandler handler) { SaveAs = std::move(handler); }

  // Where reads and writes ask for passwords and report problems: the
  // program's main window. Not owned; null shows nothing and gives no password.
  void SetFileSink(TUFileSink* sink) { FileSink = sink; }
  TUFileSink* GetFileSink() const { return FileSink; }

  // The file format the template stands for; Native without a template.
  TVelFormat Format() const;

  // At the strong level the document keeps the key derived from its
  // password for its lifetime, so that saves and autosaves do not pay for
  // the derivation again, and never the password: setting one derives a
  // key with a fresh salt (the wait cursor shows meanwhile). Taking the
  // strong level keys the document from the password the compatible level
  // kept; leaving it drops the key. Without a key (an empty password, or a
  // system that cannot derive one) a save asks for a new password.
  void SetEncrypted(bool encrypted) override;
  void SetEncryptionLevel(TEncryptionLevel level) override;
  void SetPassword(const std::string& password) override;
  bool HasSecret() const override;

  // The snapshot also holds what is known of the file, and the key.
  void SaveState() override;
  bool RestoreState() override;
  void DiscardState() override;

private:
  void DeleteAutosave() const;
  // Whether a write would need a password that the document has not got.
  bool LacksPassword() const;
  // Asks for the password that the document lacks; true when it has one.
  bool EnsurePassword();
  // Runs the readers with the wait cursor shown; ReadAny's status.
  int RunReader(TVelFile& file, const std::string& path);
  // Takes the properties a read found; the read-only state only when asked.
  void TakeProperties(const TVelFile& file, bool withReadOnly);
  // Offers the notes a damaged file gave as a new, unnamed document.
  bool OfferDamagedNotes(const TVelFile& file, unsigned notesRead);
  // The writer of the document's format, with the wait cursor shown; the
  // status, and the system's reason in WriteError.
  int Write(const std::string& path, bool autosave, bool createNew);
  // Writes a new temporary file beside `path` (as a save, or as an
  // autosave, which counts no save); its name, or empty.
  std::string WriteTemporary(const std::string& path, bool autosave);
  // Puts the temporary file in the place of `target` in one step, the file
  // replaced becoming `backup` when one is named; the system's reason for
  // a failure in `error`. The save and the autosave copy both end here.
  sys::Replaced PutInPlace(const std::string& temp, const std::string& target,
                           const std::string& backup, std::uint32_t& error);
  // Whether the save may replace the file: asked when it changed elsewhere.
  TUAnswer MayReplace(const std::string& path);
  // "Error writing file", with the system's reason when there is one.
  void ReportWriteError(std::uint32_t error);

  const TFormatTable* FileFormats = &NativeFormats();
  TUFileSink* FileSink = nullptr;
  std::function<bool()> MakeBackups;
  TNewPasswordSource NewPassword;
  TSaveAsHandler SaveAs;
  bool Sealed() const { return IsEncrypted() && GetEncryptionLevel() == TEncryptionLevel::Strong; }
  void DeriveKey(const std::string& password);

  TSealKey SealKey;  // at the strong level
  TSealKey SavedKey;
  TFileStamp Known;              // of the file at DocPath()
  TFileStamp SavedKnown;         // Known when the snapshot was taken
  std::uint32_t WriteError = 0;  // the system's reason for the last failed write
};
