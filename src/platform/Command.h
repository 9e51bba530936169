// Commands as the framework routes them: a command is a number; a command
// target answers whether it carried the command out and, through an enabler,
// whether a menu item or tool-bar button for it is usable right now. Plain
// C++ so that portable classes (the document manager) can be targets too.
#pragma once

#include <cstddef>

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

// A command target's commands, one row each: the command (or a run of
// commands with one handler, told which), what carries it out and the rule
// that says when it is usable. TState is what the rules look at; the target
// makes it for each question. A row without a rule is always usable. A row
// without a handler is greyed by its target and not carried out there: the
// command belongs to a window further in (the editor's own while it has the
// focus) or its handler is still to come.
template <class TTarget, class TState>
class TCommandRow {
public:
  using THandler = void (TTarget::*)();
  using TRangeHandler = void (TTarget::*)(unsigned id);
  using TRule = bool (*)(const TState& state);

  constexpr TCommandRow(unsigned id, THandler handler, TRule rule = nullptr)
      : First(id), Last(id), Handler(handler), Rule(rule) {}
  constexpr TCommandRow(unsigned first, unsigned last, TRangeHandler handler, TRule rule = nullptr)
      : First(first), Last(last), RangeHandler(handler), Rule(rule) {}

  bool Covers(unsigned id) const { return id >= First && id <= Last; }
  bool HasHandler() const { return Handler || RangeHandler; }
  // What the rule says, whether or not there is a handler.
  bool Allows(const TState& state) const { return !Rule || Rule(state); }
  void Run(TTarget& target, unsigned id) const {
    if (Handler)
      (target.*Handler)();
    else if (RangeHandler)
      (target.*RangeHandler)(id);
  }

private:
  unsigned First;
  unsigned Last;
  THandler Handler = nullptr;
  TRangeHandler RangeHandler = nullptr;
  TRule Rule;
};

// The row of command id, or null when the table has none.
template <class TTarget, class TState, std::size_t Count>
const TCommandRow<TTarget, TState>* FindCommand(const TCommandRow<TTarget, TState> (&rows)[Count],
                                                unsigned id) {
  for (const auto& row : rows)
    if (row.Covers(id)) return &row;
  return nullptr;
}

// Carries out command id when the table has a row with a handler for it.
template <class TTarget, class TState, std::size_t Count>
bool RunCommand(const TCommandRow<TTarget, TState> (&rows)[Count], TTarget& target, unsigned id) {
  const auto* row = FindCommand(rows, id);
  if (!row || !row->HasHandler()) return false;
  row->Run(target, id);
  return true;
}

// Answers the enabler from the row of its command: greyed without a
// handler, else as the rule says. False when the table has no row for it.
template <class TTarget, class TState, std::size_t Count>
bool EnableCommand(const TCommandRow<TTarget, TState> (&rows)[Count], const TState& state,
                   TCommandEnabler& enabler) {
  const auto* row = FindCommand(rows, enabler.GetId());
  if (!row) return false;
  enabler.Enable(row->HasHandler() && row->Allows(state));
  return true;
}
