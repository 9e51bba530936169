// Card files: "MGC" and "RRG" read, "MGC" written without pictures. A card's
// index line becomes the note's title and its text the note's text.
#pragma once

#include <string>

#include "files/VelFile.h"

int ReadCards(TVelFile& file, const std::string& name);
int WriteCards(TVelFile& file, const std::string& name);
