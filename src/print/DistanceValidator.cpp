/*
 * Judges a measurement text by parsing it to twips and comparing the result with an inclusive
 * range, and remembers the last value read.
 */
#include "print/DistanceValidator.h"

#include "print/Distance.h"
#include "resources/Strings.h"

UDistanceValidator::UDistanceValidator(std::int32_t minimum, std::int32_t maximum)
    : Min(minimum), Max(maximum) {}

bool UDistanceValidator::IsValidInput(const std::string& /*text*/) const {
  return true;
}

bool UDistanceValidator::IsValid(const std::string& text) const {
  // Last is set before the range is checked, so LastValue also gives a value that was just
  // rejected.
  Last = UDistance::Parse(text);
  return Last >= Min && Last <= Max;
}

std::string UDistanceValidator::ErrorMessage() const {
  // The range in the default unit.
  return FormatText(IDS_INVALID_MEASUREMENT, UDistance::Format(Min), UDistance::Format(Max));
}

std::size_t UDistanceValidator::Transfer(std::string& text, std::int32_t& field,
                                         TTransfer direction) {
  if (direction == TTransfer::GetData) {
    // No range check happens here; a caller that needs one calls IsValid first.
    Last = UDistance::Parse(text);
    field = Last;
  } else if (direction == TTransfer::SetData) {
    text = UDistance::Format(field);
  }
  return sizeof field;
}
