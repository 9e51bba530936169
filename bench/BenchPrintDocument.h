// The benchmark document as a document to print: the 8000 notes of
// BenchDocument.h in a TVelDocument.
#pragma once

#include <memory>

class TVelDocument;

std::unique_ptr<TVelDocument> MakeBenchPrintDocument();
