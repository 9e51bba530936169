// A most-recent-first list of strings without duplicates and with a fixed
// capacity: the recent files and the search histories. It loads and saves
// itself as "<name>-Count" and "<name>-1" (newest) to "<name>-<count>".
#pragma once

#include <string>
#include <vector>

class TUConfigKey;

class TUHistoryList {
public:
  // How two entries are found equal: file paths ignoring letter case, as the
  // file system does; search texts exactly, since case can matter to a search.
  enum class TMatch { Exact, IgnoreCase };

  TUHistoryList(int capacity, bool allowEmpty, TMatch match = TMatch::Exact);
  virtual ~TUHistoryList() = default;

  // Puts `entry` first, dropping an entry equal to it and, when full, the
  // oldest; false for an empty entry when empty ones are
  // not allowed.
  bool Add(const std::string& entry);
  int Count() const { return static_cast<int>(Entries.size()); }
  // Entry 0 is the most recent.
  const std::string& At(int index) const { return Entries.at(static_cast<std::size_t>(index)); }
  // Ignores an index outside the list.
  void Remove(int index);
  void Clear() { Entries.clear(); }

  int Capacity() const { return MaxEntries; }
  bool AllowsEmpty() const { return AllowEmpty; }

  // Adds the stored entries to the list, oldest first, so that entry 1 ends
  // up in front; unreadable ones are skipped.
  void Load(TUConfigKey& key, const std::string& name);
  void Load(TUConfigKey& key, unsigned nameId);
  // Writes the count and every entry; values left beyond the count by an
  // earlier, longer list stay in the key. Write failures are ignored.
  void Save(TUConfigKey& key, const std::string& name) const;
  void Save(TUConfigKey& key, unsigned nameId) const;

private:
  int MaxEntries;
  bool AllowEmpty;
  TMatch Match;
  std::vector<std::string> Entries;
};
