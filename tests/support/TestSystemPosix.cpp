/*
 * Wraps single POSIX calls and keeps no state between them.
 */
#include "TestSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

void SetEnvironment(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

bool PermissionsApply() {
  return geteuid() != 0;
}

bool MakeSymbolicLink(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat status {};
  // lstat looks at the link itself, where stat would follow it and report on its target.
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}
