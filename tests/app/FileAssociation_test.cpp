/*
 * Checks, against classes held in memory, how AssociateFileType ties the .vel extension to a
 * program path. It reads the present values through the store, writes those that are missing or
 * differ, except an extension that names another program's class, and returns true if at least one
 * write succeeded. Reading sees the user's and the machine's keys together while writing reaches
 * the user's alone, so the tests look at the two maps and the log of writes to tell what was left
 * as it stood.
 */
#include "app/FileAssociation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char Program[] = "C:\\Users\\ann\\AppData\\Local\\Programs\\Vel\\vel32.exe";

// The two halves of the registry's classes: the user sees the user's keys
// over the machine's, and the program writes the user's alone.
class TMemoryClasses : public TClassesStore {
public:
  // A user's value hides the machine's even when it is empty, since the key's presence decides and
  // not its text. With no key in either map, `value` is left as it was.
  bool ReadDefault(const std::string& key, std::string& value) override {
    for (const auto* keys : {&User, &Machine}) {
      const auto found = keys->find(key);
      if (found != keys->end()) {
        value = found->second;
        return true;
      }
    }
    return false;
  }
  bool WriteDefault(const std::string& key, const std::string& value) override {
    // Logged before the failure check, so Writes counts attempts, refused ones included; the test
    // in which every key fails relies on that.
    Writes.push_back(key);
    if (FailingKeys.count(key)) return false;
    User[key] = value;
    return true;
  }

  std::map<std::string, std::string> Machine;
  std::map<std::string, std::string> User;
  std::set<std::string> FailingKeys;
  std::vector<std::string> Writes;
};

// The keys for the program at `folder`\vel32.exe.
std::map<std::string, std::string> AssociatedWith(const std::string& folder) {
  // The commands quote the program because a folder such as C:\Program Files (x86)\Vel has spaces:
  // D:\Vel gives "D:\Vel\vel32.exe" -p "%1" for printing. The icon takes the path without quotes,
  // followed by its index.
  const std::string program = folder + "\\vel32.exe";
  return {
      {"Vel.Document", "Vel Document"},
      {"Vel.Document\\DefaultIcon", program + ",0"},
      {"Vel.Document\\shell\\open\\command", "\"" + program + "\" \"%1\""},
      {"Vel.Document\\shell\\print\\command", "\"" + program + "\" -p \"%1\""},
      {".vel", "Vel.Document"},
  };
}
// The folder has to match the one in Program, or the tests that expect no writes would fail.
const std::map<std::string, std::string> Associated =
    AssociatedWith("C:\\Users\\ann\\AppData\\Local\\Programs\\Vel");

}  // namespace

TEST(FileAssociation, AFirstStartWritesTheClassItsCommandsAndTheExtension) {
  TMemoryClasses classes;
  EXPECT_TRUE(AssociateFileType(classes, Program));
  EXPECT_EQ(classes.User, Associated);
}

TEST(FileAssociation, LaterStartsWriteOnlyWhatChanged) {
  TMemoryClasses classes;
  classes.User = Associated;
  EXPECT_FALSE(AssociateFileType(classes, Program)) << "nothing to tell the shell";
  EXPECT_TRUE(classes.Writes.empty());

  // The program was moved: its commands and icon follow it.
  EXPECT_TRUE(AssociateFileType(classes, "D:\\Vel\\vel32.exe"));
  // The class name and the extension hold no path, so they are not written again. The comparison
  // also fixes the order of the writes.
  EXPECT_EQ(classes.Writes, (std::vector<std::string>{"Vel.Document\\DefaultIcon",
                                                      "Vel.Document\\shell\\open\\command",
                                                      "Vel.Document\\shell\\print\\command"}));
  EXPECT_EQ(classes.User, AssociatedWith("D:\\Vel"));
}

// Setup's keys for all users stand; where they name another folder, the
// user's own keys name this one and the machine's stay as they are.
TEST(FileAssociation, WhatTheMachinesClassesHoldIsNotCopied) {
  TMemoryClasses same;
  same.Machine = Associated;
  EXPECT_FALSE(AssociateFileType(same, Program));
  EXPECT_TRUE(same.User.empty());

  TMemoryClasses other;
  other.Machine = AssociatedWith("C:\\Program Files (x86)\\Vel");
  EXPECT_TRUE(AssociateFileType(other, Program));
  EXPECT_EQ(other.Machine, AssociatedWith("C:\\Program Files (x86)\\Vel"));
  EXPECT_EQ(other.User["Vel.Document\\shell\\open\\command"],
            Associated.at("Vel.Document\\shell\\open\\command"));
  // Counted rather than read with [], which would insert the very key that must be absent.
  EXPECT_EQ(other.User.count(".vel"), 0u) << "the extension is already Vel's";
}

TEST(FileAssociation, TheExtensionOfAnotherProgramStays) {
  struct Case {
    const char* Name;
    bool Machine;  // whose classes hold the existing value
    bool Present;
    std::string Existing;
    std::string After;
  };
  const Case cases[] = {
      {"no key", false, false, "", "Vel.Document"},
      {"an empty value", false, true, "", "Vel.Document"},
      {"a short class name", false, true, "Other.Notes", "Other.Notes"},
      // However long: a long name is as much another program's.
      {"a class name of 19 characters", false, true, std::string(19, 'x'), std::string(19, 'x')},
      {"a class name of 40 characters", false, true, std::string(40, 'x'), std::string(40, 'x')},
      {"another program's for all users", true, true, "Other.Notes", "Other.Notes"},
  };
  for (const Case& c : cases) {
    TMemoryClasses classes;
    if (c.Present) (c.Machine ? classes.Machine : classes.User)[".vel"] = c.Existing;
    AssociateFileType(classes, Program);
    std::string after;
    // Read through the store, so the machine's value is found where the user has no key.
    EXPECT_TRUE(classes.ReadDefault(".vel", after)) << c.Name;
    EXPECT_EQ(after, c.After) << c.Name;
    EXPECT_EQ(classes.User["Vel.Document"], "Vel Document") << c.Name << ": the class is written";
  }
}

TEST(FileAssociation, AFailedWriteIsPassedOver) {
  TMemoryClasses classes;
  classes.FailingKeys = {"Vel.Document\\shell\\open\\command"};
  EXPECT_TRUE(AssociateFileType(classes, Program));
  EXPECT_EQ(classes.User.count("Vel.Document\\shell\\open\\command"), 0u);
  EXPECT_EQ(classes.User[".vel"], "Vel.Document") << "the keys after it are written";

  TMemoryClasses failing;
  for (const auto& key : Associated) failing.FailingKeys.insert(key.first);
  // Every write fails, so the result is false, yet all five keys were tried: a failure does not
  // end the pass.
  EXPECT_FALSE(AssociateFileType(failing, Program)) << "nothing was written";
  EXPECT_EQ(failing.Writes.size(), Associated.size());
}

// Without a path the commands would name no program, so not even the class or the extension is
// written.
TEST(FileAssociation, AnUnknownProgramPathWritesNothing) {
  TMemoryClasses classes;
  EXPECT_FALSE(AssociateFileType(classes, ""));
  EXPECT_TRUE(classes.Writes.empty());
}
