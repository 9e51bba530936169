// The file options of a document: its encryption, level and password, its read-only
// state (shown, not changed) and its descriptive title. The dialog's record,
// which controls it enables, and how a confirmed record changes the document;
// the dialog itself is in files/win32/FileOptionsDlg.h.
#pragma once

#include <cstddef>
#include <string>

class TVelDocument;

// The dialog's transfer record, fields in control order.
struct TFileOptsDlgXfer {
  static constexpr std::size_t MaxPassword = 20;  // each password edit
  static constexpr std::size_t MaxDocTitle = 254;

  bool Encrypted = false;    // check box "&Encrypted" (101)
  bool Strong = true;        // radio button "Strong (AES-256)" (112)
  bool Compatible = false;   // radio button "Compatible with older versions" (113)
  std::string Password;      // masked edit "&Password:" (103)
  std::string Confirmation;  // masked edit "&Confirm:" (105)
  bool ReadOnly = false;     // check box "&Read-Only" (106), always disabled
  std::string DocTitle;      // edit "&Title:" (107)
};

// The record for a document: both password edits hold its password.
TFileOptsDlgXfer FileOptionsFrom(const TVelDocument& document);

// Which controls take input. The level and the password edits with their
// labels (110, 111) follow the encrypted box; a read-only document takes no
// change at all.
struct TFileOptsEnabling {
  bool Encrypted = false;  // check box 101
  bool Levels = false;     // radio buttons 112 and 113
  bool Passwords = false;  // edits 103 and 105 with labels 110 and 111
  bool ReadOnly = false;   // check box 106
  bool DocTitle = false;   // edit 107
};
TFileOptsEnabling FileOptionsEnabling(bool encryptedTicked, bool documentReadOnly);

// What OK did: accepted, or refused with the string-table entry to show
// (IDS_OPTIONS_MISMATCH or IDS_OPTIONS_NULL_PASSWORD).
struct TFileOptsOutcome {
  unsigned MessageId = 0;  // 0: accepted
  bool Accepted() const { return MessageId == 0; }
};

// Applies a confirmed record: the read-only state and the title first, then
// the encryption and its level, which a refusal leaves as they were (the
// title stays applied). The two entries are compared case-sensitively;
// entries longer than the edits allow are cut as the edits cut them. Empty
// entries are refused, except on a strongly encrypted document that stays
// strong: they keep its password. On a read-only document the disabled
// fields are not taken: nothing but the shown read-only state applies, and
// the result is accepted.
TFileOptsOutcome ApplyFileOptions(TVelDocument& document, const TFileOptsDlgXfer& record);
