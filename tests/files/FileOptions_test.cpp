/*
 * Exercises the round trip between a document and the record of its options dialog.
 * FileOptionsFrom fills the record, FileOptionsEnabling decides which of its fields can be used,
 * and ApplyFileOptions takes it back, either changing the document or answering with the id of a
 * message. Each test brings a fresh document into a known state, calls one of these functions and
 * reads the document back. The fixture makes key derivation cheap first, because strong documents
 * derive a key as soon as they are given a password.
 */
#include "files/FileOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/Sealed.h"
#include "files/VelFileDocument.h"
#include "resources/Strings.h"

namespace {

using L = TEncryptionLevel;

// Used both as the state to prepare and as the state expected afterwards. The password differs
// between the two uses: a strong document prepared with "old" is expected back with an empty one.
struct DocumentState {
  bool Encrypted;
  TEncryptionLevel Level;
  std::string Password;  // at the strong level: the key is derived from it
  std::string DocTitle;
};

// A document in this state that counts as unmodified.
void Prepare(TVelDocument& document, const DocumentState& state, bool readOnly) {
  // The level goes in before the password, because the level decides whether the document keeps
  // the password itself or only a key made from it.
  document.SetEncrypted(state.Encrypted);
  document.SetEncryptionLevel(state.Level);
  document.SetPassword(state.Password);
  document.SetDocTitle(state.DocTitle);
  document.SetReadOnly(readOnly);
  // Must stay last: the setters above change the document, and a test can blame the code it calls
  // for a modified document only if the flag starts out clear.
  document.SetDirty(false);
}

// Documents as the program makes them, whose strong level keeps a key,
// derived cheaply here; the standard counts are put back after each test.
class FileOptions : public ::testing::Test {
protected:
  // Runs before each test body, so the documents made there derive their keys with these counts.
  void SetUp() override { SetSealIterationsForTesting({3, 1, 1000}); }
  // Also runs when a fatal assertion ends the test early, so the cheap counts do not leak into
  // other tests of the same program.
  void TearDown() override { SetSealIterationsForTesting(StandardSealIterations); }
};

}  // namespace

TEST_F(FileOptions, RecordShowsTheDocument) {
  TVelFileDocument document;
  Prepare(document, {true, L::Compatible, "Secret", "Recipes"}, true);
  const TFileOptsDlgXfer record = FileOptionsFrom(document);
  EXPECT_TRUE(record.Encrypted);
  EXPECT_FALSE(record.Strong);
  EXPECT_TRUE(record.Compatible);
  EXPECT_EQ(record.Password, "Secret");
  // The confirmation is filled along with the password, so that confirming the dialog untouched
  // compares equal entries and is not refused as a mismatch.
  EXPECT_EQ(record.Confirmation, "Secret");
  EXPECT_TRUE(record.ReadOnly);
  EXPECT_EQ(record.DocTitle, "Recipes");

  // A strong document keeps no password to show.
  TVelFileDocument strong;
  Prepare(strong, {true, L::Strong, "Secret", "Recipes"}, false);
  const TFileOptsDlgXfer sealed = FileOptionsFrom(strong);
  EXPECT_TRUE(sealed.Encrypted);
  EXPECT_TRUE(sealed.Strong);
  EXPECT_FALSE(sealed.Compatible);
  // ApplyFileOptions reads two empty entries on a document that stays strong as "keep the present
  // password", so showing nothing here loses nothing.
  EXPECT_EQ(sealed.Password, "");
  EXPECT_EQ(sealed.Confirmation, "");

  // A plain document would be encrypted strongly.
  TVelFileDocument plain;
  // This document skips Prepare, so the expectations below also pin the state a new document
  // starts in.
  const TFileOptsDlgXfer empty = FileOptionsFrom(plain);
  EXPECT_FALSE(empty.Encrypted);
  EXPECT_TRUE(empty.Strong);
  EXPECT_FALSE(empty.Compatible);
  EXPECT_EQ(empty.Password, "");
  EXPECT_EQ(empty.Confirmation, "");
  EXPECT_FALSE(empty.ReadOnly);
  EXPECT_EQ(empty.DocTitle, "");
}

// The four cases are all the combinations of the two inputs. The box and the title depend on the
// read-only state alone; the passwords and levels need a ticked box as well.
TEST_F(FileOptions, EnablingFollowsTheBoxAndTheReadOnlyState) {
  struct Case {
    bool ticked;
    bool readOnly;
    bool encryptedBox;
    bool passwordsAndLevels;
    bool title;
  };
  const std::vector<Case> cases = {
      {false, false, true, false, true},
      {true, false, true, true, true},
      // A read-only document takes no change: only the shown state remains.
      {false, true, false, false, false},
      {true, true, false, false, false},
  };
  for (const auto& c : cases) {
    const TFileOptsEnabling enabling = FileOptionsEnabling(c.ticked, c.readOnly);
    const std::string name =
        std::string(c.ticked ? "ticked" : "unticked") + (c.readOnly ? ", read-only" : ", writable");
    EXPECT_EQ(enabling.Encrypted, c.encryptedBox) << name;
    EXPECT_EQ(enabling.Levels, c.passwordsAndLevels) << name;
    EXPECT_EQ(enabling.Passwords, c.passwordsAndLevels) << name;
    // Disabled in every combination: the dialog shows the read-only state but cannot change it.
    EXPECT_FALSE(enabling.ReadOnly) << name;
    EXPECT_EQ(enabling.DocTitle, c.title) << name;
  }
}

// The rows fix the order of the rules. A read-only document takes nothing. Otherwise the title is
// taken even when the password is then refused, an unticked box skips the password checks, and a
// mismatch is told apart from two empty entries. A refusal leaves encryption, level and password
// as they were.
TEST_F(FileOptions, ApplyChangesTheDocumentOrRefusesThePassword) {
  // The longest password the entries take. With "abc" and "xyz" appended the two entries differ,
  // yet they match once cut to 20, so the cut has to come before the comparison.
  const std::string twenty(20, 'p');
  // The level radio buttons: Strong, or Compatible.
  const bool S = true;
  // Rows write the pair as S, !S or C, !C, so exactly one button is set: C, !C gives Strong false
  // and Compatible true.
  const bool C = false;
  struct Case {
    const char* name;
    DocumentState before;
    bool readOnly;
    // Filled by position: Encrypted, Strong, Compatible, Password, Confirmation, ReadOnly,
    // DocTitle.
    TFileOptsDlgXfer record;  // ReadOnly is set from the document
    unsigned messageId;
    // After: the state (Password: the one the document keeps), whether it
    // has what a save needs, and whether it is modified.
    DocumentState after;
    // Checked apart from the password, since a strong document has its secret while GetPassword
    // returns an empty string, and an encrypted compatible document with an empty password has
    // none.
    bool secret;
    // For a strong document given a new password this is the only visible trace of the change:
    // level, password and secret read the same before and after.
    bool modified;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"entries differ: refused, title applied, still plain",
       {false, L::Strong, "", "Old"}, false, {true, S, !S, "abc", "abd", false, "New"},
       IDS_OPTIONS_MISMATCH, {false, L::Strong, "", "New"}, false, true},
      {"entries differ only in case",
       {false, L::Strong, "", "T"}, false, {true, S, !S, "Secret", "secret", false, "T"},
       IDS_OPTIONS_MISMATCH, {false, L::Strong, "", "T"}, false, false},
      {"confirmation missing is a mismatch, not a null password",
       {false, L::Strong, "", "T"}, false, {true, S, !S, "abc", "", false, "T"},
       IDS_OPTIONS_MISMATCH, {false, L::Strong, "", "T"}, false, false},
      {"only the confirmation typed is a mismatch too",
       {false, L::Strong, "", "T"}, false, {true, S, !S, "", "abc", false, "T"},
       IDS_OPTIONS_MISMATCH, {false, L::Strong, "", "T"}, false, false},
      {"both entries empty",
       {false, L::Strong, "", "T"}, false, {true, S, !S, "", "", false, "T"},
       IDS_OPTIONS_NULL_PASSWORD, {false, L::Strong, "", "T"}, false, false},
      {"refusal keeps the old password of a compatible document",
       {true, L::Compatible, "old", "T"}, false, {true, C, !C, "new", "newer", false, "T"},
       IDS_OPTIONS_MISMATCH, {true, L::Compatible, "old", "T"}, true, false},
      {"null password keeps the old password",
       {true, L::Compatible, "old", "T"}, false, {true, C, !C, "", "", false, "T"},
       IDS_OPTIONS_NULL_PASSWORD, {true, L::Compatible, "old", "T"}, true, false},
      {"matching entries encrypt strongly, keeping no password",
       {false, L::Strong, "", "T"}, false, {true, S, !S, "Secret", "Secret", false, "T"},
       0, {true, L::Strong, "", "T"}, true, true},
      {"or at the compatible level, keeping it",
       {false, L::Strong, "", "T"}, false, {true, C, !C, "Secret", "Secret", false, "T"},
       0, {true, L::Compatible, "Secret", "T"}, true, true},
      {"new password for a compatible document",
       {true, L::Compatible, "old", "T"}, false, {true, C, !C, "new", "new", false, "T"},
       0, {true, L::Compatible, "new", "T"}, true, true},
      {"nothing changed leaves a compatible document unmodified",
       {true, L::Compatible, "old", "T"}, false, {true, C, !C, "old", "old", false, "T"},
       0, {true, L::Compatible, "old", "T"}, true, false},
      {"empty entries keep the password of a strong document",
       {true, L::Strong, "old", "T"}, false, {true, S, !S, "", "", false, "T"},
       0, {true, L::Strong, "", "T"}, true, false},
      {"new password for a strong document",
       {true, L::Strong, "old", "T"}, false, {true, S, !S, "new", "new", false, "T"},
       0, {true, L::Strong, "", "T"}, true, true},
      {"compatible made strong with the password shown",
       {true, L::Compatible, "old", "T"}, false, {true, S, !S, "old", "old", false, "T"},
       0, {true, L::Strong, "", "T"}, true, true},
      {"compatible made strong under a new password",
       {true, L::Compatible, "old", "T"}, false, {true, S, !S, "new", "new", false, "T"},
       0, {true, L::Strong, "", "T"}, true, true},
      // The strong level kept no password that the compatible one could use.
      {"strong made compatible needs the password typed",
       {true, L::Strong, "old", "T"}, false, {true, C, !C, "", "", false, "T"},
       IDS_OPTIONS_NULL_PASSWORD, {true, L::Strong, "", "T"}, true, false},
      {"strong made compatible with the password typed",
       {true, L::Strong, "old", "T"}, false, {true, C, !C, "old", "old", false, "T"},
       0, {true, L::Compatible, "old", "T"}, true, true},
      {"unticking decrypts and forgets the password",
       {true, L::Compatible, "old", "T"}, false, {false, C, !C, "", "", false, "T"},
       0, {false, L::Compatible, "", "T"}, false, true},
      {"unticking decrypts a strong document",
       {true, L::Strong, "old", "T"}, false, {false, S, !S, "", "", false, "T"},
       0, {false, L::Strong, "", "T"}, false, true},
      {"unticked box ignores whatever the entries hold",
       {false, L::Strong, "", "T"}, false, {false, C, !C, "abc", "xyz", false, "T"},
       0, {false, L::Strong, "", "T"}, false, false},
      {"title only",
       {false, L::Strong, "", "Old"}, false, {false, S, !S, "", "", false, "New"},
       0, {false, L::Strong, "", "New"}, false, true},
      {"title kept to 254 characters",
       {false, L::Strong, "", ""}, false, {false, S, !S, "", "", false, std::string(300, 't')},
       0, {false, L::Strong, "", std::string(254, 't')}, false, true},
      {"entries cut to 20 characters as the edits cut them",
       {false, L::Strong, "", "T"}, false, {true, C, !C, twenty + "abc", twenty + "xyz", false, "T"},
       0, {true, L::Compatible, twenty, "T"}, true, true},
      {"read-only document: disabled fields are not taken",
       {false, L::Strong, "", "Old"}, true, {true, S, !S, "abc", "abc", true, "New"},
       0, {false, L::Strong, "", "Old"}, false, false},
      {"read-only encrypted document still without a password is accepted",
       {true, L::Compatible, "", "T"}, true, {true, C, !C, "", "", true, "T"},
       0, {true, L::Compatible, "", "T"}, false, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    TVelFileDocument document;
    Prepare(document, c.before, c.readOnly);
    TFileOptsDlgXfer record = c.record;
    // Keeps the record consistent with its document, as FileOptionsFrom would fill it, whatever
    // the row says.
    record.ReadOnly = c.readOnly;
    const TFileOptsOutcome outcome = ApplyFileOptions(document, record);
    EXPECT_EQ(outcome.MessageId, c.messageId) << c.name;
    EXPECT_EQ(outcome.Accepted(), c.messageId == 0) << c.name;
    EXPECT_EQ(document.IsEncrypted(), c.after.Encrypted) << c.name;
    EXPECT_EQ(document.GetEncryptionLevel(), c.after.Level) << c.name;
    EXPECT_EQ(document.GetPassword(), c.after.Password) << c.name;
    EXPECT_EQ(document.HasSecret(), c.secret) << c.name;
    EXPECT_EQ(document.GetDocTitle(), c.after.DocTitle) << c.name;
    EXPECT_EQ(document.IsReadOnly(), c.readOnly) << c.name;
    EXPECT_EQ(document.IsDirty(), c.modified) << c.name;
  }
}

// The record filled from a document and confirmed untouched changes nothing,
// whatever the document's state.
TEST_F(FileOptions, UntouchedRecordChangesNothing) {
  // The last title is exactly as long as the limit of 254, so applying it cuts nothing and must
  // not count as a change.
  const std::vector<DocumentState> states = {{false, L::Strong, "", ""},
                                             {true, L::Compatible, "pw", "Title"},
                                             {true, L::Strong, "pw", "Title"},
                                             {false, L::Strong, "", std::string(254, 'x')}};
  for (const bool readOnly : {false, true}) {
    for (const auto& state : states) {
      TVelFileDocument document;
      Prepare(document, state, readOnly);
      // A compatible document gets its own password back in both entries; a strong one gets two
      // empty entries and keeps its key.
      EXPECT_TRUE(ApplyFileOptions(document, FileOptionsFrom(document)).Accepted());
      EXPECT_EQ(document.IsEncrypted(), state.Encrypted);
      EXPECT_EQ(document.GetEncryptionLevel(), state.Level);
      // Holds because each encrypted state above has a password and the plain ones have none. The
      // password itself is not compared, as a strong document would not return it.
      EXPECT_EQ(document.HasSecret(), state.Encrypted);
      EXPECT_EQ(document.GetDocTitle(), state.DocTitle);
      EXPECT_EQ(document.IsReadOnly(), readOnly);
      EXPECT_FALSE(document.IsDirty());
    }
  }
}
