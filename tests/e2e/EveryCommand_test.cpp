// Nothing the user can choose is inert: every menu item, tool-bar button and
// accelerator of the running program, each given in a fresh program from the
// same start (three notes, the first current, its first word selected in the
// editor, text on the clipboard), does its work. A command is only ever
// greyed by its rule: each row brings the program into a state where the
// rule allows the command, and a greyed item there is a failure.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <set>

#include "Colours.h"
#include "Documents.h"
#include "VelTest.h"
#include "probe/Probe.h"
#include "resources/resource.h"
#include "view/NoteCommands.h"

namespace e2e {
namespace {

// The text of the note current at the start, Birthdays, and its selection.
std::string StartText() {
  // The first note in title order, not the first one stored: the list is sorted, so its item 0 is
  // this note.
  return ThreeNotesInTitleOrder()[0].second;
}
// The end is exclusive: 0 to 4 covers the four letters, and substr(4) is what remains once they
// are cut or replaced.
constexpr int SelectedEnd = 4;  // "Anna"
// The line break inside lets the paste row show that CR LF arrives in the editor unaltered.
const char ClipboardText[] = "Clip\r\nboard text";

// The combo box of the Search dialog's text to find.
constexpr int FindTextField = 210;

// One accelerator of the program: the key as the probe presses it.
struct TKey {
  UINT Key = 0;
  WORD Modifiers = 0;
  UINT Command = 0;
};

// Names the key for the trace of a failing test, in the form "Ctrl+Shift+" and the key's own name.
std::string Describe(const TKey& key) {
  std::string name;
  if (key.Modifiers & ProbeControl) name += "Ctrl+";
  if (key.Modifiers & ProbeShift) name += "Shift+";
  if (key.Modifiers & ProbeAlt) name += "Alt+";
  char keyName[64] = "";
  // GetKeyNameTextA expects the layout of a key message's lParam, with the scan code from bit 16
  // upwards.
  LONG scan = static_cast<LONG>(MapVirtualKeyA(key.Key, MAPVK_VK_TO_VSC)) << 16;
  // These navigation keys share scan codes with the numeric pad; bit 24, the extended-key flag,
  // makes the name that of the separate key, Delete for instance, and not the pad's.
  if (key.Key >= VK_PRIOR && key.Key <= VK_DELETE) scan |= 1 << 24;
  if (GetKeyNameTextA(scan, keyName, sizeof keyName) > 0)
    name += keyName;
  else
    name += "key " + std::to_string(key.Key);
  return name;
}

// The program's accelerators, read from its resources.
std::vector<TKey> ProgramKeys() {
  std::vector<TKey> keys;
  // Loaded as data, the program's resources can be read without running any of its code. A failure
  // returns an empty list, which the Places test reports.
  HMODULE program = LoadLibraryExA(VelExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!program) return keys;
  HACCEL table = LoadAcceleratorsA(program, MAKEINTRESOURCEA(IDA_MAIN));
  // Called without a buffer, CopyAcceleratorTableA returns the number of entries; the second call
  // fills a vector of that size.
  const int count = table ? CopyAcceleratorTableA(table, nullptr, 0) : 0;
  std::vector<ACCEL> entries(static_cast<std::size_t>(count));
  if (count > 0) CopyAcceleratorTableA(table, entries.data(), count);
  for (const ACCEL& entry : entries) {
    TKey key;
    key.Command = entry.cmd;
    // With FVIRTKEY the entry holds a virtual key and its modifier flags; without it, a character
    // that must first be turned into a key.
    if (entry.fVirt & FVIRTKEY) {
      key.Key = entry.key;
      if (entry.fVirt & FCONTROL) key.Modifiers |= ProbeControl;
      if (entry.fVirt & FSHIFT) key.Modifiers |= ProbeShift;
      if (entry.fVirt & FALT) key.Modifiers |= ProbeAlt;
    } else if (entry.key >= 1 && entry.key <= 26) {
      // A control character: Ctrl and its letter type it.
      key.Key = 'A' + entry.key - 1;
      // Character 6, for instance, gives 'A' + 5, the F key, so the probe presses Ctrl+F.
      key.Modifiers = ProbeControl;
    } else {
      // The low byte of VkKeyScanA's result is the virtual key; the high byte holds the shift
      // state and is masked off.
      key.Key = VkKeyScanA(static_cast<char>(entry.key)) & 0xFF;
    }
    keys.push_back(key);
  }
  // The entries were copied into `keys`, so the table and the module can both be released here.
  if (table) DestroyAcceleratorTable(table);
  FreeLibrary(program);
  return keys;
}

// A visible top-level window of the process with that window class.
HWND ProcessWindow(DWORD processId, const char* windowClass) {
  struct TSearch {
    DWORD ProcessId;
    const char* Class;
    HWND Found;
  } search{processId, windowClass, nullptr};
  // EnumWindows takes a plain function pointer, so a static member serves as the callback and the
  // search travels through the LPARAM.
  struct TVisit {
    static BOOL CALLBACK Window(HWND window, LPARAM argument) {
      auto& s = *reinterpret_cast<TSearch*>(argument);
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == s.ProcessId && IsWindowVisible(window) && ClassName(window) == s.Class) {
        s.Found = window;
        // FALSE ends the enumeration at the first match; if no window matches, Found stays null.
        return FALSE;
      }
      return TRUE;
    }
  };
  EnumWindows(&TVisit::Window, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// What a row's steps work on.
struct TWalk {
  // A reference, so the program must outlive the walk. The test makes both anew for each way of
  // giving the command.
  TVelProcess& App;
  std::string Path;                    // the document
  std::string Trace;                   // the record of help requests
  // Prepare notes it and Done compares with it, which is how a row carries state between its two
  // steps.
  std::pair<int, int> Marked{-1, -1};  // a selection a step noted
};

using TStep = std::function<void(TWalk&)>;
using TCheck = std::function<::testing::AssertionResult(TWalk&)>;

// A command and how its work shows.
struct TWork {
  // The test runs Prepare, checks that the command is not greyed, gives it, and then asks Done. A
  // row therefore describes only the state before and the effect after, not how the command is
  // given.
  const char* Name;
  UINT Command;
  TStep Prepare;  // from the start to a state where its rule allows it; none: the start
  TCheck Done;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const TWork& work, std::ostream* out) {
  *out << work.Name;
}

::testing::AssertionResult Failure(TWalk& walk, const std::string& what) {
  // The open boxes are added to the report because an unexpected message box often explains why
  // the awaited effect did not come.
  return ::testing::AssertionFailure() << what << "; " << walk.App.DescribeBoxes();
}

// The work is a dialog or box captioned `caption`; `button` closes it.
TCheck Opens(const char* caption, int button = IDCANCEL) {
  // The lambda keeps the pointer, not a copy of the text, and runs long after the row is built, so
  // the caption must be a string literal or live as long.
  return [caption, button](TWalk& walk) -> ::testing::AssertionResult {
    const TBox box = walk.App.WaitBox(caption, 5000);
    if (!box.Window) return Failure(walk, std::string("no \"") + caption + "\"");
    // The button is chosen so that the dialog does no work of its own: the row that deletes a note
    // answers IDNO, most others cancel.
    walk.App.Press(box, button);
    return ::testing::AssertionSuccess();
  };
}

// The system's page-setup dialog, which Windows captions "Page Setup" and
// Wine "Setup Page".
::testing::AssertionResult OpensPageSetup(TWalk& walk) {
  TBox box;
  if (!WaitUntil(
          [&] {
            // The predicate fills `box` as it polls, so after the wait it is the dialog found, or
            // still has a null window if none came.
            for (const TBox& open : walk.App.Boxes())
              if (open.Caption == "Page Setup" || open.Caption == "Setup Page") box = open;
            return box.Window != nullptr;
          },
          5000))
    return Failure(walk, "no page-setup dialog");
  walk.App.Press(box, IDCANCEL);
  return ::testing::AssertionSuccess();
}

// Takes a function rather than a string, so the expected text is worked out when the check runs
// and not while the table of rows is built.
TCheck EditorShows(std::function<std::string()> expected) {
  return [expected](TWalk& walk) -> ::testing::AssertionResult {
    const std::string wanted = expected();
    // The effect may come after the command was given, since a tool-bar click is only posted, so
    // the text is polled for up to five seconds.
    if (WaitUntil([&] { return walk.App.EditorText() == wanted; }, 5000))
      return ::testing::AssertionSuccess();
    return Failure(walk,
                   "the editor shows \"" + walk.App.EditorText() + "\", not \"" + wanted + "\"");
  };
}

// The text need only occur somewhere on the clipboard, which allows for a note copied with more
// than its body. `also` is checked once the clipboard matches: EditClear uses the pair to show
// that the text went while the clipboard kept its old content.
TCheck ClipboardHolds(const std::string& text, TCheck also = nullptr) {
  return [text, also](TWalk& walk) -> ::testing::AssertionResult {
    std::string held;
    // `held` keeps the last text read, so the failure message can quote it.
    if (!WaitUntil([&] { return TakeClipboardText(held) && held.find(text) != std::string::npos; },
                   5000))
      return Failure(walk, "the clipboard holds \"" + held + "\", not \"" + text + "\"");
    return also ? also(walk) : ::testing::AssertionSuccess();
  };
}

// Starting from three notes, a cut must leave 2 and a paste or duplicate 4. For a copy, 3 shows
// that the original stayed.
TCheck NoteCount(int count) {
  return [count](TWalk& walk) -> ::testing::AssertionResult {
    if (WaitUntil([&] { return walk.App.ItemCount() == count; }, 5000))
      return ::testing::AssertionSuccess();
    return Failure(walk,
                   std::to_string(walk.App.ItemCount()) + " notes, not " + std::to_string(count));
  };
}

// Indexes count from 0 in title order. From note 0, NotePrevious expects 2: going back from the
// first note wraps round to the last of the three.
TCheck Current(int index) {
  return [index](TWalk& walk) -> ::testing::AssertionResult {
    if (WaitUntil([&] { return walk.App.Selection() == index; }, 5000))
      return ::testing::AssertionSuccess();
    return Failure(walk, "note " + std::to_string(walk.App.Selection()) + " is current, not " +
                             std::to_string(index));
  };
}

// The editor shows the dark colours, or the light ones.
TCheck EditorDark(bool dark) {
  return [dark](TWalk& walk) -> ::testing::AssertionResult {
    if (dark ? WaitDark(walk.App.Editor()) : WaitLight(walk.App.Editor()))
      return ::testing::AssertionSuccess();
    return Failure(walk, dark ? "the editor is not dark" : "the editor is not light");
  };
}

// Waiting for dark matters: the rows that use this expect light afterwards, and would pass on the
// colours of the start if the dark ones had not yet appeared.
void ChooseDark(TWalk& walk) {
  walk.App.Command(CM_COLOURS_DARK);
  EXPECT_TRUE(WaitDark(walk.App.Editor()));
}

// The record of help requests holds one that starts with `request`.
TCheck HelpAsked(const char* request) {
  return [request](TWalk& walk) -> ::testing::AssertionResult {
    // rfind with position 0 tests for a prefix, so the request must open the record. Enter deletes
    // the record first, so an earlier run's request cannot match.
    if (WaitUntil([&] { return ReadFileBytes(walk.Trace).rfind(request, 0) == 0; }, 5000))
      return ::testing::AssertionSuccess();
    return Failure(walk, "help requests \"" + ReadFileBytes(walk.Trace) + "\"");
  };
}

// The saved document holds a note with `text`.
bool WaitTheFileHolds(TWalk& walk, const std::string& text) {
  return WaitUntil(
      [&] {
        // The file is read anew on each poll. One that is not there yet or only half written gives
        // a status other than 0 and counts as not saved yet.
        const TSavedDocument saved = ReadSaved(walk.Path);
        return saved.Status == 0 &&
               std::any_of(saved.Notes.begin(), saved.Notes.end(),
                           [&](const auto& note) { return note.second == text; });
      },
      5000);
}

// The caret goes to the front first, because typing over the start's selection would replace
// "Anna". The text becomes "x" and the whole original, which the save row looks for and the undo
// and revert rows must take back.
void TypeX(TWalk& walk) {
  walk.App.SetEditorSelection(0, 0);
  walk.App.Type("x");
  ASSERT_TRUE(WaitUntil([&] { return walk.App.EditorText() == "x" + StartText(); }));
}

// A failed ASSERT leaves only this helper. The test looks at HasFatalFailure after Prepare and
// stops there.
void PickNote(TWalk& walk, int index) {
  ASSERT_TRUE(walk.App.ClickItem(index));
  ASSERT_TRUE(WaitUntil([&] { return walk.App.Selection() == index; }));
}

const std::vector<TWork>& Works();

class EveryCommand : public NoteTest, public ::testing::WithParamInterface<TWork> {
protected:
  void SetUp() override {
    NoteTest::SetUp();
    if (HasFatalFailure()) return;
    Trace = File("help-requests.txt");
    // A process inherits its environment when it is created, so the variable has to be set before
    // a test starts the program.
    SetEnvironmentVariableA("VEL_HELP_TRACE", Trace.c_str());
  }
  void TearDown() override {
    // Null removes the variable, so programs started by later tests do not inherit it.
    SetEnvironmentVariableA("VEL_HELP_TRACE", nullptr);
    NoteTest::TearDown();
  }

  // The walk's start in a fresh program.
  void Enter(TVelProcess& app) {
    // One test enters several times with the same record, and a request left by the previous way
    // would satisfy HelpAsked at once.
    DeleteFileA(Trace.c_str());
    // The clipboard is filled for each way, since a cut or copy given the way before has replaced
    // its text.
    ASSERT_TRUE(PutClipboardText(ClipboardText));
    Open(app, ThreeNotes());
    if (HasFatalFailure()) return;
    // The selection is set only after the first note has arrived in the editor; otherwise its
    // offsets would refer to other text.
    ASSERT_TRUE(WaitCurrent(app, 0, StartText()));
    app.SetEditorSelection(0, SelectedEnd);
  }

  std::string Trace;
};

// Where the start must be changed for a rule to allow the command, the row
// says how.
const std::vector<TWork>& Works() {
  // Built once and kept for the whole run, so the pointers WorkOf returns stay valid.
  static const std::vector<TWork> works = {
      {"FileNew", CM_FILE_NEW, nullptr,
       [](TWalk& walk) -> ::testing::AssertionResult {
         // A new document shows the default caption and no notes; the start has three, so the old
         // state cannot pass.
         if (walk.App.WaitShown("Document - Vel", 0)) return ::testing::AssertionSuccess();
         return Failure(walk, "caption \"" + WindowText(walk.App.Frame()) + "\"");
       }},
      {"FileOpen", CM_FILE_OPEN, nullptr, Opens("Open")},
      {"FileSave", CM_FILE_SAVE, TypeX,
       [](TWalk& walk) -> ::testing::AssertionResult {
         if (WaitTheFileHolds(walk, "x" + StartText())) return ::testing::AssertionSuccess();
         return Failure(walk, "the file does not hold the typing");
       }},
      {"FileSaveAs", CM_FILE_SAVE_AS, nullptr, Opens("Save As")},
      {"FileWrite", CM_WRITE, nullptr, Opens("Save As")},
      {"FileInsert", CM_INSERT, nullptr, Opens("Open")},
      {"FilePreview", CM_FILE_PREVIEW, nullptr,
       [](TWalk& walk) -> ::testing::AssertionResult {
         HWND preview = nullptr;
         if (WaitUntil([&] {
               return (preview = ProcessWindow(walk.App.ProcessId(), "VelPreviewFrame")) != nullptr;
             }))
           return ::testing::AssertionSuccess();
         return Failure(walk, "no preview window");
       }},
      {"FilePrint", CM_FILE_PRINT, nullptr, Opens("Print")},
      {"FilePrintSetup", CM_FILE_PRINT_SETUP, nullptr, OpensPageSetup},
      {"FileRecent", CM_RECENT_FIRST,
       [](TWalk& walk) {
         // A document opened earlier is the first recent one once another is open.
         walk.App.Command(CM_FILE_NEW);
         // The wait makes sure that the new, empty document has replaced notes.vel before the
         // recent entry is chosen.
         ASSERT_TRUE(walk.App.WaitShown("Document - Vel", 0)) << walk.App.DescribeBoxes();
       },
       [](TWalk& walk) -> ::testing::AssertionResult {
         // Both the file's caption and its three notes must return, which the empty document from
         // Prepare does not have.
         if (walk.App.WaitShown("notes.vel - Vel", 3)) return ::testing::AssertionSuccess();
         return Failure(walk, "caption \"" + WindowText(walk.App.Frame()) + "\"");
       }},
      {"FileExit", CM_EXIT, nullptr,
       [](TWalk& walk) -> ::testing::AssertionResult {
         DWORD status = 0;
         // The end of the process is the whole proof here; the exit status is not compared.
         if (walk.App.WaitExit(status)) return ::testing::AssertionSuccess();
         return Failure(walk, "the program did not end");
       }},
      {"EditUndo", CM_EDIT_UNDO, TypeX, EditorShows(StartText)},
      {"EditCut", CM_EDIT_CUT, nullptr,
       ClipboardHolds("Anna", EditorShows([] { return StartText().substr(SelectedEnd); }))},
      {"EditCopy", CM_EDIT_COPY, nullptr, ClipboardHolds("Anna", EditorShows(StartText))},
      {"EditPaste", CM_EDIT_PASTE, nullptr,
       EditorShows([] { return ClipboardText + StartText().substr(SelectedEnd); })},
      {"EditClear", CM_EDIT_CLEAR, nullptr,
       ClipboardHolds(ClipboardText, EditorShows([] { return StartText().substr(SelectedEnd); }))},
      {"EditClearAll", CM_EDIT_CLEAR_ALL, nullptr, EditorShows([] { return std::string(); })},
      {"EditSelectAll", CM_SELECT_ALL, nullptr,
       [](TWalk& walk) -> ::testing::AssertionResult {
         // Select all must run from 0 to the full length of the text; the start's selection ends
         // at 4, so it does not pass by itself.
         const std::pair<int, int> all{0, static_cast<int>(StartText().size())};
         if (WaitUntil([&] { return walk.App.EditorSelection() == all; }, 5000))
           return ::testing::AssertionSuccess();
         return Failure(walk, "not all selected");
       }},
      {"NoteAdd", CM_NOTE_ADD, nullptr, Opens("Add Note")},
      {"NoteCut", CM_NOTE_CUT, nullptr, ClipboardHolds("Tom - 11 December", NoteCount(2))},
      {"NoteCopy", CM_NOTE_COPY, nullptr, ClipboardHolds("Tom - 11 December", NoteCount(3))},
      {"NotePaste", CM_NOTE_PASTE, nullptr, NoteCount(4)},
      {"NoteDelete", CM_NOTE_DELETE, nullptr, Opens("Delete Note", IDNO)},
      {"NoteDuplicate", CM_NOTE_DUPLICATE, nullptr, NoteCount(4)},
      {"NoteRename", CM_NOTE_RENAME, nullptr, Opens("Rename Note")},
      {"NoteRevert", CM_NOTE_REVERT, TypeX, EditorShows(StartText)},
      {"NoteFirst", CM_NOTE_FIRST, [](TWalk& walk) { PickNote(walk, 2); }, Current(0)},
      {"NoteLast", CM_NOTE_LAST, nullptr, Current(2)},
      {"NoteNext", CM_NOTE_NEXT, nullptr, Current(1)},
      {"NotePrevious", CM_NOTE_PREVIOUS, nullptr, Current(2)},
      {"NoteBack", CM_NOTE_BACK, [](TWalk& walk) { PickNote(walk, 1); }, Current(0)},
      {"SearchFind", CM_FIND, nullptr, Opens("Search")},
      {"SearchReplace", CM_REPLACE, nullptr, Opens("Replace")},
      {"SearchNext", CM_FIND_NEXT,
       [](TWalk& walk) {
         // A search for "e" from the start of the note finds the first one.
         walk.App.SetEditorSelection(0, 0);
         // Find next needs an earlier search to repeat, so the dialog is filled in and confirmed
         // here as a user would do it.
         walk.App.Command(CM_FIND);
         const TBox box = walk.App.WaitBox("Search", 5000);
         ASSERT_TRUE(box.Window) << walk.App.DescribeBoxes();
         ASSERT_TRUE(TVelProcess::SetItemText(box, FindTextField, "e"));
         ASSERT_TRUE(walk.App.Press(box, IDOK));
         // The caret at 0,0 has no width, so a selection one character wide can only be the hit:
         // an "e" at offset 7 would show as 7 to 8.
         ASSERT_TRUE(WaitUntil([&] {
           const auto selection = walk.App.EditorSelection();
           return selection.second == selection.first + 1;
         })) << walk.App.DescribeBoxes();
         // Noted so that Done can tell the second hit from this one.
         walk.Marked = walk.App.EditorSelection();
       },
       [](TWalk& walk) -> ::testing::AssertionResult {
         if (WaitUntil([&] {
               // The start must lie strictly further on; otherwise the first hit, still selected,
               // would pass as the next.
               const auto selection = walk.App.EditorSelection();
               return selection.first > walk.Marked.first &&
                      selection.second == selection.first + 1;
             }))
           return ::testing::AssertionSuccess();
         return Failure(walk, "the next \"e\" is not selected");
       }},
      {"SearchGoto", CM_GOTO, nullptr, Opens("Goto Note")},
      {"ToolAutodial", CM_AUTODIAL, nullptr, Opens("Autodial")},
      {"ToolTimestamp", CM_TIMESTAMP, nullptr,
       [](TWalk& walk) -> ::testing::AssertionResult {
         // The date and time with " - " take the selection's place.
         const std::string rest = " - " + StartText().substr(SelectedEnd);
         // The stamp depends on the clock and cannot be compared whole. The text must end with " -
         // " and what followed the selection, and what stands before that must hold at least one
         // digit.
         if (WaitUntil([&] {
               const std::string text = walk.App.EditorText();
               if (text.size() <= rest.size() ||
                   text.compare(text.size() - rest.size(), rest.size(), rest) != 0)
                 return false;
               const std::string stamp = text.substr(0, text.size() - rest.size());
               return stamp.find_first_of("0123456789") != std::string::npos;
             }))
           return ::testing::AssertionSuccess();
         return Failure(walk, "the editor shows \"" + walk.App.EditorText() + "\"");
       }},
      {"ToolFillText", CM_FILL_TEXT, [](TWalk& walk) { walk.App.SetEditorSelection(0, -1); },
       EditorShows([] { return FillText(StartText()); })},
      {"OptionsEditor", CM_OPTIONS_EDITOR, nullptr, Opens("Editor Setup")},
      {"OptionsPage", CM_OPTIONS_PAGE, nullptr, Opens("Page Setup")},
      {"OptionsAutodial", CM_OPTIONS_AUTODIAL, nullptr, Opens("Autodial Setup")},
      {"OptionsFile", CM_OPTIONS_FILE, nullptr, Opens("File Options")},
      // Windows is light in the tests' prefix.
      {"ColoursWindows", CM_COLOURS_WINDOWS, ChooseDark, EditorDark(false)},
      {"ColoursLight", CM_COLOURS_LIGHT, ChooseDark, EditorDark(false)},
      {"ColoursDark", CM_COLOURS_DARK, nullptr, EditorDark(true)},
      {"HelpContents", CM_HELP_CONTENTS, nullptr, HelpAsked("finder 0")},
      {"HelpUsing", CM_HELP_USING, nullptr, HelpAsked("help-on-help 0")},
      {"HelpReference", CM_HELP_REFERENCE, nullptr, HelpAsked("context 2001")},
      {"HelpAbout", CM_HELP_ABOUT, nullptr, Opens("About Vel", IDOK)},
  };
  return works;
}

// Null means that the command has no row, which the Places test reports as a failure.
const TWork* WorkOf(UINT command) {
  for (const TWork& work : Works())
    if (work.Command == command) return &work;
  return nullptr;
}

// Where the user finds the commands: read once from a running program.
struct TPlaces {
  std::vector<UINT> Menu;
  std::vector<UINT> ToolBar;
  std::vector<TKey> Keys;
};

// The reading is static, so the parameterised tests of the other fixture can use it without an
// object of this class.
class Places : public NoteTest {
public:
  static const TPlaces& Get() {
    // A function-local static is filled at the first call, whichever test comes first, so the
    // program is started once for this and not once per row.
    static const TPlaces places = Read();
    return places;
  }

private:
  static TPlaces Read() {
    TPlaces places;
    // The keys come from the program's file, so they are known even if the program then fails to
    // start.
    places.Keys = ProgramKeys();
    TVelProcess app;
    std::string error;
    // On failure the menu and tool-bar lists stay empty; the callers' assertions turn that into a
    // failed test.
    if (!app.Start({}, error) || !app.WaitMainWindow()) return places;
    app.WaitShown("Document - Vel", 0);
    places.Menu = app.MenuCommands();
    places.ToolBar = app.ToolBarCommands();
    app.Close();
    DWORD status = 0;
    // Waits for the program to end, so the test that follows does not start its own beside it.
    app.WaitExit(status);
    return places;
  }
};

bool Holds(const std::vector<UINT>& commands, UINT command) {
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// Compares the places and the rows in both directions: a new menu item without a row fails, and so
// does a row whose command has gone from menu, tool bar and keys.
TEST_F(Places, EveryCommandTheUserCanChooseHasItsWorkInTheWalk) {
  const TPlaces& places = Get();
  ASSERT_FALSE(places.Menu.empty()) << "the menu cannot be read";
  ASSERT_FALSE(places.ToolBar.empty()) << "the tool bar cannot be read";
  ASSERT_FALSE(places.Keys.empty()) << "the accelerators cannot be read";
  // A set, because the same command often stands in the menu, on the tool bar and under a key, and
  // should be reported once.
  std::set<UINT> chosen(places.Menu.begin(), places.Menu.end());
  chosen.insert(places.ToolBar.begin(), places.ToolBar.end());
  for (const TKey& key : places.Keys) chosen.insert(key.Command);
  for (UINT command : chosen)
    EXPECT_TRUE(WorkOf(command)) << "command " << command << " has no row";
  for (const TWork& work : Works())
    EXPECT_TRUE(chosen.count(work.Command)) << work.Name << " is nowhere to be chosen";
}

// Each way to give the row's command: its menu item, its button, its keys.
TEST_P(EveryCommand, DoesItsWorkFromEachPlace) {
  const TWork& work = GetParam();
  const TPlaces& places = Places::Get();
  // Also used further down: for a command in the menu, its item's state decides whether a key
  // should work.
  const bool inMenu = Holds(places.Menu, work.Command);
  struct TWay {
    std::string Name;
    std::function<void(TVelProcess&)> Give;
  };
  std::vector<TWay> ways;
  if (inMenu) ways.push_back({"menu", [&](TVelProcess& app) { app.Command(work.Command); }});
  if (Holds(places.ToolBar, work.Command)) {
    ways.push_back({"tool-bar button", [&](TVelProcess& app) {
                      // As the bar's control tells its window of a click.
                      HWND control = app.ToolBarControl();
                      // Posted, not sent: a command that opens a modal dialog would hold a sent
                      // message until the dialog closed, and it is this test that has to close it.
                      // The control's handle in lParam marks the command as coming from a control
                      // and not from the menu.
                      PostMessageA(GetParent(control), WM_COMMAND,
                                   MAKEWPARAM(work.Command, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(control));
                    }});
  }
  for (const TKey& key : places.Keys) {
    if (key.Command != work.Command) continue;
    // A command with two accelerators gets two ways, each tried on its own and named by its keys.
    ways.push_back({Describe(key), [key](TVelProcess& app) { app.Key(key.Key, key.Modifiers); }});
  }
  ASSERT_FALSE(ways.empty()) << "nowhere to be chosen";

  // Each way gets a fresh program, because the work changes the document, the selection or the
  // settings that the next way starts from.
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    TVelProcess app;
    Enter(app);
    if (HasFatalFailure()) return;
    TWalk walk{app, Path, Trace};
    // Prepare runs before the greyed check, since commands such as undo are allowed only after
    // something was typed.
    if (work.Prepare) work.Prepare(walk);
    if (HasFatalFailure()) return;
    // Greyed where its rule allows it, the command is inert.
    if (way.Name == "tool-bar button") {
      // The button is given up to three seconds to become enabled, as the tool bar may catch up
      // with the new state later than the editor. Menu items and keys are judged by the menu state
      // read once.
      if (!WaitUntil([&] { return app.ToolButtonEnabled(work.Command) == 1; }, 3000)) {
        ADD_FAILURE() << "the button is greyed: inert";
        // Skips only this way; the remaining ones are still tried, so one run reports every place
        // that is greyed.
        continue;
      }
    } else if (inMenu && (app.MenuState(work.Command) & (MF_GRAYED | MF_DISABLED))) {
      ADD_FAILURE() << "the menu item is greyed: inert";
      continue;
    }
    way.Give(app);
    // An EXPECT, so a way that fails does not keep the others from being tried.
    EXPECT_TRUE(work.Done(walk));
  }
}

// The row's name becomes the test's name, so it must be unique and consist of letters and digits,
// as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Walk, EveryCommand, ::testing::ValuesIn(Works()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace e2e
