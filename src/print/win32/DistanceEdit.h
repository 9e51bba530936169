// UDistanceEdit: the edit field of a measurement (a margin, a tab width). It
// shows its value in the default unit of measurement and takes any text the
// user types; the dialog's OK then refuses a text that does not read as a
// distance within the field's range ("Invalid measurement").
#pragma once

#include <cstdint>

#include "platform/win32/Controls.h"
#include "print/DistanceValidator.h"

class UDistanceEdit : public TEdit {
public:
  // At most 15 characters may be typed; minimum and maximum in twips.
  UDistanceEdit(TWindow* parent, int resourceId, std::int32_t minimum, std::int32_t maximum);

  // The dialog's field, in twips, through the validator.
  void Transfer(std::int32_t& field, TTransferDirection direction);

  const UDistanceValidator& GetDistanceValidator() const { return *Validator; }

private:
  UDistanceValidator* Validator;  // owned by the edit
};
