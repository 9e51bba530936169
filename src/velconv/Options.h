// velconv's command line as the commands see it.
#pragma once

#include <string>
#include <vector>

#include "files/VelFile.h"
#include "model/Encryption.h"

// Exit status of find and replace when nothing matched.
constexpr int ExitNoMatch = 11;

struct TOptions {
  std::string Command;
  // The file names and, for find and replace, the pattern and the new text.
  std::vector<std::string> Files;
  bool HasFormat = false;
  TVelFormat Format = TVelFormat::Native;
  bool Encrypt = false;
  TEncryptionLevel EncryptLevel = TEncryptionLevel::Strong;
  bool PasswordFromStdin = false;
  bool NewPasswordFromStdin = false;
  bool Help = false;
  bool Regex = false;
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool DryRun = false;
};
