/*
 * Checks how a help context number becomes the address of a page: HelpTopic gives the topic name,
 * and HelpContextUrl joins it to the help file's name with "::/" between. It also checks the table
 * of contexts and the way the help file's path is made from the program's path.
 */
#include "help/HelpMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resources/resource.h"

namespace {

TEST(HelpMap, AddressesATopicInsideTheHelpFile) {
  const std::string file = "C:\\Program Files\\Vel\\vel32.chm";
  EXPECT_EQ(HelpContextUrl(file, CM_FILE_OPEN), file + "::/file_open.htm");
  EXPECT_EQ(HelpContextUrl(file, HelpReferenceContext), file + "::/reference.htm");
  EXPECT_EQ(HelpTopicUrl("vel32.chm", HelpUsingTopic), "vel32.chm::/using_help.htm");
}

TEST(HelpMap, NumbersWithoutATopicOpenTheContents) {
  // The start-up command is the program's own and never asked about.
  for (unsigned context : {0u, unsigned(CM_STARTUP_OPEN), 99999u}) {
    // HelpTopic answers an unknown number with an empty string, while HelpContextUrl turns the
    // same number into the contents page.
    EXPECT_EQ(HelpTopic(context), "") << context;
    EXPECT_EQ(HelpContextUrl("vel32.chm", context), "vel32.chm::/contents.htm") << context;
  }
}

TEST(HelpMap, HelpMenuCommandsAnswerWithTheirOwnTopics) {
  EXPECT_EQ(HelpTopic(CM_HELP_CONTENTS), HelpContentsTopic);
  EXPECT_EQ(HelpTopic(CM_HELP_USING), HelpUsingTopic);
  EXPECT_EQ(HelpTopic(CM_HELP_REFERENCE), HelpTopic(HelpReferenceContext));
}

TEST(HelpMap, EachNumberHasOneTopicWithAPlainName) {
  std::set<unsigned> seen;
  for (const THelpContext& entry : HelpContexts()) {
    // insert(...).second is false when the number is already in the set, which is how a repeated
    // entry shows.
    EXPECT_TRUE(seen.insert(entry.Context).second) << entry.Context << " twice";
    // The name goes into an address as it is: no folder, space or anchor.
    const std::string topic = entry.Topic;
    EXPECT_EQ(topic.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_."), std::string::npos)
        << entry.Context << ": " << topic;
    // Stops the test before the substr below: with fewer than four characters, size() - 4 would
    // wrap round to a huge position and substr would throw.
    ASSERT_GT(topic.size(), 4u) << entry.Context;
    EXPECT_EQ(topic.substr(topic.size() - 4), ".htm") << entry.Context;
  }
}

TEST(HelpMap, HelpFileLiesBesideTheProgram) {
  const struct {
    const char* Program;
    const char* Help;
  } cases[] = {
      {"C:\\Program Files\\Vel\\vel32.exe", "C:\\Program Files\\Vel\\vel32.chm"},
      {"\\\\server\\tools\\VEL32.EXE", "\\\\server\\tools\\vel32.chm"},
      {"D:vel32.exe", "D:vel32.chm"},
      {"vel32.exe", "vel32.chm"},
      {"/opt/vel/vel32.exe", "/opt/vel/vel32.chm"},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpFileBeside(c.Program), c.Help) << c.Program;
}

}  // namespace
