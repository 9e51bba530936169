// The registry's classes for the file association: read as the user sees
// them, written to the user's own classes (HKCU\Software\Classes) only.
#pragma once

#include <string>

#include "app/FileAssociation.h"

class TClassesRegistry : public TClassesStore {
public:
  bool ReadDefault(const std::string& key, std::string& value) override;
  bool WriteDefault(const std::string& key, const std::string& value) override;
};

// The program's own path (GetModuleFileName); empty when it does not fit
// the system's path limit.
std::string RunningProgramPath();

// Whether two paths name the same existing file, however they are spelt
// (case, short names, links); false when either cannot be opened.
bool SameFile(const std::string& one, const std::string& other);

// Whether the program at programPath is the one that Setup installed for
// the current user: the folder in the uninstall entry under HKCU holds it.
bool InstalledForUser(const std::string& programPath);

// The association at start: written when the user asked for it (the option
// -r), or kept up to date by the copy installed for this user. Any other
// copy (unpacked from the zip, or installed for all users, whose keys Setup
// wrote for the whole machine) leaves the user's association as it is.
// Failures are ignored. The shell is told when a key was written, so that
// it shows the new commands.
void AssociateProgramFileType(bool asked);
