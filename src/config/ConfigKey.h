// A small store of named settings: strings, 32-bit integers, booleans,
// rectangles and fonts. The program reads and writes its settings only
// through this interface; config/win32/RegistryKey.h is the store it uses,
// config/MemoryKey.h one kept in memory.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "config/Font.h"
#include "config/Rect.h"

class TUConfigKey {
public:
  virtual ~TUConfigKey() = default;
  TUConfigKey(const TUConfigKey&) = delete;
  TUConfigKey& operator=(const TUConfigKey&) = delete;

  // False when the store could not be opened: then every read fails and
  // every write does nothing and fails.
  bool IsValid() const { return Valid; }

  // By name. Getters answer true on success and leave the variable alone
  // otherwise; setters answer true on success.
  virtual bool GetString(const std::string& name, std::string& value) = 0;
  virtual bool GetInt(const std::string& name, std::int32_t& value) = 0;
  virtual bool GetInt(const std::string& name, std::uint32_t& value) = 0;
  virtual bool GetBool(const std::string& name, bool& value) = 0;
  bool SetString(const std::string& name, const std::string& value);
  virtual bool SetString(const std::string& name, const char* value) = 0;
  virtual bool SetInt(const std::string& name, std::int32_t value) = 0;
  virtual bool SetInt(const std::string& name, std::uint32_t value) = 0;
  virtual bool SetBool(const std::string& name, bool value) = 0;

  // The same for the other integer types of 32 bits on Windows (LONG,
  // DWORD); the value is kept as 32 bits wherever long is wider.
  bool GetInt(const std::string& name, long& value) { return GetWide(name, value); }
  bool GetInt(const std::string& name, unsigned long& value) { return GetWide(name, value); }
  bool SetInt(const std::string& name, long value) {
    return SetInt(name, static_cast<std::int32_t>(value));
  }
  bool SetInt(const std::string& name, unsigned long value) {
    return SetInt(name, static_cast<std::uint32_t>(value));
  }

  // By the string-table entry that holds the name. An identifier without an
  // entry fails rather than address the key's unnamed value.
  bool GetString(unsigned nameId, std::string& value);
  bool GetInt(unsigned nameId, std::int32_t& value);
  bool GetInt(unsigned nameId, std::uint32_t& value);
  bool GetBool(unsigned nameId, bool& value);
  bool SetString(unsigned nameId, const std::string& value);
  bool SetString(unsigned nameId, const char* value);
  bool SetInt(unsigned nameId, std::int32_t value);
  bool SetInt(unsigned nameId, std::uint32_t value);
  bool GetInt(unsigned nameId, long& value);
  bool GetInt(unsigned nameId, unsigned long& value);
  bool SetInt(unsigned nameId, long value);
  bool SetInt(unsigned nameId, unsigned long value);
  bool SetBool(unsigned nameId, bool value);

  // A rectangle is stored as "left top right bottom"; a string with fewer
  // than four numbers leaves the rectangle unchanged.
  bool GetRect(unsigned nameId, URect& rect);
  bool SetRect(unsigned nameId, const URect& rect);
  // Copies face name, size and style of a stored font into `font`; its
  // handle is left as it is. A text that does not parse leaves `font` alone.
  bool GetFont(unsigned nameId, UFont& font);
  // Writes only a font that is set, so an unset font leaves the stored one.
  bool SetFont(unsigned nameId, const UFont& font);

protected:
  TUConfigKey() = default;
  void Invalidate() { Valid = false; }

private:
  template <typename TWide>
  bool GetWide(const std::string& name, TWide& value) {
    using TNarrow = std::conditional_t<std::is_signed_v<TWide>, std::int32_t, std::uint32_t>;
    TNarrow stored;
    if (!GetInt(name, stored)) return false;
    value = stored;
    return true;
  }

  bool Valid = true;
};

// Reads "%d %d %d %d" with scan semantics: four decimal integers, white space
// before each optional, anything after the fourth ignored; false unless all
// four were read and fit in 32 bits.
bool ParseRect(const std::string& text, URect& rect);
std::string FormatRect(const URect& rect);
