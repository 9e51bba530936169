/*
 * Implements a settings key over a TUMemoryStore that the caller owns and that several keys can
 * share. Integers and booleans go through GetNumber and SetNumber, so one type check and one write
 * check serve them; strings have their own pair. A getter that returns false leaves its output
 * argument untouched, so a caller can pass a variable that already holds the default.
 */
#include "config/MemoryKey.h"

#include <algorithm>
#include <cctype>

namespace {

// The registry reads strings into a buffer of this many bytes, terminator included.
constexpr std::size_t StringBufferSize = 256;

}  // namespace

// Compares in lower case, so "Header" and "HEADER" name one entry of the map. tolower is undefined
// for negative values other than EOF, hence the casts.
bool TUMemoryStore::TNameLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// A writable key makes the store exist at once, even if nothing is then set through it.
TUMemoryKey::TUMemoryKey(TUMemoryStore& store, bool readOnly) : Store(store), ReadOnly(readOnly) {
  if (!Store.Exists) {
    if (readOnly)
      Invalidate();
    else
      Store.Exists = true;
  }
}

bool TUMemoryKey::GetString(const std::string& name, std::string& value) {
  if (!IsValid()) return false;
  const auto found = Store.Values.find(name);
  if (found == Store.Values.end() || found->second.Kind != TUMemoryValue::TKind::String)
    return false;
  // The added 1 is the terminator: 255 characters still read, 256 do not.
  if (found->second.Text.size() + 1 > StringBufferSize) return false;
  value = found->second.Text;
  return true;
}

bool TUMemoryKey::GetNumber(const std::string& name, std::uint32_t& value) {
  if (!IsValid()) return false;
  const auto found = Store.Values.find(name);
  if (found == Store.Values.end() || found->second.Kind != TUMemoryValue::TKind::Integer)
    return false;
  value = found->second.Number;
  return true;
}

bool TUMemoryKey::GetInt(const std::string& name, std::int32_t& value) {
  std::uint32_t number;
  if (!GetNumber(name, number)) return false;
  // Takes the same bits as signed, reversing the cast in SetInt: 0xFFFFFFFF reads as -1.
  value = static_cast<std::int32_t>(number);
  return true;
}

bool TUMemoryKey::GetInt(const std::string& name, std::uint32_t& value) {
  return GetNumber(name, value);
}

bool TUMemoryKey::GetBool(const std::string& name, bool& value) {
  std::uint32_t number;
  if (!GetNumber(name, number)) return false;
  value = number != 0;
  return true;
}

bool TUMemoryKey::SetString(const std::string& name, const char* value) {
  if (!IsValid() || ReadOnly || value == nullptr) return false;
  // Makes the entry when missing, else overwrites it, type included.
  TUMemoryValue& stored = Store.Values[name];
  stored.Kind = TUMemoryValue::TKind::String;
  stored.Text = value;
  stored.Number = 0;
  return true;
}

bool TUMemoryKey::SetNumber(const std::string& name, std::uint32_t value) {
  if (!IsValid() || ReadOnly) return false;
  TUMemoryValue& stored = Store.Values[name];
  stored.Kind = TUMemoryValue::TKind::Integer;
  stored.Text.clear();
  stored.Number = value;
  return true;
}

bool TUMemoryKey::SetInt(const std::string& name, std::int32_t value) {
  return SetNumber(name, static_cast<std::uint32_t>(value));
}

bool TUMemoryKey::SetInt(const std::string& name, std::uint32_t value) {
  return SetNumber(name, value);
}

bool TUMemoryKey::SetBool(const std::string& name, bool value) {
  return SetNumber(name, value ? 1u : 0u);
}
