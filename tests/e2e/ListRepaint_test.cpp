// The title list shows what the document holds after a note arrives or
// leaves above its first visible row: what is on the screen must be what a
// fresh paint of the list draws.
#include <cstdio>

#include "Documents.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// "note 01" to "note 40", each with a text of its own.
TNoteList FortyNotes() {
  TNoteList notes;
  for (int i = 1; i <= 40; ++i) {
    char title[16];
    std::snprintf(title, sizeof title, "note %02d", i);
    notes.push_back({title, std::string("text of ") + title});
  }
  return notes;
}

// The list is scrolled down to this item, two below the current note
// ("note 19"), so that a note added next to the current one lands just above
// the first visible row and the list then scrolls up by one row to show it.
constexpr int FirstVisible = 20;
constexpr int CurrentNote = FirstVisible - 2;

struct TRepaintCase {
  const char* Name;
  UINT Command;
  // The prompt to answer and the answer; none for commands without one.
  const char* Prompt;
  const char* Answer;
  // Put on the clipboard before the command; null for none.
  const char* Clipboard;
  // Where the current note is afterwards, and the number of notes.
  int Current;
  int Count;
};

void PrintTo(const TRepaintCase& c, std::ostream* out) {
  *out << c.Name;
}

class ListRepaint : public NoteTest, public ::testing::WithParamInterface<TRepaintCase> {};

// The first row on which two pictures of the list differ, or -1.
int FirstDifferentRow(const TPixels& a, const TPixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) return 0;
  for (int y = 0; y < a.Height; ++y) {
    for (int x = 0; x < a.Width; ++x) {
      if (a.Colours[y * a.Width + x] != b.Colours[y * b.Width + x]) return y;
    }
  }
  return -1;
}

TEST_P(ListRepaint, ShowsTheNotesAfterAChangeAboveTheFirstVisibleRow) {
  const TRepaintCase& c = GetParam();
  const TNoteList notes = FortyNotes();
  if (c.Clipboard) {
    ASSERT_TRUE(PutClipboardText(c.Clipboard));
  }
  TVelProcess app;
  Open(app, notes);
  if (HasFatalFailure()) return;
  Pick(app, CurrentNote, notes[CurrentNote].second);
  if (HasFatalFailure()) return;
  HWND list = app.List();
  SendMessageA(list, LB_SETTOPINDEX, FirstVisible, 0);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETTOPINDEX, 0, 0) == FirstVisible; }));

  app.Command(c.Command);
  if (c.Prompt) {
    const TBox box = WaitInput(app, c.Prompt);
    ASSERT_TRUE(box.Window) << "no \"" << c.Prompt << "\" prompt; " << app.DescribeBoxes();
    ASSERT_TRUE(app.Answer(box, IDC_INPUT_EDIT, c.Answer, IDOK));
  }
  ASSERT_TRUE(WaitUntil([&] { return app.ItemCount() == c.Count && app.Selection() == c.Current; }))
      << app.ItemCount() << " items, item " << app.Selection() << " current; "
      << app.DescribeBoxes();
  // Whatever the program still has to paint, it paints now.
  WaitUntil([] { return false; }, 300);

  const TPixels shown = CaptureClient(list);
  ASSERT_GT(shown.Height, 0) << "the list cannot be read from the screen";
  RepaintWhole(list);
  WaitUntil([] { return false; }, 300);
  const TPixels fresh = CaptureClient(list);
  const int row = FirstDifferentRow(shown, fresh);
  const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(row, -1) << "the list showed stale titles from pixel row " << row << " (item "
                     << (itemHeight > 0 ? row / itemHeight : -1) << " of the visible rows)";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ListRepaint,
    ::testing::Values(
        TRepaintCase{"Add", CM_NOTE_ADD, "Add Note", "note 19a", nullptr, 19, 41},
        // The current note leaves its place above and lands among the visible rows.
        TRepaintCase{"Rename", CM_NOTE_RENAME, "Rename Note", "note 25a", nullptr, 24, 40},
        // The copy follows the note of the same title.
        TRepaintCase{"Duplicate", CM_NOTE_DUPLICATE, nullptr, nullptr, nullptr, 19, 41},
        TRepaintCase{"Paste", CM_NOTE_PASTE, nullptr, nullptr, "note 19a\r\npasted\r\n", 19, 41}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace e2e
