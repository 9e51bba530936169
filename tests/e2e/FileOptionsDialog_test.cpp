// The File Options dialog on a document: encrypting it under a password that
// the saved file then needs, at the strong or the compatible level, and the
// entries it refuses.
#include <cstdint>
#include <tuple>

#include "Documents.h"
#include "VelTest.h"
#include "files/VelFile.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// The native file's version: 6 sealed, 5 otherwise.
int FileVersion(const std::string& path) {
  // The version is a 16-bit number in bytes 4 and 5, low byte first: 06 00 gives 6 | 0 << 8 = 6.
  // The casts keep a byte of 0x80 or more from turning negative when char is signed. Anything
  // shorter than six bytes gives -1, which matches neither version.
  const std::string bytes = ReadFileBytes(path);
  return bytes.size() < 6 ? -1 : std::uint8_t(bytes[4]) | std::uint8_t(bytes[5]) << 8;
}

// The helpers below use ASSERT_ macros, which leave only the helper and not the test that called
// it. After OpenEncrypted or ChangeAndSave, a test therefore has to check HasFatalFailure() before
// it goes on.
class FileOptions : public NoteTest {
protected:
  // Asserts nothing itself, since ASSERT_ macros need a void function; the caller must check
  // box.Window before using the box.
  TBox OpenOptions(TVelProcess& app) {
    app.Command(CM_OPTIONS_FILE);
    return app.WaitBox("File Options", 5000);
  }

  // Starts the program on Path, answers the password question and waits
  // for the three notes.
  void OpenEncrypted(TVelProcess& app, const std::string& password) {
    ASSERT_TRUE(Start(app, {Path}));
    ASSERT_TRUE(AnswerPassword(app, password));
    ASSERT_TRUE(app.WaitShown("notes.vel - Vel", 3))
        << "caption \"" << WindowText(app.Frame()) << "\"; " << app.DescribeBoxes();
  }

  // Types into the current note and saves; the save needs no question.
  void ChangeAndSave(TVelProcess& app) {
    app.Type("x");
    // The typed letter has to arrive before the save command, or the save could run on an
    // unchanged note. Looking at the first character relies on the caret standing at the start of
    // the text.
    ASSERT_TRUE(WaitUntil([&] { return app.EditorText()[0] == 'x'; }));
    app.Command(CM_FILE_SAVE);
    // The cleared mark is the sign that the save has finished, so the file may be read after it. A
    // question box would leave the mark standing, and the failure text then describes that box.
    ASSERT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  }
};

TEST_F(FileOptions, EncryptingMakesTheSavedFileNeedThePassword) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  const TBox box = OpenOptions(app);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_FALSE(TVelProcess::ItemChecked(box, IDC_ENCRYPTED));
  EXPECT_FALSE(TVelProcess::ItemChecked(box, IDC_READ_ONLY));
  EXPECT_FALSE(TVelProcess::ItemEnabled(box, IDC_READ_ONLY)) << "read-only is only shown here";
  EXPECT_FALSE(TVelProcess::ItemEnabled(box, IDC_PASSWORD)) << "not encrypted yet";
  EXPECT_FALSE(TVelProcess::ItemEnabled(box, IDC_CONFIRM));
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_DOC_TITLE));

  // The level choice, like the password entries, is disabled while the document is unencrypted.
  EXPECT_FALSE(TVelProcess::ItemEnabled(box, IDC_LEVEL_STRONG));
  EXPECT_EQ(EncryptionMark(app), "");

  ASSERT_TRUE(TVelProcess::Click(box, IDC_ENCRYPTED));
  // The dialog belongs to another process, so its reaction to the click is waited for; the checks
  // after this one read the settled state once.
  EXPECT_TRUE(WaitUntil([&] { return TVelProcess::ItemEnabled(box, IDC_PASSWORD); }, 3000));
  // A newly encrypted document gets the strong level.
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_LEVEL_STRONG));
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_LEVEL_COMPATIBLE));
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_LEVEL_STRONG));
  EXPECT_FALSE(TVelProcess::ItemChecked(box, IDC_LEVEL_COMPATIBLE));
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_CONFIRM));
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_PASSWORD_LABEL));
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_CONFIRM_LABEL));
  EXPECT_TRUE(GetWindowLongA(GetDlgItem(box.Window, IDC_PASSWORD), GWL_STYLE) & ES_PASSWORD)
      << "the password is masked";
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_PASSWORD, "Tr0ub4dor"));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_CONFIRM, "Tr0ub4dor"));
  ASSERT_TRUE(app.Press(box, IDOK));
  EXPECT_TRUE(NoBoxFor(app, 300));
  // Nothing was typed into a note, so the mark can come only from the dialog.
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#") << "encryption is a change";
  EXPECT_EQ(WaitFor("AES-256", [&] { return EncryptionMark(app); }), "AES-256");

  app.Command(CM_FILE_SAVE);
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  EXPECT_TRUE(CloseQuietly(app));

  const std::string bytes = ReadFileBytes(Path);
  // Searches the raw bytes, so this holds independently of what ReadSaved makes of the file.
  EXPECT_EQ(bytes.find("Anna - 3 March"), std::string::npos) << "a note text in the clear";
  EXPECT_EQ(FileVersion(Path), 6) << "sealed";
  const TSavedDocument saved = ReadSaved(Path, "Tr0ub4dor");
  EXPECT_TRUE(saved.Sealed);
  EXPECT_EQ(saved.Status, 0);
  EXPECT_EQ(saved.Notes, ThreeNotesInTitleOrder());
  // This password differs from the right one only in the case of its first letter.
  EXPECT_EQ(ReadSaved(Path, "tr0ub4dor").Status, StatusBadPassword) << "the case counts";

  // The program opens it again with the password, and shows its level.
  TVelProcess again;
  OpenEncrypted(again, "Tr0ub4dor");
  if (HasFatalFailure()) return;
  EXPECT_EQ(again.EditorText(), ThreeNotesInTitleOrder()[0].second);
  EXPECT_EQ(WaitFor("AES-256", [&] { return EncryptionMark(again); }), "AES-256");
  EXPECT_TRUE(CloseQuietly(again));

  // A wrong password, or a changed file, opens nothing.
  std::string changed = bytes;
  // XOR with a nonzero value is certain to change the byte, and the length stays the same. The
  // middle of the file is well away from the version bytes at its start.
  changed[changed.size() / 2] ^= 0x04;
  // Only the first element spells out the tuple type; the list takes its type from it and the
  // second element converts.
  for (const auto& [name, file, password] :
       {std::tuple<const char*, std::string, const char*>{"wrong password", bytes, "tr0ub4dor"},
        {"one byte changed", changed, "Tr0ub4dor"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteFileBytes(Path, file));
    TVelProcess refused;
    ASSERT_TRUE(Start(refused, {Path}));
    ASSERT_TRUE(AnswerPassword(refused, password));
    // Both cases get the same message, and the two boxes come one after the other, so they must be
    // acknowledged in this order.
    EXPECT_TRUE(Acknowledge(refused, "Wrong password, or the file was changed"));
    EXPECT_TRUE(Acknowledge(refused, "Unable to open document."));
    EXPECT_TRUE(refused.WaitShown("Document - Vel", 0)) << refused.DescribeBoxes();
    EXPECT_TRUE(CloseQuietly(refused));
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure output.
    EXPECT_TRUE(ReadFileBytes(Path) == file) << "the file that failed to open was changed";
  }
}

// A document opened at the compatible level is saved at it until the user
// chooses Strong, which then seals it under the same password.
TEST_F(FileOptions, CompatibleDocumentKeepsItsLevelUntilStrongIsChosen) {
  ASSERT_TRUE(WriteEncrypted(Path, ThreeNotes(), "old pw"));
  TVelProcess app;
  OpenEncrypted(app, "old pw");
  if (HasFatalFailure()) return;
  EXPECT_EQ(WaitFor("Compatible", [&] { return EncryptionMark(app); }), "Compatible");
  ChangeAndSave(app);
  if (HasFatalFailure()) return;
  EXPECT_EQ(FileVersion(Path), 5) << "still compatible";
  EXPECT_EQ(ReadSaved(Path, "old pw").Status, 0);

  const TBox box = OpenOptions(app);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_ENCRYPTED));
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_LEVEL_COMPATIBLE));
  EXPECT_FALSE(TVelProcess::ItemChecked(box, IDC_LEVEL_STRONG));
  ASSERT_TRUE(TVelProcess::Click(box, IDC_LEVEL_STRONG));
  // OK is pressed only once the choice shows in the dialog. The password entries are left alone,
  // so the new level has to take over the password the document was opened with.
  ASSERT_TRUE(WaitUntil([&] { return TVelProcess::ItemChecked(box, IDC_LEVEL_STRONG); }, 3000));
  ASSERT_TRUE(app.Press(box, IDOK));
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_EQ(WaitFor("AES-256", [&] { return EncryptionMark(app); }), "AES-256");
  app.Command(CM_FILE_SAVE);
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  EXPECT_TRUE(CloseQuietly(app));
  EXPECT_EQ(FileVersion(Path), 6);
  const TSavedDocument saved = ReadSaved(Path, "old pw");
  EXPECT_EQ(saved.Status, 0);
  EXPECT_TRUE(saved.Sealed);
}

// A sealed document keeps no password, so File Options shows none; left
// empty, the entries keep it.
TEST_F(FileOptions, EmptyEntriesKeepTheStrongDocumentsPassword) {
  ASSERT_TRUE(WriteSealed(Path, ThreeNotes(), "kept"));
  TVelProcess app;
  OpenEncrypted(app, "kept");
  if (HasFatalFailure()) return;
  const TBox box = OpenOptions(app);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  EXPECT_TRUE(TVelProcess::ItemChecked(box, IDC_LEVEL_STRONG));
  EXPECT_EQ(TVelProcess::ItemText(box, IDC_PASSWORD), "");
  // The new title gives OK something to apply: finding it in the saved file proves that the dialog
  // was accepted, not just closed.
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_DOC_TITLE, "Household"));
  ASSERT_TRUE(app.Press(box, IDOK));
  EXPECT_TRUE(NoBoxFor(app, 300)) << "empty entries are no null password here";
  app.Command(CM_FILE_SAVE);
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  EXPECT_TRUE(CloseQuietly(app));
  const TSavedDocument saved = ReadSaved(Path, "kept");
  EXPECT_EQ(saved.Status, 0);
  EXPECT_TRUE(saved.Sealed);
  EXPECT_EQ(saved.DocTitle, "Household");
}

// Entries the dialog refuses; the document stays unencrypted.
struct TRefusalCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* Name;
  const char* Password;
  const char* Confirm;
  const char* Message;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const TRefusalCase& c, std::ostream* out) {
  *out << c.Name;
}

class RefusedPassword : public FileOptions, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(RefusedPassword, LeavesTheDocumentUnencrypted) {
  const TRefusalCase& c = GetParam();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  const TBox box = OpenOptions(app);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  ASSERT_TRUE(TVelProcess::Click(box, IDC_ENCRYPTED));
  ASSERT_TRUE(WaitUntil([&] { return TVelProcess::ItemEnabled(box, IDC_PASSWORD); }, 3000));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_PASSWORD, c.Password));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_CONFIRM, c.Confirm));
  HWND ok = GetDlgItem(box.Window, IDOK);
  // Posted, not sent: SendMessage would not return until the refusal box was closed, and this
  // thread is the one that closes it. The parameters are those of a real button click.
  PostMessageA(box.Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  EXPECT_TRUE(Acknowledge(app, c.Message));
  // Whether the dialog stays for another try or goes, the encryption did not change.
  if (IsWindow(box.Window) && IsWindowVisible(box.Window)) {
    EXPECT_TRUE(app.Press(box, IDCANCEL));
  }
  // A fresh dialog shows the document's state, not what was left in the refused one.
  const TBox again = OpenOptions(app);
  ASSERT_TRUE(again.Window) << app.DescribeBoxes();
  EXPECT_FALSE(TVelProcess::ItemChecked(again, IDC_ENCRYPTED));
  ASSERT_TRUE(app.Press(again, IDCANCEL));

  // A change gives the save something to write, so the file read below comes from after the
  // refusal.
  app.Type("x");
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText()[0] == 'x'; }));
  app.Command(CM_FILE_SAVE);
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  EXPECT_TRUE(CloseQuietly(app));
  const TSavedDocument saved = ReadSaved(Path);
  EXPECT_EQ(saved.Status, 0);
  EXPECT_FALSE(saved.Encrypted);
}

// "alpha" and "Alpha" differ only in case, so the comparison has to be case-sensitive. The two
// empty entries do match each other and are refused for being empty.
INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedPassword,
    ::testing::Values(TRefusalCase{"Mismatched", "alpha", "Alpha",
                                   "Password entries don't match - not accepted"},
                      TRefusalCase{"Empty", "", "", "Null password - not accepted"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FileOptions, CancelChangesNothing) {
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  const TBox box = OpenOptions(app);
  ASSERT_TRUE(box.Window) << app.DescribeBoxes();
  ASSERT_TRUE(TVelProcess::Click(box, IDC_ENCRYPTED));
  // The entries match and are not empty, so neither refusal applies and only Cancel keeps them
  // from taking effect.
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_PASSWORD, "secret"));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_CONFIRM, "secret"));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_DOC_TITLE, "Household"));
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_TRUE(CloseQuietly(app));
  // Nothing was saved here, so the file must still equal its original bytes.
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
}

}  // namespace
}  // namespace e2e
