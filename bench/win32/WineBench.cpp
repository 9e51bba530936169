// vel_wine_bench [--runs N] [--only paste|save|open|import|replace] FOLDER
//
// Speed under Wine, each figure beside a yardstick measured in the same run:
//   paste   vel32.exe (VEL32_EXE) pasting 1000 notes from the clipboard into
//           a 1000-note document, short notes and notes of 4 KB: from the
//           command until the list holds them and the window is painted;
//   save    vel32.exe saving the 8000-note document after one keystroke,
//           beside the native writer writing and flushing the same notes
//           over an older copy (and, for comparison, into a new file);
//   open    reading the 8000-note document encrypted, beside reading it plain;
//   import  8000 notes read from CSV in reversed and shuffled title order,
//           beside the same notes in title order;
//   replace vel32.exe replacing, through its Replace dialog with Replace All
//           and no prompt, a word that every note of the 8000-note document
//           holds once: from the button until the count shows; beside the
//           same program opening the document, from its start until every
//           title shows.
// Documents are made in FOLDER (kept for later runs).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "BenchStats.h"
#include "VelDriver.h"
#include "exchange/DocumentFormats.h"
#include "files/NativeFormat.h"
#include "files/VelFile.h"
#include "model/NoteArray.h"
#include "resources/resource.h"

namespace {

constexpr unsigned PasteCount = 1000;
constexpr unsigned PasteDocumentCount = 1000;
constexpr DWORD CommandTimeout = 120000;

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Sends a command as the menu would, but waits for its handler to return,
// then for the windows to paint what it changed: seconds for both, or
// negative when the program did not answer.
double TimeCommand(e2e::TVelProcess& app, UINT command) {
  const double start = BenchNow();
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(app.Frame(), WM_COMMAND, MAKEWPARAM(command, 0), 0, SMTO_NORMAL,
                           CommandTimeout, &result))
    return -1;
  RedrawWindow(app.Frame(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return BenchNow() - start;
}

// The editor holds `text`: its length, and as much of it as a window text
// read gives.
bool EditorShows(e2e::TVelProcess& app, const std::string& text) {
  const LRESULT length = SendMessageA(app.Editor(), WM_GETTEXTLENGTH, 0, 0);
  const std::string shown = app.EditorText();
  return length == static_cast<LRESULT>(text.size()) && text.compare(0, shown.size(), shown) == 0;
}

// The status bar's modified mark: its last gadget.
std::string ModifiedMark(e2e::TVelProcess& app) {
  const std::vector<std::string> texts = app.StatusTexts();
  return texts.empty() ? "<unreadable>" : texts.back();
}

// Ends the program without saving its changes.
bool CloseDiscarding(e2e::TVelProcess& app) {
  app.Close();
  const e2e::TBox question = app.WaitBox("Vel");
  if (question.Window && !app.Press(question, IDNO)) return false;
  DWORD status = 0;
  return app.WaitExit(status) && status == 0;
}

bool StartOn(e2e::TVelProcess& app, const std::string& path, int count, std::string& error) {
  if (!app.Start({path}, error)) return false;
  const std::string name = path.substr(path.find_last_of('\\') + 1);
  if (!app.WaitMainWindow() || !app.WaitShown(name + " - Vel", count, 60000)) {
    error = "the document did not show; " + app.DescribeBoxes();
    return false;
  }
  return true;
}

// ---- paste

struct TPasteSet {
  std::string Name;
  std::string Clipboard;  // the sections, as the clipboard holds them
  std::string LastText;   // the last section's text as the note holds it
  int LastIndex = -1;     // where the last pasted note stands afterwards
};

TPasteSet MakePasteSet(const std::string& name, std::size_t textSize, const TNoteArray& document) {
  TPasteSet set;
  set.Name = name;
  // The same titles the document has, so the collation places them; their
  // text grows to the size asked for.
  TNoteArray merged;
  for (unsigned i = 0; i < document.Count(); ++i) {
    auto copy = std::make_unique<TVelNote>(*document.At(i));
    merged.Add(copy);
  }
  for (unsigned i = 0; i < PasteCount; ++i) {
    char title[32];
    std::snprintf(title, sizeof title, "Pasted %04u", i);
    std::string text;
    while (text.size() < textSize)
      text += "line " + std::to_string(text.size()) + " of pasted text\r\n";
    if (i) set.Clipboard += "\f\r\n";
    set.Clipboard += std::string(title) + "\r\n" + text;
    set.LastText = text;
    auto note = std::make_unique<TVelNote>(title, text);
    set.LastIndex = merged.Add(note);
  }
  return set;
}

double MeasurePaste(const std::string& document, const TPasteSet& set, std::string& error) {
  e2e::TVelProcess app;
  if (!StartOn(app, document, PasteDocumentCount, error)) return -1;
  if (!e2e::PutClipboardText(set.Clipboard)) {
    error = "cannot fill the clipboard";
    return -1;
  }
  const double seconds = TimeCommand(app, CM_NOTE_PASTE);
  const int expected = static_cast<int>(PasteDocumentCount + PasteCount);
  if (seconds < 0 || app.ItemCount() != expected || app.Selection() != set.LastIndex ||
      !EditorShows(app, set.LastText)) {
    error = "the paste did not end with " + std::to_string(expected) + " notes and note " +
            std::to_string(set.LastIndex) + " current (" + std::to_string(app.ItemCount()) + ", " +
            std::to_string(app.Selection()) + "); " + app.DescribeBoxes();
    return -1;
  }
  if (!CloseDiscarding(app)) {
    error = "the program did not end; " + app.DescribeBoxes();
    return -1;
  }
  return seconds;
}

bool RunPaste(const std::string& folder, int runs) {
  const std::string document = folder + "paste-1000.vel";
  TNoteArray notes;
  {
    TNoteArray full;
    MakeBenchDocument(full);
    for (unsigned i = 0; i < PasteDocumentCount; ++i) {
      auto note = std::make_unique<TVelNote>(full.At(i)->Title, "a short note\r\n");
      notes.Add(note);
    }
  }
  TVelFile file(&notes);
  if (!Exists(document) && WriteNotes(file, document) != StatusOk) {
    std::fprintf(stderr, "vel_wine_bench: cannot write %s\n", document.c_str());
    return false;
  }
  const TPasteSet shortNotes = MakePasteSet("1000 short notes", 20, notes);
  const TPasteSet longNotes = MakePasteSet("1000 notes of 4 KB", 4000, notes);
  TBenchCase shortPaste{shortNotes.Name, [&](std::string& error) {
                          return MeasurePaste(document, shortNotes, error);
                        }};
  TBenchCase longPaste{
      longNotes.Name, [&](std::string& error) { return MeasurePaste(document, longNotes, error); }};
  std::string error;
  if (!RunSideBySide({&shortPaste, &longPaste}, runs, error)) {
    std::fprintf(stderr, "vel_wine_bench: paste: %s\n", error.c_str());
    return false;
  }
  for (const TBenchCase* c : {&shortPaste, &longPaste}) {
    const TSpread spread = SpreadOf(c->Seconds);
    std::printf("  Paste of %s into %u: %s (target at most 300 ms: %s)\n", c->Name.c_str(),
                PasteDocumentCount, Describe(spread, c->Seconds.size()).c_str(),
                spread.Median <= 0.3 ? "met" : "MISSED");
  }
  std::fflush(stdout);
  return true;
}

// ---- save

bool RunSave(const std::string& folder, int runs) {
  const std::string document = folder + "save-8000.vel";
  const std::string copy = folder + "write-8000.vel";
  TNoteArray notes;
  MakeBenchDocument(notes);
  TVelFile file(&notes);
  if (WriteNotes(file, document) != StatusOk) {
    std::fprintf(stderr, "vel_wine_bench: cannot write %s\n", document.c_str());
    return false;
  }
  e2e::TVelProcess app;
  std::string error;
  if (!StartOn(app, document, static_cast<int>(BenchNoteCount), error)) {
    std::fprintf(stderr, "vel_wine_bench: save: %s\n", error.c_str());
    return false;
  }
  TBenchCase save{"save in vel32.exe", [&](std::string& error) {
                    // One keystroke, handled before the save is asked for.
                    SendMessageA(app.Editor(), WM_CHAR, 'x', 1);
                    const double seconds = TimeCommand(app, CM_FILE_SAVE);
                    if (seconds < 0 || ModifiedMark(app) != "") {
                      error = "the save did not end unmodified; " + app.DescribeBoxes();
                      return -1.0;
                    }
                    return seconds;
                  }};
  // The writer alone, over the file it wrote the time before, as a save
  // without its temporary file would write over the document; and, for
  // comparison, into a new file.
  auto timeWrite = [&](bool fresh, std::string& error) {
    if (fresh) DeleteFileA(copy.c_str());
    TVelFile writer(&notes);
    const double start = BenchNow();
    const int status = WriteNotes(writer, copy);
    const double seconds = BenchNow() - start;
    if (status != StatusOk) {
      error = StatusMeaning(status);
      return -1.0;
    }
    return seconds;
  };
  TBenchCase write{"flushed write over the old file",
                   [&](std::string& error) { return timeWrite(false, error); }};
  TBenchCase freshWrite{"flushed write into a new file",
                        [&](std::string& error) { return timeWrite(true, error); }};
  const bool ran =
      timeWrite(false, error) >= 0 && RunSideBySide({&save, &write, &freshWrite}, runs, error);
  DeleteFileA(copy.c_str());
  if (!ran) std::fprintf(stderr, "vel_wine_bench: save: %s\n", error.c_str());
  CloseDiscarding(app);
  if (!ran) return false;
  PrintRatio("Save of the 8000-note document", save, write, 1.5);
  PrintRatio("Save of the 8000-note document", save, freshWrite, 0);
  std::fflush(stdout);
  return true;
}

// ---- open and import, in this process

double TimeRead(const std::string& path, TVelFormat format, std::string& error) {
  auto notes = std::make_unique<TNoteArray>();
  TBenchSink sink;
  TVelFile file(notes.get(), &sink);
  const double start = BenchNow();
  const int status = DocumentFormats().ReadFormat(file, path, format);
  const double seconds = BenchNow() - start;
  if (status != StatusOk || notes->Count() != BenchNoteCount) {
    error = std::string("reading ") + path + ": " + StatusMeaning(status);
    return -1;
  }
  return seconds;
}

bool RunOpen(const std::string& folder, int runs) {
  const std::string plain = folder + "open-8000.vel";
  const std::string encrypted = folder + "open-8000-encrypted.vel";
  if ((!Exists(plain) && WriteBenchDocument(plain) != StatusOk) ||
      (!Exists(encrypted) && WriteBenchDocument(encrypted, true) != StatusOk)) {
    std::fprintf(stderr, "vel_wine_bench: cannot write the documents to open\n");
    return false;
  }
  TBenchCase plainOpen{
      "plain", [&](std::string& error) { return TimeRead(plain, TVelFormat::Native, error); }};
  TBenchCase encryptedOpen{"encrypted", [&](std::string& error) {
                             return TimeRead(encrypted, TVelFormat::Native, error);
                           }};
  std::string error;
  if (!RunSideBySide({&encryptedOpen, &plainOpen}, runs, error)) {
    std::fprintf(stderr, "vel_wine_bench: open: %s\n", error.c_str());
    return false;
  }
  PrintRatio("Open of the 8000-note document", encryptedOpen, plainOpen, 3.0);
  std::fflush(stdout);
  return true;
}

bool RunImport(const std::string& folder, int runs) {
  const char* const names[] = {"in order", "reversed", "shuffled"};
  const TImportOrder orders[] = {TImportOrder::InOrder, TImportOrder::Reversed,
                                 TImportOrder::Shuffled};
  std::vector<std::unique_ptr<TBenchCase>> cases;
  for (int i = 0; i < 3; ++i) {
    const std::string path = folder + "import-" + std::to_string(i) + ".csv";
    if (!Exists(path) && !WriteImportFile(path, orders[i])) {
      std::fprintf(stderr, "vel_wine_bench: cannot write %s\n", path.c_str());
      return false;
    }
    cases.push_back(std::make_unique<TBenchCase>(
        names[i], [path](std::string& error) { return TimeRead(path, TVelFormat::Csv, error); }));
  }
  std::string error;
  if (!RunSideBySide({cases[0].get(), cases[1].get(), cases[2].get()}, runs, error)) {
    std::fprintf(stderr, "vel_wine_bench: import: %s\n", error.c_str());
    return false;
  }
  PrintRatio("Import of 8000 CSV notes", *cases[1], *cases[0], 2.0);
  PrintRatio("Import of 8000 CSV notes", *cases[2], *cases[0], 0);
  std::fflush(stdout);
  return true;
}

// ---- replace

// No syllable of the generated text holds a z, so the word is only where it is put.
constexpr const char* ReplacedWord = "zephyr";

bool RunReplace(const std::string& folder, int runs) {
  const std::string document = folder + "replace-8000.vel";
  if (!Exists(document)) {
    TNoteArray notes;
    MakeBenchDocument(notes);
    for (unsigned i = 0; i < notes.Count(); ++i) {
      TVelNote& note = *notes.At(i);
      note.SetText(note.Text + " " + ReplacedWord);
    }
    TVelFile file(&notes);
    if (WriteNotes(file, document) != StatusOk) {
      std::fprintf(stderr, "vel_wine_bench: cannot write %s\n", document.c_str());
      return false;
    }
  }
  const std::string counted = std::to_string(BenchNoteCount) + " replacements made";
  // Each round opens the document afresh and replaces in it; the two
  // figures of a round come from the same program.
  std::vector<double> opens;
  std::vector<double> replaces;
  for (int round = 0; round < runs; ++round) {
    e2e::TVelProcess app;
    std::string error;
    const double start = BenchNow();
    if (!StartOn(app, document, static_cast<int>(BenchNoteCount), error)) {
      std::fprintf(stderr, "vel_wine_bench: replace: %s\n", error.c_str());
      return false;
    }
    opens.push_back(BenchNow() - start);
    app.Command(CM_REPLACE);
    const e2e::TBox box = app.WaitBox("Replace");
    const bool filled = box.Window &&
                        e2e::TVelProcess::SetItemText(box, IDC_FIND_TEXT, ReplacedWord) &&
                        e2e::TVelProcess::SetItemText(box, IDC_NEW_TEXT, "zephyrs");
    if (filled && e2e::TVelProcess::ItemChecked(box, IDC_PROMPT))
      e2e::TVelProcess::Click(box, IDC_PROMPT);
    if (!filled || e2e::TVelProcess::ItemChecked(box, IDC_PROMPT) ||
        !e2e::TVelProcess::ItemChecked(box, IDC_ALL_NOTES)) {
      std::fprintf(stderr, "vel_wine_bench: replace: the Replace dialog cannot be filled; %s\n",
                   app.DescribeBoxes().c_str());
      return false;
    }
    const double pressed = BenchNow();
    PostMessageA(box.Window, WM_COMMAND, MAKEWPARAM(IDC_REPLACE_ALL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box.Window, IDC_REPLACE_ALL)));
    e2e::TBox count;
    e2e::WaitUntil(
        [&] {
          for (const e2e::TBox& shown : app.Boxes())
            if (shown.Caption == "Vel") count = shown;
          return count.Window != nullptr || !app.Running();
        },
        CommandTimeout);
    replaces.push_back(BenchNow() - pressed);
    if (count.Text != counted) {
      std::fprintf(stderr, "vel_wine_bench: replace: \"%s\" instead of \"%s\"; %s\n",
                   count.Text.c_str(), counted.c_str(), app.DescribeBoxes().c_str());
      return false;
    }
    app.Press(count, IDOK);
    if (!CloseDiscarding(app)) {
      std::fprintf(stderr, "vel_wine_bench: replace: the program did not end; %s\n",
                   app.DescribeBoxes().c_str());
      return false;
    }
  }
  TBenchCase replace{"Replace All in vel32.exe", nullptr};
  replace.Seconds = replaces;
  TBenchCase open{"open in vel32.exe", nullptr};
  open.Seconds = opens;
  PrintRatio("Replace All of a word in each of 8000 notes", replace, open, 5.0);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string only;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      folder = argument;
    }
  }
  if (folder.empty() || e2e::VelExePath().empty()) {
    std::fprintf(stderr,
                 "usage: vel_wine_bench [--runs N] [--only paste|save|open|import|replace] "
                 "FOLDER\n"
                 "VEL32_EXE must name vel32.exe\n");
    return 64;
  }
  if (folder.back() != '\\') folder += '\\';
  CreateDirectoryA(folder.c_str(), nullptr);
  std::printf("Medians under Wine (fastest-slowest, runs)\n");
  bool ok = true;
  if (only.empty() || only == "open") ok = RunOpen(folder, runs) && ok;
  if (only.empty() || only == "import") ok = RunImport(folder, runs) && ok;
  if (only.empty() || only == "save") ok = RunSave(folder, runs) && ok;
  if (only.empty() || only == "paste") ok = RunPaste(folder, runs) && ok;
  if (only.empty() || only == "replace") ok = RunReplace(folder, runs) && ok;
  return ok ? 0 : 1;
}
