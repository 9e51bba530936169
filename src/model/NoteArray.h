// The notes of one document, owned and kept in title order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/VelNote.h"

// Orders two titles as the title list shows them: the user's collation,
// the empty title first.
int CompareTitles(const std::string& a, const std::string& b);

class TNoteArray {
public:
  static constexpr unsigned MaxNotes = 8000;

  TNoteArray();
  TNoteArray(const TNoteArray&) = delete;
  TNoteArray& operator=(const TNoteArray&) = delete;
  ~TNoteArray();

  unsigned Count() const { return static_cast<unsigned>(Slots.size()); }
  // How many notes fit before the slots must grow.
  unsigned Capacity() const { return static_cast<unsigned>(Slots.capacity()); }
  TVelNote* At(unsigned index) const;

  // Inserts after every note whose title does not compare greater, found by
  // a binary search: equal titles keep the order of adding. On
  // success the array owns the note (`note` is left empty) and the result
  // is its index; when the array is full the result is -1 and `note` is
  // left with the caller.
  int Add(std::unique_ptr<TVelNote>& note);

  // Takes the note out, closing the gap; null when the index is out of range.
  // Dropping the result deletes the note.
  std::unique_ptr<TVelNote> Detach(unsigned index);

  // Makes room for `count` notes in all (at most MaxNotes) in one step.
  void Reserve(unsigned count);

  // The index of this very note, or -1.
  int IndexOf(const TVelNote* note) const;

  void Clear();

private:
  void Grow(std::size_t needed);
  // The index after the last note whose title does not compare greater.
  std::size_t PlaceFor(const std::string& title) const;

  // Owned. Plain pointers, so that an insert moves them as one block.
  std::vector<TVelNote*> Slots;
  // Where the last note went; only a first guess for the next.
  std::size_t LastPlace = 0;
};
