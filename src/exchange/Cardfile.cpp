#include "exchange/Cardfile.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "files/FileStream.h"
#include "files/LittleEndian.h"
#include "files/Progress.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"

namespace {

using namespace le;

constexpr std::size_t EntrySize = 52;
constexpr std::size_t EntryOffsetAt = 6;
constexpr std::size_t EntryTitleAt = 11;
constexpr std::size_t TitleSize = 40;
constexpr std::uint32_t OldIndexStart = 5;  // "MGC" and the card count
constexpr std::uint32_t NewIndexStart = 9;  // "RRG", last object id and the card count
constexpr std::uint32_t MgcPictureHeader = 8;
constexpr std::uint32_t RrgObjectTrailer = 14;
// Class names of an object's presentation are at most this long.
constexpr std::uint32_t MaxClassName = 256;
constexpr std::uint32_t FormatStatic = 3;
constexpr std::uint32_t FormatEmbedded = 2;
constexpr std::uint32_t PresentationNone = 0;
constexpr std::uint32_t PresentationClass = 5;
// The smallest card: the picture size (or object flag) and the text length.
constexpr std::streamoff MinCardSize = 4;

// The length up to the first NUL, at most `size`.
std::size_t LengthToNul(const char* bytes, std::size_t size) {
  const void* nul = std::memchr(bytes, 0, size);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size;
}

bool SkipValues(std::istream& in, int count) {
  std::uint32_t value;
  for (int i = 0; i < count; ++i)
    if (!ReadU32(in, value)) return false;
  return true;
}

// A 4-byte length and that many bytes.
bool SkipItem(std::istream& in) {
  std::uint32_t length;
  return ReadU32(in, length) && Skip(in, length);
}

// The version word is stored with its bytes swapped; only 1.x is known.
bool CheckObjectVersion(std::istream& in) {
  std::uint32_t version;
  if (!ReadU32(in, version)) return false;
  const std::uint32_t low = version & 0xFFFF;
  return ((low & 0xFF) << 8 | low >> 8) < 0x0200;
}

bool SkipPresentation(std::istream& in) {
  std::uint32_t format;
  if (!CheckObjectVersion(in) || !ReadU32(in, format)) return false;
  if (format == PresentationNone) return true;
  if (format != PresentationClass) return false;

  std::uint32_t length;
  if (!ReadU32(in, length)) return false;
  std::string className;
  if (length == 0 || length > MaxClassName) {
    if (!Skip(in, length)) return false;
  } else {
    char name[MaxClassName];
    if (!ReadBytes(in, name, length)) return false;
    className.assign(name, LengthToNul(name, length));
  }
  if (className == "METAFILEPICT" || className == "BITMAP" || className == "DIB")
    return SkipValues(in, 2) && SkipItem(in);  // width, height, data

  std::uint32_t clipboardFormat;
  if (!ReadU32(in, clipboardFormat)) return false;
  if (clipboardFormat == 0 && !SkipItem(in)) return false;  // registered format's name
  return SkipItem(in);
}

bool SkipObject(std::istream& in) {
  std::uint32_t format;
  if (!CheckObjectVersion(in) || !ReadU32(in, format) || !SkipItem(in)) return false;
  if (format == FormatStatic) return SkipValues(in, 2) && SkipItem(in);
  if (!SkipItem(in) || !SkipItem(in)) return false;  // topic and item names
  if (format == FormatEmbedded) return SkipItem(in) && SkipPresentation(in);
  // Linked: network name, two reserved values, then the presentation.
  return SkipItem(in) && SkipValues(in, 2) && SkipPresentation(in);
}

// Whether [start, end) shares a byte with a text already read.
bool Overlaps(const std::map<std::streamoff, std::streamoff>& texts, std::streamoff start,
              std::streamoff end) {
  const auto after = texts.lower_bound(start);
  if (after != texts.end() && after->first < end) return true;
  return after != texts.begin() && std::prev(after)->second > start;
}

// The index line, ended at its first NUL and without trailing white space.
std::string EntryTitle(const unsigned char* entry) {
  const char* title = reinterpret_cast<const char*>(entry + EntryTitleAt);
  std::size_t length = LengthToNul(title, TitleSize);
  while (length > 0 && std::strchr(" \t\n\v\f\r", title[length - 1])) --length;
  return std::string(title, length);
}

// The card's length field has 16 bits; notes hold no more than that anyway.
std::size_t CardTextLength(const TVelNote& note) {
  return note.Text.size() < TVelNote::MaxText ? note.Text.size() : TVelNote::MaxText;
}

}  // namespace

int ReadCards(TVelFile& file, const std::string& name) {
  int opening;
  std::string signature;
  std::unique_ptr<TUInStream> in = file.OpenForReading(name, false, 3, signature, opening);
  if (!in) return opening;
  // Too short for a signature is too short to be a card file.
  if (signature.size() < 3) return StatusNotThisFormat;
  in->seekg(0, std::ios_base::end);
  const std::streamoff fileSize = in->tellg();
  in->seekg(0);
  if (fileSize < 0 || in->fail()) return StatusReadError;
  bool newVariant;
  if (signature == "MGC")
    newVariant = false;
  else if (signature == "RRG")
    newVariant = true;
  else
    return StatusNotThisFormat;

  const std::uint32_t indexStart = newVariant ? NewIndexStart : OldIndexStart;
  std::uint16_t cardCount;
  if (!Skip(*in, indexStart - 2) || !ReadU16(*in, cardCount)) return StatusReadError;
  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_CARDS_READ), cardCount);

  // Every offset and length below comes from the file. A card lies after
  // the index and inside the file, and no two cards share text; so the
  // cards together never hold more text than the file does. (Pictures and
  // objects are passed over by seeking, which costs nothing.)
  const std::streamoff dataStart = indexStart + std::streamoff(EntrySize) * cardCount;
  std::map<std::streamoff, std::streamoff> texts;  // where each text read starts and ends
  bool graphicsSkipped = false;
  for (std::uint32_t i = 0; i < cardCount; ++i) {
    unsigned char entry[EntrySize];
    in->seekg(static_cast<std::streamoff>(indexStart + EntrySize * i));
    if (in->fail() || !ReadBytes(*in, entry, sizeof entry)) return StatusReadError;

    const std::streamoff start = GetU32(entry + EntryOffsetAt);
    if (start < dataStart || start + MinCardSize > fileSize) return StatusDamaged;
    in->seekg(start);
    if (in->fail()) return StatusReadError;
    std::uint16_t marker;  // picture size, or the object flag
    if (!ReadU16(*in, marker)) return StatusReadError;
    if (marker != 0) {
      graphicsSkipped = true;
      if (!newVariant) {
        if (!Skip(*in, MgcPictureHeader + marker)) return StatusReadError;
      } else {
        std::uint32_t objectId;
        if (!ReadU32(*in, objectId) || !SkipObject(*in) || !Skip(*in, RrgObjectTrailer))
          return StatusReadError;
      }
    }

    std::uint16_t textLength;
    if (!ReadU16(*in, textLength) || !file.ReadBuffer.Resize(textLength)) return StatusReadError;
    if (textLength > 0) {
      const std::streamoff textStart = in->tellg();
      if (textStart < 0) return StatusReadError;
      const std::streamoff textEnd = textStart + textLength;
      if (textEnd > fileSize) return StatusReadError;
      if (Overlaps(texts, textStart, textEnd)) return StatusDamaged;
      if (!ReadBytes(*in, file.ReadBuffer.Data(), textLength)) return StatusReadError;
      texts.emplace(textStart, textEnd);
    }
    auto note = std::make_unique<TVelNote>(EntryTitle(entry), std::string());
    if (textLength > 0)
      note->SetText(file.ReadBuffer.Data(), LengthToNul(file.ReadBuffer.Data(), textLength));
    if (file.Notes->Add(note) < 0) return StatusDocumentFull;
    progress.Update(i + 1);
  }
  return graphicsSkipped ? StatusGraphicsSkipped : StatusOk;
}

int WriteCards(TVelFile& file, const std::string& name) {
  std::unique_ptr<TUOutStream> out = OpenOutput(name, false, file.CreateNew);
  if (!out) return StatusCannotCreate;
  const unsigned count = file.Notes->Count();
  TUProgress progress(file.Parent, LoadText(IDS_PROGRESS_WRITING), count);
  progress.Update(0);

  char header[5];
  std::memcpy(header, "MGC", 3);
  PutU16(header + 3, static_cast<std::uint16_t>(count));
  out->write(header, sizeof header);
  if (!*out) return StatusWriteError;

  std::uint32_t dataOffset = OldIndexStart + static_cast<std::uint32_t>(EntrySize * count);
  for (unsigned i = 0; i < count; ++i) {
    const TVelNote& note = *file.Notes->At(i);
    char entry[EntrySize] = {};
    PutU32(entry + EntryOffsetAt, dataOffset);
    std::memcpy(entry + EntryTitleAt, note.Title.data(),
                note.Title.size() < TitleSize ? note.Title.size() : TitleSize);
    out->write(entry, sizeof entry);
    if (!*out) return StatusWriteError;
    dataOffset += static_cast<std::uint32_t>(CardTextLength(note) + 4);
    progress.Update(i + 1);
  }

  for (unsigned i = 0; i < count; ++i) {
    const TVelNote& note = *file.Notes->At(i);
    const std::size_t textLength = CardTextLength(note);
    char cardHeader[4] = {};
    PutU16(cardHeader + 2, static_cast<std::uint16_t>(textLength));
    out->write(cardHeader, sizeof cardHeader);
    out->write(note.Text.data(), static_cast<std::streamsize>(textLength));
    if (!*out) return StatusWriteError;
    progress.Update(i + 1);
  }
  if (!out->Commit()) return StatusWriteError;
  return StatusOk;
}
