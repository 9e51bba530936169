// The modified mark "#" shows the document's real state after Revert and
// after a keystroke that the editor refuses at its limit.
#include "Documents.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

class MarkTest : public NoteTest {};

struct TRevertCase {
  const char* Name;
  // A change to the first note is stored (by moving to the second) before
  // the typing that Revert drops.
  bool StoredBefore;
  const char* Mark;
};

void PrintTo(const TRevertCase& c, std::ostream* out) {
  *out << c.Name;
}

class RevertMark : public MarkTest, public ::testing::WithParamInterface<TRevertCase> {};

TEST_P(RevertMark, ShowsWhetherTheDocumentStillHoldsChanges) {
  const TRevertCase& c = GetParam();
  const TNoteList& notes = ThreeNotesInTitleOrder();
  TVelProcess app;
  Open(app, ThreeNotes());
  if (HasFatalFailure()) return;
  int current = 0;
  if (c.StoredBefore) {
    app.Type("kept ");
    ASSERT_TRUE(WaitUntil([&] { return app.EditorText() == "kept " + notes[0].second; }));
    current = 1;
    Pick(app, current, notes[current].second);
    if (HasFatalFailure()) return;
  }
  app.Type("dropped ");
  ASSERT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");

  app.Command(CM_NOTE_REVERT);
  EXPECT_TRUE(WaitCurrent(app, current, notes[current].second));
  EXPECT_EQ(WaitFor(c.Mark, [&] { return ModifiedMark(app); }), c.Mark);
  if (!c.StoredBefore) {
    EXPECT_TRUE(CloseQuietly(app)) << "nothing is left to save";
    EXPECT_TRUE(ReadFileBytes(Path) == Original);
  }
}

INSTANTIATE_TEST_SUITE_P(Reverts, RevertMark,
                         ::testing::Values(TRevertCase{"TypingOnly", false, ""},
                                           TRevertCase{"AfterAStoredChange", true, "#"}),
                         [](const auto& info) { return std::string(info.param.Name); });

int EditorLength(TVelProcess& app) {
  return static_cast<int>(SendMessageA(app.Editor(), WM_GETTEXTLENGTH, 0, 0));
}

TEST_F(MarkTest, StaysOffForAKeystrokeRefusedAtTheLimit) {
  // 999 lines of 62 characters and a line break, then 63: the editor's limit.
  std::string full;
  for (int i = 0; i < 999; ++i) full += std::string(62, 'a' + i % 26) + "\r\n";
  full += std::string(63, 'z');
  ASSERT_EQ(full.size(), 63999u);
  TVelProcess app;
  Open(app, {{"full", full}});
  if (HasFatalFailure()) return;
  ASSERT_EQ(EditorLength(app), 63999);
  app.SetEditorSelection(63999, 63999);

  app.Type("x");
  app.Type("\r");
  // The mark is read through the program's queue, behind the keys.
  EXPECT_EQ(ModifiedMark(app), "");
  EXPECT_EQ(EditorLength(app), 63999);

  // Room for one more: the same key types and marks the note.
  app.Type("\b");
  app.Type("x");
  EXPECT_EQ(WaitFor("#", [&] { return ModifiedMark(app); }), "#");
  EXPECT_EQ(EditorLength(app), 63999);
}

}  // namespace
}  // namespace e2e
