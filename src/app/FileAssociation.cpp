/*
 * Turns the program's path into the class, command and extension keys of the file type, and writes
 * through the given store those whose values differ.
 */
#include "app/FileAssociation.h"

namespace {

const char DocumentClass[] = "Vel.Document";

}  // namespace

std::vector<TAssociationKey> FileAssociationKeys(const std::string& programPath) {
  const std::string program = "\"" + programPath + "\"";
  const std::string shell = std::string(DocumentClass) + "\\shell\\";
  // The extension comes last, so the class it names is written first.
  return {
      {DocumentClass, "Vel Document", false},
      {std::string(DocumentClass) + "\\DefaultIcon", programPath + ",0", false},
      {shell + "open\\command", program + " \"%1\"", false},
      {shell + "print\\command", program + " -p \"%1\"", false},
      {".vel", DocumentClass, true},
  };
}

bool AssociateFileType(TClassesStore& store, const std::string& programPath) {
  if (programPath.empty()) return false;
  bool written = false;
  for (const TAssociationKey& key : FileAssociationKeys(programPath)) {
    std::string current;
    const bool present = store.ReadDefault(key.Key, current);
    // A key present with an empty value counts as unset: an empty .vel is written, one naming
    // another class stays, and an outdated open command is replaced.
    if (present && (current == key.Value || (key.OnlyWhenUnset && !current.empty()))) continue;
    if (store.WriteDefault(key.Key, key.Value)) written = true;
  }
  return written;
}
