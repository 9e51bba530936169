// The association of the native file type with the program, written at every
// start: the class "Vel.Document" with its open and print commands, and
// ".vel" pointing to it unless another program already has the extension.
#pragma once

#include <string>
#include <vector>

// Where keys of the registry's classes are written: the classes root, or
// the user's own classes (HKCU\Software\Classes) when the classes root
// refuses a user without the rights to change it.
enum class TClassesScope { Root, User };

class TClassesStore {
public:
  virtual ~TClassesStore() = default;
  // The default value of a key as the classes root shows it; false when the
  // key or its value is missing or cannot be read.
  virtual bool ReadDefault(const std::string& key, std::string& value) = 0;
  enum class TWriteResult { Written, Denied, Failed };
  // Sets the default value of a key, made when missing.
  virtual TWriteResult WriteDefault(TClassesScope scope, const std::string& key,
                                    const std::string& value) = 0;
};

struct TAssociationKey {
  std::string Key;
  std::string Value;
  // Written only when the key has no value yet, so that another program's
  // association stays.
  bool OnlyWhenUnset = false;
};

// The keys for the program at programPath. The program's path is quoted, so
// that a path with spaces cannot be read as another program's.
std::vector<TAssociationKey> FileAssociationKeys(const std::string& programPath);

// Writes the keys that do not already hold their values; false when none
// had to be written. Once the classes root refuses, the rest go to the
// user's classes; any other failure is passed over. An empty path (the
// program's own path unknown) writes nothing.
bool AssociateFileType(TClassesStore& store, const std::string& programPath);
