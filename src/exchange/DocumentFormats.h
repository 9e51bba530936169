// Every format a document can have, in one table: the native one, Cardfile,
// CSV and plain text, in the order in which ReadAny tries their readers on a
// file its own format's reader declines (CSV reads any file, so it is read
// only when asked for). The application gives it to the document manager;
// the tools read and write through it as well.
#pragma once

#include "files/FormatTable.h"

const TFormatTable& DocumentFormats();
