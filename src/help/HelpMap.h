// The program's side of its help file: vel32.chm beside vel32.exe, and the
// topic that answers each context number. HTML Help opens a topic by an
// address of the form "vel32.chm::/topic.htm".
#pragma once

#include <string>
#include <vector>

// The help file's name.
extern const char HelpFileName[];  // "vel32.chm"

// The Reference: automation and the settings.
constexpr unsigned HelpReferenceContext = 2001;

// Topics that the Help menu opens by name rather than by number.
extern const char HelpContentsTopic[];  // "contents.htm"
extern const char HelpUsingTopic[];     // "using_help.htm", help on help

struct THelpContext {
  unsigned Context;
  const char* Topic;
};
// The whole context map, in the order of its table.
const std::vector<THelpContext>& HelpContexts();

// The topic of a context number; empty when the number has none.
std::string HelpTopic(unsigned context);

// The help file beside a program: the program's path with its file name
// replaced. A path without a folder gives the bare name.
std::string HelpFileBeside(const std::string& programPath);

// The address of a topic inside a help file.
std::string HelpTopicUrl(const std::string& helpFile, const std::string& topic);
// The address of a context number's topic; a number without a topic opens
// the contents rather than nothing.
std::string HelpContextUrl(const std::string& helpFile, unsigned context);
