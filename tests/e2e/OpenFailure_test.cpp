// Documents that cannot be opened: the program says why, then starts the
// user with an empty new document and leaves the file as it was.
#include <functional>

#include "Documents.h"
#include "VelTest.h"
#include "resources/Strings.h"
#include "resources/resource.h"

namespace e2e {
namespace {

struct TFailureCase {
  const char* Name;
  const char* FileName;
  // Writes the file; null leaves it missing.
  std::function<bool(const std::string& path)> Make;
  // Typed into the password dialog when one is expected; null for none.
  const char* Password;
  // Notes the file gave before its damage, offered and refused; 0 for none.
  int NotesOffered = 0;
  // The message names the file: one that cannot be opened at all.
  bool Named = false;
};

void PrintTo(const TFailureCase& c, std::ostream* out) {
  *out << c.Name;
}

class OpenFailure : public VelTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(OpenFailure, ReportsAndStartsAnEmptyDocument) {
  const TFailureCase& c = GetParam();
  const std::string path = File(c.FileName);
  if (c.Make) {
    ASSERT_TRUE(c.Make(path));
  }
  const std::string before = c.Make ? ReadFileBytes(path) : "";

  TVelProcess app;
  ASSERT_TRUE(Start(app, {path}));
  if (c.Password) {
    ASSERT_TRUE(AnswerPassword(app, c.Password));
  }
  ASSERT_TRUE(
      Acknowledge(app, c.Named ? FormatText(IDS_ERROR_READING_NAMED, path) : "Error reading file"));
  if (c.NotesOffered > 0) {
    const TBox offer = app.WaitBox("Vel");
    ASSERT_EQ(offer.Text, FormatText(IDS_OPEN_DAMAGED, path, std::to_string(c.NotesOffered)));
    ASSERT_TRUE(app.Press(offer, IDNO));
  }
  ASSERT_TRUE(Acknowledge(app, "Unable to open document."));

  // A new document has no file, so its title is the placeholder name.
  EXPECT_TRUE(app.WaitShown("Document - Vel", 0))
      << "caption \"" << WindowText(app.Frame()) << "\", " << app.ItemCount() << " items; "
      << app.DescribeBoxes();
  EXPECT_EQ(app.EditorText(), "");
  EXPECT_FALSE(IsWindowEnabled(app.Editor())) << "no current note";
  EXPECT_EQ(WaitFor("0/0", [&] { return Position(app); }), "0/0");
  EXPECT_EQ(ModifiedMark(app), "");
  // Nothing to save, and no note for the note commands.
  EXPECT_FALSE(app.MenuEnabled(CM_FILE_SAVE));
  for (UINT command : {CM_NOTE_CUT, CM_NOTE_COPY, CM_NOTE_DELETE, CM_NOTE_RENAME, CM_GOTO}) {
    const int state = app.MenuState(command);
    EXPECT_NE(state, -1) << "command " << command << " missing from the menu";
    EXPECT_NE(state, MF_ENABLED) << "command " << command << " offered without a note";
  }

  EXPECT_TRUE(CloseQuietly(app)) << "an untouched new document closes without a question";
  if (c.Make) {
    EXPECT_TRUE(ReadFileBytes(path) == before) << "the file that failed to open was changed";
  } else {
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing created";
  }
}

const TFailureCase FailureCases[] = {
    {"Missing", "missing.vel", nullptr, nullptr, 0, true},
    // Emptied by a full disk or a service that keeps folders in step: as
    // an empty document it would be saved over for good.
    {"CutToNothing", "emptied.vel",
     [](const std::string& path) { return WriteFileBytes(path, ""); }, nullptr},
    {"Damaged", "damaged.vel",
     [](const std::string& path) { return WriteFileBytes(path, DamagedImage(ThreeNotes())); },
     nullptr, 1},
    {"WrongPassword", "secret.vel",
     [](const std::string& path) { return WriteEncrypted(path, ThreeNotes(), "right"); }, "wrong"},
};

INSTANTIATE_TEST_SUITE_P(Documents, OpenFailure, ::testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class EncryptedDocument : public VelTest {};

// The same encrypted file opens with the right password: the dialog's answer
// is what decides.
TEST_F(EncryptedDocument, OpensWithTheRightPassword) {
  const std::string path = File("secret.vel");
  ASSERT_TRUE(WriteEncrypted(path, ThreeNotes(), "right"));
  TVelProcess app;
  ASSERT_TRUE(Start(app, {path}));
  ASSERT_TRUE(AnswerPassword(app, "right"));
  EXPECT_TRUE(app.WaitShown("secret.vel - Vel", 3))
      << "caption \"" << WindowText(app.Frame()) << "\"; " << app.DescribeBoxes();
  EXPECT_EQ(app.EditorText(), ThreeNotesInTitleOrder()[0].second);
  EXPECT_EQ(WaitFor("1/3", [&] { return Position(app); }), "1/3");
  EXPECT_TRUE(CloseQuietly(app));
}

}  // namespace
}  // namespace e2e
