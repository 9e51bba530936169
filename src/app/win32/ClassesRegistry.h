// The registry's classes for the file association: read through the classes
// root, written there or in the user's own classes (HKCU\Software\Classes).
#pragma once

#include "app/FileAssociation.h"

class TClassesRegistry : public TClassesStore {
public:
  bool ReadDefault(const std::string& key, std::string& value) override;
  TWriteResult WriteDefault(TClassesScope scope, const std::string& key,
                            const std::string& value) override;
};

// The program's own path (GetModuleFileName); empty when it does not fit
// the system's path limit.
std::string RunningProgramPath();

// Associates ".vel" with this program at start; failures are ignored. The
// shell is told when a key was written, so that it shows the new commands.
void AssociateProgramFileType();
