#include "print/ParaStyle.h"

#include <utility>

#include "config/Font.h"

TUParaStyle::TUParaStyle(std::string name, UFont& font, const URect& params, TUPrintDevice& device)
    : StyleName(std::move(name)),
      StyleFont(font),
      Metrics(device.MeasureFont(font)),
      Params(params) {}

TUParaStyle::~TUParaStyle() {
  // Setting the same description releases the handle and keeps the font.
  StyleFont.Set(StyleFont.FaceName(), StyleFont.Size(), StyleFont.Style());
}
