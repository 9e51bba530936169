/*
 * Runs the program's own search code over the notes of a document. Find and Replace both pass the
 * pattern through a dialog record and a TSearchConfig, and refuse an unusable one before the
 * document is read or a password asked for. Find prints one JSON line for each match. Replace
 * changes the notes in memory and writes the file only if something matched, it is no dry run and
 * the reader reported nothing left out.
 */
#include "velconv/FindReplace.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/NoteArray.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "search/ReplaceAll.h"
#include "search/SearchCommands.h"
#include "search/SearchNoteList.h"
#include "search/SearchRegex.h"
#include "velconv/Console.h"
#include "velconv/Documents.h"
#include "velconv/Json.h"

namespace {

// Why a regular expression did not compile.
std::string InvalidReason(const TUSearchString& search) {
  // The cast gives null for a search string that is not a regular expression, and then no reason
  // is added.
  const auto* regex = dynamic_cast<const TURegexSearchString*>(&search);
  if (regex && regex->Status() == TURegex::TStatus::PatternTooLong)
    return " (compiled, it exceeds 128 bytes)";
  return "";
}

// 0 for a search string to search with; otherwise ExitUsage, after saying
// what is wrong with the pattern.
int Unusable(const TUSearchString* search) {
  if (!search) {
    PrintError(LoadText(IDS_NO_SEARCH_STRING));
    return ExitUsage;
  }
  if (!search->IsValid()) {
    PrintError(LoadText(IDS_INVALID_SEARCH_STRING) + InvalidReason(*search));
    return ExitUsage;
  }
  return 0;
}

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

int Find(const TOptions& options) {
  const std::string& name = options.Files[0];
  // The pattern goes through what the Search dialog's OK does, so it means
  // here what it means there.
  TSearchConfig config;
  USearchDialogXfer dialog = MakeSearchDialogXfer(config, options.Files[1]);
  dialog.CaseSensitive = options.CaseSensitive;
  dialog.WholeWords = options.WholeWords;
  dialog.RegularExpression = options.Regex;
  TSearchCommands search(config);
  search.SetSearchString(ConfirmSearchDialog(dialog, config));
  if (const int refused = Unusable(search.SearchString())) return refused;

  TPasswords passwords(options.PasswordFromStdin, false);
  TConsoleSink sink(passwords, name);
  TNoteArray notes;
  TVelFile file(&notes, &sink);
  const TDocumentRead read = Read(file, name);
  // A warning counts as success in Status, so a document read only in part is still searched.
  if (read.Status != StatusOk) return read.Status;

  TSearchNoteList view(notes, true);
  bool matched = false;
  // The selection in the view carries the position from one search to the next, so one view has to
  // serve the whole loop.
  while (search.FindNext(view)) {
    matched = true;
    int start = 0;
    int end = 0;
    view.GetSelection(start, end);
    const int note = view.CurrentNote();
    const std::string line =
        "{\"note\": " + std::to_string(note) +
        ", \"title\": " + JsonString(notes.At(static_cast<unsigned>(note))->Title) +
        ", \"pos\": " + std::to_string(start) +
        ", \"match\": " + JsonString(search.SearchString()->LastMatch()) + "}\n";
    PrintLine(line);
  }
  return matched ? StatusOk : ExitNoMatch;
}

int Replace(const TOptions& options) {
  const std::string& name = options.Files[0];
  // Through what the Replace dialog's Replace All does without questions,
  // so that the pattern and the new text mean here what they mean there.
  TSearchConfig config;
  UReplaceDialogXfer dialog = MakeReplaceDialogXfer(config, options.Files[1]);
  dialog.NewText.Text = options.Files[2];
  dialog.CaseSensitive = options.CaseSensitive;
  dialog.WholeWords = options.WholeWords;
  dialog.RegularExpression = options.Regex;
  dialog.Prompt = false;
  const std::unique_ptr<TUSearchString> search = ConfirmReplaceDialog(dialog, config);
  if (const int refused = Unusable(search.get())) return refused;

  TPasswords passwords(options.PasswordFromStdin, false);
  TConsoleSink sink(passwords, name);
  TNoteArray notes;
  TVelFile input(&notes, &sink);
  const TDocumentRead read = Read(input, name);
  if (read.Status != StatusOk) return read.Status;

  TReplaceRequest request;
  // The request holds a plain pointer; the unique_ptr above keeps ownership and must outlive
  // ReplaceAll.
  request.Search = search.get();
  request.Flags = SearchFlags(config);
  request.AllNotes = true;
  request.ReplaceText = config.ReplaceText;
  // An empty document has no note 0 to start from, so the index is -1.
  request.Note = notes.Count() > 0 ? 0 : -1;
  TNoteArrayReplaceSink replaced(notes);
  const TReplaceOutcome outcome = ReplaceAll(replaced, request);
  // Tested before the count, so that the file stays as it was whatever has already happened to the
  // notes in memory.
  if (outcome.TooLong) {
    PrintError(name + ": replacing a match in note " + std::to_string(outcome.Note) + " (" +
               JsonString(notes.At(static_cast<unsigned>(outcome.Note))->Title) +
               ") would make it longer than " + std::to_string(TVelNote::MaxText) +
               " characters; nothing was written");
    return ExitTooLong;
  }
  const std::string counted = ReplacementsMadeText(outcome.Count) + "\n";
  // This comes before the check for a partial read, so a dry run still counts in a file that would
  // not be written back.
  if (outcome.Count == 0 || options.DryRun) {
    PrintLine(counted);
    return outcome.Count == 0 ? ExitNoMatch : StatusOk;
  }
  // Writing back what was read only in part would lose the rest.
  if (read.ReaderStatus != StatusOk) {
    PrintError(name + ": " + StatusMeaning(read.ReaderStatus) +
               "; the file was not read whole and is not replaced");
    return read.ReaderStatus;
  }
  TVelFile output(&notes, &sink);
  KeepDocumentProperties(input, output, read.Format);
  const int status = WriteReplacing(output, name, read.Format, sink);
  // The count is printed only once the file is in place, so it does not announce replacements that
  // were not saved.
  if (status == StatusOk) PrintLine(counted);
  return status;
}
