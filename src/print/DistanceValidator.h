// The check behind a measurement field: the typed text must read (as
// UDistance::Parse reads it) as a distance within a range. The field's value
// moves between its text and a 32-bit twips field through Transfer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Validator.h"

class UDistanceValidator : public TValidator {
public:
  UDistanceValidator(std::int32_t minimum, std::int32_t maximum);

  // Every keystroke is accepted: the text is judged when the dialog closes.
  bool IsValidInput(const std::string& text) const override;
  bool IsValid(const std::string& text) const override;
  // "Invalid measurement" with the range in the default unit.
  std::string ErrorMessage() const override;

  enum class TTransfer { Size, GetData, SetData };
  // GetData reads the text into the field, SetData writes the field into the
  // text in the default unit, Size moves nothing; each answers the size of
  // the field in a transfer record.
  std::size_t Transfer(std::string& text, std::int32_t& field, TTransfer direction);

  std::int32_t Minimum() const { return Min; }
  std::int32_t Maximum() const { return Max; }
  // The value most recently read from a text.
  std::int32_t LastValue() const { return Last; }

private:
  std::int32_t Min;
  std::int32_t Max;
  mutable std::int32_t Last = 0;
};
