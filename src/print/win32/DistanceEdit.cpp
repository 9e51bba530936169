/*
 * Joins an edit control to a distance validator, which does the conversion between twips and text
 * in both directions; the edit only supplies or shows the string.
 */
#include "print/win32/DistanceEdit.h"

#include <memory>

namespace {

constexpr unsigned DistanceTextLimit = 15;

}  // namespace

UDistanceEdit::UDistanceEdit(TWindow* parent, int resourceId, std::int32_t minimum,
                             std::int32_t maximum)
    : TEdit(parent, resourceId, DistanceTextLimit) {
  auto validator = std::make_unique<UDistanceValidator>(minimum, maximum);
  // Taken before ownership moves to the edit, as the unique_ptr is empty afterwards.
  Validator = validator.get();
  SetValidator(std::move(validator));
}

void UDistanceEdit::Transfer(std::int32_t& field, TTransferDirection direction) {
  std::string text;
  if (direction == TTransferDirection::SetData) {
    Validator->Transfer(text, field, UDistanceValidator::TTransfer::SetData);
    SetText(text);
  } else {
    text = GetText();
    Validator->Transfer(text, field, UDistanceValidator::TTransfer::GetData);
  }
}
