/*
 * Tables of paths and expected parts pin down how a path is split into folder, name and extension,
 * and how an extension is replaced. Both kinds of slash and the drive colon are expected to work
 * on every system, so the tables hold no conditional rows.
 */
#include "sys/Path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Path, FolderAndNameSplitAtEitherSeparatorAndTheDrive) {
  const struct {
    std::string Path;
    std::string Folder;
    std::string Name;
  } cases[] = {
      {"C:\\notes\\plan.vel", "C:\\notes\\", "plan.vel"},
      {"/home/u/plan.vel", "/home/u/", "plan.vel"},
      {"C:\\notes/plan.vel", "C:\\notes/", "plan.vel"},  // mixed, as settings may hold
      {"C:plan.vel", "C:", "plan.vel"},                  // the drive's current folder
      {"plan.vel", "", "plan.vel"},
      {"C:\\notes\\", "C:\\notes\\", ""},
      {"\\\\server\\share\\a.vel", "\\\\server\\share\\", "a.vel"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::FolderPart(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(sys::NamePart(c.Path), c.Name) << c.Path;
    // The folder keeps its separator or colon, so joining the parts restores the path: "C:" +
    // "plan.vel" gives "C:plan.vel".
    EXPECT_EQ(sys::FolderPart(c.Path) + sys::NamePart(c.Path), c.Path);
  }
}

TEST(Path, ExtensionIsThatOfTheNameOnly) {
  const struct {
    std::string Path;
    std::string Extension;
  } cases[] = {
      {"notes.vel", "vel"},     {"C:\\a.b\\notes", ""}, {"C:\\a.b\\notes.Crd", "Crd"},
      {"notes.vel.txt", "txt"}, {"notes.", ""},         {".profile", "profile"},
      {"C:x.csv", "csv"},       {"notes", ""},
  };
  // The result has no dot and keeps its case, as "Crd" shows.
  for (const auto& c : cases) EXPECT_EQ(sys::ExtensionOf(c.Path), c.Extension) << c.Path;
}

TEST(Path, WithExtensionReplacesShortExtensionsAndAddsToOthers) {
  const struct {
    std::string Path;
    std::string Expected;
  } cases[] = {
      {"notes.vel", "notes.bak"},
      {"C:\\docs\\notes.vel", "C:\\docs\\notes.bak"},
      {"notes.html", "notes.html.bak"},  // more than three characters: part of the name
      {"notes", "notes.bak"},
      {"C:\\my.docs\\notes", "C:\\my.docs\\notes.bak"},  // a dot in a folder is no extension
      {"/tmp/.x", "/tmp/.bak"},
      {"notes.", "notes.bak"},
  };
  // Here the new extension brings its own dot. A leading dot counts as well, so "/tmp/.x" loses
  // ".x".
  for (const auto& c : cases) EXPECT_EQ(sys::WithExtension(c.Path, ".bak"), c.Expected) << c.Path;
}

TEST(Path, TheSeparatorIsTheSystemsOwn) {
  const char separator = sys::PathSeparator();
  EXPECT_TRUE(separator == '\\' || separator == '/');
  // Whichever separator is reported, NamePart must split at it.
  EXPECT_EQ(sys::NamePart(std::string("dir") + separator + "name"), "name");
}

}  // namespace
