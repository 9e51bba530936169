#include "files/FileOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/VelDocument.h"
#include "resources/Strings.h"

namespace {

struct DocumentState {
  bool Encrypted;
  std::string Password;
  std::string DocTitle;
};

// A document in this state that counts as unmodified.
void Prepare(TVelDocument& document, const DocumentState& state, bool readOnly) {
  document.SetEncrypted(state.Encrypted);
  document.SetPassword(state.Password);
  document.SetDocTitle(state.DocTitle);
  document.SetReadOnly(readOnly);
  document.SetDirty(false);
}

}  // namespace

TEST(FileOptions, RecordShowsTheDocument) {
  TVelDocument document;
  Prepare(document, {true, "Secret", "Recipes"}, true);
  const TFileOptsDlgXfer record = FileOptionsFrom(document);
  EXPECT_TRUE(record.Encrypted);
  EXPECT_EQ(record.Password, "Secret");
  EXPECT_EQ(record.Confirmation, "Secret");
  EXPECT_TRUE(record.ReadOnly);
  EXPECT_EQ(record.DocTitle, "Recipes");

  TVelDocument plain;
  const TFileOptsDlgXfer empty = FileOptionsFrom(plain);
  EXPECT_FALSE(empty.Encrypted);
  EXPECT_EQ(empty.Password, "");
  EXPECT_EQ(empty.Confirmation, "");
  EXPECT_FALSE(empty.ReadOnly);
  EXPECT_EQ(empty.DocTitle, "");
}

TEST(FileOptions, EnablingFollowsTheBoxAndTheReadOnlyState) {
  struct Case {
    bool ticked;
    bool readOnly;
    bool encryptedBox;
    bool passwords;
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
    EXPECT_EQ(enabling.Passwords, c.passwords) << name;
    EXPECT_FALSE(enabling.ReadOnly) << name;
    EXPECT_EQ(enabling.DocTitle, c.title) << name;
  }
}

TEST(FileOptions, ApplyChangesTheDocumentOrRefusesThePassword) {
  const std::string twenty(20, 'p');
  struct Case {
    const char* name;
    DocumentState before;
    bool readOnly;
    TFileOptsDlgXfer record;  // ReadOnly is set from the document
    unsigned messageId;
    DocumentState after;
    bool modified;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"entries differ: refused, title applied, still plain",
       {false, "", "Old"}, false, {true, "abc", "abd", false, "New"},
       IDS_OPTIONS_MISMATCH, {false, "", "New"}, true},
      {"entries differ only in case",
       {false, "", "T"}, false, {true, "Secret", "secret", false, "T"},
       IDS_OPTIONS_MISMATCH, {false, "", "T"}, false},
      {"confirmation missing is a mismatch, not a null password",
       {false, "", "T"}, false, {true, "abc", "", false, "T"},
       IDS_OPTIONS_MISMATCH, {false, "", "T"}, false},
      {"only the confirmation typed is a mismatch too",
       {false, "", "T"}, false, {true, "", "abc", false, "T"},
       IDS_OPTIONS_MISMATCH, {false, "", "T"}, false},
      {"both entries empty",
       {false, "", "T"}, false, {true, "", "", false, "T"},
       IDS_OPTIONS_NULL_PASSWORD, {false, "", "T"}, false},
      {"refusal keeps the old password of an encrypted document",
       {true, "old", "T"}, false, {true, "new", "newer", false, "T"},
       IDS_OPTIONS_MISMATCH, {true, "old", "T"}, false},
      {"null password keeps the old password",
       {true, "old", "T"}, false, {true, "", "", false, "T"},
       IDS_OPTIONS_NULL_PASSWORD, {true, "old", "T"}, false},
      {"matching entries encrypt",
       {false, "", "T"}, false, {true, "Secret", "Secret", false, "T"},
       0, {true, "Secret", "T"}, true},
      {"new password for an encrypted document",
       {true, "old", "T"}, false, {true, "new", "new", false, "T"},
       0, {true, "new", "T"}, true},
      {"nothing changed leaves the document unmodified",
       {true, "old", "T"}, false, {true, "old", "old", false, "T"},
       0, {true, "old", "T"}, false},
      {"unticking decrypts and forgets the password",
       {true, "old", "T"}, false, {false, "", "", false, "T"},
       0, {false, "", "T"}, true},
      {"unticked box ignores whatever the entries hold",
       {false, "", "T"}, false, {false, "abc", "xyz", false, "T"},
       0, {false, "", "T"}, false},
      {"title only",
       {false, "", "Old"}, false, {false, "", "", false, "New"},
       0, {false, "", "New"}, true},
      {"title kept to 254 characters",
       {false, "", ""}, false, {false, "", "", false, std::string(300, 't')},
       0, {false, "", std::string(254, 't')}, true},
      {"entries cut to 20 characters as the edits cut them",
       {false, "", "T"}, false, {true, twenty + "abc", twenty + "xyz", false, "T"},
       0, {true, twenty, "T"}, true},
      {"read-only document: disabled fields are not taken",
       {false, "", "Old"}, true, {true, "abc", "abc", true, "New"},
       0, {false, "", "Old"}, false},
      {"read-only encrypted document still without a password is accepted",
       {true, "", "T"}, true, {true, "", "", true, "T"},
       0, {true, "", "T"}, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    TVelDocument document;
    Prepare(document, c.before, c.readOnly);
    TFileOptsDlgXfer record = c.record;
    record.ReadOnly = c.readOnly;
    const TFileOptsOutcome outcome = ApplyFileOptions(document, record);
    EXPECT_EQ(outcome.MessageId, c.messageId) << c.name;
    EXPECT_EQ(outcome.Accepted(), c.messageId == 0) << c.name;
    EXPECT_EQ(document.IsEncrypted(), c.after.Encrypted) << c.name;
    EXPECT_EQ(document.GetPassword(), c.after.Password) << c.name;
    EXPECT_EQ(document.GetDocTitle(), c.after.DocTitle) << c.name;
    EXPECT_EQ(document.IsReadOnly(), c.readOnly) << c.name;
    EXPECT_EQ(document.IsDirty(), c.modified) << c.name;
  }
}

// The record filled from a document and confirmed untouched changes nothing,
// whatever the document's state.
TEST(FileOptions, UntouchedRecordChangesNothing) {
  const std::vector<DocumentState> states = {
      {false, "", ""}, {true, "pw", "Title"}, {false, "", std::string(254, 'x')}};
  for (const bool readOnly : {false, true}) {
    for (const auto& state : states) {
      TVelDocument document;
      Prepare(document, state, readOnly);
      EXPECT_TRUE(ApplyFileOptions(document, FileOptionsFrom(document)).Accepted());
      EXPECT_EQ(document.IsEncrypted(), state.Encrypted);
      EXPECT_EQ(document.GetPassword(), state.Password);
      EXPECT_EQ(document.GetDocTitle(), state.DocTitle);
      EXPECT_EQ(document.IsReadOnly(), readOnly);
      EXPECT_FALSE(document.IsDirty());
    }
  }
}
