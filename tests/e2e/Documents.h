// The documents the tests open, written at test time so that each test
// starts from known bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

using TNoteList = std::vector<std::pair<std::string, std::string>>;  // title, text

// Three notes stored out of title order: the program must sort them.
const TNoteList& ThreeNotes();
// ThreeNotes in the order the list shows them (the user locale's collation,
// which puts "meeting notes" between "Birthdays" and "Shopping list").
const TNoteList& ThreeNotesInTitleOrder();

// A native file holding the notes in the given order, not encrypted.
std::string NativeImage(const TNoteList& notes);
// NativeImage with the checksum of the second note wrong.
std::string DamagedImage(const TNoteList& notes);
// The notes written by the program's own writer, encrypted under `password`
// at the compatible level, or sealed (the strong level).
bool WriteEncrypted(const std::string& path, const TNoteList& notes, const std::string& password);
bool WriteSealed(const std::string& path, const TNoteList& notes, const std::string& password);

// What the program saved, read back with its own reader: the notes in file
// order, whether the file was encrypted, and the reader's status (0 for
// success). `password` answers the password question of an encrypted file.
struct TSavedDocument {
  int Status = -1;
  bool Encrypted = false;
  bool Sealed = false;  // at the strong level
  std::string DocTitle;
  TNoteList Notes;
};
TSavedDocument ReadSaved(const std::string& path, const std::string& password = "");

}  // namespace e2e
