// The native note file: a 6-byte header, then tagged records (properties,
// document information, one per note, end), little-endian throughout; also
// the format of autosave copies.
#pragma once

#include <cstdint>
#include <string>

#include "files/VelFile.h"

// The native file's magic and record layout.
namespace NativeFile {
constexpr std::uint16_t Magic = 0xD58C;
constexpr std::uint16_t Kind = 1;
constexpr std::uint16_t Version = 5;
constexpr std::uint16_t RecordTag = 0x0501;
constexpr std::uint16_t TypeEnd = 0;
constexpr std::uint16_t TypeProperties = 1001;
constexpr std::uint16_t TypeNote = 1002;
constexpr std::uint16_t TypeDocInfo = 1003;
constexpr std::uint32_t CipherHeaderSize = 12;
constexpr std::uint32_t CipherFillerSize = 10;
}  // namespace NativeFile

int ReadNotes(TVelFile& file, const std::string& name);
int WriteNotes(TVelFile& file, const std::string& name);
