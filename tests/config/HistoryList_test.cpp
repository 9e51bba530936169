/*
 * Checks a bounded list that keeps the newest entry first, and how it is stored as a count plus
 * numbered values. Lists are filled with Add or Load and then compared as a whole through
 * EntriesOf. The storage tests put a key over an in-memory store, so they can plant values that
 * Save would not write and look at what it left behind.
 */
#include "config/HistoryList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/MemoryKey.h"
#include "resources/Strings.h"

namespace {

// Index 0 is the most recent entry, so expected lists read newest first, the reverse of the order
// of adding.
std::vector<std::string> EntriesOf(const TUHistoryList& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.Count(); ++i) entries.push_back(list.At(i));
  return entries;
}

using Entries = std::vector<std::string>;

}  // namespace

TEST(HistoryListTest, AddKeepsMostRecentFirstWithoutDuplicates) {
  // Each list holds 4. Re-adding "c" to e, d, c, b gives c, e, d, b: the old "c" goes before the
  // limit is applied, otherwise "b" would be lost. When case is ignored, the newly added spelling
  // replaces the old one.
  const struct {
    const char* Name;
    Entries Added;
    Entries Expected;
    TUHistoryList::TMatch Match = TUHistoryList::TMatch::IgnoreCase;
  } cases[] = {
      {"oldest drops out", {"a", "b", "c", "d", "e"}, {"e", "d", "c", "b"}},
      {"reopening moves to the front", {"a", "b", "c", "d", "e", "c"}, {"c", "e", "d", "b"}},
      {"same file twice", {"a", "a"}, {"a"}},
      {"letter case does not count for paths",
       {"C:\\Notes\\A.vel", "b", "c:\\notes\\a.VEL"},
       {"c:\\notes\\a.VEL", "b"}},
      {"letter case counts for search texts",
       {"Foo", "foo", "Foo"},
       {"Foo", "foo"},
       TUHistoryList::TMatch::Exact},
      {"full list re-adding the last", {"a", "b", "c", "d", "a"}, {"a", "d", "c", "b"}},
      {"empty path refused", {"", "a", ""}, {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TUHistoryList list(4, false, c.Match);
    for (const std::string& entry : c.Added) list.Add(entry);
    EXPECT_EQ(EntriesOf(list), c.Expected);
  }
}

TEST(HistoryListTest, AddAnswersWhetherItEntered) {
  TUHistoryList paths(4, false);
  EXPECT_FALSE(paths.Add(""));
  EXPECT_TRUE(paths.Add("a"));
  EXPECT_EQ(paths.Count(), 1);

  TUHistoryList replacements(10, true);
  EXPECT_TRUE(replacements.Add(""));
  EXPECT_TRUE(replacements.Add("x"));
  // Re-adding an entry that is already there answers true as well, since it moves to the front.
  EXPECT_TRUE(replacements.Add(""));
  EXPECT_EQ(EntriesOf(replacements), (Entries{"", "x"}));

  // With no capacity there is no room to enter anything, even though empty entries are allowed.
  TUHistoryList none(0, true);
  EXPECT_FALSE(none.Add("a"));
  EXPECT_EQ(none.Count(), 0);
}

TEST(HistoryListTest, RemoveClosesTheGap) {
  TUHistoryList list(4, false);
  // Added backwards, so the list reads a, b, c, d and index 1 is "b".
  for (const char* entry : {"d", "c", "b", "a"}) list.Add(entry);
  list.Remove(1);
  EXPECT_EQ(EntriesOf(list), (Entries{"a", "c", "d"}));
  // Both indexes lie outside the three remaining entries, 0 to 2, and must change nothing.
  list.Remove(-1);
  list.Remove(3);
  EXPECT_EQ(EntriesOf(list), (Entries{"a", "c", "d"}));
  list.Remove(2);
  list.Remove(0);
  EXPECT_EQ(EntriesOf(list), (Entries{"c"}));
}

TEST(HistoryListTest, SaveWritesCountAndNumberedEntries) {
  TUMemoryStore store;
  TUMemoryKey key(store, false);
  // Planted before Save to show that saving three entries does not delete a higher number.
  key.SetString("MRU-List-4", "from an earlier run");
  TUHistoryList list(4, false);
  for (const char* entry : {"c", "b", "a"}) list.Add(entry);
  list.Save(key, "MRU-List");

  std::int32_t count = 0;
  ASSERT_TRUE(key.GetInt("MRU-List-Count", count));
  EXPECT_EQ(count, 3);
  // Stored numbers start at 1 and number 1 is the newest entry, hence expected[n - 1].
  const char* const expected[] = {"a", "b", "c"};
  for (int n = 1; n <= 3; ++n) {
    std::string entry;
    ASSERT_TRUE(key.GetString("MRU-List-" + std::to_string(n), entry));
    EXPECT_EQ(entry, expected[n - 1]);
  }
  // Left in the key, but not loaded: the count says 3.
  std::string stale;
  EXPECT_TRUE(key.GetString("MRU-List-4", stale));
  TUHistoryList loaded(4, false);
  loaded.Load(key, "MRU-List");
  EXPECT_EQ(EntriesOf(loaded), (Entries{"a", "b", "c"}));
}

TEST(HistoryListTest, LoadSkipsWhatItCannotUse) {
  // IsText decides whether Text or Number is stored, which lets a row put the wrong type under a
  // name.
  struct Value {
    const char* Name;
    bool IsText;
    const char* Text;
    std::int32_t Number;
  };
  // A count that is missing, negative or stored as text loads nothing. Within the count, an
  // unusable entry is skipped without ending the load: count 3 with H-2 missing gives a, c. A
  // count of 3 on a list of 2 keeps H-1 and H-2, the newest.
  const struct {
    const char* Name;
    int Capacity;
    bool AllowEmpty;
    std::vector<Value> Stored;
    Entries Expected;
  } cases[] = {
      {"no count", 4, false, {{"H-1", true, "a", 0}}, {}},
      {"count as text", 4, false, {{"H-Count", true, "2", 0}, {"H-1", true, "a", 0}}, {}},
      {"missing entry",
       4,
       false,
       {{"H-Count", false, "", 3}, {"H-1", true, "a", 0}, {"H-3", true, "c", 0}},
       {"a", "c"}},
      {"entry stored as a number",
       4,
       false,
       {{"H-Count", false, "", 2}, {"H-1", false, "", 7}, {"H-2", true, "b", 0}},
       {"b"}},
      {"empty entry refused",
       10,
       false,
       {{"H-Count", false, "", 2}, {"H-1", true, "", 0}, {"H-2", true, "b", 0}},
       {"b"}},
      {"empty entry kept",
       10,
       true,
       {{"H-Count", false, "", 2}, {"H-1", true, "", 0}, {"H-2", true, "b", 0}},
       {"", "b"}},
      {"count above capacity",
       2,
       false,
       {{"H-Count", false, "", 3},
        {"H-1", true, "a", 0},
        {"H-2", true, "b", 0},
        {"H-3", true, "c", 0}},
       {"a", "b"}},
      {"negative count", 4, false, {{"H-Count", false, "", -1}, {"H-1", true, "a", 0}}, {}},
      {"duplicates collapse",
       4,
       false,
       {{"H-Count", false, "", 3},
        {"H-1", true, "a", 0},
        {"H-2", true, "b", 0},
        {"H-3", true, "a", 0}},
       {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TUMemoryStore store;
    TUMemoryKey key(store, false);
    for (const Value& value : c.Stored) {
      if (value.IsText)
        key.SetString(value.Name, value.Text);
      else
        key.SetInt(value.Name, value.Number);
    }
    TUHistoryList list(c.Capacity, c.AllowEmpty);
    list.Load(key, "H");
    EXPECT_EQ(EntriesOf(list), c.Expected);
  }
}

TEST(HistoryListTest, ByIdentifierUsesTheTableName) {
  TUMemoryStore store;
  TUMemoryKey key(store, false);
  TUHistoryList find(10, false);
  find.Add("needle");
  // The identifier resolves to "Find", so the first entry must appear as "Find-1".
  find.Save(key, IDS_KEY_FIND);
  std::string entry;
  EXPECT_TRUE(key.GetString("Find-1", entry));
  EXPECT_EQ(entry, "needle");

  TUHistoryList loaded(10, false);
  loaded.Load(key, IDS_KEY_FIND);
  EXPECT_EQ(EntriesOf(loaded), (Entries{"needle"}));
}

TEST(HistoryListTest, InvalidKeyLeavesTheListAlone) {
  TUMemoryStore missing;
  // Read-only over a store that does not exist, so the key is invalid: Load must not empty the
  // list and Save must not bring the store into being.
  TUMemoryKey key(missing, true);
  TUHistoryList list(4, false);
  list.Add("a");
  list.Load(key, "MRU-List");
  list.Save(key, "MRU-List");
  EXPECT_EQ(EntriesOf(list), (Entries{"a"}));
  EXPECT_FALSE(missing.Exists);
  EXPECT_TRUE(missing.Values.empty());
}
