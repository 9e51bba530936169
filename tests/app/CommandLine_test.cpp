#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "sys/Path.h"
#include "sys/SysFiles.h"

namespace {

// Makes a name absolute by putting a fixed folder before it, and remembers
// what it was asked.
struct TFakeFullPath {
  std::vector<std::string> Asked;
  std::string Folder = "/home/user/";

  TFullPathFunction Function() {
    return [this](const std::string& path, std::string& full) {
      Asked.push_back(path);
      full = Folder + path;
      return true;
    };
  }
};

TCommandLine Parse(const std::vector<std::string>& words, const TFullPathFunction& fullPath) {
  std::vector<const char*> argv{"vel32"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data(), fullPath);
}

TEST(CommandLine, OptionsAndFile) {
  struct TCase {
    std::vector<std::string> Words;
    bool PrintOnly;
    std::string File;  // the word that is made absolute; empty for none
  };
  const std::vector<TCase> cases = {
      {{}, false, ""},
      {{"-p"}, true, ""},
      {{"-p", "notes.vel"}, true, "notes.vel"},
      {{"notes.vel"}, false, "notes.vel"},
      {{"one.vel", "two.vel"}, false, "one.vel"},
      {{"-x", "notes.vel"}, false, "notes.vel"},
      {{"-pp"}, true, ""},
      {{"-xp", "notes.vel"}, true, "notes.vel"},
      {{"-x", "-p", "notes.vel"}, true, "notes.vel"},
      // After "--" nothing is an option, not even -p.
      {{"--", "-p"}, false, "-p"},
      {{"-p", "--", "-p"}, true, "-p"},
      {{"--"}, false, ""},
      // A lone "-" stops the options and is itself the file.
      {{"-"}, false, "-"},
      {{"-", "-p"}, false, "-"},
      {{"-p", "-", "notes.vel"}, true, "-"},
      // The options end at the first file; nothing is taken from behind it.
      {{"notes.vel", "-p"}, false, "notes.vel"},
      // Only exactly two hyphens end the options; "--x" is the letters - and x.
      {{"--x", "-p", "notes.vel"}, true, "notes.vel"},
      {{"--p"}, true, ""},
      // An empty word names no file.
      {{""}, false, ""},
      {{"-p", "", "notes.vel"}, true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Words));
    TFakeFullPath fake;
    const TCommandLine line = Parse(c.Words, fake.Function());
    EXPECT_EQ(line.PrintOnly, c.PrintOnly);
    if (c.File.empty()) {
      EXPECT_EQ(line.StartupFile, "");
      EXPECT_TRUE(fake.Asked.empty());
    } else {
      EXPECT_EQ(line.StartupFile, fake.Folder + c.File);
      EXPECT_EQ(fake.Asked, std::vector<std::string>{c.File});
    }
  }
}

TEST(CommandLine, TheAssociationOnlyWhenAsked) {
  struct TCase {
    std::vector<std::string> Words;
    bool Associate;
    bool PrintOnly;
    std::string File;
  };
  const std::vector<TCase> cases = {
      {{}, false, false, ""},
      {{"-p", "notes.vel"}, false, true, "notes.vel"},
      {{"-r"}, true, false, ""},
      {{"-r", "notes.vel"}, true, false, "notes.vel"},
      {{"-pr", "notes.vel"}, true, true, "notes.vel"},
      {{"-x", "-r"}, true, false, ""},
      // Words behind the options are files, never requests.
      {{"--", "-r"}, false, false, "-r"},
      {{"notes.vel", "-r"}, false, false, "notes.vel"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Words));
    TFakeFullPath fake;
    const TCommandLine line = Parse(c.Words, fake.Function());
    EXPECT_EQ(line.Associate, c.Associate);
    EXPECT_EQ(line.PrintOnly, c.PrintOnly);
    EXPECT_EQ(line.StartupFile, c.File.empty() ? "" : fake.Folder + c.File);
  }
}

TEST(CommandLine, FullPathLimitAndFailure) {
  struct TCase {
    std::size_t Length;
    bool Succeeds;
    bool Kept;
  };
  const std::vector<TCase> cases = {
      {MaxStartupPath, true, true},
      {MaxStartupPath + 1, true, false},
      {1000, true, false},
      {10, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Length);
    const std::string result(c.Length, 'a');
    const TCommandLine line =
        Parse({"-p", "notes.vel"}, [&](const std::string&, std::string& full) {
          full = result;
          return c.Succeeds;
        });
    EXPECT_TRUE(line.PrintOnly);
    EXPECT_EQ(line.StartupFile, c.Kept ? result : "");
  }
}

TEST(CommandLine, RelativePathMadeAbsoluteByTheSystem) {
  const char* argv[] = {"vel32", "sub/../notes.vel", nullptr};
  const std::string file = ParseCommandLine(2, argv).StartupFile;
  SCOPED_TRACE(file);
  // The current folder's full path, and the name after this system's separator.
  std::string expected;
  ASSERT_TRUE(sys::Files().FullPath("notes.vel", expected));
  EXPECT_EQ(file, expected);
  const std::string tail = std::string(1, sys::PathSeparator()) + "notes.vel";
  ASSERT_GT(file.size(), tail.size());
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
  EXPECT_EQ(file.find(".."), std::string::npos);
}

}  // namespace
