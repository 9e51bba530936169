// The POSIX side of the file layer where POSIX differs: symbolic links and
// permission bits.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "sys/SysFiles.h"

namespace {

sys::FileSystem& Fs() {
  return sys::SystemFiles();
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// A link planted under a name we are about to create must not send the
// write elsewhere: the name counts as taken, whether the link leads
// somewhere or nowhere.
TEST(SysFilesPosix, CreateNewRefusesEveryLinkAndExistsSeesIt) {
  TestDir dir("links");
  const std::string present = dir.File("present"), absent = dir.File("absent");
  WriteBytes(present, "keep");
  for (const std::string& target : {present, absent}) {
    SCOPED_TRACE(target);
    const std::string link = dir.File("vel0001.tmp");
    unlink(link.c_str());
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_TRUE(Fs().Exists(link));
    EXPECT_EQ(
        Fs().Open(link, sys::AccessReadWrite, sys::FileSharing::None, sys::FileCreation::CreateNew),
        sys::InvalidFile);
  }
  EXPECT_EQ(ReadBytes(present), "keep");
  EXPECT_FALSE(Fs().Exists(absent));
}

TEST(SysFilesPosix, FinalPathFollowsLinks) {
  TestDir dir("final-links");
  const std::string file = dir.File("file"), link = dir.File("link"), chain = dir.File("chain"),
                    dangling = dir.File("dangling");
  WriteBytes(file, "x");
  ASSERT_EQ(symlink("file", link.c_str()), 0);
  ASSERT_EQ(symlink("link", chain.c_str()), 0);
  ASSERT_EQ(symlink("nothing", dangling.c_str()), 0);
  std::string real;
  ASSERT_TRUE(Fs().FinalPath(file, real));
  for (const std::string& path : {link, chain}) {
    std::string target;
    ASSERT_TRUE(Fs().FinalPath(path, target)) << path;
    EXPECT_EQ(target.substr(target.size() - 5), "/file") << target;
    EXPECT_EQ(ReadBytes(target), "x");
  }
  std::string target;
  EXPECT_FALSE(Fs().FinalPath(dangling, target));
}

// A replacement must not widen or narrow who may read the document.
TEST(SysFilesPosix, ReplaceKeepsTheReplacedFilesMode) {
  TestDir dir("modes");
  for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644)}) {
    SCOPED_TRACE(mode);
    const std::string document = dir.File("doc"), fresh = dir.File("vel0001.tmp");
    WriteBytes(document, "old");
    ASSERT_EQ(chmod(document.c_str(), mode), 0);
    WriteBytes(fresh, "new");
    ASSERT_EQ(chmod(fresh.c_str(), 0664), 0);
    ASSERT_EQ(Fs().Replace(fresh, document), sys::Replaced::Yes);
    EXPECT_EQ(ReadBytes(document), "new");
    EXPECT_EQ(ModeOf(document), mode);
    unlink(document.c_str());
  }
}

}  // namespace
