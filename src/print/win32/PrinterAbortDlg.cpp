/*
 * Shows a running print job in a dialog whose texts are patterns held in the resource. The job and
 * printer lines are filled once, when their windows are set up; the page line is filled again for
 * each WM_PRINTPAGE. Cancel only tells the printer to abort and leaves the dialog open.
 */
#include "print/win32/PrinterAbortDlg.h"

#include "platform/win32/Printer.h"
#include "resources/resource.h"

namespace {

constexpr std::size_t MaxStaticText = 79;

}  // namespace

// Fills at most two markers, left to right: "%s on %s" with "A" and "B" gives "A on B". A third
// marker stays as text, and the length limit counts the inserted text too.
std::string FillPattern(const std::string& pattern, const char* code, const std::string& first,
                        const std::string& second) {
  const std::string marker = code;
  std::string text;
  std::size_t from = 0;
  int filled = 0;
  for (std::size_t at = pattern.find(marker); at != std::string::npos && filled < 2;
       at = pattern.find(marker, from)) {
    text += pattern.substr(from, at - from);
    text += filled++ == 0 ? first : second;
    // The search goes on in the pattern, not in the result, so a job title that contains "%s" is
    // not filled again.
    from = at + marker.size();
  }
  text += pattern.substr(from);
  return text.substr(0, MaxStaticText);
}

TUNumericStatic::TUNumericStatic(TWindow* parent, int resourceId) : TStatic(parent, resourceId) {}

void TUNumericStatic::SetupWindow() {
  TStatic::SetupWindow();
  // The pattern must be saved before SetValue overwrites the text. A value set before the window
  // existed is shown now.
  Pattern = GetText();
  SetValue(Value);
}

void TUNumericStatic::SetValue(int value) {
  Value = value;
  // Without a window the value is only kept, for SetupWindow to show.
  if (!Handle) return;
  if (value > 0) SetText(FillPattern(Pattern, "%d", std::to_string(value)));
  Show(value > 0 ? SW_SHOW : SW_HIDE);
}

bool TUNumericStatic::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message != WM_PRINTPAGE) return TStatic::HandleMessage(message, wParam, lParam, result);
  SetValue(static_cast<int>(wParam));
  result = 0;
  return true;
}

TUFormattedStatic::TUFormattedStatic(TWindow* parent, int resourceId, std::string first,
                                     std::string second)
    : TStatic(parent, resourceId), First(std::move(first)), Second(std::move(second)) {}

void TUFormattedStatic::SetupWindow() {
  TStatic::SetupWindow();
  SetText(FillPattern(GetText(), "%s", First, Second));
}

TUPrinterAbortDlg::TUPrinterAbortDlg(TWindow* parent, TPrinter& printer,
                                     const std::string& jobTitle, const std::string& deviceName,
                                     const std::string& portName)
    : TDialog(parent, IDD_PRINT_ABORT),
      Printer(printer),
      PageStatic(this, IDC_ABORT_PAGE),
      JobStatic(this, IDC_ABORT_JOB, jobTitle),
      DeviceStatic(this, IDC_ABORT_DEVICE, deviceName, portName) {}

void TUPrinterAbortDlg::SetupWindow() {
  TDialog::SetupWindow();
  ::EnableMenuItem(::GetSystemMenu(Handle, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void TUPrinterAbortDlg::CmCancel() {
  Printer.Abort();
  if (HWND cancel = GetItem(IDCANCEL)) ::EnableWindow(cancel, FALSE);
}
