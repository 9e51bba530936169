/*
 * Checks AssociateFileType against registry classes held in memory, so that no test touches the
 * real registry. TMemoryClasses stands in for the store: it answers reads from two maps, notes
 * each attempted write in Writes, and can be told to deny the root or to fail chosen keys. A test
 * sets up the maps and switches, makes the call, then compares the maps with Associated, the
 * complete result for Program, or looks at Writes for the attempts and their order.
 */
#include "app/FileAssociation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char Program[] = "C:\\Program Files\\Vel\\vel32.exe";

// The two halves of the registry's classes; the root shows the user's keys
// over the machine's, as the system does.
class TMemoryClasses : public TClassesStore {
public:
  // The user's map is searched first, so its value hides one of the same key in Root. A missing
  // key gives false and leaves value as it was.
  bool ReadDefault(const std::string& key, std::string& value) override {
    for (const auto* keys : {&User, &Root}) {
      const auto found = keys->find(key);
      if (found != keys->end()) {
        value = found->second;
        return true;
      }
    }
    return false;
  }
  TWriteResult WriteDefault(TClassesScope scope, const std::string& key,
                            const std::string& value) override {
    // Noted before the outcome is decided, so denied and failed attempts are in the list too; the
    // tests of both rely on this.
    Writes.push_back((scope == TClassesScope::Root ? "root " : "user ") + key);
    if (scope == TClassesScope::Root && RootDenied) return TWriteResult::Denied;
    if (FailingKeys.count(key)) return TWriteResult::Failed;
    (scope == TClassesScope::Root ? Root : User)[key] = value;
    return TWriteResult::Written;
  }

  std::map<std::string, std::string> Root;
  std::map<std::string, std::string> User;
  bool RootDenied = false;
  std::set<std::string> FailingKeys;
  std::vector<std::string> Writes;
};

const std::map<std::string, std::string> Associated = {
    {"Vel.Document", "Vel Document"},
    {"Vel.Document\\shell\\open\\command", "\"C:\\Program Files\\Vel\\vel32.exe\" \"%1\""},
    {"Vel.Document\\shell\\print\\command", "\"C:\\Program Files\\Vel\\vel32.exe\" -p \"%1\""},
    {".vel", "Vel.Document"},
};

}  // namespace

TEST(FileAssociation, AFirstStartWritesTheClassItsCommandsAndTheExtension) {
  TMemoryClasses classes;
  EXPECT_TRUE(AssociateFileType(classes, Program));
  EXPECT_EQ(classes.Root, Associated);
  EXPECT_TRUE(classes.User.empty());
}

TEST(FileAssociation, LaterStartsWriteOnlyWhatChanged) {
  TMemoryClasses classes;
  classes.Root = Associated;
  EXPECT_FALSE(AssociateFileType(classes, Program)) << "nothing to tell the shell";
  EXPECT_TRUE(classes.Writes.empty());

  // The program was moved: its commands follow it.
  EXPECT_TRUE(AssociateFileType(classes, "D:\\Vel\\vel32.exe"));
  // The first call wrote nothing, so the list holds just the second call's writes: the two keys
  // whose values contain the path.
  EXPECT_EQ(classes.Writes, (std::vector<std::string>{"root Vel.Document\\shell\\open\\command",
                                                      "root Vel.Document\\shell\\print\\command"}));
  EXPECT_EQ(classes.Root["Vel.Document\\shell\\print\\command"],
            "\"D:\\Vel\\vel32.exe\" -p \"%1\"");
}

TEST(FileAssociation, TheExtensionOfAnotherProgramStays) {
  struct Case {
    const char* Name;
    bool Present;
    std::string Existing;
    std::string After;
  };
  const Case cases[] = {
      {"no key", false, "", "Vel.Document"},
      {"an empty value", true, "", "Vel.Document"},
      {"a short class name", true, "Other.Notes", "Other.Notes"},
      // However long: a long name is as much another program's.
      {"a class name of 19 characters", true, std::string(19, 'x'), std::string(19, 'x')},
      {"a class name of 40 characters", true, std::string(40, 'x'), std::string(40, 'x')},
  };
  for (const Case& c : cases) {
    TMemoryClasses classes;
    // With Present false the key stays absent; the second case stores an empty value instead. Both
    // must end as Vel.Document.
    if (c.Present) classes.Root[".vel"] = c.Existing;
    AssociateFileType(classes, Program);
    EXPECT_EQ(classes.Root[".vel"], c.After) << c.Name;
    EXPECT_EQ(classes.Root["Vel.Document"], "Vel Document") << c.Name << ": the class is written";
  }
}

TEST(FileAssociation, WithoutRightsToTheRootTheUsersClassesTakeTheKeys) {
  TMemoryClasses classes;
  classes.RootDenied = true;
  EXPECT_TRUE(AssociateFileType(classes, Program));
  EXPECT_TRUE(classes.Root.empty());
  EXPECT_EQ(classes.User, Associated);
  EXPECT_EQ(classes.Writes.front(), "root Vel.Document");
  // After the denial of Vel.Document the later keys go straight to the user's classes.
  EXPECT_EQ(std::count(classes.Writes.begin(), classes.Writes.end(), "root .vel"), 0)
      << "the root is tried once";
}

TEST(FileAssociation, AFailedWriteIsPassedOver) {
  TMemoryClasses classes;
  classes.FailingKeys = {"Vel.Document\\shell\\open\\command"};
  EXPECT_TRUE(AssociateFileType(classes, Program));
  // count, unlike the index operator, does not insert the key it asks for.
  EXPECT_EQ(classes.Root.count("Vel.Document\\shell\\open\\command"), 0u);
  EXPECT_EQ(classes.Root[".vel"], "Vel.Document") << "the keys after it are written";

  TMemoryClasses failing;
  for (const auto& key : Associated) failing.FailingKeys.insert(key.first);
  EXPECT_FALSE(AssociateFileType(failing, Program)) << "nothing was written";
  // Four keys, four attempts: a failure neither ends the run nor leads to a second try in the
  // user's classes.
  EXPECT_EQ(failing.Writes.size(), Associated.size());
}

TEST(FileAssociation, AnUnknownProgramPathWritesNothing) {
  TMemoryClasses classes;
  EXPECT_FALSE(AssociateFileType(classes, ""));
  // Not even the class name and the extension, whose values do not contain the path, are written.
  EXPECT_TRUE(classes.Writes.empty());
}
