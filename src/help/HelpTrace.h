// A record of the program's help requests, for whoever needs to see them:
// the end-to-end tests, since a help viewer shows nothing they could read.
// Each request still goes to the help system; one line per request is
// appended to a file: the command, the context number, the address and
// whether the help system took it ("context 24332 vel32.chm::/file_open.htm ok").
#pragma once

#include <string>

#include "help/HelpDesk.h"

// The environment variable that names the record's file; without it the
// program keeps no record.
extern const char HelpTraceVariable[];  // "VEL_HELP_TRACE"

class THelpTrace : public THelpSystem {
public:
  THelpTrace(THelpSystem& system, std::string path, std::string helpFile);

  bool Show(const THelpRequest& request) override;

private:
  THelpSystem& System;
  std::string Path;
  std::string HelpFile;
};
