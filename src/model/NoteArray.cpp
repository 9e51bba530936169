#include "model/NoteArray.h"

#include "sys/Sys.h"

namespace {
constexpr std::size_t InitialSlots = 101;
constexpr std::size_t SlotStep = 100;
}  // namespace

int CompareTitles(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return int(!a.empty()) - int(!b.empty());
  return sys::CompareStrings(a, b);
}

TNoteArray::TNoteArray() {
  Slots.reserve(InitialSlots);
}

TNoteArray::~TNoteArray() {
  Clear();
}

TVelNote* TNoteArray::At(unsigned index) const {
  return index < Slots.size() ? Slots[index] : nullptr;
}

void TNoteArray::Grow(std::size_t needed) {
  std::size_t capacity = Slots.capacity();
  if (capacity >= needed) return;
  while (capacity < needed) capacity += SlotStep;
  Slots.reserve(capacity);
}

std::size_t TNoteArray::PlaceFor(const std::string& title) const {
  const std::size_t count = Slots.size();
  // Whether the title goes before note i: the notes are in order, so this is
  // false up to the place and true from there on.
  auto before = [&](std::size_t i) { return CompareTitles(title, Slots[i]->Title) < 0; };
  // Files are mostly written in title order: the end, after one comparison.
  if (count == 0 || !before(count - 1)) return count;
  std::size_t low = 0;
  std::size_t high = count - 1;  // the place lies in [low, high]
  // Next to the last note added: files in reverse order, and runs of titles.
  const std::size_t hint = LastPlace < high ? LastPlace : high;
  if (before(hint)) {
    if (hint == 0 || !before(hint - 1)) return hint;
    high = hint - 1;
  } else {
    low = hint + 1;
  }
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (before(middle))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

int TNoteArray::Add(std::unique_ptr<TVelNote>& note) {
  if (!note || Slots.size() >= MaxNotes) return -1;
  Grow(Slots.size() + 1);
  const std::size_t position = PlaceFor(note->Title);
  // There is room, so the insert cannot fail; only then does the array own the note.
  Slots.insert(Slots.begin() + static_cast<std::ptrdiff_t>(position), note.get());
  note.release();
  LastPlace = position;
  return static_cast<int>(position);
}

std::unique_ptr<TVelNote> TNoteArray::Detach(unsigned index) {
  if (index >= Slots.size()) return nullptr;
  std::unique_ptr<TVelNote> note(Slots[index]);
  Slots.erase(Slots.begin() + index);
  return note;
}

void TNoteArray::Reserve(unsigned count) {
  Grow(count < MaxNotes ? count : MaxNotes);
}

int TNoteArray::IndexOf(const TVelNote* note) const {
  if (!note) return -1;
  for (std::size_t i = 0; i < Slots.size(); ++i)
    if (Slots[i] == note) return static_cast<int>(i);
  return -1;
}

void TNoteArray::Clear() {
  for (TVelNote* note : Slots) delete note;
  Slots.clear();
  LastPlace = 0;
}
