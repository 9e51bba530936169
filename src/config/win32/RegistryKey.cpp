/*
 * Reads and writes typed values in one registry key, which stays open for the life of its
 * TURegistryKey. Numbers and booleans pass through GetDword and SetDword, so one type check serves
 * them, while strings have their own pair. A key that could not be opened is marked invalid, and
 * its reads and writes then return false without calling the registry. Getters assign their output
 * only on success. OpenConfigKey chooses between the current and the legacy path and returns a key
 * that may be invalid but is not null.
 */
#include "config/win32/RegistryKey.h"

#include <cstring>

const char* const ConfigKeyPath = "Software\\Fenmoor\\Vel\\1.0";
const char* const LegacyConfigKeyPath = "Software\\Kestrow\\Vel\\1.0";

namespace {

// Longer strings are not settings this program wrote; they read as missing.
constexpr DWORD StringBufferSize = 256;

}  // namespace

TURegistryKey::TURegistryKey(HKEY root, const std::string& subKey, bool readOnly) {
  const REGSAM access = readOnly ? KEY_READ : KEY_READ | KEY_WRITE;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, access, &Key) == ERROR_SUCCESS) return;
  // The destructor closes a handle that is not null, so a failed call must not leave anything in
  // it.
  Key = nullptr;
  if (!readOnly && RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &Key, nullptr) == ERROR_SUCCESS)
    return;
  Key = nullptr;
  Invalidate();
}

TURegistryKey::~TURegistryKey() {
  if (Key != nullptr) RegCloseKey(Key);
}

bool TURegistryKey::GetString(const std::string& name, std::string& value) {
  if (!IsValid()) return false;
  char buffer[StringBufferSize];
  DWORD type = 0;
  DWORD size = sizeof buffer;
  // Data longer than the buffer makes the query itself fail, so such a string takes this way out
  // too.
  if (RegQueryValueExA(Key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  // The stored data need not end with a zero; 256 characters without one do not fit either.
  const std::size_t length = strnlen(buffer, size);
  // strnlen stops at `size`, so 256 is reached only when the data fills the buffer without a zero.
  if (length >= StringBufferSize) return false;
  value.assign(buffer, length);
  return true;
}

bool TURegistryKey::GetDword(const std::string& name, DWORD& value) {
  if (!IsValid()) return false;
  DWORD stored = 0;
  DWORD type = 0;
  DWORD size = sizeof stored;
  // The registry does not check data against its type, so the size is tested too: a REG_DWORD of
  // two bytes would fill only half of `stored`.
  if (RegQueryValueExA(Key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&stored),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof stored)
    return false;
  value = stored;
  return true;
}

bool TURegistryKey::GetInt(const std::string& name, std::int32_t& value) {
  DWORD stored;
  if (!GetDword(name, stored)) return false;
  // Keeps the bits: 0xFFFFFFFF reads as -1, which is what SetInt stores for -1.
  value = static_cast<std::int32_t>(stored);
  return true;
}

bool TURegistryKey::GetInt(const std::string& name, std::uint32_t& value) {
  DWORD stored;
  if (!GetDword(name, stored)) return false;
  value = stored;
  return true;
}

bool TURegistryKey::GetBool(const std::string& name, bool& value) {
  DWORD stored;
  if (!GetDword(name, stored)) return false;
  value = stored != 0;
  return true;
}

bool TURegistryKey::SetString(const std::string& name, const char* value) {
  if (!IsValid() || value == nullptr) return false;
  // The size of a REG_SZ includes its terminator: "ab" is written as 3 bytes.
  return RegSetValueExA(Key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}

bool TURegistryKey::SetDword(const std::string& name, DWORD value) {
  if (!IsValid()) return false;
  return RegSetValueExA(Key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof value) == ERROR_SUCCESS;
}

bool TURegistryKey::SetInt(const std::string& name, std::int32_t value) {
  return SetDword(name, static_cast<DWORD>(value));
}

bool TURegistryKey::SetInt(const std::string& name, std::uint32_t value) {
  return SetDword(name, value);
}

bool TURegistryKey::SetBool(const std::string& name, bool value) {
  return SetDword(name, value ? 1 : 0);
}

// A writable request skips the probe and goes to the current path, so the first save creates the
// current key even when the settings were loaded from the legacy one.
std::unique_ptr<TURegistryKey> OpenConfigKey(const std::string& currentPath,
                                             const std::string& legacyPath, bool readOnly) {
  if (readOnly) {
    // Only a missing current key sends readers to the legacy one: once a
    // save has created it, the current key wins.
    HKEY probe = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, currentPath.c_str(), 0, KEY_READ, &probe) != ERROR_SUCCESS)
      return std::make_unique<TURegistryKey>(HKEY_CURRENT_USER, legacyPath, true);
    // The probe answers only whether the key opens; the TURegistryKey below opens a handle of its
    // own.
    RegCloseKey(probe);
  }
  return std::make_unique<TURegistryKey>(HKEY_CURRENT_USER, currentPath, readOnly);
}

std::unique_ptr<TURegistryKey> OpenConfigKey(bool readOnly) {
  return OpenConfigKey(ConfigKeyPath, LegacyConfigKeyPath, readOnly);
}
