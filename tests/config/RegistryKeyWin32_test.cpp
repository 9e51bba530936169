/*
 * Runs the registry key class against the real HKEY_CURRENT_USER. Raw helpers call the Windows API
 * directly, so stored types and bytes are checked without relying on the class under test. The
 * fixture clears one test root before and after each test, so two runs at once under the same
 * account would disturb each other. The last test works on the program's own keys and therefore
 * sets their values aside first and puts them back.
 */
#include "config/win32/RegistryKey.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SavedSettings.h"
#include "config/UserConfig.h"
#include "resources/Strings.h"

namespace {

// Everything these tests write lives below this key and goes with it.
const std::string TestRoot = "Software\\Fenmoor\\Vel-Tests";

// Any failure to open counts as missing, not only an absent key.
bool KeyExists(const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

void DeleteKey(const std::string& path) {
  // Results are ignored because the key is often absent, as on a first run. The second call
  // removes the key itself should it still be there.
  RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

// Writes a raw value, the way another program or an older release could have.
void PutRaw(const std::string& path, const std::string& name, DWORD type, const void* data,
            DWORD size) {
  HKEY key;
  // Creates the key with any missing parents, or opens the one already there. A failing ASSERT
  // here leaves only this helper; the calling test carries on with the failure recorded.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void PutText(const std::string& path, const std::string& name, const std::string& text) {
  // The size includes the terminator, as REG_SZ expects: "abc" is stored as 4 bytes.
  PutRaw(path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void PutDword(const std::string& path, const std::string& name, DWORD value) {
  PutRaw(path, name, REG_DWORD, &value, sizeof value);
}

// Present stays false when either the key or the value is missing. Data holds the exact bytes,
// including a string's terminator.
struct RawValue {
  bool Present = false;
  DWORD Type = 0;
  std::string Data;
};

RawValue GetRaw(const std::string& path, const std::string& name) {
  RawValue value;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return value;
  char buffer[1024];
  // Goes in as the room available and comes back as the bytes stored. A value larger than the
  // buffer makes the query fail and is reported as not present.
  DWORD size = sizeof buffer;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &value.Type, reinterpret_cast<BYTE*>(buffer),
                       &size) == ERROR_SUCCESS) {
    value.Present = true;
    // Copies by size rather than up to the first zero, so terminators and binary data can be
    // compared.
    value.Data.assign(buffer, size);
  }
  RegCloseKey(key);
  return value;
}

// Parent keys a test had to create, removed again afterwards when empty.
class CreatedParents {
public:
  explicit CreatedParents(const std::string& path) {
    // Visits each prefix that ends before a backslash. For "Software\Fenmoor\Vel-Tests" these are
    // "Software" and "Software\Fenmoor"; the full path itself is left to whoever created it.
    for (std::size_t end = path.find('\\'); end != std::string::npos;
         end = path.find('\\', end + 1)) {
      const std::string parent = path.substr(0, end);
      if (!KeyExists(parent)) Missing.insert(Missing.begin(), parent);
    }
  }
  ~CreatedParents() {
    // RegDeleteKeyA refuses a key that has sub-keys, so a parent that something else has begun to
    // use stays. For the same reason the deepest must go first.
    for (const std::string& parent : Missing) RegDeleteKeyA(HKEY_CURRENT_USER, parent.c_str());
  }

private:
  std::vector<std::string> Missing;  // deepest first
};

// The four bytes in memory order, which is how GetRaw returns a REG_DWORD; 2 becomes 02 00 00 00.
std::string Dword(DWORD value) {
  return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Also keeps the settings records, which loading the settings changes.
class RegistryKeyTest : public SettingsTest {
protected:
  RegistryKeyTest() { DeleteKey(TestRoot); }
  // The body runs before the members are destroyed, so the test root is gone by the time Parents
  // tries to remove the keys above it.
  ~RegistryKeyTest() override { DeleteKey(TestRoot); }

  // Initialised before the constructor body and before any test writes, so it records which
  // parents were really missing.
  CreatedParents Parents{TestRoot};

  const std::string Path = TestRoot + "\\Store";
  const std::string Current = TestRoot + "\\Current\\1.0";
  const std::string Legacy = TestRoot + "\\Legacy\\1.0";
};

}  // namespace

TEST_F(RegistryKeyTest, ReadOnlyOpenOfMissingKeyIsInvalidAndCreatesNothing) {
  TURegistryKey key(HKEY_CURRENT_USER, Path, true);
  EXPECT_FALSE(key.IsValid());
  // A getter that fails must leave its output as it was; callers can preset a default and ignore
  // the result.
  std::string text = "kept";
  EXPECT_FALSE(key.GetString("Any", text));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(key.SetString("Any", "value"));
  EXPECT_FALSE(KeyExists(Path));
}

TEST_F(RegistryKeyTest, WritableOpenCreatesTheKey) {
  {
    // The block closes the writing handle before the key is looked at and opened again.
    TURegistryKey key(HKEY_CURRENT_USER, Path, false);
    EXPECT_TRUE(key.IsValid());
    EXPECT_TRUE(key.SetInt("Number", 7));
  }
  EXPECT_TRUE(KeyExists(Path));
  TURegistryKey reader(HKEY_CURRENT_USER, Path, true);
  ASSERT_TRUE(reader.IsValid());
  std::int32_t number = 0;
  EXPECT_TRUE(reader.GetInt("Number", number));
  EXPECT_EQ(number, 7);
  // Opened for reading only, the key refuses writes.
  EXPECT_FALSE(reader.SetInt("Number", 8));
}

TEST_F(RegistryKeyTest, GettersAcceptOnlyTheExpectedStoredType) {
  // 255 characters is the longest string that can be read; one more is refused outright, not cut.
  // The sizes 256 and 257 in the table include the terminator.
  const std::string longest(255, 'y');
  const std::string tooLong(256, 'x');
  const DWORD two = 2;
  const DWORD zero = 0;
  const char expandable[] = "%TEMP%\\x";
  const char unterminated[] = {'a', 'b', 'c'};
  const char binary[] = {1, 0, 0, 0};
  const char shortDword[] = {5, 0};
  // Data and Size go to the registry unchanged, so a row can store forms the setters would not
  // write, such as a string without terminator or a two-byte REG_DWORD. ReadsInt also gives the
  // expected answer for the unsigned and boolean getters.
  struct Case {
    const char* Name;
    DWORD Type;
    const void* Data;
    DWORD Size;
    bool ReadsString;
    const char* Text;
    bool ReadsInt;
    std::int32_t Number;
  };
  const std::vector<Case> cases = {
      {"string", REG_SZ, "abc", 4, true, "abc", false, 0},
      {"empty string", REG_SZ, "", 1, true, "", false, 0},
      {"string without terminator", REG_SZ, unterminated, 3, true, "abc", false, 0},
      {"255 characters", REG_SZ, longest.c_str(), 256, true, longest.c_str(), false, 0},
      {"256 characters", REG_SZ, tooLong.c_str(), 257, false, "", false, 0},
      {"expandable string", REG_EXPAND_SZ, expandable, sizeof expandable, false, "", false, 0},
      {"integer stored as string", REG_SZ, "15", 3, true, "15", false, 0},
      {"integer", REG_DWORD, &two, 4, false, "", true, 2},
      {"zero", REG_DWORD, &zero, 4, false, "", true, 0},
      {"binary of four bytes", REG_BINARY, binary, 4, false, "", false, 0},
      {"short dword", REG_DWORD, shortDword, 2, false, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Rows reuse one value name, each overwriting the type and data of the row before.
    PutRaw(Path, "Value", c.Type, c.Data, c.Size);
    TURegistryKey key(HKEY_CURRENT_USER, Path, true);
    ASSERT_TRUE(key.IsValid());

    std::string text = "kept";
    EXPECT_EQ(key.GetString("Value", text), c.ReadsString);
    EXPECT_EQ(text, c.ReadsString ? c.Text : "kept");

    // The presets -5, 99 and true tell an untouched output from one that was read. With true as
    // the preset, the "zero" row shows that a stored 0 really turns the flag off.
    std::int32_t number = -5;
    EXPECT_EQ(key.GetInt("Value", number), c.ReadsInt);
    EXPECT_EQ(number, c.ReadsInt ? c.Number : -5);
    std::uint32_t unsignedNumber = 99;
    EXPECT_EQ(key.GetInt("Value", unsignedNumber), c.ReadsInt);
    bool flag = true;
    EXPECT_EQ(key.GetBool("Value", flag), c.ReadsInt);
    EXPECT_EQ(flag, c.ReadsInt ? c.Number != 0 : true);
  }
}

TEST_F(RegistryKeyTest, SettersWriteTheStoredForms) {
  {
    TURegistryKey key(HKEY_CURRENT_USER, Path, false);
    ASSERT_TRUE(key.IsValid());
    EXPECT_TRUE(key.SetString("Text", "abc"));
    EXPECT_TRUE(key.SetString("Object", std::string("x y")));
    EXPECT_TRUE(key.SetInt("Signed", -2));
    // Too large for a signed 32-bit integer; the bits must be stored unchanged.
    EXPECT_TRUE(key.SetInt("Unsigned", 4000000000u));
    EXPECT_TRUE(key.SetBool("Yes", true));
    EXPECT_TRUE(key.SetBool("No", false));
    EXPECT_TRUE(key.SetRect(IDS_KEY_SIZE, URect{50, 50, 500, 450}));
    EXPECT_TRUE(key.SetFont(IDS_KEY_PRINT_TITLE_FONT, UFont("Arial", 240, UFont::Bold)));
    // A font that is not set is refused, and the check after the loop confirms that no value was
    // created for it.
    EXPECT_FALSE(key.SetFont(IDS_KEY_EDIT_TEXT_FONT, UFont()));
  }
  // The explicit lengths take in the literal's terminator: "50 50 500 450" has 13 characters and
  // is stored as 14 bytes.
  const struct {
    const char* Name;
    DWORD Type;
    std::string Data;
  } expected[] = {
      {"Text", REG_SZ, std::string("abc", 4)},
      {"Object", REG_SZ, std::string("x y", 4)},
      {"Signed", REG_DWORD, Dword(0xFFFFFFFEu)},
      {"Unsigned", REG_DWORD, Dword(4000000000u)},
      {"Yes", REG_DWORD, Dword(1)},
      {"No", REG_DWORD, Dword(0)},
      {"Size", REG_SZ, std::string("50 50 500 450", 14)},
      {"Print-Title-Font", REG_SZ, std::string("Arial,240,B", 12)},
  };
  for (const auto& value : expected) {
    SCOPED_TRACE(value.Name);
    const RawValue raw = GetRaw(Path, value.Name);
    ASSERT_TRUE(raw.Present);
    EXPECT_EQ(raw.Type, value.Type);
    EXPECT_EQ(raw.Data, value.Data);
  }
  EXPECT_FALSE(GetRaw(Path, "Edit-Text-Font").Present);
}

TEST_F(RegistryKeyTest, BooleanStoredAsTwoReadsTrueAndIsWrittenBackAsOne) {
  PutDword(Path, "Flag", 2);
  TURegistryKey key(HKEY_CURRENT_USER, Path, false);
  bool flag = false;
  ASSERT_TRUE(key.GetBool("Flag", flag));
  EXPECT_TRUE(flag);
  // Only the truth of the value survives reading, so the original 2 cannot be written back and
  // becomes 1.
  ASSERT_TRUE(key.SetBool("Flag", flag));
  EXPECT_EQ(GetRaw(Path, "Flag").Data, Dword(1));
}

TEST_F(RegistryKeyTest, OpenConfigKeyFallsBackToTheLegacyKeyOnlyWhileTheCurrentIsMissing) {
  const struct {
    const char* Name;
    bool CurrentExists;
    bool LegacyExists;
    bool ReadOnly;
    bool Valid;
    const char* Reads;  // the value "Where" seen through the key
  } cases[] = {
      {"neither, reading", false, false, true, false, "<none>"},
      {"only legacy, reading", false, true, true, true, "legacy"},
      {"only current, reading", true, false, true, true, "current"},
      {"both, reading", true, true, true, true, "current"},
      {"neither, writing", false, false, false, true, "<none>"},
      {"only legacy, writing", false, true, false, true, "<none>"},
      {"both, writing", true, true, false, true, "current"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row needs a clean root, since the writing rows create the current key.
    DeleteKey(TestRoot);
    if (c.CurrentExists) PutText(Current, "Where", "current");
    if (c.LegacyExists) PutText(Legacy, "Where", "legacy");

    {
      std::unique_ptr<TURegistryKey> key = OpenConfigKey(Current, Legacy, c.ReadOnly);
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key->IsValid(), c.Valid);
      std::string where = "<none>";
      key->GetString("Where", where);
      EXPECT_EQ(where, c.Reads);
      if (!c.ReadOnly) {
        EXPECT_TRUE(key->SetString("Written", "yes"));
      }
    }
    // Reading creates nothing; writing goes to the current key only.
    EXPECT_EQ(KeyExists(Current), c.CurrentExists || !c.ReadOnly);
    EXPECT_EQ(KeyExists(Legacy), c.LegacyExists);
    if (c.LegacyExists) {
      EXPECT_EQ(GetRaw(Legacy, "Where").Data, std::string("legacy", 7));
      EXPECT_FALSE(GetRaw(Legacy, "Written").Present);
    }
  }
}

TEST_F(RegistryKeyTest, LegacySettingsMoveToTheCurrentKeyOnFirstSave) {
  // Puts the test's two paths in place of the program's own, so loading and saving run through the
  // real fallback.
  const TConfigKeyOpener opener = [this](bool readOnly) -> std::unique_ptr<TUConfigKey> {
    return OpenConfigKey(Current, Legacy, readOnly);
  };
  PutText(Legacy, "Size", "1 2 301 402");
  PutDword(Legacy, "Columns", 3);
  PutText(Legacy, "Header", "&t");
  PutText(Legacy, "Print-Text-Font", "Georgia,220,I");
  // With no current key, the values come from the legacy one and wait in the global settings
  // records; opening for reading must not create the current key.
  LoadSettings(opener, false);
  EXPECT_EQ(MainWindowRect, (URect{1, 2, 301, 402}));
  EXPECT_EQ(PrinterConfig.Columns, 3);
  EXPECT_FALSE(KeyExists(Current));

  // The move happens here: saving writes the records, filled from the legacy key, to the current
  // key.
  SaveSettings(opener);
  EXPECT_EQ(GetRaw(Current, "Size").Data, std::string("1 2 301 402", 12));
  EXPECT_EQ(GetRaw(Current, "Columns").Data, Dword(3));
  EXPECT_EQ(GetRaw(Current, "Header").Data, std::string("&t", 3));
  EXPECT_EQ(GetRaw(Current, "Print-Text-Font").Data, std::string("Georgia,220,I", 14));

  // From now on the current key wins, whatever the legacy one says.
  PutDword(Legacy, "Columns", 5);
  LoadSettings(opener, false);
  EXPECT_EQ(PrinterConfig.Columns, 3);
  EXPECT_EQ(GetRaw(Legacy, "Columns").Data, Dword(5));
  // Saving stores margins too, so their absence here shows that the save did not reach the legacy
  // key.
  EXPECT_FALSE(GetRaw(Legacy, "Margins").Present);
}

namespace {

// A key's values kept aside and put back, so that a test may use the
// program's real keys without losing what a user or another run stored.
class SavedKey {
public:
  explicit SavedKey(const std::string& path) : Path(path) {
    HKEY key;
    // Existed stays false, which tells the destructor to delete whatever the test created and
    // restore nothing.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    Existed = true;
    DWORD subKeys = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
    HasSubKeys = subKeys != 0;
    // Each value takes two calls: the first, without a data buffer, yields the data size, and the
    // second fetches the data. The loop ends at the first index that cannot be read.
    for (DWORD index = 0;; ++index) {
      char name[16384];
      DWORD nameSize = sizeof name;
      DWORD type = 0;
      DWORD dataSize = 0;
      if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, nullptr, &dataSize) !=
          ERROR_SUCCESS)
        break;
      // With a size of 0, &data[0] is still valid, as it points at the string's own terminator.
      std::string data(dataSize, '\0');
      // The first call replaced the buffer size with the length of the name, without room for a
      // terminator, so it must be set again.
      nameSize = sizeof name;
      if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type,
                        reinterpret_cast<BYTE*>(&data[0]), &dataSize) != ERROR_SUCCESS)
        break;
      data.resize(dataSize);
      Values.push_back({std::string(name, nameSize), type, data});
    }
    RegCloseKey(key);
  }
  ~SavedKey() {
    if (HasSubKeys) return;  // never touched
    // Clears what the test wrote before the old values return; otherwise names that were not there
    // before would remain.
    DeleteKey(Path);
    if (!Existed) return;
    for (const Value& value : Values) {
      PutRaw(Path, value.Name, value.Type, value.Data.data(),
             static_cast<DWORD>(value.Data.size()));
    }
  }
  // A key with sub-keys is not ours to put back; tests leave it alone.
  bool CanRestore() const { return !HasSubKeys; }

private:
  struct Value {
    std::string Name;
    DWORD Type;
    std::string Data;
  };
  std::string Path;
  bool Existed = false;
  bool HasSubKeys = false;
  std::vector<Value> Values;
};

}  // namespace

TEST(RegistryKeyRealTest, ProgramKeysAreTheReleasesKeys) {
  EXPECT_STREQ(ConfigKeyPath, "Software\\Fenmoor\\Vel\\1.0");
  EXPECT_STREQ(LegacyConfigKeyPath, "Software\\Kestrow\\Vel\\1.0");

  // Declaration order matters. Destruction runs backwards, so the saved keys are put back first
  // and only then are the created parents tried, which fails for any that hold a restored key.
  CreatedParents currentParents(ConfigKeyPath);
  CreatedParents legacyParents(LegacyConfigKeyPath);
  SavedKey current(ConfigKeyPath);
  SavedKey legacy(LegacyConfigKeyPath);
  // Must come before the first DeleteKey, which would take the sub-keys with it, and SavedKey
  // keeps only values.
  if (!current.CanRestore() || !legacy.CanRestore()) GTEST_SKIP() << "keys with sub-keys";
  DeleteKey(ConfigKeyPath);
  DeleteKey(LegacyConfigKeyPath);

  EXPECT_FALSE(OpenConfigKey(true)->IsValid());
  EXPECT_FALSE(KeyExists(ConfigKeyPath));

  PutText(LegacyConfigKeyPath, "Footer", "old");
  std::string footer;
  // The key returned here is a temporary, closed at the end of the statement, so each step opens
  // the registry afresh and chooses between the two keys again.
  EXPECT_TRUE(OpenConfigKey(true)->GetString("Footer", footer));
  EXPECT_EQ(footer, "old");

  EXPECT_TRUE(OpenConfigKey(false)->SetString("Footer", "new"));
  EXPECT_TRUE(OpenConfigKey(true)->GetString("Footer", footer));
  EXPECT_EQ(footer, "new");
  EXPECT_EQ(GetRaw(LegacyConfigKeyPath, "Footer").Data, std::string("old", 4));
}
