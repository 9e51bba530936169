// The system's Print dialog over the print-dialog data that a TPrinter keeps:
// the printer chosen (its DEVMODE and DEVNAMES), the page range, the copies
// and the flags. A program's own template may add controls; CmOk sees them
// before the dialog closes. Its printer line, print quality list, Setup and
// Help buttons are run here, the same on every system.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
  // The print resolutions the printer offers, in dots per inch across and
  // down, and the one its settings ask for ({0, 0}: none of them).
  std::vector<SIZE> Resolutions() const;
  SIZE Resolution() const;
  // Asks the printer for this resolution; false when it is the one set.
  bool SetResolution(SIZE resolution);

private:
  std::string DevNamesText(int which) const;

  HGLOBAL DevMode = nullptr;
  HGLOBAL DevNames = nullptr;
};

// The system's page set-up dialog for paper, orientation and printer over
// a printer's DEVMODE and DEVNAMES, without margins (they are the
// program's own). True when confirmed; the handles may have been replaced
// either way, and error is the common dialog's extended error (0: none).
bool RunPageSetup(HWND owner, HGLOBAL& devMode, HGLOBAL& devNames, DWORD& error);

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
  bool HandleMessage(HWND dialog, UINT message, WPARAM wParam);
  // The printer line and the print quality list, for the printer that
  // Setup chose or else the data's.
  void ShowPrinter(HWND dialog);
  // Setup: the page set-up dialog over a copy of the printer's settings,
  // which the Print dialog takes on when it is confirmed.
  void CmSetup(HWND dialog);
  // After OK: the printer of Setup, with the copies chosen here, and the
  // quality chosen; true when the device context must be made anew.
  bool TakeSetup(int copies, bool collate);
  bool TakeResolution();

  TWindow* Parent;
  TPrintDialogData& Data;
  int TemplateId;
  HDC Dc = nullptr;
  // The printer Setup chose while the dialog is up; null: none.
  HGLOBAL SetupMode = nullptr;
  HGLOBAL SetupNames = nullptr;
  // The print quality chosen at OK; {0, 0}: none.
  SIZE ChosenResolution{0, 0};
  // Print to File as the box showed it at OK: 1 ticked, 0 not, -1 no box.
  int PrintToFile = -1;
};
