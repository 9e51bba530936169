// A note: a title and a body of plain text, plus where the editor was when
// the user last left it.
#pragma once

#include <cstdint>
#include <string>

class TVelNote {
public:
  static constexpr std::size_t MaxTitle = 255;
  static constexpr std::size_t MaxText = 65000;

  TVelNote() = default;
  TVelNote(const std::string& title, const std::string& text);

  // Every setter ends the value at its first NUL, then keeps at most the limit.
  void SetTitle(const std::string& title);
  void SetText(const std::string& text);
  void SetText(const char* text);
  void SetText(const char* text, std::size_t length);
  void SetViewState(std::uint32_t caretPos, std::uint32_t topLine);

  // CRC-32 of the title's bytes followed by the text's; computed each time.
  std::uint32_t Crc() const;

  std::string Title;
  std::string Text;
  std::uint32_t TopLine = 0;
  std::uint32_t CaretPos = 0;
};
