#include "model/VelNote.h"

#include <cstring>

#include "model/Crc32.h"

namespace {

// Up to the first NUL and at most `limit` characters. A NUL could not be
// shown or edited, and the native file's checksum would not survive it.
std::size_t KeptLength(const char* value, std::size_t length, std::size_t limit) {
  if (length > limit) length = limit;
  const void* nul = std::memchr(value, 0, length);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - value) : length;
}

}  // namespace

TVelNote::TVelNote(const std::string& title, const std::string& text) {
  SetTitle(title);
  SetText(text);
}

void TVelNote::SetTitle(const std::string& title) {
  Title.assign(title.data(), KeptLength(title.data(), title.size(), MaxTitle));
}

void TVelNote::SetText(const std::string& text) {
  SetText(text.data(), text.size());
}

void TVelNote::SetText(const char* text) {
  SetText(text, text ? std::strlen(text) : 0);
}

void TVelNote::SetText(const char* text, std::size_t length) {
  if (!text) {
    Text.clear();
    return;
  }
  Text.assign(text, KeptLength(text, length, MaxText));
}

void TVelNote::SetViewState(std::uint32_t caretPos, std::uint32_t topLine) {
  CaretPos = caretPos;
  TopLine = topLine;
}

std::uint32_t TVelNote::Crc() const {
  return Crc32(Crc32(0, Title.data(), Title.size()), Text.data(), Text.size());
}
