// Extended dialog templates (DLGTEMPLATEEX, the form of DIALOGEX resources)
// as bytes: the same template with another font, so that a dialog opens in
// the system's message font whatever font its resource names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TDialogFont {
  int Points = 9;
  int Weight = 400;
  bool Italic = false;
  int Charset = 1;  // DEFAULT_CHARSET
  std::u16string Face;
};

// The template with its font replaced, in 16-bit words (dialog templates
// are WORD-aligned, their items DWORD-aligned from the start). Empty when
// the bytes are no extended template, name no font of their own (no
// DS_SETFONT) or end too early. The shell-font flag (DS_FIXEDSYS) goes, as
// the face is named outright.
std::vector<std::uint16_t> WithDialogFont(const std::uint8_t* bytes, std::size_t size,
                                          const TDialogFont& font);
