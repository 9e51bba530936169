/*
 * Finds the topic for a context number in a table built once from HelpContexts.def, and joins file
 * and topic names into HTML Help addresses.
 */
#include "help/HelpMap.h"

#include "sys/Path.h"

const char HelpFileName[] = "vel32.chm";
const char HelpContentsTopic[] = "contents.htm";
const char HelpUsingTopic[] = "using_help.htm";

const std::vector<THelpContext>& HelpContexts() {
  static const std::vector<THelpContext> contexts = {
#define VEL_HELP_CONTEXT(context, topic) {context, topic},
#include "help/HelpContexts.def"
#undef VEL_HELP_CONTEXT
  };
  return contexts;
}

std::string HelpTopic(unsigned context) {
  // A linear search: if a number were listed twice, its first entry would win.
  for (const THelpContext& entry : HelpContexts()) {
    if (entry.Context == context) return entry.Topic;
  }
  return std::string();
}

std::string HelpFileBeside(const std::string& programPath) {
  // No separator is added here; the folder part has to bring its own.
  return sys::FolderPart(programPath) + HelpFileName;
}

std::string HelpTopicUrl(const std::string& helpFile, const std::string& topic) {
  return helpFile + "::/" + topic;
}

std::string HelpContextUrl(const std::string& helpFile, unsigned context) {
  const std::string topic = HelpTopic(context);
  return HelpTopicUrl(helpFile, topic.empty() ? HelpContentsTopic : topic);
}
