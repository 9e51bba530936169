// The Search (1008) and Replace (1009) dialogs. They move their transfer
// records to and from their controls; what the records mean to the search
// is the portable side's (search/SearchDialogs.h).
#pragma once

#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"
#include "search/SearchDialogs.h"

// A drop-down combo box of earlier entries, newest first, and the text in
// its edit field.
class THistoryComboBox : public TComboBox {
public:
  THistoryComboBox(TWindow* parent, int resourceId) : TComboBox(parent, resourceId) {}

  // SetData fills the list and then sets the text, selecting the entry that
  // equals it exactly (the box's own search ignores case); GetData reads the
  // text only.
  void Transfer(UComboBoxXfer& field, TTransferDirection direction);
};

// What both dialogs have: the text to find, the options and the direction.
// Case Sensitive, Whole Words and Backward are disabled while Regular
// Expression is checked; checking it moves Backward to Forward.
class TSearchOptionsDialog : public TDialog {
protected:
  TSearchOptionsDialog(TWindow* parent, int resourceId);

  // Help stays disabled: the program shows no help yet.
  void TransferData(TTransferDirection direction) override;
  bool EvChildNotify(unsigned id, unsigned code, HWND control) override;

  THistoryComboBox FindText;
  TCheckBox CaseSensitive;
  TCheckBox WholeWords;
  TCheckBox RegularExpression;
  TRadioButton Forward;
  TRadioButton Backward;
  TCheckBox AllNotes;

private:
  void UpdateEnabling();
};

class TSearchDialog : public TSearchOptionsDialog {
public:
  // Execute answers IDOK, the record then holding what the user chose, or
  // IDCANCEL.
  TSearchDialog(TWindow* parent, USearchDialogXfer& xfer);
};

class TReplaceDialog : public TSearchOptionsDialog {
public:
  // Execute answers IDOK, IDC_REPLACE_ALL (the record filled as for OK) or
  // IDCANCEL.
  TReplaceDialog(TWindow* parent, UReplaceDialogXfer& xfer);

protected:
  bool EvChildNotify(unsigned id, unsigned code, HWND control) override;

private:
  THistoryComboBox NewText;
  TCheckBox Prompt;
};
