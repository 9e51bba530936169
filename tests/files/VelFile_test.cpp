/*
 * Checks three parts of file handling: choosing a format from a file name, the text for each
 * status number, and the opening step for reading. The first two are plain function calls. The
 * third writes real bytes into a test directory, opens them through a TVelFile tied to an empty
 * note array, and compares both the probe and the whole stream with what was written.
 */
#include "files/VelFile.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/FileStream.h"
#include "model/NoteArray.h"

namespace {

TEST(VelFile, FormatFromExtension) {
  // Only the last dot of the last path part counts, and case does not matter. "notes.vel.bak" is
  // judged by "bak" and falls to AllFiles, while "dir.vel/notes" has no extension at all, with
  // either kind of slash.
  const std::vector<std::pair<const char*, TVelFormat>> cases = {
      {"notes.vel", TVelFormat::Native},        {"NOTES.VEL", TVelFormat::Native},
      {"cards.Crd", TVelFormat::Cardfile},      {"table.csv", TVelFormat::Csv},
      {"copy.ASV", TVelFormat::Autosave},       {"plain.txt", TVelFormat::Text},
      {"C:\\dir\\plain.TXT", TVelFormat::Text}, {"notes.vel.bak", TVelFormat::AllFiles},
      {"notes.velx", TVelFormat::AllFiles},     {"notes", TVelFormat::AllFiles},
      {"notes.", TVelFormat::AllFiles},         {"dir.vel/notes", TVelFormat::AllFiles},
      {"dir.vel\\notes", TVelFormat::AllFiles}, {"", TVelFormat::AllFiles},
  };
  for (const auto& [name, format] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FormatFromExtension(name), format);
  }
}

TEST(VelFile, EveryStatusHasItsOwnMeaning) {
  std::set<std::string> meanings;
  // The set drops duplicates, so eleven entries prove that 0 to 10 all read differently.
  for (int status = 0; status <= 10; ++status) meanings.insert(StatusMeaning(status));
  EXPECT_EQ(meanings.size(), 11u);
  EXPECT_EQ(meanings.count(StatusMeaning(11)), 0u);
  EXPECT_EQ(meanings.count(StatusMeaning(-1)), 0u);
}

// The start every reader shares: the first bytes, however short the file,
// with the stream back at the start; a file that is not there cannot be
// opened.
TEST(VelFile, OpenForReadingGivesTheFirstBytesAndStartsAgain) {
  TestDir dir("velfile-open");
  const struct {
    const char* Name;
    std::string Bytes;
    std::size_t ProbeSize;
    std::string Probe;
  } cases[] = {
      {"longer than the probe", "MGC and more", 3, "MGC"},
      {"shorter than the probe", "MG", 3, "MG"},
      {"empty", "", 2, ""},
      {"no probe", "anything", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.File("input");
    WriteBytes(path, c.Bytes);
    TNoteArray notes;
    TVelFile file(&notes);
    int status = -1;
    // Neither starting value is an expected result, so the call must set both, even for an empty
    // probe.
    std::string probe = "stale";
    const std::unique_ptr<TUInStream> in =
        file.OpenForReading(path, false, c.ProbeSize, probe, status);
    ASSERT_TRUE(in);
    EXPECT_EQ(status, StatusOk);
    EXPECT_EQ(probe, c.Probe);
    EXPECT_FALSE(file.OpenedReadOnly);
    EXPECT_NE(file.Saved, 0u);
    const std::string all((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, c.Bytes) << "the reader starts from the beginning";
  }
  TNoteArray notes;
  TVelFile file(&notes);
  int status = -1;
  std::string probe;
  EXPECT_FALSE(file.OpenForReading(dir.File("missing"), false, 2, probe, status));
  EXPECT_EQ(status, StatusCannotOpen);
}

}  // namespace
