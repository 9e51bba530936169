#include "BenchPrintDocument.h"

#include "BenchDocument.h"
#include "model/NoteArray.h"
#include "model/VelDocument.h"

std::unique_ptr<TVelDocument> MakeBenchPrintDocument() {
  TNoteArray notes;
  MakeBenchDocument(notes);
  auto document = std::make_unique<TVelDocument>();
  // Taken from the end, so that the array never closes a gap.
  std::vector<std::unique_ptr<TVelNote>> taken;
  while (notes.Count() > 0) taken.push_back(notes.Detach(notes.Count() - 1));
  for (auto note = taken.rbegin(); note != taken.rend(); ++note) document->AddNote(*note);
  return document;
}
