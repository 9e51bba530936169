// The application's printing: its printer, made on first need and replaced
// when the system's default printer changes, and the commands Print, Print
// Setup and Print Preview over the current document, with their enabling;
// also the printing of the command line's -p.
#pragma once

// Before the layout's headers, whose device has a DrawText of its own.
#include <windows.h>

#include <functional>
#include <memory>

#include "print/PageLayout.h"

class PreviewWindow;
class TPrinter;
class TVelDocument;
class TWindow;
class UPrinter;

class TPrintCommands {
public:
  // Where the commands find the main window, the current document (none:
  // nothing to print) and where the user is in it.
  struct TContext {
    std::function<TWindow*()> MainWindow;
    std::function<TVelDocument*()> Document;
    std::function<TPrintFocus()> Focus;
  };

  explicit TPrintCommands(TContext context);
  ~TPrintCommands();
  TPrintCommands(const TPrintCommands&) = delete;
  TPrintCommands& operator=(const TPrintCommands&) = delete;

  // The printer, made now if there is none; bound to no printer when the
  // system has none.
  UPrinter& Printer() const;
  // A printer that is bound to a printer, made now if there is none.
  bool HasPrinter() const;
  // Gives the printer up (at the end of the run), unless it is in use.
  void ReleasePrinter();

  // Print and Print Preview need a document with a note and a printer;
  // Print Setup a document and a printer.
  bool CanPrint() const;
  bool CanSetUp() const;

  // The Print dialog, then the current document to the printer chosen.
  void Print();
  // The system's page set-up for paper, orientation and printer.
  void Setup();
  // The preview in the main window's place until End Preview.
  void Preview();
  // The preview while it is shown, else none.
  PreviewWindow* ActivePreview() const { return PreviewFrame; }

  // The document to the printer without a dialog (-p). False, after telling
  // the user why, when nothing was printed: no printer, a failed or
  // cancelled job, a print area too small.
  bool PrintWithoutDialog(TVelDocument& document);

  // The system's settings changed (section: the one named, or none): when
  // it is the "windows" section and the default printer is no longer the
  // printer's, the printer is replaced by one bound to the new default,
  // once no print job or preview uses it.
  void SettingsChanged(const char* section);

private:
  // The window that owns the print dialogs: the preview while it is shown.
  TWindow* Owner() const;
  void ReplaceIfStale();

  TContext Context;
  mutable std::unique_ptr<UPrinter> PrinterObject;
  PreviewWindow* PreviewFrame = nullptr;
  int Users = 0;               // print jobs and previews using the printer now
  bool CheckWhenIdle = false;  // a settings change came while it was in use
};
