#include "config/UserConfig.h"

bool IgnoreCrc = false;
