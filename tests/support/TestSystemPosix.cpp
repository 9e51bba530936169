/*
 * Null unsets the variable; an existing value is overwritten, since setenv gets 1.
 */
#include "TestSystem.h"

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
