// What the Search (1008) and Replace (1009) dialogs show and give back, with
// their fields in the order of the dialogs' controls, and how the fields are
// filled from the search settings and read back into them. The dialogs only
// move these fields to and from their controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/UserConfig.h"
#include "search/SearchString.h"

// A combo box: the list to choose from and the text of its edit field.
struct UComboBoxXfer {
  std::vector<std::string> Items;  // newest first
  std::string Text;                // the list item equal to it, if any, is selected
};

struct USearchDialogXfer {
  UComboBoxXfer FindText;          // 210 "&Text to Find:"
  bool CaseSensitive = false;      // 212
  bool WholeWords = false;         // 217
  bool RegularExpression = false;  // 220
  bool Forward = true;             // 222
  bool Backward = false;           // 224
  bool AllNotes = true;            // 211
};

struct UReplaceDialogXfer {
  UComboBoxXfer FindText;          // 210 "&Text to Find:"
  UComboBoxXfer NewText;           // 232 "&New Text:"
  bool CaseSensitive = false;      // 212
  bool WholeWords = false;         // 217
  bool RegularExpression = false;  // 220
  bool Prompt = true;              // 234 "&Prompt on Replace"
  bool Forward = true;             // 222
  bool Backward = false;           // 224
  bool AllNotes = true;            // 211
};

// The find text a dialog opens with: the selection up to its first carriage
// return; when that is empty, the current search string's pattern.
std::string DefaultFindText(const std::string& selection, const TUSearchString* current);

// The find list from the find history (and the Replace dialog's new-text
// list from the replace history, its text empty) with the options.
USearchDialogXfer MakeSearchDialogXfer(const TSearchConfig& config, const std::string& findText);
UReplaceDialogXfer MakeReplaceDialogXfer(const TSearchConfig& config, const std::string& findText);

// Case Sensitive, Whole Words and Backward mean nothing to a regular
// expression: they are disabled while Regular Expression is checked.
inline bool PlainOptionsEnabled(bool regularExpression) {
  return !regularExpression;
}
// Checking Regular Expression moves the direction from Backward to Forward.
void RegularExpressionChecked(bool checked, bool& forward, bool& backward);

// Reads a confirmed dialog back: null, with nothing stored, when the find
// text is empty. Otherwise the find text enters the find history (the
// Replace dialog's new text the replace history and the replacement text),
// the options are stored, and the result is the new search string: a
// regular expression or a plain one, as the box said.
std::unique_ptr<TUSearchString> ConfirmSearchDialog(const USearchDialogXfer& xfer,
                                                    TSearchConfig& config);
std::unique_ptr<TUSearchString> ConfirmReplaceDialog(const UReplaceDialogXfer& xfer,
                                                     TSearchConfig& config);

// The flags of Find that the options give.
unsigned SearchFlags(const TSearchConfig& config);
