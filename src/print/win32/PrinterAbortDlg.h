// The progress dialog of a print job (resource 1015, modeless): "Now
// printing", then the page going out, the job's name and the printer, and
// Cancel, which stops the job at the printer's next abort check.
#pragma once

#include <string>

#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"

class TPrinter;

// A static whose resource text is a pattern with one "%d": it shows the
// pattern filled with its value, and only while the value is above 0. The
// print loop sets the value with WM_PRINTPAGE.
class TUNumericStatic : public TStatic {
public:
  TUNumericStatic(TWindow* parent, int resourceId);

  void SetValue(int value);
  int GetValue() const { return Value; }

protected:
  void SetupWindow() override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
  std::string Pattern;
  int Value = 0;
};

// A static whose resource text is a pattern with up to two "%s", shown
// filled with the two arguments.
class TUFormattedStatic : public TStatic {
public:
  TUFormattedStatic(TWindow* parent, int resourceId, std::string first,
                    std::string second = std::string());

protected:
  void SetupWindow() override;

private:
  std::string First;
  std::string Second;
};

class TUPrinterAbortDlg : public TDialog {
public:
  TUPrinterAbortDlg(TWindow* parent, TPrinter& printer, const std::string& jobTitle,
                    const std::string& deviceName, const std::string& portName);

protected:
  // Greys the Close item of the system menu: only Cancel stops the job.
  void SetupWindow() override;
  // Cancel stops the job (once); the dialog goes with the job.
  void CmCancel() override;

private:
  TPrinter& Printer;
  TUNumericStatic PageStatic;
  TUFormattedStatic JobStatic;
  TUFormattedStatic DeviceStatic;
};

// The pattern with its "%s" (or "%d") filled in order, at most 79 characters.
std::string FillPattern(const std::string& pattern, const char* code, const std::string& first,
                        const std::string& second = std::string());
