// What the tests ask of the operating system beyond the program's own
// layer, one file per system like src/sys/.
#pragma once

#include <string>

// Sets an environment variable of this process; null removes it.
void SetEnvironment(const char* name, const char* value);

// Whether file permissions stop this process: not for root on POSIX.
bool PermissionsApply();

// Makes `link` a symbolic link to the file `target` (a path as the link
// stores it); false where the system makes none (Wine's call reports
// success and makes nothing, so the link is looked for afterwards).
bool MakeSymbolicLink(const std::string& target, const std::string& link);
// Whether `path` is a symbolic link itself, not the file it leads to.
bool IsSymbolicLink(const std::string& path);
