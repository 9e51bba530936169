// The header and footer lines: a template with ampersand codes, split into
// its left, centre and right parts ("&l", "&c", "&r") and expanded page by
// page ("&p" the page number, "&f" the document's name, ...).
#pragma once

#include <string>

struct TBorderParts {
  std::string Left;
  std::string Centre;
  std::string Right;
};

// Text before "&l" is dropped; a part whose end would lie before its start
// runs to the end of the template.
TBorderParts SplitBorderText(const std::string& setting);

// What the codes stand for, fixed when the printout is set up.
struct TBorderFields {
  std::string ShortDate;  // &d
  std::string LongDate;   // &D
  std::string Time;       // &t, without seconds
  std::string Title;      // &f, the document's file title
  std::string Path;       // &F, the full path; the title when there is none
  std::string DocTitle;   // &T, the document's own descriptive title
};

// "&p" gives the page number; "&" before any other character gives that
// character ("&&" one ampersand); a lone "&" at the end is dropped.
std::string ExpandBorderText(const std::string& part, int page, const TBorderFields& fields);
