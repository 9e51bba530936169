/*
 * Moves search settings into the dialogs' fields and confirmed fields back into the settings.
 * ShowOptions and StoreOptions are templates over the two field structures, which share member
 * names, so both dialogs follow the same rules. StoreOptions also creates the search string, and
 * SearchFlags later turns the stored settings into the flags for its Find.
 */
#include "search/SearchDialogs.h"

#include "search/SearchRegex.h"

namespace {

std::vector<std::string> Entries(const TUHistoryList& history) {
  std::vector<std::string> entries;
  for (int i = 0; i < history.Count(); ++i) entries.push_back(history.At(i));
  return entries;
}

// The options both dialogs have, from the settings.
template <typename TXfer>
void ShowOptions(const TSearchConfig& config, const std::string& findText, TXfer& xfer) {
  xfer.FindText.Items = Entries(config.FindHistory);
  xfer.FindText.Text = findText;
  xfer.CaseSensitive = !config.IgnoreCase;
  xfer.WholeWords = config.WholeWords;
  xfer.RegularExpression = config.RegularExpression;
  // A stored backward direction gives way to a regular expression; Backward is then set as the
  // opposite, so exactly one of the two is on.
  xfer.Forward = config.Forward || config.RegularExpression;
  xfer.Backward = !xfer.Forward;
  xfer.AllNotes = config.AllNotes;
}

// And back; a regular expression is searched forwards and exactly.
template <typename TXfer>
std::unique_ptr<TUSearchString> StoreOptions(const TXfer& xfer, TSearchConfig& config) {
  config.FindHistory.Add(xfer.FindText.Text);
  config.AllNotes = xfer.AllNotes;
  config.RegularExpression = xfer.RegularExpression;
  // For a regular expression these three lines make SearchFlags return 0.
  // TURegexSearchString::Find finds nothing with any flag set, so the rule must hold here.
  config.IgnoreCase = !xfer.CaseSensitive && !xfer.RegularExpression;
  config.WholeWords = xfer.WholeWords && !xfer.RegularExpression;
  config.Forward = xfer.Forward || xfer.RegularExpression;
  if (config.RegularExpression) return std::make_unique<TURegexSearchString>(xfer.FindText.Text);
  return std::make_unique<TUSimpleSearchString>(xfer.FindText.Text);
}

}  // namespace

std::string DefaultFindText(const std::string& selection, const TUSearchString* current) {
  // Without a carriage return find gives npos and the whole selection is taken. "one\r\ntwo" gives
  // "one"; a selection that begins with the break gives an empty text.
  const std::string text = selection.substr(0, selection.find('\r'));
  if (text.empty() && current != nullptr) return current->Pattern();
  return text;
}

USearchDialogXfer MakeSearchDialogXfer(const TSearchConfig& config, const std::string& findText) {
  USearchDialogXfer xfer;
  ShowOptions(config, findText, xfer);
  return xfer;
}

UReplaceDialogXfer MakeReplaceDialogXfer(const TSearchConfig& config, const std::string& findText) {
  UReplaceDialogXfer xfer;
  ShowOptions(config, findText, xfer);
  xfer.NewText.Items = Entries(config.ReplaceHistory);
  xfer.Prompt = config.PromptOnReplace;
  return xfer;
}

void RegularExpressionChecked(bool checked, bool& forward, bool& backward) {
  // Unchecking the box leaves the direction at Forward; the earlier choice is not brought back.
  if (checked && backward) {
    backward = false;
    forward = true;
  }
}

std::unique_ptr<TUSearchString> ConfirmSearchDialog(const USearchDialogXfer& xfer,
                                                    TSearchConfig& config) {
  // Tested before anything is written, so an empty find text leaves settings and histories
  // untouched.
  if (xfer.FindText.Text.empty()) return nullptr;
  return StoreOptions(xfer, config);
}

std::unique_ptr<TUSearchString> ConfirmReplaceDialog(const UReplaceDialogXfer& xfer,
                                                     TSearchConfig& config) {
  if (xfer.FindText.Text.empty()) return nullptr;
  config.ReplaceHistory.Add(xfer.NewText.Text);
  // An empty new text is accepted, and matches are then deleted.
  config.ReplaceText = xfer.NewText.Text;
  config.PromptOnReplace = xfer.Prompt;
  return StoreOptions(xfer, config);
}

unsigned SearchFlags(const TSearchConfig& config) {
  unsigned flags = 0;
  if (config.IgnoreCase) flags |= SearchIgnoreCase;
  if (config.WholeWords) flags |= SearchWholeWords;
  if (!config.Forward) flags |= SearchBackward;
  return flags;
}
