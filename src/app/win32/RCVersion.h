// Reads the version information of the program's executable (for the About
// box): the string values of its first translation.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class ProjectRCVersion {
public:
  // The version block of the module's executable file.
  explicit ProjectRCVersion(HMODULE module);
  // The version block of an executable or library file.
  explicit ProjectRCVersion(const std::string& path);
  ProjectRCVersion(const ProjectRCVersion&) = delete;
  ProjectRCVersion& operator=(const ProjectRCVersion&) = delete;

  // False when the file has no version block or no readable translation;
  // every query then fails.
  bool HasBlock() const { return !Block.empty(); }
  // Language in the high half, code page in the low half.
  std::uint32_t Translation() const { return TransBlock; }

  // Each answers whether the value exists and points `value` at its text,
  // which lives as long as this object.
  bool ProductName(const char*& value) const { return Query("ProductName", value); }
  bool ProductVersion(const char*& value) const { return Query("ProductVersion", value); }
  bool CompanyName(const char*& value) const { return Query("CompanyName", value); }
  bool LegalCopyright(const char*& value) const { return Query("LegalCopyright", value); }
  bool SpecialVersion(const char*& value) const { return Query("SpecialVersion", value); }
  bool FileVersion(const char*& value) const { return Query("FileVersion", value); }
  bool FileDescription(const char*& value) const { return Query("FileDescription", value); }

private:
  void Read(const std::string& path);
  bool Query(const char* name, const char*& value) const;

  std::uint32_t TransBlock = 0;
  // Empty: none. Mutable because VerQueryValueA may write the ANSI form of a
  // text into the block's spare room.
  mutable std::vector<char> Block;
};
