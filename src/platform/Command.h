// Commands as the framework routes them: a command is a number; a command
// target answers whether it carried the command out and, through an enabler,
// whether a menu item or tool-bar button for it is usable right now. Plain
// C++ so that portable classes (the document manager) can be targets too.
#pragma once

// The framework's own command: close the main window.
constexpr unsigned CmExit = 24310;

// Asks the targets along the command chain about one command. The first
// target that calls Enable or SetCheck answers for it; the chain then stops.
// A command nobody answers for keeps the state its menu item or button has.
class TCommandEnabler {
public:
  enum TCheck { Unchecked = 0, Checked = 1, Indeterminate = 2 };

  explicit TCommandEnabler(unsigned id) : Id(id) {}
  virtual ~TCommandEnabler() = default;
  TCommandEnabler(const TCommandEnabler&) = delete;
  TCommandEnabler& operator=(const TCommandEnabler&) = delete;

  unsigned GetId() const { return Id; }

  // Overrides apply the state to their item and then call the base, which
  // records it and marks the question as answered.
  virtual void Enable(bool enable = true) {
    Enabled = enable;
    Handled = true;
  }
  virtual void SetCheck(int check) {
    Check = check;
    Handled = true;
  }

  bool GetHandled() const { return Handled; }
  bool IsEnabled() const { return Enabled; }
  int GetCheck() const { return Check; }

  // Public so that a target that wants the chain to stop without changing the
  // item can say so.
  bool Handled = false;

private:
  unsigned Id;
  bool Enabled = false;
  int Check = Unchecked;
};

class TCommandTarget {
public:
  virtual ~TCommandTarget() = default;
  // True when the target carried the command out; the chain then stops.
  virtual bool EvCommand(unsigned /*id*/) { return false; }
  // True when the target answered through the enabler.
  virtual bool EvCommandEnable(TCommandEnabler& /*enabler*/) { return false; }
};
