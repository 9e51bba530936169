// The system's Print dialog over the print-dialog data that a TPrinter keeps:
// the printer chosen (its DEVMODE and DEVNAMES), the page range, the copies
// and the flags. A program's own template may add controls; CmOk sees them
// before the dialog closes.
#pragma once

#include <windows.h>

#include <string>

class TWindow;

// PRINTDLG's lasting part. Owns the DEVMODE and DEVNAMES memory.
class TPrintDialogData {
public:
  TPrintDialogData() = default;
  ~TPrintDialogData();
  TPrintDialogData(const TPrintDialogData&) = delete;
  TPrintDialogData& operator=(const TPrintDialogData&) = delete;

  DWORD Flags = 0;  // PD_ flags
  int FromPage = 0;
  int ToPage = 0;
  int MinPage = 0;
  int MaxPage = 0;
  int Copies = 1;
  // The common dialog's extended error of the last request; 0: none.
  DWORD Error = 0;

  HGLOBAL GetDevMode() const { return DevMode; }
  HGLOBAL GetDevNames() const { return DevNames; }
  // Takes both handles; frees the ones held before unless they are the same.
  void SetDevices(HGLOBAL devMode, HGLOBAL devNames);
  // Frees the printer's DEVMODE and DEVNAMES: no printer.
  void ClearDevices() { SetDevices(nullptr, nullptr); }

  // From DEVNAMES; empty without a printer.
  std::string DriverName() const;
  std::string DeviceName() const;
  std::string OutputName() const;
  bool IsDefaultPrinter() const;  // DEVNAMES says it is the system's default
  // An information context would do for measuring; printing needs a DC.
  HDC CreateDC() const;

private:
  std::string DevNamesText(int which) const;

  HGLOBAL DevMode = nullptr;
  HGLOBAL DevNames = nullptr;
};

class TPrintDialog {
public:
  // templateId: the program's dialog resource for the Print dialog; 0 for the system's own.
  TPrintDialog(TWindow* parent, TPrintDialogData& data, int templateId = 0);
  virtual ~TPrintDialog();
  TPrintDialog(const TPrintDialog&) = delete;
  TPrintDialog& operator=(const TPrintDialog&) = delete;

  // Runs the dialog; true when the user confirmed it. The data then holds
  // the choices and GetDC the device context made for the chosen printer.
  // When false, data.Error tells why (0: cancelled).
  bool Execute();
  // The device context of the last confirmed run; the caller deletes it.
  HDC TakeDC();

protected:
  // OK was pressed while the dialog is still up; false keeps it open.
  virtual bool CmOk(HWND /*dialog*/) { return true; }

private:
  static UINT_PTR CALLBACK Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  TWindow* Parent;
  TPrintDialogData& Data;
  int TemplateId;
  HDC Dc = nullptr;
};
