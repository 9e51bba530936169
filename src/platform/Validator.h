// Validators of dialog input fields. A validator judges the text of one field:
// while the user types (IsValidInput, so that a keystroke can be refused) and
// when the dialog is confirmed (IsValid). A refused field gives the message
// to show and the control that gets the focus back.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TValidator {
public:
  virtual ~TValidator() = default;

  // Whether the text could be the beginning of a valid entry; false refuses
  // the keystroke that produced it.
  virtual bool IsValidInput(const std::string& text) const = 0;
  // Whether the finished entry is acceptable.
  virtual bool IsValid(const std::string& text) const = 0;
  // What the user is told when IsValid refuses an entry.
  virtual std::string ErrorMessage() const = 0;
};

// Accepts only the characters of a set, for example "0123456789 ,".
class TFilterValidator : public TValidator {
public:
  explicit TFilterValidator(std::string allowedChars);

  bool IsValidInput(const std::string& text) const override;
  bool IsValid(const std::string& text) const override;
  std::string ErrorMessage() const override;

  bool IsAllowed(char c) const;
  const std::string& AllowedChars() const { return Allowed; }

private:
  std::string Allowed;
};

// A whole number between Min and Max inclusive, typed in decimal with an
// optional sign. The field's value travels as a number (Value, Text).
class TRangeValidator : public TFilterValidator {
public:
  TRangeValidator(long min, long max);

  bool IsValid(const std::string& text) const override;
  // "Value is not in the range <min> to <max>."
  std::string ErrorMessage() const override;

  long Min() const { return Minimum; }
  long Max() const { return Maximum; }

  // The number the text stands for; nothing when it is not a whole number
  // (surrounding blanks are allowed) or does not fit a long.
  static std::optional<long> Value(const std::string& text);
  static std::string Text(long value);

private:
  long Minimum;
  long Maximum;
};

// One validated field of a dialog, in control order.
struct TValidatedField {
  int ControlId;
  const TValidator* Validator;  // not owned; null: always valid
  std::string Text;
};

struct TValidationError {
  int ControlId;  // the control that gets the focus
  std::string Message;
};

// The first field whose validator refuses its text, in the order given.
std::optional<TValidationError> FirstInvalidField(const std::vector<TValidatedField>& fields);
