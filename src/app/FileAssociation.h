// The association of the native file type with the program: the class
// "Vel.Document" with its icon and its open and print commands, and ".vel"
// pointing to it unless another program already has the extension. It is
// written to the current user's own classes (HKCU\Software\Classes), where
// the uninstaller of a per-user installation finds it, and only by a copy of
// Vel that Setup installed for this user or that the user asked to: a copy
// run from a stick leaves the user's association alone.
#pragma once

#include <string>
#include <vector>

class TClassesStore {
public:
  virtual ~TClassesStore() = default;
  // The default value of a key of the classes as the user sees them (the
  // user's own over the machine's); false when the key or its value is
  // missing or cannot be read.
  virtual bool ReadDefault(const std::string& key, std::string& value) = 0;
  // Sets the default value of a key of the user's own classes, made when
  // missing; false when it could not be written.
  virtual bool WriteDefault(const std::string& key, const std::string& value) = 0;
};

struct TAssociationKey {
  std::string Key;
  std::string Value;
  // Written only when the key has no value yet, so that another program's
  // association stays.
  bool OnlyWhenUnset = false;
};

// The keys for the program at programPath. The program's path is quoted in
// the commands, so that a path with spaces cannot be read as another
// program's.
std::vector<TAssociationKey> FileAssociationKeys(const std::string& programPath);

// Writes the keys that do not already hold their values; false when none
// was written. A failed write is passed over. An empty path (the program's
// own path unknown) writes nothing.
bool AssociateFileType(TClassesStore& store, const std::string& programPath);
