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

TVelNote* TNoteArray::At(unsigned index) const {
  return index < Slots.size() ? Slots[index].get() : nullptr;
}

void TNoteArray::Grow(std::size_t needed) {
  std::size_t capacity = Slots.capacity();
  if (capacity >= needed) return;
  while (capacity < needed) capacity += SlotStep;
  Slots.reserve(capacity);
}

int TNoteArray::Add(std::unique_ptr<TVelNote>& note) {
  if (!note || Slots.size() >= MaxNotes) return -1;
  Grow(Slots.size() + 1);
  // Files are mostly written in title order, so the place is usually found
  // at the end after one comparison.
  std::size_t position = Slots.size();
  while (position > 0 && CompareTitles(note->Title, Slots[position - 1]->Title) < 0) --position;
  Slots.insert(Slots.begin() + position, std::move(note));
  return static_cast<int>(position);
}

std::unique_ptr<TVelNote> TNoteArray::Detach(unsigned index) {
  if (index >= Slots.size()) return nullptr;
  std::unique_ptr<TVelNote> note = std::move(Slots[index]);
  Slots.erase(Slots.begin() + index);
  return note;
}

void TNoteArray::Reserve(unsigned count) {
  Grow(count < MaxNotes ? count : MaxNotes);
}

int TNoteArray::IndexOf(const TVelNote* note) const {
  if (!note) return -1;
  for (std::size_t i = 0; i < Slots.size(); ++i)
    if (Slots[i].get() == note) return static_cast<int>(i);
  return -1;
}

void TNoteArray::Clear() {
  Slots.clear();
}
