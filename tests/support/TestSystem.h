// What the tests ask of the operating system beyond the program's own
// layer, one file per system like src/sys/.
#pragma once

// Sets an environment variable of this process; null removes it.
void SetEnvironment(const char* name, const char* value);

// Whether file permissions stop this process: not for root on POSIX.
bool PermissionsApply();
