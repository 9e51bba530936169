// The application's option commands: Page Setup, File Options, Editor
// Setup, Autodial Setup, and Autodial, which dials the editor's selection.
// Their dialogs belong to the application; the view they work on is the
// current one, which the application hands in, with the printer whose
// fonts Page Setup offers and what is to happen after Editor Setup.
#pragma once

#include <functional>

class TCommandEnabler;
class TPrinter;
class TVelView;
class TWindow;

class TOptionCommands {
public:
  struct TContext {
    std::function<TWindow*()> MainWindow;
    // The current note view; null without one.
    std::function<TVelView*()> View;
    std::function<const TPrinter*()> Printer;
    // The bars and tool tips, once Editor Setup has changed the settings.
    std::function<void()> BarSettingsChanged;
  };

  explicit TOptionCommands(TContext context) : Context(std::move(context)) {}

  // The commands with their enabling rules: File Options needs a view,
  // Autodial a current note with a selection; the others are always usable.
  bool EvCommand(unsigned id);
  bool EvCommandEnable(TCommandEnabler& enabler);

  void CmPageSetup();
  // The document's encryption, password and read-only state; the view's
  // indicators show what the dialog left.
  void CmFileOptions();
  void CmEditorSetup();
  void CmAutodialSetup();
  // Dials the editor's selection (F5); nothing without one.
  void CmAutodial();

private:
  // The view when there is one: the dialogs' owner, as the view was.
  TWindow* Owner() const;

  TContext Context;
};
