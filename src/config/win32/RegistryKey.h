// The settings store the program uses: a key of the Windows registry.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "config/ConfigKey.h"

class TURegistryKey : public TUConfigKey {
public:
  // Read-only opens with KEY_READ and creates nothing; writable opens with
  // read and write access and creates the key when missing. The key is
  // invalid when that fails.
  TURegistryKey(HKEY root, const std::string& subKey, bool readOnly);
  ~TURegistryKey() override;

  using TUConfigKey::GetBool;
  using TUConfigKey::GetInt;
  using TUConfigKey::GetString;
  using TUConfigKey::SetBool;
  using TUConfigKey::SetInt;
  using TUConfigKey::SetString;

  // Strings must be REG_SZ and fit in 256 bytes; integers and booleans must
  // be REG_DWORD.
  bool GetString(const std::string& name, std::string& value) override;
  bool GetInt(const std::string& name, std::int32_t& value) override;
  bool GetInt(const std::string& name, std::uint32_t& value) override;
  bool GetBool(const std::string& name, bool& value) override;
  bool SetString(const std::string& name, const char* value) override;
  bool SetInt(const std::string& name, std::int32_t value) override;
  bool SetInt(const std::string& name, std::uint32_t value) override;
  bool SetBool(const std::string& name, bool value) override;

private:
  bool GetDword(const std::string& name, DWORD& value);
  bool SetDword(const std::string& name, DWORD value);

  HKEY Key = nullptr;
};

// The program's settings key under HKEY_CURRENT_USER, and the one an earlier
// release used.
extern const char* const ConfigKeyPath;
extern const char* const LegacyConfigKeyPath;

// The program's key. Read-only falls back to the legacy key while the current
// one does not exist; the legacy key is never written.
std::unique_ptr<TURegistryKey> OpenConfigKey(bool readOnly);
// OpenConfigKey for any pair of keys under HKEY_CURRENT_USER.
std::unique_ptr<TURegistryKey> OpenConfigKey(const std::string& currentPath,
                                             const std::string& legacyPath, bool readOnly);
