// The built help file read back: vel32.chm, made beside the program by the
// build, is taken apart with extract_chmLib (Debian's libchm-bin), and every
// context number the program can ask for must find a real topic in it, and
// every message the program can show must have its entry in "Messages".
#include "help/HelpMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Validator.h"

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

namespace {

struct TStringEntry {
  const char* Symbol;
  const char* Text;
};

const TStringEntry StringTable[] = {
#define VEL_STRING(id, symbol, text) {#symbol, text},
#include "resources/strings.def"
#undef VEL_STRING
};

// Entries that are no message: hints, progress labels, setting names, the
// preview's page field and job title, the status bar's indicator.
bool IsMessage(const std::string& symbol) {
  for (const char* prefix :
       {"IDS_HINT_", "IDS_PROGRESS_", "IDS_KEY_", "IDS_PREVIEW_", "IDS_INDICATOR_"}) {
    if (symbol.rfind(prefix, 0) == 0) return false;
  }
  return true;
}

// A message as a pattern that its entry in the help matches: its first
// paragraph, the part a box leads with; an insert (%1 or a printf field)
// stands for whatever the help puts there ("...", "COM1", "3"), and a line
// break for a blank, after a full stop where the help makes a sentence.
std::regex MessagePattern(const std::string& message) {
  const std::string lead = message.substr(0, message.find("\n\n"));
  std::string pattern;
  for (std::size_t i = 0; i < lead.size(); ++i) {
    const char c = lead[i];
    if (c == '%' && i + 1 < lead.size() && std::strchr("123uds", lead[i + 1])) {
      pattern += ".*";
      ++i;
    } else if (c == '\n') {
      pattern += "[.:]? ";
    } else if (std::strchr("\\^$.|?*+()[]{}", c)) {
      pattern += std::string("\\") + c;
    } else {
      pattern += c;
    }
  }
  return std::regex(pattern);
}

// The first cell of each row of the page's tables, as a reader sees it.
std::vector<std::string> MessageCells(const std::string& html) {
  std::vector<std::string> cells;
  const std::regex cell("<tr><td>(.*?)</td>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), cell); it != std::sregex_iterator();
       ++it) {
    std::string text = std::regex_replace(std::string((*it)[1]), std::regex("<[^>]*>"), " ");
    text = std::regex_replace(text, std::regex("&amp;"), "&");
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    cells.push_back(text);
  }
  return cells;
}

}  // namespace

TEST_F(HelpFile, EveryMessageHasItsEntryInMessages) {
  const std::vector<std::string> cells = MessageCells(Read("messages.htm"));
  ASSERT_GT(cells.size(), 20u);
  std::vector<std::pair<std::string, std::string>> messages;
  for (const TStringEntry& entry : StringTable) {
    if (IsMessage(entry.Symbol)) messages.emplace_back(entry.Symbol, entry.Text);
  }
  // The dialogs' field checks speak for themselves; a range's bounds are
  // inserts like any other.
  messages.emplace_back("a filter's", TFilterValidator("0").ErrorMessage());
  messages.emplace_back("a range's", std::regex_replace(TRangeValidator(1, 12).ErrorMessage(),
                                                        std::regex("[0-9]+"), "%1"));
  for (const auto& [source, text] : messages) {
    const std::regex pattern = MessagePattern(text);
    const bool found = std::any_of(cells.begin(), cells.end(), [&](const std::string& cell) {
      return std::regex_search(cell, pattern);
    });
    EXPECT_TRUE(found) << source << ": \"" << Visible(text) << "\" has no entry in messages.htm";
  }
}

// The help quotes the captions the program shows.
TEST_F(HelpFile, TheInputDialogIsNamedByItsCaptions) {
  const std::string text = BodyText(Read("input_dialog.htm"));
  for (const char* caption : {"\"Add Note\"", "\"Rename Note\"", "\"Goto Note\""}) {
    EXPECT_NE(text.find(caption), std::string::npos) << caption;
  }
  EXPECT_EQ(text.find("Input Requested"), std::string::npos) << "a caption the user never sees";
}
