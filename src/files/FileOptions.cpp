#include "files/FileOptions.h"

#include "model/VelDocument.h"
#include "resources/Strings.h"

static_assert(TFileOptsDlgXfer::MaxDocTitle == TVelDocument::MaxDocTitle,
              "the title edit holds what the document keeps");

TFileOptsDlgXfer FileOptionsFrom(const TVelDocument& document) {
  TFileOptsDlgXfer record;
  record.Encrypted = document.IsEncrypted();
  // A document not encrypted yet would be encrypted strongly.
  record.Compatible =
      document.IsEncrypted() && document.GetEncryptionLevel() == TEncryptionLevel::Compatible;
  record.Strong = !record.Compatible;
  // At the strong level the document keeps no password to show.
  record.Password = document.GetPassword();
  record.Confirmation = document.GetPassword();
  record.ReadOnly = document.IsReadOnly();
  record.DocTitle = document.GetDocTitle().substr(0, TFileOptsDlgXfer::MaxDocTitle);
  return record;
}

TFileOptsEnabling FileOptionsEnabling(bool encryptedTicked, bool documentReadOnly) {
  TFileOptsEnabling enabling;
  enabling.Encrypted = !documentReadOnly;
  enabling.Levels = encryptedTicked && !documentReadOnly;
  enabling.Passwords = encryptedTicked && !documentReadOnly;
  // The read-only state is shown here, never changed.
  enabling.ReadOnly = false;
  enabling.DocTitle = !documentReadOnly;
  return enabling;
}

TFileOptsOutcome ApplyFileOptions(TVelDocument& document, const TFileOptsDlgXfer& record) {
  document.SetReadOnly(record.ReadOnly);
  // A read-only document showed every other control disabled: there is
  // nothing else the user could have changed. Taking the fields anyway would
  // refuse, with no way to correct it, an encrypted document still waiting
  // for its password.
  if (document.IsReadOnly()) return {};
  document.SetDocTitle(record.DocTitle);
  if (!record.Encrypted) {
    document.SetEncrypted(false);
    return {};
  }
  // The edits hold at most this much, and a longer password could never be
  // typed again when the document is opened.
  const std::string password = record.Password.substr(0, TFileOptsDlgXfer::MaxPassword);
  const std::string confirmation = record.Confirmation.substr(0, TFileOptsDlgXfer::MaxPassword);
  if (password != confirmation) return {IDS_OPTIONS_MISMATCH};
  const TEncryptionLevel level =
      record.Compatible && !record.Strong ? TEncryptionLevel::Compatible : TEncryptionLevel::Strong;
  const bool wasEncrypted = document.IsEncrypted();
  const TEncryptionLevel wasLevel = document.GetEncryptionLevel();
  // A strongly encrypted document keeps a key, not its password, so its
  // edits come up empty: left so, they keep the password it has.
  const bool keepsKey = password.empty() && wasEncrypted && wasLevel == TEncryptionLevel::Strong &&
                        level == TEncryptionLevel::Strong && document.HasSecret();
  if (password.empty() && !keepsKey) return {IDS_OPTIONS_NULL_PASSWORD};
  // Going strong keys the document from the password it kept; the same
  // entry need not be derived twice.
  const bool keyedByLevel = wasEncrypted && wasLevel == TEncryptionLevel::Compatible &&
                            level == TEncryptionLevel::Strong &&
                            password == document.GetPassword() && document.HasSecret();
  document.SetEncrypted(true);
  document.SetEncryptionLevel(level);
  if (!keepsKey && !keyedByLevel) document.SetPassword(password);
  return {};
}
