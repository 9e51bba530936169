/*
 * A dialog that uses the caller's buffer for both input and output: TransferData shows its text in
 * the edit control and later writes the control's text back. Only the pointer is kept, so the
 * buffer must outlive the dialog.
 */
#include "view/win32/InputDialog.h"

#include <algorithm>
#include <cstring>

#include "resources/resource.h"

TUInputDialog::TUInputDialog(TWindow* parent, const std::string& caption, const std::string& prompt,
                             char* buffer, int bufferSize)
    : TDialog(parent, IDD_INPUT),
      Caption(caption),
      Prompt(prompt),
      Buffer(buffer),
      BufferSize(bufferSize) {}

void TUInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetCaption(Caption);
  // A buffer of 64 allows 63 typed characters plus the terminating zero. Size 1 is left out
  // because EM_LIMITTEXT takes 0 as its default maximum, not as nothing.
  if (BufferSize > 1)
    ::SendDlgItemMessageA(Handle, IDC_INPUT_EDIT, EM_LIMITTEXT, static_cast<WPARAM>(BufferSize - 1),
                          0);
}

void TUInputDialog::TransferData(TTransferDirection direction) {
  if (!Buffer || BufferSize <= 0) return;
  if (direction == TTransferDirection::SetData) {
    ::SetDlgItemTextA(Handle, IDC_INPUT_PROMPT, Prompt.c_str());
    // The initial text may be longer than the buffer says; show what fits.
    const std::string initial(Buffer, strnlen(Buffer, static_cast<std::size_t>(BufferSize - 1)));
    ::SetDlgItemTextA(Handle, IDC_INPUT_EDIT, initial.c_str());
    return;
  }
  // GetDlgItemText copies at most BufferSize - 1 characters and ends them.
  ::GetDlgItemTextA(Handle, IDC_INPUT_EDIT, Buffer, BufferSize);
}
