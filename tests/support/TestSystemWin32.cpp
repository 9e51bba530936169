/*
 * SetEnvironmentVariableA itself deletes on null; permissions are taken as applying.
 */
#include "TestSystem.h"

#include <windows.h>

void SetEnvironment(const char* name, const char* value) {
  SetEnvironmentVariableA(name, value);
}

bool PermissionsApply() {
  return true;
}
