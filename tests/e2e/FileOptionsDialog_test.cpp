// The File Options dialog on a document: encrypting it under a password that
// the saved file then needs, and the entries it refuses.
#include "Documents.h"
#include "VelTest.h"
#include "files/VelFile.h"
#include "resources/resource.h"

namespace e2e {
namespace {

class FileOptions : public NoteTest {
protected:
  TBox OpenOptions(TVelProcess& app) {
    app.Command(CM_OPTIONS_FILE);
    return app.WaitBox("File Options", 5000);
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

  ASSERT_TRUE(TVelProcess::Click(box, IDC_ENCRYPTED));
  EXPECT_TRUE(WaitUntil([&] { return TVelProcess::ItemEnabled(box, IDC_PASSWORD); }, 3000));
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_CONFIRM));
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_PASSWORD_LABEL));
  EXPECT_TRUE(TVelProcess::ItemEnabled(box, IDC_CONFIRM_LABEL));
  EXPECT_TRUE(GetWindowLongA(GetDlgItem(box.Window, IDC_PASSWORD), GWL_STYLE) & ES_PASSWORD)
      << "the password is masked";
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_PASSWORD, "Tr0ub4dor"));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_CONFIRM, "Tr0ub4dor"));
  ASSERT_TRUE(app.Press(box, IDOK));
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#") << "encryption is a change";

  app.Command(CM_FILE_SAVE);
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  EXPECT_TRUE(CloseQuietly(app));

  const std::string bytes = ReadFileBytes(Path);
  EXPECT_EQ(bytes.find("Anna - 3 March"), std::string::npos) << "a note text in the clear";
  const TSavedDocument saved = ReadSaved(Path, "Tr0ub4dor");
  EXPECT_TRUE(saved.Encrypted);
  EXPECT_EQ(saved.Status, 0);
  EXPECT_EQ(saved.Notes, ThreeNotesInTitleOrder());
  EXPECT_EQ(ReadSaved(Path, "tr0ub4dor").Status, StatusBadPassword) << "the case counts";
}

// Entries the dialog refuses; the document stays unencrypted.
struct TRefusalCase {
  const char* Name;
  const char* Password;
  const char* Confirm;
  const char* Message;
};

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
  PostMessageA(box.Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  EXPECT_TRUE(Acknowledge(app, c.Message));
  // Whether the dialog stays for another try or goes, the encryption did not change.
  if (IsWindow(box.Window) && IsWindowVisible(box.Window)) {
    EXPECT_TRUE(app.Press(box, IDCANCEL));
  }
  const TBox again = OpenOptions(app);
  ASSERT_TRUE(again.Window) << app.DescribeBoxes();
  EXPECT_FALSE(TVelProcess::ItemChecked(again, IDC_ENCRYPTED));
  ASSERT_TRUE(app.Press(again, IDCANCEL));

  app.Type("x");
  ASSERT_TRUE(WaitUntil([&] { return app.EditorText()[0] == 'x'; }));
  app.Command(CM_FILE_SAVE);
  EXPECT_EQ(WaitFor("", [&] { return ModifiedMark(app); }), "") << app.DescribeBoxes();
  EXPECT_TRUE(CloseQuietly(app));
  const TSavedDocument saved = ReadSaved(Path);
  EXPECT_EQ(saved.Status, 0);
  EXPECT_FALSE(saved.Encrypted);
}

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
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_PASSWORD, "secret"));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_CONFIRM, "secret"));
  ASSERT_TRUE(TVelProcess::SetItemText(box, IDC_DOC_TITLE, "Household"));
  ASSERT_TRUE(app.Press(box, IDCANCEL));
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_TRUE(CloseQuietly(app));
  EXPECT_TRUE(ReadFileBytes(Path) == Original);
}

}  // namespace
}  // namespace e2e
