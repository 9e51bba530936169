/*
 * Judges the text of input fields by a set of allowed characters or by a numeric range, and finds
 * the first field of a dialog that fails. The range validator inherits the character check for
 * single keystrokes and replaces only the final check and the message, both built on the
 * conversions between text and number.
 */
#include "platform/Validator.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

TFilterValidator::TFilterValidator(std::string allowedChars) : Allowed(std::move(allowedChars)) {}

bool TFilterValidator::IsAllowed(char c) const {
  return c != '\0' && Allowed.find(c) != std::string::npos;
}

// Empty text passes, so a field can be cleared while typing.
bool TFilterValidator::IsValidInput(const std::string& text) const {
  return std::all_of(text.begin(), text.end(), [this](char c) { return IsAllowed(c); });
}

bool TFilterValidator::IsValid(const std::string& text) const {
  return IsValidInput(text);
}

std::string TFilterValidator::ErrorMessage() const {
  return "Invalid character in input";
}

// Blanks may be typed around the number; the sign only goes in front, which
// IsValid checks when the entry is complete.
TRangeValidator::TRangeValidator(long min, long max)
    : TFilterValidator("0123456789+- "), Minimum(min), Maximum(max) {}

std::optional<long> TRangeValidator::Value(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(' ');
  const std::string number = text.substr(first, last - first + 1);
  std::size_t digitsFrom = (number[0] == '+' || number[0] == '-') ? 1 : 0;
  // A sign alone is no number.
  if (digitsFrom == number.size()) return std::nullopt;
  for (std::size_t i = digitsFrom; i < number.size(); ++i) {
    if (number[i] < '0' || number[i] > '9') return std::nullopt;
  }
  // On overflow strtol answers the nearest limit, itself a possible entry, so only errno tells
  // them apart, and it must be cleared first.
  errno = 0;
  const long value = std::strtol(number.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return value;
}

std::string TRangeValidator::Text(long value) {
  return std::to_string(value);
}

bool TRangeValidator::IsValid(const std::string& text) const {
  // Empty or half-typed text such as "-" passes IsValidInput but fails here.
  const auto value = Value(text);
  return value && *value >= Minimum && *value <= Maximum;
}

std::string TRangeValidator::ErrorMessage() const {
  return "Value is not in the range " + Text(Minimum) + " to " + Text(Maximum) + ".";
}

std::optional<TValidationError> FirstInvalidField(const std::vector<TValidatedField>& fields) {
  for (const auto& field : fields) {
    // Later fields are not examined after a refusal.
    if (field.Validator && !field.Validator->IsValid(field.Text)) {
      return TValidationError{field.ControlId, field.Validator->ErrorMessage()};
    }
  }
  return std::nullopt;
}
