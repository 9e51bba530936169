#include "model/VelNote.h"

#include <cstring>

#include "model/Crc32.h"

TVelNote::TVelNote(const std::string& title, const std::string& text) {
  SetTitle(title);
  SetText(text);
}

void TVelNote::SetTitle(const std::string& title) {
  Title.assign(title, 0, MaxTitle);
}

void TVelNote::SetText(const std::string& text) {
  Text.assign(text, 0, MaxText);
}

void TVelNote::SetText(const char* text) {
  SetText(text, text ? std::strlen(text) : 0);
}

void TVelNote::SetText(const char* text, std::size_t length) {
  if (!text) length = 0;
  Text.assign(text ? text : "", length < MaxText ? length : MaxText);
}

void TVelNote::SetViewState(std::uint32_t caretPos, std::uint32_t topLine) {
  CaretPos = caretPos;
  TopLine = topLine;
}

std::uint32_t TVelNote::Crc() const {
  return Crc32(Crc32(0, Title.data(), Title.size()), Text.data(), Text.size());
}
