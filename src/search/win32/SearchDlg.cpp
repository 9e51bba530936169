/*
 * Moves the search and replace options between the transfer records and the dialog controls, and
 * keeps the controls consistent while the user changes them. The shared base class owns the common
 * controls and reacts to the regular expression box; the two derived dialogs bind the controls to
 * the fields of their own record. The rules for which options go together come from
 * RegularExpressionChecked and PlainOptionsEnabled.
 */
#include "search/win32/SearchDlg.h"

#include "resources/resource.h"

void THistoryComboBox::Transfer(UComboBoxXfer& field, TTransferDirection direction) {
  if (direction == TTransferDirection::GetData) {
    field.Text = GetText();
    return;
  }
  ClearList();
  int equal = -1;
  for (std::size_t i = 0; i < field.Items.size(); ++i) {
    AddString(field.Items[i]);
    // With duplicate entries the first equal one is selected.
    if (equal < 0 && field.Items[i] == field.Text) equal = static_cast<int>(i);
  }
  if (equal >= 0) {
    SetSelIndex(equal);
  } else {
    // The selection is removed before the text is set, because removing it clears the edit field
    // of a Windows combo box.
    SetSelIndex(-1);
    SetText(field.Text);
  }
}

// Both dialog resources have to use these same control ids.
TSearchOptionsDialog::TSearchOptionsDialog(TWindow* parent, int resourceId)
    : TDialog(parent, resourceId),
      FindText(this, IDC_FIND_TEXT),
      CaseSensitive(this, IDC_CASE_SENSITIVE),
      WholeWords(this, IDC_WHOLE_WORDS),
      RegularExpression(this, IDC_REGULAR_EXPRESSION),
      Forward(this, IDC_FORWARD),
      Backward(this, IDC_BACKWARD),
      AllNotes(this, IDC_ALL_NOTES) {}

void TSearchOptionsDialog::TransferData(TTransferDirection direction) {
  // The base transfer comes first: UpdateEnabling reads the check box that it sets.
  TDialog::TransferData(direction);
  if (direction == TTransferDirection::SetData) UpdateEnabling();
}

bool TSearchOptionsDialog::EvChildNotify(unsigned id, unsigned code, HWND control) {
  if (id == IDC_REGULAR_EXPRESSION && code == BN_CLICKED) {
    bool forward = Forward.IsChecked();
    bool backward = Backward.IsChecked();
    // Both radio states are handed over and written back together, so the pair shows whatever the
    // rule left in the two variables.
    RegularExpressionChecked(RegularExpression.IsChecked(), forward, backward);
    Forward.SetCheck(forward ? BST_CHECKED : BST_UNCHECKED);
    Backward.SetCheck(backward ? BST_CHECKED : BST_UNCHECKED);
    UpdateEnabling();
    return true;
  }
  return TDialog::EvChildNotify(id, code, control);
}

void TSearchOptionsDialog::UpdateEnabling() {
  const bool enabled = PlainOptionsEnabled(RegularExpression.IsChecked());
  CaseSensitive.EnableWindow(enabled);
  WholeWords.EnableWindow(enabled);
  Backward.EnableWindow(enabled);
}

TSearchDialog::TSearchDialog(TWindow* parent, USearchDialogXfer& xfer)
    : TSearchOptionsDialog(parent, IDD_SEARCH) {
  Bind(FindText, xfer.FindText);
  Bind(CaseSensitive, xfer.CaseSensitive);
  Bind(WholeWords, xfer.WholeWords);
  Bind(RegularExpression, xfer.RegularExpression);
  Bind(Forward, xfer.Forward);
  Bind(Backward, xfer.Backward);
  Bind(AllNotes, xfer.AllNotes);
}

TReplaceDialog::TReplaceDialog(TWindow* parent, UReplaceDialogXfer& xfer)
    : TSearchOptionsDialog(parent, IDD_REPLACE),
      NewText(this, IDC_NEW_TEXT),
      Prompt(this, IDC_PROMPT) {
  Bind(FindText, xfer.FindText);
  Bind(NewText, xfer.NewText);
  Bind(CaseSensitive, xfer.CaseSensitive);
  Bind(WholeWords, xfer.WholeWords);
  Bind(RegularExpression, xfer.RegularExpression);
  Bind(Prompt, xfer.Prompt);
  Bind(Forward, xfer.Forward);
  Bind(Backward, xfer.Backward);
  Bind(AllNotes, xfer.AllNotes);
}

bool TReplaceDialog::EvChildNotify(unsigned id, unsigned code, HWND control) {
  // Replace All confirms the dialog as OK does, with a result of its own.
  if (id == IDC_REPLACE_ALL && code == BN_CLICKED) {
    // When CanClose refuses, the dialog stays open and the record is not filled, but the click
    // still counts as handled.
    if (CanClose()) {
      TransferData(TTransferDirection::GetData);
      // The controls are read before this call; its argument is what Execute returns, which tells
      // Replace All from OK.
      CloseWindow(IDC_REPLACE_ALL);
    }
    return true;
  }
  return TSearchOptionsDialog::EvChildNotify(id, code, control);
}
