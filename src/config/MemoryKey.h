// A configuration store kept in memory, with the registry's rules: values
// are typed (a string never reads as an integer), names ignore letter case,
// a string of 256 bytes or more with its terminator does not read, and a
// read-only key on a store that does not exist is invalid and creates
// nothing. For tests, and for callers that want settings without a registry.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "config/ConfigKey.h"

struct TUMemoryValue {
  enum class TKind { String, Integer };
  TKind Kind = TKind::String;
  std::string Text;
  std::uint32_t Number = 0;
};

struct TUMemoryStore {
  struct TNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  bool Exists = false;
  std::map<std::string, TUMemoryValue, TNameLess> Values;
};

class TUMemoryKey : public TUConfigKey {
public:
  // Read-only: invalid when the store does not exist. Writable: creates it.
  TUMemoryKey(TUMemoryStore& store, bool readOnly);

  using TUConfigKey::GetBool;
  using TUConfigKey::GetInt;
  using TUConfigKey::GetString;
  using TUConfigKey::SetBool;
  using TUConfigKey::SetInt;
  using TUConfigKey::SetString;

  bool GetString(const std::string& name, std::string& value) override;
  bool GetInt(const std::string& name, std::int32_t& value) override;
  bool GetInt(const std::string& name, std::uint32_t& value) override;
  bool GetBool(const std::string& name, bool& value) override;
  bool SetString(const std::string& name, const char* value) override;
  bool SetInt(const std::string& name, std::int32_t value) override;
  bool SetInt(const std::string& name, std::uint32_t value) override;
  bool SetBool(const std::string& name, bool value) override;

private:
  bool GetNumber(const std::string& name, std::uint32_t& value);
  bool SetNumber(const std::string& name, std::uint32_t value);

  TUMemoryStore& Store;
  bool ReadOnly;
};
