// The built help file read back: vel32.chm, made beside the program by the
// build, is taken apart with extract_chmLib (Debian's libchm-bin), and every
// context number the program can ask for must find a real topic in it.
#include "help/HelpMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The text a reader sees: the body without its tags, blanks run together.
std::string BodyText(const std::string& html) {
  const std::size_t body = html.find("<body");
  std::string text = std::regex_replace(html.substr(body == std::string::npos ? 0 : body),
                                        std::regex("<[^>]*>"), " ");
  text = std::regex_replace(text, std::regex("\\s+"), " ");
  return text == " " ? std::string() : text;
}

std::string TitleOf(const std::string& html) {
  std::smatch match;
  const std::regex title("<title>([^<]*)</title>");
  return std::regex_search(html, match, title) ? std::string(match[1]) : std::string();
}

// The files that the links of a topic lead to, without their anchors.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1]);
  }
  return found;
}
std::set<std::string> LinkTargets(const std::string& html) {
  return Matches(html, std::regex("href=\"([^\"#:]+)(#[^\"]*)?\""));
}
// The topics of a table of contents or an index.
std::set<std::string> SitemapTargets(const std::string& sitemap) {
  return Matches(sitemap, std::regex("<param name=\"Local\" value=\"([^\"#]+)"));
}

class HelpFile : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string chm = "../src/vel32.chm";
    ASSERT_TRUE(fs::exists(chm)) << "the build makes " << chm;
    const std::string command = "extract_chmLib '" + chm + "' '" + Dir.Path() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& entry : fs::directory_iterator(Dir.Path())) {
      if (entry.path().extension() == ".htm") Topics.insert(entry.path().filename().string());
    }
  }

  std::string Read(const std::string& name) { return ReadBytes(Dir.File(name)); }

  TestDir Dir{"helpfile"};
  std::set<std::string> Topics;  // the .htm files inside the help file
};

}  // namespace

TEST_F(HelpFile, EveryContextNumberOpensATopicWithText) {
  for (const THelpContext& entry : HelpContexts()) {
    ASSERT_TRUE(Topics.count(entry.Topic)) << entry.Context << ": " << entry.Topic << " missing";
    const std::string html = Read(entry.Topic);
    EXPECT_FALSE(TitleOf(html).empty()) << entry.Topic << " has no title";
    // More than a heading: at least a few sentences for the reader.
    EXPECT_GE(BodyText(html).size(), 200u) << entry.Topic << " is all but empty";
  }
  EXPECT_TRUE(Topics.count(HelpContentsTopic));
  EXPECT_TRUE(Topics.count(HelpUsingTopic));
}

TEST_F(HelpFile, EveryTopicHasTextAndItsLinksLeadToTopics) {
  ASSERT_GT(Topics.size(), 40u);
  for (const std::string& topic : Topics) {
    const std::string html = Read(topic);
    EXPECT_FALSE(TitleOf(html).empty()) << topic << " has no title";
    EXPECT_GE(BodyText(html).size(), 200u) << topic << " is all but empty";
    for (const std::string& target : LinkTargets(html)) {
      EXPECT_TRUE(fs::exists(Dir.File(target))) << topic << " links to " << target;
    }
  }
}

TEST_F(HelpFile, ContentsAndIndexReachEveryTopic) {
  const std::set<std::string> contents = SitemapTargets(Read("vel32.hhc"));
  const std::set<std::string> index = SitemapTargets(Read("vel32.hhk"));
  for (const std::string& target : contents) {
    EXPECT_TRUE(Topics.count(target)) << "the contents name " << target;
  }
  for (const std::string& target : index) {
    EXPECT_TRUE(Topics.count(target)) << "the index names " << target;
  }
  for (const std::string& topic : Topics) {
    EXPECT_TRUE(contents.count(topic)) << topic << " is missing from the contents";
  }
}
