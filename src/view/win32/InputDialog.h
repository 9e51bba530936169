// A one-line input dialog with a caption and a prompt of the caller's, used
// to ask for a note title or a text to look for.
#pragma once

#include "platform/win32/Dialog.h"

#include <string>

class TUInputDialog : public TDialog {
public:
  // buffer holds the initial text and, after OK, the result; it is not
  // owned and holds bufferSize characters including the terminating zero.
  TUInputDialog(TWindow* parent, const std::string& caption, const std::string& prompt,
                char* buffer, int bufferSize);

  // Execute answers IDOK or IDCANCEL.

  void TransferData(TTransferDirection direction) override;

protected:
  void SetupWindow() override;

private:
  std::string Caption;
  std::string Prompt;
  char* Buffer;
  int BufferSize;
};
