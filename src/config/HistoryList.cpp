/*
 * Keeps a bounded list of recent strings, newest first, and saves it under numbered names next to
 * a count. Loading feeds the stored entries through Add, so the capacity, the empty-entry rule and
 * the duplicate matching apply to them as well.
 */
#include "config/HistoryList.h"

#include <algorithm>
#include <cstdint>

#include "config/ConfigKey.h"
#include "resources/Strings.h"
#include "sys/Sys.h"

TUHistoryList::TUHistoryList(int capacity, bool allowEmpty, TMatch match)
    : MaxEntries(capacity < 0 ? 0 : capacity), AllowEmpty(allowEmpty), Match(match) {
  Entries.reserve(static_cast<std::size_t>(MaxEntries));
}

bool TUHistoryList::Add(const std::string& entry) {
  if (entry.empty() && !AllowEmpty) return false;
  // Without this, a capacity of 0 would reach pop_back on an empty vector.
  if (MaxEntries == 0) return false;
  const auto same = std::find_if(Entries.begin(), Entries.end(), [&](const std::string& e) {
    return Match == TMatch::IgnoreCase ? sys::EqualIgnoringCase(e, entry) : e == entry;
  });
  // Removing the match before the capacity test means that re-adding an entry to a full list
  // pushes nothing out; it only moves to the front, in its new spelling.
  if (same != Entries.end()) Entries.erase(same);
  if (Count() == MaxEntries) Entries.pop_back();
  Entries.insert(Entries.begin(), entry);
  return true;
}

void TUHistoryList::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  Entries.erase(Entries.begin() + index);
}

void TUHistoryList::Load(TUConfigKey& key, const std::string& name) {
  if (name.empty()) return;
  std::int32_t count = 0;
  // A failed read leaves count at 0, so nothing is loaded.
  key.GetInt(name + "-Count", count);
  // Entries numbered above the capacity would only be pushed out again; not
  // asking for them also keeps a damaged count from costing billions of reads.
  count = std::min(count, static_cast<std::int32_t>(MaxEntries));
  // Runs from the oldest down to 1, because Add inserts at the front and entry 1 must end up
  // first. Missing numbers are skipped.
  for (std::int32_t n = count; n >= 1; --n) {
    std::string entry;
    if (key.GetString(name + "-" + std::to_string(n), entry)) Add(entry);
  }
}

void TUHistoryList::Load(TUConfigKey& key, unsigned nameId) {
  Load(key, LoadText(nameId));
}

void TUHistoryList::Save(TUConfigKey& key, const std::string& name) const {
  if (name.empty()) return;
  // Entries left from a longer list stay in the store, but the smaller count keeps Load from
  // reading them.
  key.SetInt(name + "-Count", static_cast<std::int32_t>(Count()));
  for (int i = 0; i < Count(); ++i) key.SetString(name + "-" + std::to_string(i + 1), At(i));
}

void TUHistoryList::Save(TUConfigKey& key, unsigned nameId) const {
  Save(key, LoadText(nameId));
}
